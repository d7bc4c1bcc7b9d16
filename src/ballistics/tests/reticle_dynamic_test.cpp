// The procedural reticles as drawn objects: extents, scale steps by zoom, edges, keep-clear
// regions, the automatic colour, and the one layer that follows its parent.
#include "ballistics/reticle_dynamic.h"
#include "ballistics/tests/reticle_probe.h"
#include "device/ui_prop.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

// Horizontal and vertical field of view in degrees. These are the same values reticle_scale_of
// falls back to when a view gives none.
constexpr double HFOV_35 = 12.522246953227938;
constexpr double VFOV_35 = 10.032155563817257;
// The centre of the 1344 x 1080 screen, used as the default aim point.
constexpr int CX = 672;
constexpr int CY = 540;
// Minutes of angle in one milliradian; the MIL and PSO marks are placed at multiples of it.
constexpr double MOA_PER_MIL = 3.4377467708;

reticle_view view_at(uint32_t zoom_x10) { return {HFOV_35, VFOV_35, 1344, 1080, zoom_x10, 10}; }

// Pixels for an angle, taking the screen width to span HFOV_35 * 60 MOA. For example, 30 MOA at
// 1.0x is 1344 * 30 / 751.33 = 53.7, which rounds to 54. std::lround rounds half away from zero,
// like reticle_round_px.
int h_px(double moa, double zoom) { return static_cast<int>(std::lround(1344 * moa * zoom / (HFOV_35 * 60))); }
// The same conversion down the 1080-pixel height; 60 MOA at 1.0x gives 1080 * 60 / 601.93 = 107.6,
// which rounds to 108.
int v_px(double moa, double zoom) { return static_cast<int>(std::lround(1080 * moa * zoom / (VFOV_35 * 60))); }

class DynamicReticle : public ::testing::Test {
protected:
    // The keep-clear region is cleared so one left by an earlier test cannot cut lines here. The
    // palette is set to 3 because palette 0 turns the automatic colour black.
    void SetUp() override
    {
        ui_test_boot();
        screen = ui_test_fresh_screen();
        reticle_dynamic_set_avoid_region(nullptr);
        saved_palette = UI_REG->image_palette;
        UI_REG->image_palette = 3;
    }
    // Destroying the renderer drops its layer and pooled objects, so each test starts without a
    // layer from the last one.
    void TearDown() override
    {
        reticle_dynamic_destroy();
        UI_REG->image_palette = saved_palette;
    }

    // Probes the screen's top child, because the renderer's layer is expected to be the topmost
    // object after a drawing.
    probed_layer draw(int style, int color, const reticle_view &view, int cx = CX, int cy = CY)
    {
        reticle_dynamic_render(screen, cx, cy, style, color, &view);
        return probe_layer(top_child(screen));
    }

    lv_obj_t *screen = nullptr;
    int32_t saved_palette = 0;
};

// Vertical ticks across the horizontal arm (the arm itself and the aim cross left out).
std::vector<probed_line> ticks_on_horizontal_arm(const probed_layer &p, int cx = CX, int cy = CY)
{
    std::vector<probed_line> out;
    for (const probed_line &l : p.strokes())
        if (l.vertical() && l.y_min() < cy && l.y_max() > cy && l.x1 != cx) out.push_back(l);
    // Sorted by x, so the ticks can be compared one by one with the expected list, left to right.
    std::sort(out.begin(), out.end(), [](const probed_line &a, const probed_line &b) { return a.x1 < b.x1; });
    return out;
}

