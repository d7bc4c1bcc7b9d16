// The text table's invariants, the lookup with its fallback, and the language switch.
#include "core/lang.h"
#include "core/lang_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Column indexes used by these tests; KO is the last of the 14 columns a gap row holds.
constexpr int ZH = 0, EN = 1, KO = 13;

// Counts matches without overlap: the search resumes after each match, so count_of("%u%u", "%u")
// is 2 and count_of("%%", "%") is 2.
int count_of(const std::string &s, const std::string &what)
{
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
    return n;
}

// Checks only the byte pattern of UTF-8: the lead byte gives the length, and each following byte
// must be a continuation byte.
bool valid_utf8(const std::string &s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A lead of 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4.
        // Anything else, a lone continuation byte included, gives 0 and fails. For "°", bytes C2
        // B0: C2 >> 5 is 6, so the length is 2, and B0 >> 6 is 2.
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the string also fails.
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        }
        i += len;
    }
    return true;
}

// Restores the default language after each test; the column is process-wide.
class LangTest : public ::testing::Test {
protected:
    void TearDown() override { ui_lang_type_set(EN); }
};

TEST_F(LangTest, EveryCellIsNonEmptyUtf8WithTheEnglishPlaceholdersAndLineBreaks)
{
    for (int id = 0; id < UI_TEXT_COUNT; ++id) {
        const std::string en = multi_lang_text_tab[id][EN];
        for (int lang = 0; lang < UI_LANG_COUNT; ++lang) {
            SCOPED_TRACE("text " + std::to_string(id) + ", language " + std::to_string(lang));
            // Asserted first because building a std::string from nullptr is undefined.
            ASSERT_NE(multi_lang_text_tab[id][lang], nullptr);
            const std::string cell = multi_lang_text_tab[id][lang];
            EXPECT_FALSE(cell.empty());
            EXPECT_TRUE(valid_utf8(cell));
            // A translation keeps every format conversion and line break of the English text.
            EXPECT_EQ(count_of(cell, "%"), count_of(en, "%"));
            // Checked apart from the plain "%" count, so a "%u" turned into another conversion
            // still fails.
            EXPECT_EQ(count_of(cell, "%u"), count_of(en, "%u"));
            EXPECT_EQ(count_of(cell, "\n"), count_of(en, "\n"));
        }
    }
}

TEST_F(LangTest, FixedTextsHoldInEveryLanguage)
{
    // Expected at ids 56 to 63 in every column except Chinese.
    const char *points[] = {"S", "N", "E", "W", "SE", "SW", "NE", "NW"};
    for (int lang = 0; lang < UI_LANG_COUNT; ++lang) {
        SCOPED_TRACE("language " + std::to_string(lang));
        ui_lang_type_set(lang);
        for (int k = 0; k < 8; ++k) {
            if (lang != ZH) {
                EXPECT_STREQ(multi_lang_text_match(56 + k), points[k]);
            }
        }
        // These three ids are checked through the lookup after each switch, and the degree sign is
        // the same text in every language.
        EXPECT_STREQ(multi_lang_text_match(96), "°");
        EXPECT_EQ(count_of(multi_lang_text_match(97), "%u"), 1);
        EXPECT_EQ(count_of(multi_lang_text_match(109), "\n"), 1);
    }
    // The English wording is pinned so the counts above are measured against known text.
    EXPECT_STREQ(multi_lang_text_tab[97][EN], "Drop %u cm");
    EXPECT_STREQ(multi_lang_text_tab[109][EN], "Shutter protection\nMove from bright light, press shutter");
}

TEST_F(LangTest, LookupReadsTheCurrentColumnAndNothingOutsideTheTable)
{
    // A sample of columns, including the first and the last.
    for (int lang : {ZH, EN, 4, KO}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        ui_lang_type_set(lang);
        for (int id = 0; id < UI_TEXT_COUNT; ++id) EXPECT_EQ(multi_lang_text_match(id), multi_lang_text_tab[id][lang]);
        // Every id outside 0 to UI_TEXT_COUNT - 1, negatives and both int extremes included, must
        // give an empty string rather than read beyond the table.
        for (int id : {UI_TEXT_COUNT, UI_TEXT_COUNT + 1, INT_MAX, -1, -110, INT_MIN}) {
            EXPECT_STREQ(multi_lang_text_match(id), "") << "id " << id;
            EXPECT_STREQ(lang_text_fallback(id), "") << "id " << id;
        }
    }
    // For an id in range, the fallback gives the Chinese column.
    EXPECT_STREQ(lang_text_fallback(0), multi_lang_text_tab[0][ZH]);
}

