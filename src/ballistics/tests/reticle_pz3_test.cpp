// The template reticles as drawn objects: end points by lens and zoom, the centre, tick shaping,
// template 1's scale, axis labels, keep-clear regions and the four drawings at a time.
#include "ballistics/reticle_pz3.h"
#include "ballistics/reticle_dynamic.h"
#include "core/fonts.h"
#include "ballistics/tests/reticle_probe.h"
#include "device/ui_prop.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Fields of view in degrees for a 35 mm and a 50 mm lens. The 35 mm pair is also the fallback when
// a view gives none.
constexpr double HFOV_35 = 12.522246953227938;
constexpr double VFOV_35 = 10.032155563817257;
constexpr double HFOV_50 = 8.783389963820216;
constexpr double VFOV_50 = 7.031666391629134;
constexpr int CX = 672;
constexpr int CY = 540;

// Zoom is given in tenths, with the second factor fixed at 1.0x.
reticle_view view_35(uint32_t zoom_x10) { return {HFOV_35, VFOV_35, 1344, 1080, zoom_x10, 10}; }

// The same MOA-to-pixel conversion the procedural tests use. For example, 160 MOA at 1.0x is 1344
// * 160 / 751.33 = 286 sideways and 1080 * 160 / 601.93 = 287 vertically.
int h_px(double moa, double zoom) { return static_cast<int>(std::lround(1344 * moa * zoom / (HFOV_35 * 60))); }
int v_px(double moa, double zoom) { return static_cast<int>(std::lround(1080 * moa * zoom / (VFOV_35 * 60))); }

class TemplateReticle : public ::testing::Test {
protected:
    // The renderer serves at most four parents at a time. Destroying it first means no context
    // held from an earlier test counts against that limit.
    void SetUp() override
    {
        ui_test_boot();
        screen = ui_test_fresh_screen();
        reticle_pz3_destroy();
        reticle_pz3_set_avoid_region(nullptr);
        saved_palette = UI_REG->image_palette;
        UI_REG->image_palette = 3;
    }
    void TearDown() override
    {
        reticle_pz3_destroy();
        UI_REG->image_palette = saved_palette;
    }

    // Expects render to report 1, meaning the template was drawn, before probing the screen's top
    // child.
    probed_layer draw(int style, const reticle_view *view, int color = RETICLE_COLOR_WHITE, int cx = CX, int cy = CY)
    {
        EXPECT_EQ(reticle_pz3_render(screen, cx, cy, style, color, view), 1);
        return probe_layer(top_child(screen));
    }

    lv_obj_t *screen = nullptr;
    int32_t saved_palette = 0;
};

struct EndPointCase {
    const char *name;
    int style;
    reticle_view view;
    // Only positions are compared against these lines. Width, colour and opacity are checked
    // against fixed values in the test itself.
    std::vector<probed_line> lines;  // the template's strokes in drawing order
};

class TemplateEndPoints : public TemplateReticle, public ::testing::WithParamInterface<EndPointCase> {};

TEST_P(TemplateEndPoints, ArmsScaleWithLensAndZoomAndTheCentreIsLeftToTheAimCross)
{
    const EndPointCase &c = GetParam();
    const probed_layer p = draw(c.style, &c.view);
    ASSERT_FALSE(p.hidden);
    const std::vector<probed_line> s = p.strokes();
    ASSERT_EQ(s.size(), c.lines.size());
    for (size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s[i].x1, c.lines[i].x1);
        EXPECT_EQ(s[i].y1, c.lines[i].y1);
        EXPECT_EQ(s[i].x2, c.lines[i].x2);
        EXPECT_EQ(s[i].y2, c.lines[i].y2);
        EXPECT_EQ(s[i].width, 2);
        EXPECT_EQ(s[i].opa, 255);
        EXPECT_EQ(s[i].color_hex, 0xFFFFFFu);
    }
    const std::vector<probed_line> cross = p.aim_cross();
    ASSERT_EQ(cross.size(), 2u);
    // The aim cross is one horizontal and one vertical line, each reaching 5 pixels from the
    // centre.
    EXPECT_TRUE(cross[0].x1 == CX - 5 && cross[0].x2 == CX + 5 && cross[0].y1 == CY && cross[0].y2 == CY);
    EXPECT_TRUE(cross[1].x1 == CX && cross[1].x2 == CX && cross[1].y1 == CY - 5 && cross[1].y2 == CY + 5);
    EXPECT_TRUE(p.labels.empty());
}

