// The font records (metrics, fallback chains) and the glyph coverage of every text of the table.
#include "core/fonts.h"
#include "core/lang.h"
#include "core/lang_table.h"
#include "screen/fonts/ui_fonts.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Decodes NUL-terminated UTF-8 one character at a time. `_lv_txt_encoded_next` advances `i` past
// each character. An empty string gives an empty vector.
std::vector<uint32_t> code_points(const char *utf8)
{
    std::vector<uint32_t> out;
    uint32_t i = 0;
    while (utf8[i] != '\0') out.push_back(_lv_txt_encoded_next(utf8, &i));
    return out;
}

// The cast is meaningful only for fonts using the `fmt_txt` glyph getter, which every record case
// expects at the line before it is used.
const lv_font_fmt_txt_dsc_t *format_of(const lv_font_t *font)
{
    return static_cast<const lv_font_fmt_txt_dsc_t *>(font->dsc);
}

// Holds the expected values for one font. `fallback` is null where the chain ends. `compressed`
// means the bitmap format is anything other than plain.
struct FontCase {
    const char *name;
    const lv_font_t *font;
    int line_height, base_line, underline_position, underline_thickness;
    const lv_font_t *fallback;
    int kern_scale;
    bool compressed;
};

class FontRecord : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontRecord, HasTheLayoutMetricsAndFallbackOfItsSize)
{
    const FontCase &c = GetParam();
    EXPECT_EQ(c.font->line_height, c.line_height);
    EXPECT_EQ(c.font->base_line, c.base_line);
    EXPECT_EQ(c.font->underline_position, c.underline_position);
    EXPECT_EQ(c.font->underline_thickness, c.underline_thickness);
    EXPECT_EQ(c.font->subpx, LV_FONT_SUBPX_NONE);
    EXPECT_EQ(c.font->fallback, c.fallback);
    EXPECT_EQ(c.font->get_glyph_dsc, &lv_font_get_glyph_dsc_fmt_txt);
    const lv_font_fmt_txt_dsc_t *dsc = format_of(c.font);
    EXPECT_EQ(dsc->bpp, 4);
    EXPECT_EQ(dsc->kern_classes, 1);
    EXPECT_EQ(dsc->kern_scale, c.kern_scale);
    // Compares the bitmap format only as plain versus not plain, so any compressed format
    // satisfies `compressed`.
    EXPECT_EQ(dsc->bitmap_format != LV_FONT_FMT_TXT_PLAIN, c.compressed);
    // Every font draws the digits, and the ASCII fonts the toolkit's symbols.
    lv_font_glyph_dsc_t g;
    // Only '7' is queried. Passing 0 as the next letter asks for the glyph without any kerning
    // pair.
    EXPECT_TRUE(c.font->get_glyph_dsc(c.font, &g, '7', 0));
}

