// The text table's shape and the lookup over one of its rows. The product reads
// `multi_lang_text_tab`; tests hand the row lookup rows with gaps.
#pragma once

inline constexpr int UI_TEXT_COUNT = 110;
inline constexpr int UI_LANG_COUNT = 14;

/** The shipped texts, [text id][language column]; constant UTF-8 strings that live for the whole
 *  process. Columns: 0 Chinese, 1 English, 2 German, 3 French, 4 Russian, 5 Polish, 6 Italian,
 *  7 Swedish, 8 Spanish, 9 Czech, 10 Slovak, 11 Portuguese, 12 Hungarian, 13 Korean. */
extern const char *const multi_lang_text_tab[UI_TEXT_COUNT][UI_LANG_COUNT];

using lang_text_row = const char *const[UI_LANG_COUNT];

/** The first cell of `row` in column order that is set and not empty; "" when none is. */
const char *lang_row_fallback(const lang_text_row &row);

/** The cell of `language` (0..13) in `row` when it is set and not empty, else the row's fallback.
 *  A language outside 0..13 reads the fallback. */
const char *lang_row_text(const lang_text_row &row, int language);
