// Keep-clear splitting of reticle lines: which rectangles count and how a line is cut around them.
#include "ballistics/reticle_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a rectangle in the struct's field order: the enabled flag first, then the x range and the
// y range, both inclusive. Enabled defaults to 1, so only the cases that switch a rectangle off
// pass 0.
reticle_avoid_rect R(int x_min, int x_max, int y_min, int y_max, uint8_t enabled = 1)
{
    return {enabled, x_min, x_max, y_min, y_max};
}

// One split case. The region and line go in, and pieces lists the expected output in order. An
// empty pieces list means nothing of the line is left.
struct SplitCase {
    const char *name;
    reticle_avoid_region region;
    reticle_line line;
    std::vector<reticle_line> pieces;
};

class AvoidSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AvoidSplit, LinesAreCutAroundEachRectangleThatCounts)
{
    const SplitCase &c = GetParam();
    // A region's three rectangles cut a line into at most four pieces, as
    // ThreeRectanglesLeaveFourPieces shows.
    reticle_line out[RETICLE_AVOID_MAX_PIECES];
    const int n = reticle_avoid_split(c.region, c.line, out);
    // Asserted rather than expected, so the loop below never reads past the expected pieces.
    ASSERT_EQ(n, static_cast<int>(c.pieces.size()));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].x1, c.pieces[i].x1);
        EXPECT_EQ(out[i].y1, c.pieces[i].y1);
        EXPECT_EQ(out[i].x2, c.pieces[i].x2);
        EXPECT_EQ(out[i].y2, c.pieces[i].y2);
    }
}

// VERTICAL runs down x = 100 from y 0 to 200. HORIZONTAL runs along y = 50 from x 0 to 300.
const reticle_line VERTICAL{100, 0, 100, 200};
const reticle_line HORIZONTAL{0, 50, 300, 50};

// Worked example: bounds y 50..60 are inclusive, so the vertical line keeps 0..49 and 61..200. A
// bounds enabled byte of 0 switches the whole region off. Once rect_count is above zero, only the
// listed enabled rectangles cut, and the count is capped at three; with 7, the rectangle at
// 290..400 ends the line at 289. Reversed ends come out low to high. A one-pixel x slant is cut as
// vertical at its first x, and a sloped line is returned whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, AvoidSplit,
    ::testing::Values(
        SplitCase{"RegionOff", {R(90, 110, 50, 60, 0), 0, {}}, VERTICAL, {VERTICAL}},
        SplitCase{"BoundsAloneWhenNoRectangleIsGiven", {R(90, 110, 50, 60), 0, {}}, VERTICAL,
                  {{100, 0, 100, 49}, {100, 61, 100, 200}}},
        SplitCase{"BoundsIgnoredOnceRectanglesAreGiven",
                  {R(90, 110, 50, 60), 1, {R(90, 110, 150, 160), R(0, 0, 0, 0), R(0, 0, 0, 0)}}, VERTICAL,
                  {{100, 0, 100, 149}, {100, 161, 100, 200}}},
        SplitCase{"OnlyEnabledRectanglesAmongTheFirstCount",
                  {R(0, 1, 0, 1), 2, {R(90, 110, 10, 20, 0), R(90, 110, 100, 110), R(90, 110, 180, 190)}}, VERTICAL,
                  {{100, 0, 100, 99}, {100, 111, 100, 200}}},
        SplitCase{"ThreeRectanglesLeaveFourPieces",
                  {R(0, 1, 0, 1), 3, {R(10, 20, 40, 60), R(100, 120, 45, 55), R(200, 210, 50, 50)}}, HORIZONTAL,
                  {{0, 50, 9, 50}, {21, 50, 99, 50}, {121, 50, 199, 50}, {211, 50, 300, 50}}},
        SplitCase{"ACountAboveThreeMeansThree",
                  {R(0, 1, 0, 1), 7, {R(10, 20, 40, 60), R(0, 0, 0, 0, 0), R(290, 400, 0, 100)}}, HORIZONTAL,
                  {{0, 50, 9, 50}, {21, 50, 289, 50}}},
        SplitCase{"ACoveringRectangleRemovesTheLine", {R(50, 150, -10, 300), 0, {}}, VERTICAL, {}},
        SplitCase{"BoundsAreInclusive", {R(100, 100, 0, 0), 0, {}}, VERTICAL, {{100, 1, 100, 200}}},
        SplitCase{"ARectangleBesideTheLineLeavesItWhole", {R(101, 150, 0, 300), 0, {}}, VERTICAL, {VERTICAL}},
        SplitCase{"ReversedEndsAreCutAlike", {R(90, 110, 50, 60), 0, {}}, reticle_line{100, 200, 100, 0},
                  {{100, 0, 100, 49}, {100, 61, 100, 200}}},
        SplitCase{"ASlopedLineStaysWhole", {R(0, 300, 0, 300), 0, {}}, reticle_line{10, 10, 40, 40},
                  {{10, 10, 40, 40}}},
        SplitCase{"AOnePixelSlantCountsAsVertical", {R(90, 110, 50, 60), 0, {}}, reticle_line{100, 0, 101, 200},
                  {{100, 0, 100, 49}, {100, 61, 100, 200}}}),
    [](const auto &c) { return std::string(c.param.name); });