// Builds an expected stroke with the template's width, colour and opacity.
probed_line L(int x1, int y1, int x2, int y2) { return {x1, y1, x2, y2, 2, 0xFFFFFF, 255}; }

// At 35 mm and 1.0x one template unit is one pixel. At 2.0x the arms double: the left arm moves
// from 623..665 to 574..658, i.e. from 49..7 to 98..14 pixels from the centre. The narrower 50 mm
// lens gives more pixels per unit (602..662). A view with no field of view falls back to the 35 mm
// numbers, and parts inside the centre zone are not drawn.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateEndPoints,
    ::testing::Values(
        // Template 6: the four arms; its centre dot lies in the aim cross's zone.
        EndPointCase{"T6_35mm_1x", 6, view_35(10),
                     {L(672, 548, 672, 593), L(623, 540, 665, 540), L(679, 540, 721, 540), L(672, 487, 672, 532)}},
        EndPointCase{"T6_35mm_2x", 6, view_35(20),
                     {L(672, 555, 672, 645), L(574, 540, 658, 540), L(686, 540, 770, 540), L(672, 435, 672, 525)}},
        EndPointCase{"T6_50mm_1x", 6, {HFOV_50, VFOV_50, 1344, 1080, 10, 10},
                     {L(672, 551, 672, 615), L(602, 540, 662, 540), L(682, 540, 742, 540), L(672, 465, 672, 529)}},
        EndPointCase{"T6_NoFieldOfView_1x", 6, {0, 0, 0, 0, 0, 0},
                     {L(672, 548, 672, 593), L(623, 540, 665, 540), L(679, 540, 721, 540), L(672, 487, 672, 532)}},
        // Template 7: only the outer arms; the corner brackets and the dot lie in the centre zone.
        EndPointCase{"T7_35mm_1x", 7, view_35(10),
                     {L(672, 515, 672, 529), L(672, 551, 672, 565), L(649, 540, 662, 540), L(682, 540, 695, 540)}},
        EndPointCase{"T7_35mm_2x", 7, view_35(20),
                     {L(672, 491, 672, 519), L(672, 561, 672, 589), L(626, 540, 652, 540), L(692, 540, 718, 540)}}),
    [](const auto &c) { return std::string(c.param.name); });

// A null view gives the same one-to-one numbers as the 35 mm, 1.0x case: 623 and 487.
TEST_F(TemplateReticle, WithoutAViewATemplateIsDrawnOnePixelPerUnit)
{
    const probed_layer p = draw(6, nullptr);
    const std::vector<probed_line> s = p.strokes();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[1].x1, 623);
    EXPECT_EQ(s[3].y1, 487);
}

// Only styles 1 to 7 have templates. Any other style, or a null parent, makes render return 0 and
// add no child to the screen.
TEST_F(TemplateReticle, StylesWithoutATemplateDrawNothing)
{
    const reticle_view view = view_35(10);
    for (int style : {-1, 0, 8, 10, 12}) {
        SCOPED_TRACE(style);
        EXPECT_FALSE(reticle_pz3_style_supported(style));
        EXPECT_EQ(reticle_pz3_render(screen, CX, CY, style, RETICLE_COLOR_WHITE, &view), 0);
        EXPECT_EQ(lv_obj_get_child_cnt(screen), 0u);
    }
    for (int style = 1; style <= 7; ++style) EXPECT_TRUE(reticle_pz3_style_supported(style)) << style;
    EXPECT_EQ(reticle_pz3_render(nullptr, CX, CY, 6, RETICLE_COLOR_WHITE, &view), 0);
}