// At 1.0x the arms reach a third of the screen: 1344 / 3 = 448 pixels sideways and 1080 / 3 = 360
// up and down. Each arm starts one pixel from the centre.
TEST_F(DynamicReticle, ArmsReachAThirdOfTheScreenAroundACentralAimPoint)
{
    const probed_layer p = draw(RETICLE_STYLE_CRS, RETICLE_COLOR_GREEN, view_at(10));
    ASSERT_FALSE(p.hidden);
    const std::vector<probed_line> s = p.strokes();
    // Matches the end points exactly and in the given order, so a line stored with its ends
    // reversed would not count.
    auto has = [&](int x1, int y1, int x2, int y2) {
        return std::any_of(s.begin(), s.end(), [&](const probed_line &l) {
            return l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2;
        });
    };
    // 448 pixels sideways, 360 up and down, open by 0.55 MOA (one pixel) at the centre.
    EXPECT_TRUE(has(CX - 448, CY, CX - 1, CY));
    EXPECT_TRUE(has(CX + 1, CY, CX + 448, CY));
    EXPECT_TRUE(has(CX, CY - 360, CX, CY - 1));
    EXPECT_TRUE(has(CX, CY + 1, CX, CY + 360));
    // Each reticle stroke is green 0x00EB37, 2 pixels wide, at opacity 229. The aim cross is told
    // apart by its own red, 1-pixel, fully opaque style.
    for (const probed_line &l : s) {
        EXPECT_EQ(l.width, 2);
        EXPECT_EQ(l.opa, 229);
        EXPECT_EQ(l.color_hex, 0x00EB37u);
    }
    // The horizontal aim-cross line comes first, then the vertical one, each reaching 5 pixels
    // from the centre.
    const std::vector<probed_line> cross = p.aim_cross();
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_EQ(cross[0].x1, CX - 5);
    EXPECT_EQ(cross[0].x2, CX + 5);
    EXPECT_EQ(cross[1].y1, CY - 5);
    EXPECT_EQ(cross[1].y2, CY + 5);
}

// step_moa is the tick spacing, and label_moa is the spacing of the long, numbered ticks.
struct ScaleCase {
    const char *name;
    uint32_t zoom_x10;
    uint32_t zoom2_x10;
    double zoom;  // the total magnification they stand for
    int step_moa;
    int label_moa;
    int last_tick_moa;  // outermost tick on the horizontal arm
};

class DynamicScale : public DynamicReticle, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DynamicScale, TicksAndLabelsFollowTheMagnification)
{
    const ScaleCase &c = GetParam();
    const double zoom = c.zoom;
    reticle_view view = view_at(c.zoom_x10);
    view.zoom2_x10 = c.zoom2_x10;
    const probed_layer p = draw(RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, view);

    const std::vector<probed_line> ticks = ticks_on_horizontal_arm(p);
    std::vector<probed_line> want;
    // Expected ticks run from -last_tick_moa to +last_tick_moa, with the centre skipped. For
    // example, at 5.0x the 5 MOA tick is a long one (half length 12) at x = 672 + lround(1344 * 25
    // / 751.33) = 672 + 45 = 717, and the 1 MOA tick has half length 6.
    for (int v = -c.last_tick_moa; v <= c.last_tick_moa; v += c.step_moa) {
        if (v == 0) continue;
        const int half = std::abs(v) % c.label_moa == 0 ? 12 : 6;
        // The fields are x1, y1, x2, y2, width, colour, opacity. Only the x and y values are
        // compared below.
        want.push_back({CX + h_px(v, zoom), CY - half, CX + h_px(v, zoom), CY + half, 2, 0xFFFFFF, 229});
    }
    ASSERT_EQ(ticks.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ticks[i].x1, want[i].x1);
        EXPECT_EQ(ticks[i].y1, want[i].y1);
        EXPECT_EQ(ticks[i].y2, want[i].y2);
    }

    // Every labelled tick whose number fits inside the reticle's box carries it, 18 pixels below
    // the arm; numbers on the vertical arm stand only below the centre.
    std::multiset<std::string> side_labels;
    // A side label is centred 18 pixels below the arm, over its tick. Every other label sits 28
    // pixels right of the vertical arm and below the centre.
    for (const probed_label &l : p.labels) {
        EXPECT_EQ(l.color_hex, 0xFFFFFFu);
        if (l.centre_y() == CY + 18) {
            side_labels.insert(l.text);
            // The text is the unsigned MOA value, so each number appears once on each side and its
            // distance from the centre is compared.
            EXPECT_EQ(std::abs(l.centre_x() - CX), h_px(std::stoi(l.text), zoom)) << l.text;
        } else {
            EXPECT_EQ(l.centre_x(), CX + 28) << l.text;
            EXPECT_GT(l.centre_y(), CY) << l.text;
        }
    }
    // A number is drawn only if its box fits inside the 448-pixel arm. At 1.0x, 210 MOA gives 376
    // + 22 = 398 < 448, so both sides get a label. 240 MOA gives 429 + 22 = 451, so that label is
    // dropped even though its tick stays.
    for (int v = c.label_moa; v <= c.last_tick_moa; v += c.label_moa) {
        const bool fits = h_px(v, zoom) + 22 < 448;
        EXPECT_EQ(side_labels.count(std::to_string(v)), fits ? 2u : 0u) << v;
    }
}