// Stringifies the font's identifier for the case name and takes its address, filling the first two
// fields of `FontCase`.
#define FONT(f) #f, &f
// The four `ui_i18n` fonts each fall back to the CJK font of the same size, and those CJK fonts
// end the chain. `cebc_ballistic_zh_24` is the only compressed font. The 57 px MiSans font is the
// only one with `kern_scale` 21.
INSTANTIATE_TEST_SUITE_P(
    Fonts, FontRecord,
    ::testing::Values(
        FontCase{FONT(lv_font_MiSans_Normal_12), 12, 1, -1, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_16), 16, 2, -2, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_20), 20, 3, -2, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_21), 21, 3, -2, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_24), 24, 3, -2, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_25), 25, 3, -2, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_27), 27, 4, -3, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_28), 28, 4, -3, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_29), 29, 4, -3, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_30), 30, 4, -3, 2, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_31), 31, 4, -3, 2, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_32), 32, 4, -3, 2, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_34), 34, 5, -3, 2, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_39), 39, 5, -4, 2, nullptr, 16, false},
        FontCase{FONT(lv_font_MiSans_Normal_57), 57, 8, -6, 3, nullptr, 21, false},
        FontCase{FONT(lv_font_montserratMedium_11), 11, 1, -1, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_montserratMedium_15), 15, 2, -1, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_montserratMedium_16), 16, 2, -1, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_montserratMedium_21), 21, 3, -2, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_montserratMedium_25), 25, 3, -2, 1, nullptr, 16, false},
        FontCase{FONT(lv_font_montserratMedium_28), 28, 4, -2, 1, nullptr, 16, false},
        FontCase{FONT(ui_i18n_20), 24, 4, -2, 1, &ui_i18n_cjk_20, 16, false},
        FontCase{FONT(ui_i18n_24), 29, 5, -2, 1, &ui_i18n_cjk_24, 16, false},
        FontCase{FONT(ui_i18n_28), 35, 6, -3, 1, &ui_i18n_cjk_28, 16, false},
        FontCase{FONT(ui_i18n_32), 39, 7, -3, 2, &ui_i18n_cjk_32, 16, false},
        FontCase{FONT(ui_i18n_cjk_20), 26, 6, -2, 1, nullptr, 16, false},
        FontCase{FONT(ui_i18n_cjk_24), 32, 7, -3, 1, nullptr, 16, false},
        FontCase{FONT(ui_i18n_cjk_28), 36, 8, -3, 1, nullptr, 16, false},
        FontCase{FONT(ui_i18n_cjk_32), 42, 9, -4, 2, nullptr, 16, false},
        FontCase{FONT(cebc_ballistic_zh_24), 32, 7, -3, 1, nullptr, 16, true}),
    [](const auto &case_info) { return std::string(case_info.param.name); });
#undef FONT

TEST(FontGetters, HandOutTheLanguageFontsAndTheirFallbacks)
{
    EXPECT_EQ(ui_font_i18n_20(), &ui_i18n_20);
    EXPECT_EQ(ui_font_i18n_24(), &ui_i18n_24);
    EXPECT_EQ(ui_font_i18n_28(), &ui_i18n_28);
    EXPECT_EQ(ui_font_i18n_32(), &ui_i18n_32);
    EXPECT_EQ(ui_font_misans_28(), &ui_i18n_28);
    // The CJK getters must return the very fallback pointers stored in the language fonts, not
    // copies of them.
    EXPECT_EQ(ui_font_i18n_cjk_20(), ui_font_i18n_20()->fallback);
    EXPECT_EQ(ui_font_i18n_cjk_24(), ui_font_i18n_24()->fallback);
    EXPECT_EQ(ui_font_i18n_cjk_28(), ui_font_i18n_28()->fallback);
    EXPECT_EQ(ui_font_i18n_cjk_32(), ui_font_i18n_32()->fallback);
    testing::internal::CaptureStdout();
    ui_font_init();
    // The captured stdout must match this line exactly, including its trailing newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ui i18n fonts use compiled MiSans/Noto CJK subsets\n");
}

// Which font of the chain draws `letter`: the font itself, its fallback, or nullptr for the
// placeholder box.
const lv_font_t *resolved(const lv_font_t *font, uint32_t letter)
{
    // Zero-initialised, so `is_placeholder` and `resolved_font` are defined even when the lookup
    // fails.
    lv_font_glyph_dsc_t g{};
    const bool found = lv_font_get_glyph_dsc(font, &g, letter, 0);
    // `resolved_font` tells which font of the chain answered. A placeholder counts as not drawn.
    return found && !g.is_placeholder ? g.resolved_font : nullptr;
}

class GlyphCoverage : public ::testing::TestWithParam<const lv_font_t *> {};