// One row of 14 cells in column order, plus the column asked for; an empty string and nullptr both
// count as a missing cell.
struct GapCase {
    const char *name;
    lang_text_row row;
    int language;
    const char *expected;
};

class LangGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(LangGaps, AMissingCellTakesTheFirstTextInColumnOrder)
{
    const GapCase &c = GetParam();
    // Expected result: the cell asked for if present, else the first present cell from column 0
    // onward, else "".
    EXPECT_STREQ(lang_row_text(c.row, c.language), c.expected);
}

// For example, NoChineseGivesEnglish asks for column 13, finds it and column 0 empty, and gets
// column 1's "en". Column 14 lies past the row and is read as missing.
INSTANTIATE_TEST_SUITE_P(
    Rows, LangGaps,
    ::testing::Values(
        GapCase{"OwnCellWins", {"中", "en", "de", "", "", "", "", "", "", "", "", "", "", "ko"}, KO, "ko"},
        GapCase{"EmptyCellGivesChinese", {"中", "en", "", "", "", "", "", "", "", "", "", "", "", ""}, 2, "中"},
        GapCase{"UnsetCellGivesChinese", {"中", "en", nullptr, "", "", "", "", "", "", "", "", "", "", ""}, 2, "中"},
        GapCase{"NoChineseGivesEnglish", {"", "en", "de", "", "", "", "", "", "", "", "", "", "", ""}, KO, "en"},
        GapCase{"OnlyTheLastColumn", {nullptr, "", "", "", "", "", "", "", "", "", "", "", "", "ko"}, 3, "ko"},
        GapCase{"AllEmptyGivesEmpty", {"", nullptr, "", "", "", "", "", "", "", "", "", "", "", ""}, EN, ""},
        GapCase{"LanguageOutOfRangeReadsTheFallback", {"", "en", "de", "", "", "", "", "", "", "", "", "", "", ""}, 14, "en"}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

struct LangSwitchCase {
    int language;
    const char *error_line;  // nullptr: none
    // The column that multi_lang_text_match is expected to read after the switch.
    int column;
};

class LangSwitch : public ::testing::TestWithParam<LangSwitchCase> {
protected:
    void TearDown() override { ui_lang_type_set(EN); }
};

TEST_P(LangSwitch, OutOfRangeLanguagesPrintTheErrorAndShowChinese)
{
    const LangSwitchCase &c = GetParam();
    // Setting English first, outside the capture, keeps its output out of the text compared.
    ui_lang_type_set(EN);
    testing::internal::CaptureStdout();
    ui_lang_type_set(c.language);
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.error_line == nullptr) {
        EXPECT_EQ(out, "");
    } else {
        EXPECT_EQ(out, c.error_line);
    }
    EXPECT_EQ(multi_lang_text_match(0), multi_lang_text_tab[0][c.column]);
}

// The code is printed as the hex of the value taken as unsigned: 14 gives 0EH, 20 gives 14H and -1
// gives FFFFFFFFH. Each such language shows column 0.
INSTANTIATE_TEST_SUITE_P(
    Languages, LangSwitch,
    ::testing::Values(LangSwitchCase{0, nullptr, 0}, LangSwitchCase{13, nullptr, 13},
                      LangSwitchCase{14, "######## Lang err(Code:0EH),Use default lang !########\r\n", 0},
                      LangSwitchCase{20, "######## Lang err(Code:14H),Use default lang !########\r\n", 0},
                      LangSwitchCase{-1, "######## Lang err(Code:FFFFFFFFH),Use default lang !########\r\n", 0}));

}  // namespace
