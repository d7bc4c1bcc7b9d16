// Texts and languages: every visible text comes from one table of 110 texts in 14 languages.
#pragma once

/** Selects the language column 0..13. Any other value (negative ones too) prints the language
 *  error line and selects column 0. The stored setting is not changed. User-interface thread. */
void ui_lang_type_set(int language);

/** The text of `text_id` in the current language; a missing cell gives the row's first text in
 *  column order. Ids outside 0..109 give "". The string is constant and lives for the whole
 *  process: pass it straight to the toolkit's label functions. */
const char *multi_lang_text_match(int text_id);

/** The first non-empty text of row `row` in column order; "" for rows outside 0..109. */
const char *lang_text_fallback(int row);