TEST_P(GlyphCoverage, EveryCharacterOfEveryTextHasAGlyphAlongTheChain)
{
    const lv_font_t *font = GetParam();
    int missing = 0;
    // Walks every text id in every language column of the table.
    for (int id = 0; id < UI_TEXT_COUNT; ++id) {
        for (int lang = 0; lang < UI_LANG_COUNT; ++lang) {
            for (uint32_t cp : code_points(multi_lang_text_tab[id][lang])) {
                if (cp == '\n') continue;  // a line break is no glyph
                // `missing` is incremented only for unresolved characters. All of them are
                // counted, but only the first twenty are reported.
                if (resolved(font, cp) == nullptr && ++missing <= 20) {
                    ADD_FAILURE() << "placeholder for U+" << std::hex << cp << std::dec << " in text " << id
                                  << ", language " << lang << ": " << multi_lang_text_tab[id][lang];
                }
            }
        }
    }
    EXPECT_EQ(missing, 0);
}

INSTANTIATE_TEST_SUITE_P(LanguageFonts, GlyphCoverage,
                         ::testing::Values(&ui_i18n_20, &ui_i18n_24, &ui_i18n_28, &ui_i18n_32),
                         [](const auto &case_info) { return "LineHeight" + std::to_string(case_info.param->line_height); });

TEST(GlyphChain, HangulAndTheLeftOutAsciiComeFromTheFallbackLatinFromTheLanguageFont)
{
    for (const lv_font_t *font : {&ui_i18n_20, &ui_i18n_24, &ui_i18n_28, &ui_i18n_32}) {
        // Text 0 of column 13 must come wholly from the fallback. Spaces are skipped because the
        // language font draws them itself.
        for (uint32_t cp : code_points(multi_lang_text_tab[0][13])) {
            if (cp != ' ') {
                EXPECT_EQ(resolved(font, cp), font->fallback) << "U+" << std::hex << cp;
            }
        }
        // The twelve ASCII characters the language fonts leave out, each next to a character
        // they have: none may resolve to a neighbouring glyph.
        for (uint32_t cp : code_points("$%&+<>@Q^`|~")) {
            EXPECT_EQ(resolved(font, cp), font->fallback) << "U+" << std::hex << cp;
        }
        // These Latin, accented, Cyrillic and punctuation characters must be drawn by the language
        // font itself, not passed on to its fallback.
        for (uint32_t cp : code_points("Aä°Яę…’")) EXPECT_EQ(resolved(font, cp), font) << "U+" << std::hex << cp;
    }
}

TEST(GlyphChain, TheLanguageNamesAndTheChineseCaptionsAreCovered)
{
    const char *names[] = {"中文", "English", "Deutsch", "Français", "Русский", "Polski", "Italiano",
                           "Svenska", "Español", "Čeština", "Slovenčina", "Português", "Magyar", "한국어"};
    for (const char *name : names) {
        // A name passes if any font of the 28 px chain draws each of its characters.
        for (uint32_t cp : code_points(name)) EXPECT_NE(resolved(&ui_i18n_28, cp), nullptr) << name;
    }
    // The compressed Chinese caption font holds the Chinese column (its bitmaps decode as well).
    for (int id = 0; id < UI_TEXT_COUNT; ++id) {
        for (uint32_t cp : code_points(multi_lang_text_tab[id][0])) {
            if (cp == '\n') continue;
            // This font has no fallback, so every character of column 0 must be in the font
            // itself.
            EXPECT_EQ(resolved(&cebc_ballistic_zh_24, cp), &cebc_ballistic_zh_24) << "text " << id;
        }
    }
    lv_font_glyph_dsc_t g{};
    // Asserted first because `box_w` and `box_h` are only meaningful when the glyph is found.
    ASSERT_TRUE(lv_font_get_glyph_dsc(&cebc_ballistic_zh_24, &g, 0x5F39 /* 弹 */, 0));
    const uint8_t *bitmap = lv_font_get_glyph_bitmap(&cebc_ballistic_zh_24, 0x5F39);
    ASSERT_NE(bitmap, nullptr);
    int inked = 0;
    // At 4 bits per pixel, two pixels share a byte. For example, a 20×21 box of 420 pixels needs
    // 210 bytes, and more than 52 of them must be non-zero.
    for (int i = 0; i < (g.box_w * g.box_h + 1) / 2; ++i) inked += bitmap[i] != 0;
    EXPECT_GT(inked, g.box_w * g.box_h / 8);
}

