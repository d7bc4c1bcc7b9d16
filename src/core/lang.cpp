// Texts and languages: the current language column and the lookup into the text table.
#include "lang.h"

#include "lang_table.h"

#include <cstdio>

namespace {

struct lang_state {
    int ui_lang_type = 0;  // user-interface thread only
};
lang_state state;

bool text_id_valid(int id) { return id >= 0 && id < UI_TEXT_COUNT; }

}  // namespace

void ui_lang_type_set(int language)
{
    if (static_cast<unsigned>(language) >= static_cast<unsigned>(UI_LANG_COUNT)) {
        printf("######## Lang err(Code:%02XH),Use default lang !########\r\n", static_cast<unsigned>(language));
        language = 0;
    }
    state.ui_lang_type = language;
}

const char *multi_lang_text_match(int text_id)
{
    // A negative id would index before the table; it reads as "" like an id past the end.
    if (!text_id_valid(text_id)) return "";
    return lang_row_text(multi_lang_text_tab[text_id], state.ui_lang_type);
}

const char *lang_text_fallback(int row)
{
    if (!text_id_valid(row)) return "";
    return lang_row_fallback(multi_lang_text_tab[row]);
}

const char *lang_row_fallback(const lang_text_row &row)
{
    for (const char *text : row) {
        if (text != nullptr && text[0] != '\0') return text;
    }
    return "";
}

const char *lang_row_text(const lang_text_row &row, int language)
{
    if (language >= 0 && language < UI_LANG_COUNT) {
        const char *text = row[language];
        if (text != nullptr && text[0] != '\0') return text;
    }
    return lang_row_fallback(row);
}
