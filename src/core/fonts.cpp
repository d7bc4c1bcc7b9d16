// Fonts.
// placeholder: the fonts and the screen arrive with later changes.
#include "fonts.h"

void ui_font_init() {}
void label_text_font_set_to_misans() {}