// last_tick_moa is the outermost multiple of the step that still fits in 448 pixels. At 1.0x, 240
// MOA is 429 pixels while 270 would be 483. At 5.0x, 50 MOA is 447 and 51 would be 456. A zero
// zoom counts as 1.0x, and 2.5 x 2.0 steps exactly like 5.0x.
INSTANTIATE_TEST_SUITE_P(
    Zooms, DynamicScale,
    ::testing::Values(ScaleCase{"Zoom1x", 10, 10, 1.0, 30, 30, 240}, ScaleCase{"Zoom2x", 20, 10, 2.0, 20, 20, 120},
                      ScaleCase{"Zoom3x", 30, 10, 3.0, 10, 10, 80}, ScaleCase{"Zoom4_5x", 45, 10, 4.5, 5, 5, 55},
                      ScaleCase{"Zoom5x", 50, 10, 5.0, 1, 5, 50}, ScaleCase{"ZeroMeansOneX", 0, 0, 1.0, 30, 30, 240},
                      ScaleCase{"BothFactorsMultiply", 25, 20, 5.0, 1, 5, 50}),
    [](const auto &c) { return std::string(c.param.name); });

struct EdgeCase {
    const char *name;
    int cx;
    int cy;
};

class DynamicEdge : public DynamicReticle, public ::testing::WithParamInterface<EdgeCase> {};

// Each arm reaches the smaller of its full length and its distance to the screen edge minus 10,
// and never less than zero. For example, at cx = 5 the left reach is clamp(-5) = 0. At cy = 1200
// the downward reach is clamp(1079 - 1200 - 10) = 0, while the upward reach stays 360.
TEST_P(DynamicEdge, NothingIsDrawnBeyondTenPixelsFromTheScreenEdge)
{
    const EdgeCase &c = GetParam();
    const probed_layer p = draw(RETICLE_STYLE_MIL, RETICLE_COLOR_WHITE, view_at(10), c.cx, c.cy);
    const int left = std::clamp(c.cx - 10, 0, 448);
    const int right = std::clamp(1343 - c.cx - 10, 0, 448);
    const int up = std::clamp(c.cy - 10, 0, 360);
    const int down = std::clamp(1079 - c.cy - 10, 0, 360);
    for (const probed_line &l : p.strokes()) {
        EXPECT_GE(l.x_min(), c.cx - left);
        EXPECT_LE(l.x_max(), c.cx + right);
        EXPECT_GE(l.y_min(), c.cy - up);
        EXPECT_LE(l.y_max(), c.cy + down);
    }
    // Label extents are checked against the nominal box around the centre, not against the probed
    // width, which can be larger.
    for (const probed_label &l : p.labels) {
        // the number's nominal 46 x 20 box lies inside the reticle's box
        EXPECT_GE(l.centre_x() - 23, c.cx - left) << l.text;
        EXPECT_LT(l.centre_x() + 22, c.cx + right) << l.text;
        EXPECT_GE(l.centre_y() - 10, c.cy - up) << l.text;
        EXPECT_LT(l.centre_y() + 9, c.cy + down) << l.text;
    }
    EXPECT_EQ(p.aim_cross().size(), 2u) << "the aim cross is drawn whatever the space";
}

INSTANTIATE_TEST_SUITE_P(
    Centres, DynamicEdge,
    ::testing::Values(EdgeCase{"NearLeft", 5, 540}, EdgeCase{"NearRight", 1338, 540}, EdgeCase{"NearTop", 672, 5},
                      EdgeCase{"NearBottom", 672, 1075}, EdgeCase{"Corner", 3, 1079}, EdgeCase{"OffScreen", -40, 1200}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(DynamicReticle, ACentreFivePixelsFromTheLeftEdgeHasNoMarksLeftOfIt)
{
    const probed_layer p = draw(RETICLE_STYLE_MIL, RETICLE_COLOR_WHITE, view_at(50), 5, CY);
    for (const probed_line &l : p.strokes()) EXPECT_GE(l.x_min(), 5);
    // ... while the right side still carries the scale and the mil marks.
    const std::vector<probed_line> ticks = ticks_on_horizontal_arm(p, 5, CY);
    EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(),
                            [](const probed_line &l) { return l.x1 == 5 + h_px(MOA_PER_MIL, 5.0); }));
}