// Template 1's lines stop 7 pixels short of the centre on each side, so no horizontal stroke
// crosses the gap around the aim cross.
TEST_F(TemplateReticle, TemplateOnesLongLinesOpenAroundTheAimCross)
{
    const probed_layer p = draw(1, nullptr);
    const std::vector<probed_line> s = p.strokes();
    auto has = [&](int x1, int y1, int x2, int y2) {
        return std::any_of(s.begin(), s.end(), [&](const probed_line &l) {
            return l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2;
        });
    };
    // 160 MOA each way at 1.0x: 286 pixels sideways, 287 up and down.
    EXPECT_TRUE(has(CX - 286, CY, CX - 7, CY));
    EXPECT_TRUE(has(CX + 7, CY, CX + 286, CY));
    EXPECT_TRUE(has(CX, CY - 287, CX, CY - 7));
    EXPECT_TRUE(has(CX, CY + 7, CX, CY + 287));
    for (const probed_line &l : s) {
        const bool through_centre = l.x_min() < CX - 7 && l.x_max() > CX + 7 && l.y_min() <= CY && l.y_max() >= CY;
        EXPECT_FALSE(through_centre && l.horizontal());
    }
}

// The 10 MOA ticks keep a half length of 6 at every zoom, while their position scales. For
// example, at 8.0x the 20 MOA tick sits at h_px(20, 8.0) = 286 pixels from the centre.
TEST_F(TemplateReticle, TemplateOnesTenMoaTicksKeepTheirLengthWhileTheirSpacingGrows)
{
    for (uint32_t zoom_x10 : {10u, 20u, 40u, 80u}) {
        SCOPED_TRACE(zoom_x10);
        const double zoom = zoom_x10 / 10.0;
        const reticle_view view = view_35(zoom_x10);
        const std::vector<probed_line> s = draw(1, &view).strokes();
        for (int v : {10, 20, -10}) {
            const int x = CX + h_px(v, zoom);
            EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&](const probed_line &l) {
                return l.vertical() && l.x1 == x && l.y1 == CY - 6 && l.y2 == CY + 6;
            })) << v << " MOA sideways";
            const int y = CY + v_px(v, zoom);
            EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&](const probed_line &l) {
                return l.horizontal() && l.y1 == y && l.x1 == CX - 6 && l.x2 == CX + 6;
            })) << v << " MOA up or down";
        }
    }
}

TEST_F(TemplateReticle, TemplateOnesScaleIsNumberedEveryThirtyMoaAtOneX)
{
    const reticle_view view = view_35(10);
    const probed_layer p = draw(1, &view);
    std::vector<std::string> left, right, down;
    // Side numbers sit 20 pixels below the arm, over their tick. Numbers on the vertical arm sit
    // 26 pixels to the right, with their centre at the tick's depth. Any other position counts as
    // a failure.
    for (const probed_label &l : p.labels) {
        ASSERT_GE(l.centre_y(), CY) << "nothing above the centre";
        if (l.centre_y() == CY + 20 && l.centre_x() < CX) left.push_back(l.text);
        else if (l.centre_y() == CY + 20) right.push_back(l.text);
        else if (l.centre_x() == CX + 26) down.push_back(l.text);
        else ADD_FAILURE() << "stray label " << l.text;
        const int v = std::stoi(l.text);
        if (l.centre_y() == CY + 20) EXPECT_EQ(std::abs(l.centre_x() - CX), h_px(v, 1.0)) << l.text;
        else EXPECT_EQ(l.centre_y() - CY, v_px(v, 1.0)) << l.text;
    }
    // At 1.0x each side and the lower arm carry 30, 60, 90 and 120, in that order.
    const std::vector<std::string> want = {"30", "60", "90", "120"};
    EXPECT_EQ(left, want);
    EXPECT_EQ(right, want);
    EXPECT_EQ(down, want);
    // Every 30 MOA is also a multiple of 10, where the template has its own tick: no tick added.
    for (const probed_line &l : p.strokes())
        EXPECT_FALSE(l.vertical() && l.y1 == CY - 7) << "no 7-pixel scale tick at 1.0x";
}

