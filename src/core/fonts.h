// The user-interface fonts in four sizes, each with its CJK companion as fallback.
#pragma once

#include "lvgl.h"

/** Announces the compiled-in fonts on standard output; they need no set-up at run time. */
void ui_font_init();

/** The language fonts by pixel size. Each carries its CJK font of the same size as fallback, so
 *  one reference draws every language of the text table. Constant, shared, never freed. */
const lv_font_t *ui_font_i18n_20();
const lv_font_t *ui_font_i18n_24();
const lv_font_t *ui_font_i18n_28();
const lv_font_t *ui_font_i18n_32();
/** Same as ui_font_i18n_28(). */
const lv_font_t *ui_font_misans_28();

/** The CJK fonts by pixel size (the fallbacks of the language fonts; they have none). */
const lv_font_t *ui_font_i18n_cjk_20();
const lv_font_t *ui_font_i18n_cjk_24();
const lv_font_t *ui_font_i18n_cjk_28();
const lv_font_t *ui_font_i18n_cjk_32();

/** Switches the labels of the generated screen to the user-interface fonts. */
void label_text_font_set_to_misans();