// The loop runs k from -10 to 10, which is half-mil steps out to five mils. Half-mil marks have
// half length 7, odd whole mils 7 and even whole mils 10. For example, k = 4 (2 mil) gives 10 and
// k = 2 (1 mil) gives 7. The vertical arm carries the same marks as horizontal lines centred on
// CX.
TEST_F(DynamicReticle, MilMarksStandEveryHalfMilOnBothArms)
{
    const double zoom = 5.0;
    const probed_layer p = draw(RETICLE_STYLE_MIL, RETICLE_COLOR_WHITE, view_at(50));
    const std::vector<probed_line> s = p.strokes();
    for (int k = -10; k <= 10; ++k) {
        if (k == 0) continue;
        SCOPED_TRACE(k);
        const double moa = k * 0.5 * MOA_PER_MIL;
        // k odd means a half mil; otherwise k / 2 is the whole mil, and its parity picks 10 or 7.
        const int half = k % 2 != 0 ? 7 : (k / 2) % 2 == 0 ? 10 : 7;
        const int x = CX + h_px(moa, zoom);
        const int y = CY + v_px(moa, zoom);
        EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&](const probed_line &l) {
            return l.vertical() && l.x1 == x && l.y_min() == CY - half && l.y_max() == CY + half;
        }));
        EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&](const probed_line &l) {
            return l.horizontal() && l.y1 == y && l.x_min() == CX - half && l.x_max() == CX + half;
        }));
    }
}

// PSO leaves the vertical line above the centre out. Its side arms stop 2.2 MOA from the centre,
// which at 2.0x is lround(1344 * 4.4 / 751.33) = 8 pixels. Below the centre, a ladder of six marks
// one mil apart alternates half lengths 10 and 15.
TEST_F(DynamicReticle, PsoHasNoUpperArmAndARangingLadderBelow)
{
    const double zoom = 2.0;
    const probed_layer p = draw(RETICLE_STYLE_PSO, RETICLE_COLOR_RED, view_at(20));
    const std::vector<probed_line> s = p.strokes();
    for (const probed_line &l : s)
        if (l.vertical() && l.x1 == CX) {
            EXPECT_GT(l.y_min(), CY) << "only the lower arm";
        }
    const int open = h_px(2.2, zoom);
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&](const probed_line &l) {
        return l.horizontal() && l.y1 == CY && l.x_max() == CX - open;
    }));
    const int ladder_half[] = {10, 15, 10, 15, 10, 15};
    for (int k = 1; k <= 6; ++k) {
        const int y = CY + v_px(k * MOA_PER_MIL, zoom);
        EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&](const probed_line &l) {
            return l.horizontal() && l.y1 == y && l.x_min() == CX - ladder_half[k - 1] &&
                   l.x_max() == CX + ladder_half[k - 1];
        })) << k << " mil";
    }
}

// Each case first draws a visible CRS, so the test shows that the following call hides an existing
// layer rather than just leaving it unshown. Unsupported styles, a null view and a null parent all
// hide the layer.
TEST_F(DynamicReticle, OtherStylesAndAMissingViewHideTheLayer)
{
    const reticle_view view = view_at(10);
    const probed_layer first = draw(RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, view);
    ASSERT_FALSE(first.hidden);
    for (int style : {0, 7, 11, -1}) {
        SCOPED_TRACE(style);
        reticle_dynamic_render(screen, CX, CY, RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, &view);
        reticle_dynamic_render(screen, CX, CY, style, RETICLE_COLOR_WHITE, &view);
        EXPECT_TRUE(probe_layer(top_child(screen)).hidden);
    }
    reticle_dynamic_render(screen, CX, CY, RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, &view);
    reticle_dynamic_render(screen, CX, CY, RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, nullptr);
    EXPECT_TRUE(probe_layer(top_child(screen)).hidden);
    reticle_dynamic_render(screen, CX, CY, RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, &view);
    reticle_dynamic_render(nullptr, CX, CY, RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, &view);
    EXPECT_TRUE(probe_layer(top_child(screen)).hidden);

    // Showing again brings back the last drawing with the same number of visible lines.
    reticle_dynamic_set_visible(true);
    const probed_layer shown = probe_layer(top_child(screen));
    EXPECT_FALSE(shown.hidden) << "hiding keeps the drawing for the next show";
    EXPECT_EQ(shown.lines.size(), first.lines.size());
}