TEST_F(TemplateReticle, TemplateOnesScaleShowsEveryMoaAtFiveX)
{
    const reticle_view view = view_35(50);
    const probed_layer p = draw(1, &view);
    const std::vector<probed_line> s = p.strokes();
    // Returns half the length of the vertical tick at v MOA on the horizontal arm, or 0 if there
    // is none.
    auto side_tick_half = [&](int v) {
        const int x = CX + h_px(v, 5.0);
        for (const probed_line &l : s)
            if (l.vertical() && l.x1 == x && l.y_min() < CY && l.y_max() > CY) return (l.y_max() - l.y_min()) / 2;
        return 0;
    };
    // At 5.0x the scale adds 1 MOA ticks with half length 3 and 5 MOA ticks with half length 7.
    // Multiples of 10 keep the template's own tick of half 6. So 15 and -25 give 7, while 4 and
    // -26 give 3.
    EXPECT_EQ(side_tick_half(1), 3);
    EXPECT_EQ(side_tick_half(4), 3);
    EXPECT_EQ(side_tick_half(5), 7);
    EXPECT_EQ(side_tick_half(10), 6) << "the template's own 10 MOA tick";
    EXPECT_EQ(side_tick_half(15), 7);
    EXPECT_EQ(side_tick_half(-25), 7);
    EXPECT_EQ(side_tick_half(-26), 3);

    std::vector<int> right;
    for (const probed_label &l : p.labels)
        if (l.centre_y() == CY + 20 && l.centre_x() > CX) right.push_back(std::stoi(l.text));
    std::vector<int> want;
    // 75 MOA at 5.0x is lround(1344 * 375 / 751.33) = 671 pixels, which puts the last number at x
    // = 1343.
    for (int v = 5; v <= 75; v += 5) want.push_back(v);  // up to 2 MOA beyond the screen edge
    EXPECT_EQ(right, want);
}

