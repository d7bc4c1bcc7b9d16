// Texts and languages.
// placeholder: the text table arrives with the texts and fonts; until then every text is "".
#include "lang.h"

namespace {
int ui_lang_type = 0;
}

void ui_lang_type_set(int language) { ui_lang_type = language; }

const char *multi_lang_text_match(int) { return ""; }