// Only palette 0 makes the automatic colour black; palettes 1, 3 and 5 give white. Both drop the
// stroke width from 2 to 1, and the labels follow the same colour.
TEST_F(DynamicReticle, TheAutomaticColourIsBlackAndThinOverWhiteHotOnly)
{
    for (int palette : {0, 1, 3, 5}) {
        SCOPED_TRACE(palette);
        UI_REG->image_palette = palette;
        const probed_layer p = draw(RETICLE_STYLE_CRS, RETICLE_COLOR_AUTO, view_at(10));
        const uint32_t want = palette == 0 ? 0x000000u : 0xFFFFFFu;
        ASSERT_FALSE(p.strokes().empty());
        for (const probed_line &l : p.strokes()) {
            EXPECT_EQ(l.color_hex, want);
            EXPECT_EQ(l.width, 1);
        }
        ASSERT_FALSE(p.labels.empty());
        for (const probed_label &l : p.labels) EXPECT_EQ(l.color_hex, want);
        EXPECT_EQ(p.aim_cross().size(), 2u) << "the aim cross stays red";
    }
}

TEST_F(DynamicReticle, KeepClearRegionsSplitLinesButNeverLabelsOrTheAimCross)
{
    // A box over the lower arm around 100 pixels below the centre, and one over the centre.
    reticle_avoid_region region{};
    // The bounds rectangle is also put in rects[0]. Since rect_count is 2, the rects list decides
    // the cuts.
    region.bounds = {1, CX - 30, CX + 30, CY + 90, CY + 110};
    region.rect_count = 2;
    region.rects[0] = region.bounds;
    region.rects[1] = {1, CX - 4, CX + 4, CY - 4, CY + 4};
    reticle_dynamic_set_avoid_region(&region);
    const probed_layer p = draw(RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, view_at(10));

    std::vector<probed_line> lower;
    for (const probed_line &l : p.strokes())
        if (l.vertical() && l.x1 == CX && l.y_min() > CY) lower.push_back(l);
    // The lower arm starts at CY + 1. The centre box (to CY + 4) moves that start to CY + 5, and
    // the lower box (CY + 90 to CY + 110) splits the arm at CY + 89 and CY + 111.
    ASSERT_EQ(lower.size(), 2u);
    EXPECT_EQ(lower[0].y_min(), CY + 5) << "cut by the centre box";
    EXPECT_EQ(lower[0].y_max(), CY + 89);
    EXPECT_EQ(lower[1].y_min(), CY + 111);
    EXPECT_EQ(lower[1].y_max(), CY + 360);
    // No stroke may touch the lower box. This also removes the 60 MOA tick, since v_px(60, 1.0) =
    // 108 lies inside 90..110.
    for (const probed_line &l : p.strokes()) {
        const bool crosses = l.x_min() <= CX + 30 && l.x_max() >= CX - 30 && l.y_min() <= CY + 110 &&
                             l.y_max() >= CY + 90;
        EXPECT_FALSE(crosses) << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
    }
    // The aim cross keeps its full 10-pixel length even though the centre box covers it.
    const std::vector<probed_line> cross = p.aim_cross();
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_EQ(cross[0].x_max() - cross[0].x_min(), 10);
    EXPECT_EQ(cross[1].y_max() - cross[1].y_min(), 10);
    // The 60 MOA tick lies inside the lower box and is gone; its number stays.
    EXPECT_TRUE(std::any_of(p.labels.begin(), p.labels.end(), [](const probed_label &l) {
        return l.text == "60" && l.centre_y() == CY + v_px(60, 1.0);
    }));

    // Switching the region off restores the whole arm.
    reticle_dynamic_set_avoid_region(nullptr);
    const std::vector<probed_line> whole = draw(RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, view_at(10)).strokes();
    // Without a region, the lower arm is a single line from CY + 1 to CY + 360.
    EXPECT_EQ(std::count_if(whole.begin(), whole.end(),
                            [](const probed_line &l) { return l.vertical() && l.x1 == CX && l.y_min() > CY; }),
              1);
}

// Only one layer exists. Drawing into a second parent moves it there and leaves the first parent
// with no children.
TEST_F(DynamicReticle, ASecondParentTakesTheLayerAndTheFirstLosesIt)
{
    lv_obj_t *first = lv_obj_create(screen);
    lv_obj_t *second = lv_obj_create(screen);
    const reticle_view view = view_at(10);
    reticle_dynamic_render(first, CX, CY, RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, &view);
    ASSERT_EQ(lv_obj_get_child_cnt(first), 1u);
    reticle_dynamic_render(second, CX, CY, RETICLE_STYLE_MIL, RETICLE_COLOR_WHITE, &view);
    EXPECT_EQ(lv_obj_get_child_cnt(first), 0u);
    ASSERT_EQ(lv_obj_get_child_cnt(second), 1u);
    EXPECT_FALSE(probe_layer(top_child(second)).strokes().empty());
}