TEST_F(TemplateReticle, AxisLabelsNumberTheTicksOfUncalibratedTemplates)
{
    struct Case {
        int style;
        std::vector<std::pair<int, int>> centres;  // label centres
        std::vector<std::string> texts;
    };
    // Labels are listed in the order left, right, below. Template 6 has no axis numbers.
    const Case cases[] = {
        // Template 2 numbers its post ends in tenths.
        {2, {{CX - 354, CY + 20}, {CX + 354, CY + 20}, {CX + 26, CY + 354}}, {"1.0", "1.0", "1.0"}},
        // Template 3: the first number at 40 pixels or more, then 128 pixels apart at 1.0x.
        {3, {{CX - 47, CY + 20}, {CX + 47, CY + 20}, {CX + 26, CY + 51}}, {"3", "3", "2"}},
        {6, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        const probed_layer p = draw(c.style, nullptr);
        ASSERT_EQ(p.labels.size(), c.texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(p.labels[i].text, c.texts[i]);
            EXPECT_EQ(p.labels[i].centre_x(), c.centres[i].first);
            EXPECT_EQ(p.labels[i].centre_y(), c.centres[i].second);
            EXPECT_EQ(p.labels[i].color_hex, 0xFFFFFFu);
        }
    }
}

TEST_F(TemplateReticle, KeepClearRegionsSplitTemplateLinesButNotLabelsOrTheAimCross)
{
    reticle_avoid_region region{};
    // Bounds cover x 690..700 and y 530..550 and also serve as rects[0]. The right arm, 679..721,
    // is cut into 679..689 and 701..721, which gives five strokes.
    region.bounds = {1, 690, 700, 530, 550};
    region.rect_count = 2;
    region.rects[0] = region.bounds;
    region.rects[1] = {1, CX - 4, CX + 4, CY - 4, CY + 4};
    reticle_pz3_set_avoid_region(&region);

    const std::vector<probed_line> arms = draw(6, nullptr).strokes();
    ASSERT_EQ(arms.size(), 5u);
    EXPECT_TRUE(arms[2].x1 == 679 && arms[2].x2 == 689 && arms[2].y1 == CY);
    EXPECT_TRUE(arms[3].x1 == 701 && arms[3].x2 == 721 && arms[3].y1 == CY);

    // Template 1's "30" on the right sits under a keep-clear box and stays.
    region.bounds = {1, CX + 30, CX + 80, CY + 10, CY + 30};
    // With rect_count 0, the bounds box alone is used for keep-clear. It covers the right-hand
    // "30", which is still drawn.
    region.rect_count = 0;
    reticle_pz3_set_avoid_region(&region);
    const probed_layer p = draw(1, nullptr);
    EXPECT_TRUE(std::any_of(p.labels.begin(), p.labels.end(), [](const probed_label &l) {
        return l.text == "30" && l.centre_x() > CX;
    }));
    const std::vector<probed_line> cross = p.aim_cross();
    ASSERT_EQ(cross.size(), 2u);
    // The aim cross still spans its full 10 pixels.
    EXPECT_EQ(cross[0].x_max() - cross[0].x_min(), 10);
}

TEST_F(TemplateReticle, TheAutomaticColourFollowsThePalette)
{
    // Palette 0 makes the automatic colour black and palette 2 makes it white; strokes drop to
    // width 1 either way.
    for (int palette : {0, 2}) {
        SCOPED_TRACE(palette);
        UI_REG->image_palette = palette;
        const probed_layer p = draw(1, nullptr, RETICLE_COLOR_AUTO);
        const uint32_t want = palette == 0 ? 0x000000u : 0xFFFFFFu;
        for (const probed_line &l : p.strokes()) {
            EXPECT_EQ(l.color_hex, want);
            EXPECT_EQ(l.width, 1);
        }
        ASSERT_FALSE(p.labels.empty());
        for (const probed_label &l : p.labels) EXPECT_EQ(l.color_hex, want);
    }
}

// Four parents each get a context. The fifth gets 0 and no child until one of the four is freed.
TEST_F(TemplateReticle, FourParentsDrawAtOnceAndAFifthWaitsForAFreeContext)
{
    lv_obj_t *parents[5];
    for (lv_obj_t *&parent : parents) parent = lv_obj_create(screen);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reticle_pz3_render(parents[i], CX, CY, 6, RETICLE_COLOR_WHITE, nullptr), 1) << i;
    EXPECT_EQ(reticle_pz3_render(parents[4], CX, CY, 6, RETICLE_COLOR_WHITE, nullptr), 0);
    EXPECT_EQ(lv_obj_get_child_cnt(parents[4]), 0u);

    // Drawing again into a parent that has a context reuses it.
    EXPECT_EQ(reticle_pz3_render(parents[0], CX, CY, 7, RETICLE_COLOR_WHITE, nullptr), 1);
    EXPECT_EQ(lv_obj_get_child_cnt(parents[0]), 1u);

    // Deleting parent 2 removes its layer. That frees its context, so the fifth parent can then
    // draw template 6 with its four strokes.
    lv_obj_del(parents[2]);  // its layer goes with it and frees the context
    EXPECT_EQ(reticle_pz3_render(parents[4], CX, CY, 6, RETICLE_COLOR_WHITE, nullptr), 1);
    EXPECT_EQ(probe_layer(top_child(parents[4])).strokes().size(), 4u);
    for (int i : {0, 1, 3}) EXPECT_FALSE(probe_layer(top_child(parents[i])).hidden) << i;
    // Runs a toolkit refresh, so the remaining layers and the freed one are exercised together.
    ui_test_refresh_now();
}

TEST_F(TemplateReticle, AParentsDrawingCanBeHiddenShownAndCleared)
{
    lv_obj_t *other = lv_obj_create(screen);
    const probed_layer drawn = draw(5, nullptr);
    ASSERT_EQ(reticle_pz3_render(other, CX, CY, 6, RETICLE_COLOR_WHITE, nullptr), 1);

    // Visibility is set per parent: hiding the screen's drawing leaves the other parent's layer
    // shown.
    reticle_pz3_set_parent_visible(screen, false);
    EXPECT_TRUE(probe_layer(drawn.layer).hidden);
    EXPECT_FALSE(probe_layer(top_child(other)).hidden) << "only that parent's layer";
    reticle_pz3_set_parent_visible(screen, true);
    const probed_layer shown = probe_layer(drawn.layer);
    EXPECT_FALSE(shown.hidden);
    EXPECT_EQ(shown.lines.size(), drawn.lines.size());

    // Clearing hides the layer and all its lines but keeps the pooled objects. The next drawing
    // reuses that same layer and the same number of children.
    reticle_pz3_clear_parent(screen);
    const probed_layer cleared = probe_layer(drawn.layer);
    EXPECT_TRUE(cleared.hidden);
    EXPECT_TRUE(cleared.lines.empty());
    EXPECT_EQ(cleared.children, drawn.children) << "the objects stay pooled";

    const probed_layer again = draw(5, nullptr);
    EXPECT_EQ(again.layer, drawn.layer);
    EXPECT_EQ(again.children, drawn.children);
    EXPECT_EQ(again.lines.size(), drawn.lines.size());
}

