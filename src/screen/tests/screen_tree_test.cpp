// The screen built at start-up against expected_tree.tsv, a table of every widget kept beside this
// test and transcribed independently of the builder's own table, so that a slip in one shows.
//
// Geometry in both tables is what the toolkit holds once the build has returned: position relative
// to the parent's content area and size, read with lv_obj_get_x/y/width/height. For the widgets the
// build places by alignment rather than by position (the empty inner label of every image button,
// centred with offset 0, 0 and sized to its content) that is the position the alignment gives:
// an empty label is 0 wide and one line of its button's font high, so it sits at
// (button width / 2, button height / 2 - line height / 2), the line height being the font's.
#include "screen/gui_guider.h"
#include "testing/ui_test_env.h"
#include "tree_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

// The widget counts of the whole tree under the screen.
const std::map<std::string, int> KIND_COUNTS = {
    {"container", 130}, {"label", 258}, {"image", 86}, {"image_button", 95}};

std::map<std::string, int> count_kinds(const std::vector<tree_row> &rows)
{
    std::map<std::string, int> counts;
    for (const tree_row &row : rows) ++counts[row[TREE_KIND]];
    return counts;
}

class ScreenTree : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ui_test_boot();
        setup_ui(&guider_ui);
        built = tree_dump(guider_ui.win);
        expected = tree_table_read(SCREEN_EXPECTED_TREE, read_error);
    }

    static std::vector<tree_row> built;
    static std::vector<tree_row> expected;
    static std::string read_error;
};

std::vector<tree_row> ScreenTree::built;
std::vector<tree_row> ScreenTree::expected;
std::string ScreenTree::read_error;

TEST_F(ScreenTree, ExpectedTableIsWellFormed)
{
    ASSERT_TRUE(read_error.empty()) << read_error;
    ASSERT_FALSE(expected.empty());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const tree_row &row = expected[i];
        SCOPED_TRACE("expected row " + row[TREE_INDEX] + " " + row[TREE_NAME]);
        EXPECT_EQ(row[TREE_INDEX], std::to_string(i + 1));
        // A parent is always created before its children.
        EXPECT_LT(std::stoi(row[TREE_PARENT]), static_cast<int>(i + 1));
        EXPECT_FALSE(row[TREE_NAME].empty());
    }
    EXPECT_EQ(count_kinds(expected), KIND_COUNTS);
}

TEST_F(ScreenTree, HasTheWidgetCountOfEachKind)
{
    EXPECT_EQ(count_kinds(built), KIND_COUNTS);
    EXPECT_EQ(built.size(), 569u);
}

TEST_F(ScreenTree, MatchesTheExpectedTableWidgetByWidget)
{
    ASSERT_TRUE(read_error.empty()) << read_error;
    const std::vector<std::string> differences = tree_compare(expected, built);
    if (differences.empty()) return;

    // Kept for a side-by-side diff with the expected table.
    const char *dump_path = "screen_tree_built.tsv";
    std::ofstream(dump_path, std::ios::binary) << tree_table_format(built);
    std::string report = std::to_string(differences.size()) + " of " + std::to_string(expected.size()) +
                         " widgets differ (built tree written to " + dump_path + "):\n";
    for (const std::string &line : differences) report += "  " + line + "\n";
    ADD_FAILURE() << report;
}

TEST_F(ScreenTree, GeometryIsFinalWhenTheBuildReturns)
{
    // The build ends with one layout update; a further one must move nothing.
    lv_obj_update_layout(guider_ui.win);
    std::vector<tree_row> before = built;
    for (std::size_t i = 0; i < before.size() && i < expected.size(); ++i) before[i][TREE_NAME] = expected[i][TREE_NAME];
    const std::vector<std::string> moved = tree_compare(before, tree_dump(guider_ui.win));
    std::string report;
    for (const std::string &line : moved) report += "  " + line + "\n";
    EXPECT_TRUE(moved.empty()) << "the layout was still pending after setup_ui:\n" << report;
}

}  // namespace
