// Fonts.
// placeholder: the fonts and the screen arrive with later changes.
#include "fonts.h"

void ui_font_init() {}
