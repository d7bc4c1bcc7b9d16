// The user-interface fonts in four sizes, each with its CJK companion as fallback.
#pragma once

/** Announces the compiled-in fonts; they need no set-up at run time. */
void ui_font_init();
/** Switches the labels of the generated screen to the user-interface fonts. */
void label_text_font_set_to_misans();
