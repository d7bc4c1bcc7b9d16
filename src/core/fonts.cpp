// Fonts: the getters of the language fonts and their CJK fallbacks (generated at build time into
// the ui_assets library).
#include "fonts.h"

#include "screen/fonts/ui_fonts.h"

#include <cstdio>

void ui_font_init() { puts("ui i18n fonts use compiled MiSans/Noto CJK subsets"); }

const lv_font_t *ui_font_i18n_20() { return &ui_i18n_20; }
const lv_font_t *ui_font_i18n_24() { return &ui_i18n_24; }
const lv_font_t *ui_font_i18n_28() { return &ui_i18n_28; }
const lv_font_t *ui_font_i18n_32() { return &ui_i18n_32; }
const lv_font_t *ui_font_misans_28() { return &ui_i18n_28; }

const lv_font_t *ui_font_i18n_cjk_20() { return &ui_i18n_cjk_20; }
const lv_font_t *ui_font_i18n_cjk_24() { return &ui_i18n_cjk_24; }
const lv_font_t *ui_font_i18n_cjk_28() { return &ui_i18n_cjk_28; }
const lv_font_t *ui_font_i18n_cjk_32() { return &ui_i18n_cjk_32; }

// placeholder: the screen layout switches the generated screen's labels to these fonts.
void label_text_font_set_to_misans() {}
