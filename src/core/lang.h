// Texts and languages: every visible text comes from one table of 110 texts in 14 languages.
#pragma once

/** Selects the language column (values above 13 read as 0). */
void ui_lang_type_set(int language);
/** The text of `text_id` in the current language. */
const char *multi_lang_text_match(int text_id);