TEST_F(TemplateReticle, NumbersGetABoxTheirTextFitsAboutTheSameCentre)
{
    // The nominal boxes (34 x 18 here, 46 x 20 for the procedural scale) are smaller than the
    // 24-pixel font's line and than "120": the text would hang below the centre and spill out.
    const reticle_view views[] = {view_35(10), view_35(50)};
    for (const reticle_view &view : views) {
        const probed_layer p = draw(1, &view);
        ASSERT_FALSE(p.labels.empty());
        for (const probed_label &l : p.labels) {
            lv_point_t size;
            lv_txt_get_size(&size, l.text.c_str(), ui_font_i18n_24(), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
            EXPECT_GE(l.width, size.x) << l.text;
            EXPECT_GE(l.height, size.y) << l.text;
            EXPECT_GE(l.width, 34);
            EXPECT_GE(l.height, 18);
        }
    }
    reticle_view dyn = view_35(10);
    reticle_dynamic_render(screen, CX, CY, RETICLE_STYLE_CRS, RETICLE_COLOR_WHITE, &dyn);
    const probed_layer d = probe_layer(top_child(screen));
    ASSERT_FALSE(d.labels.empty());
    // Procedural labels must be at least 46 wide and as tall as the font's line height.
    for (const probed_label &l : d.labels) {
        EXPECT_GE(l.width, 46);
        EXPECT_GE(l.height, lv_font_get_line_height(ui_font_i18n_24())) << l.text;
    }
    reticle_dynamic_destroy();
}

TEST_F(TemplateReticle, NonsenseViewsStillDrawAndReturn)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinite, NaN and negative fields of view, maximum zoom values and an oversized width all
    // still have to produce a drawing.
    const reticle_view views[] = {
        {inf, inf, 1344, 1080, 10, 10},
        {nan, nan, 1344, 1080, 10, 10},
        {-5, 0.05, 1344, 1080, 10, 10},
        {HFOV_35, VFOV_35, 1344, 1080, std::numeric_limits<uint32_t>::max(), std::numeric_limits<uint32_t>::max()},
        {HFOV_35, VFOV_35, std::numeric_limits<uint32_t>::max(), 70000, 1, 1},
    };
    for (const reticle_view &view : views) {
        SCOPED_TRACE(testing::Message() << view.hfov_deg << " " << view.zoom_x10 << " " << view.width_px);
        for (int style = 1; style <= 7; ++style) {
            // Every template still returns 1 and draws the two aim-cross lines.
            EXPECT_EQ(reticle_pz3_render(screen, CX, CY, style, RETICLE_COLOR_WHITE, &view), 1) << style;
            EXPECT_EQ(probe_layer(top_child(screen)).aim_cross().size(), 2u) << style;
        }
        lv_obj_t *dyn_parent = lv_obj_create(screen);
        // The procedural styles 8 to 10 must also keep their aim cross. The renderer is destroyed
        // and the parent deleted after each view, so each view starts fresh.
        for (int style = 8; style <= 10; ++style) {
            reticle_dynamic_render(dyn_parent, CX, CY, style, RETICLE_COLOR_WHITE, &view);
            EXPECT_EQ(probe_layer(top_child(dyn_parent)).aim_cross().size(), 2u) << style;
        }
        reticle_dynamic_destroy();
        lv_obj_del(dyn_parent);
    }
    ui_test_refresh_now();
}

}  // namespace