// children counts pooled objects, shown or hidden, while lines counts only the visible ones. A
// smaller drawing hides the surplus instead of deleting it, and the larger drawing then reuses the
// same objects.
TEST_F(DynamicReticle, RedrawingReusesThePooledObjects)
{
    const probed_layer big = draw(RETICLE_STYLE_MIL, RETICLE_COLOR_WHITE, view_at(50));
    const int pooled = big.children;
    const probed_layer small = draw(RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, view_at(10));
    EXPECT_EQ(small.layer, big.layer);
    EXPECT_EQ(small.children, pooled) << "no object is created twice";
    EXPECT_LT(small.lines.size(), big.lines.size()) << "the rest stays pooled and hidden";
    const probed_layer again = draw(RETICLE_STYLE_MIL, RETICLE_COLOR_WHITE, view_at(50));
    EXPECT_EQ(again.children, pooled);
    EXPECT_EQ(again.lines.size(), big.lines.size());
}

// Deleting the parent also deletes the layer inside it. The renderer then has to build a new layer
// on the next drawing instead of using the freed one.
TEST_F(DynamicReticle, ALayerDeletedByTheToolkitIsForgotten)
{
    lv_obj_t *parent = lv_obj_create(screen);
    const reticle_view view = view_at(50);
    reticle_dynamic_render(parent, CX, CY, RETICLE_STYLE_MIL, RETICLE_COLOR_WHITE, &view);
    lv_obj_del(parent);
    reticle_dynamic_set_visible(true);  // must not touch the deleted layer
    const probed_layer p = draw(RETICLE_STYLE_MIL, RETICLE_COLOR_WHITE, view);
    EXPECT_FALSE(p.strokes().empty());
    // Runs a toolkit refresh with the new layer in place, so any object left over from the deleted
    // layer would be reached.
    ui_test_refresh_now();
}

TEST(ReticleStyles, NamesAndRenderersOfEachStyle)
{
    struct Case {
        int style;
        bool dynamic;
        const char *name;
    };
    // Only styles 8, 9 and 10 are procedural, named CRS, MIL and PSO; every other index gives
    // false and a null name.
    const Case cases[] = {{-1, false, nullptr}, {0, false, nullptr}, {1, false, nullptr}, {7, false, nullptr},
                          {8, true, "CRS"},     {9, true, "MIL"},    {10, true, "PSO"},   {11, false, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(reticle_style_is_dynamic(c.style), c.dynamic);
        const char *name = reticle_dynamic_style_name(c.style);
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr);
        else
            EXPECT_STREQ(name, c.name);
    }
}

TEST(ReticleColours, IndicesMapToTheirColourAndWidth)
{
    const int32_t saved = UI_REG->image_palette;
    struct Case {
        int color;
        int palette;
        uint32_t hex;
        int effective;
        uint8_t width;
    };
    // Indices 1 to 6 map to fixed colours at the requested width. Index 7 is automatic: black
    // (effective 1) on palette 0, white (effective 2) otherwise, and always width 1. Out-of-range
    // indices 0, 8 and -3 draw white, keep their own index and keep their width.
    const Case cases[] = {
        {1, 3, 0x000000, 1, 2}, {2, 3, 0xFFFFFF, 2, 2}, {3, 3, 0xFF0000, 3, 2}, {4, 3, 0x00EB37, 4, 2},
        {5, 3, 0x008CFF, 5, 2}, {6, 3, 0xFFF500, 6, 2}, {7, 3, 0xFFFFFF, 2, 1}, {7, 0, 0x000000, 1, 1},
        {7, 5, 0xFFFFFF, 2, 1}, {0, 0, 0xFFFFFF, 0, 2}, {8, 0, 0xFFFFFF, 8, 2}, {-3, 0, 0xFFFFFF, -3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.color << " palette " << c.palette);
        UI_REG->image_palette = c.palette;
        EXPECT_EQ(reticle_color_to_hex(c.color), c.hex);
        EXPECT_EQ(reticle_color_effective(c.color), c.effective);
        EXPECT_EQ(reticle_line_width_for_color(2, c.color), c.width);
        EXPECT_EQ(reticle_color_is_auto(c.color), c.color == 7);
    }
    // The automatic colour caps the width at 1 without raising it, so 1 stays 1 and 0 stays 0.
    EXPECT_EQ(reticle_line_width_for_color(1, 7), 1);
    EXPECT_EQ(reticle_line_width_for_color(0, 7), 0);
    // The palette lives in a shared register, so it is put back for the tests that follow.
    UI_REG->image_palette = saved;
}

}  // namespace