TEST(AvoidRegionStore, SwitchingOffClearsOnlyTheEnabledByte)
{
    reticle_avoid_region stored{};
    reticle_avoid_region region{R(1, 2, 3, 4), 2, {R(5, 6, 7, 8), R(9, 10, 11, 12), R(0, 0, 0, 0)}};
    // Storing an enabled region copies its bounds, count and rectangles.
    reticle_avoid_region_store(stored, &region);
    EXPECT_EQ(stored.bounds.enabled, 1);
    EXPECT_EQ(stored.rect_count, 2u);
    EXPECT_EQ(stored.rects[1].x_min, 9);

    // A null region switches the stored copy off by clearing bounds.enabled alone; the count and
    // rectangles stay as they were.
    reticle_avoid_region_store(stored, nullptr);
    EXPECT_EQ(stored.bounds.enabled, 0);
    EXPECT_EQ(stored.rect_count, 2u);
    EXPECT_EQ(stored.rects[1].x_min, 9);

    reticle_avoid_region off = region;
    off.bounds.enabled = 0;
    off.rect_count = 1;
    // The first store re-enables the stored copy, so it is the second store that must leave
    // rect_count at 2 rather than take off's 1.
    reticle_avoid_region_store(stored, &region);
    reticle_avoid_region_store(stored, &off);
    EXPECT_EQ(stored.bounds.enabled, 0);
    EXPECT_EQ(stored.rect_count, 2u) << "a region switched off is not copied";
}

// reticle_view fields run hfov, vfov, width, height, zoom_x10, zoom2_x10. Null or zero fields fall
// back to 1344 x 1080 at 1.0x with the default fields of view. tiny_fov's 0.1 and -3 degrees fall
// back too, but its 640 x 512 is kept and its zooms multiply: 2.5 x 2.0 = 5.0.
TEST(ReticleScale, MissingViewFieldsFallBackToTheDefaults)
{
    const reticle_view zeros{0, 0, 0, 0, 0, 0};
    const reticle_view tiny_fov{0.1, -3, 640, 512, 25, 20};
    struct Case {
        const char *name;
        const reticle_view *view;
        int width;
        int height;
        double zoom;
        double hfov;
        double vfov;
    };
    const Case cases[] = {
        {"null", nullptr, 1344, 1080, 1.0, 12.522246953227938, 10.032155563817257},
        {"zeros", &zeros, 1344, 1080, 1.0, 12.522246953227938, 10.032155563817257},
        {"tiny fov, two zooms", &tiny_fov, 640, 512, 5.0, 12.522246953227938, 10.032155563817257},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const reticle_scale s = reticle_scale_of(c.view);
        EXPECT_EQ(s.width_px, c.width);
        EXPECT_EQ(s.height_px, c.height);
        EXPECT_DOUBLE_EQ(s.zoom, c.zoom);
        EXPECT_DOUBLE_EQ(s.hfov_deg, c.hfov);
        EXPECT_DOUBLE_EQ(s.vfov_deg, c.vfov);
    }
}

// Pixels round half away from zero and then clamp to the 16-bit signed range, so 1e9 gives 32767
// and -1e9 gives -32768.
TEST(ReticleScale, RoundingIsHalfAwayFromZero)
{
    EXPECT_EQ(reticle_round_px(2.5), 3);
    EXPECT_EQ(reticle_round_px(-2.5), -3);
    EXPECT_EQ(reticle_round_px(-0.4), 0);
    EXPECT_EQ(reticle_round_px(1e9), 32767);
    EXPECT_EQ(reticle_round_px(-1e9), -32768);
}

}  // namespace