TEST(GlyphChain, ASymbolMissingEverywhereDrawsThePlaceholderAndKeepsItsNeighbours)
{
    ui_test_boot();
    const uint32_t absent = 0x1F600;  // an emoji: in no font
    EXPECT_EQ(resolved(&ui_i18n_24, absent), nullptr);
    // Single-letter widths give the baseline that the placeholder's width is added to.
    const lv_coord_t a = lv_txt_get_width("A", 1, &ui_i18n_24, 0, LV_TEXT_FLAG_NONE);
    const lv_coord_t b = lv_txt_get_width("B", 1, &ui_i18n_24, 0, LV_TEXT_FLAG_NONE);
    // The literal is split because a `\x` escape swallows every following hex digit, and 'B' is
    // one.
    const char *text = "A\xF0\x9F\x98\x80" "B";
    const lv_coord_t all = lv_txt_get_width(text, static_cast<uint32_t>(strlen(text)), &ui_i18n_24, 0, LV_TEXT_FLAG_NONE);
    // The box is half a line wide plus two pixels of advance (the toolkit's placeholder).
    EXPECT_EQ(all, a + b + ui_i18n_24.line_height / 2 + 2);
}

// Draws a few texts in Chinese, Russian and Korean with the language fonts; with
// SIGHT_SNAPSHOT_DIR set, the frame is written there as texts.png for a person to look at.
TEST(TextSample, ChineseRussianAndKoreanTextsRenderWithoutPlaceholders)
{
    ui_test_boot();
    lv_obj_t *screen = ui_test_fresh_screen();
    lv_obj_set_style_bg_color(screen, lv_color_hex(0x202020), 0);
    lv_obj_set_style_bg_opa(screen, LV_OPA_COVER, 0);
    const struct {
        int lang;
        const lv_font_t *font;
    } rows[] = {{0, &ui_i18n_28}, {4, &ui_i18n_28}, {13, &ui_i18n_28}, {0, &ui_i18n_20}, {4, &ui_i18n_24}, {13, &ui_i18n_32}};
    const int ids[] = {7, 35, 46, 109, 97, 54};
    int y = 10;
    for (const auto &row : rows) {
        // Sets the language first, so `multi_lang_text_match` returns that column's text.
        ui_lang_type_set(row.lang);
        std::string line;
        for (int id : ids) {
            line += multi_lang_text_match(id);
            line += "  |  ";
        }
        lv_obj_t *label = lv_label_create(screen);
        lv_label_set_text(label, line.c_str());
        // A fixed width makes long lines wrap. After layout, the label's height is added to `y`
        // plus 14, so rows never overlap.
        lv_obj_set_width(label, 1320);
        lv_obj_set_pos(label, 12, y);
        lv_obj_set_style_text_font(label, row.font, 0);
        lv_obj_set_style_text_color(label, lv_color_white(), 0);
        lv_obj_update_layout(label);
        y += lv_obj_get_height(label) + 14;
        for (uint32_t cp : code_points(line.c_str())) {
            if (cp != '\n') {
                EXPECT_NE(resolved(row.font, cp), nullptr) << "U+" << std::hex << cp;
            }
        }
    }
    // Leaves the language at 1 rather than at the last row's 13.
    ui_lang_type_set(1);
    // Draws the screen before the optional PNG is written.
    ui_test_refresh_now();
    if (const char *dir = std::getenv("SIGHT_SNAPSHOT_DIR")) {
        EXPECT_TRUE(standin_write_frame_png(std::string(dir) + "/texts.png", false));
    }
}

}  // namespace
