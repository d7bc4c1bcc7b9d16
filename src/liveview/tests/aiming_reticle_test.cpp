// The live view's coordinate mappings, the main zoom's command centre, the reticle drawing with its
// keep-clear regions and the overlay order.
#include "overlay_fixture.h"

#include "ballistics/reticle_dynamic.h"
#include "ballistics/tests/reticle_probe.h"
#include "core/distance_point.h"
#include "core/overlay_owner.h"
#include "device/ui_prop.h"
#include "liveview/aiming_reticle.h"
#include "liveview/pip_overlay.h"
#include "liveview/power_off.h"
#include "liveview/start_menu.h"
#include "liveview/smart_ballistics.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// A point in sensor pixels (0..639 by 0..511 in these cases), or in overlay pixels where a case
// says so.
struct sensor_point {
    int x;
    int y;
};

// ---- mappings ----

struct MappingCase {
    const char *name;
    int zoom_x10;
    // Copied to UI_REG->module_pip. The case with mode 2 expects the unzoomed mapping even at 4.0x
    // and with a stored centre.
    int pip_mode;
    bool view_valid;
    sensor_point view;    // stored view centre
    sensor_point target;  // aim point (the view centre when none is stored)
    bool from_sensor;     // input in sensor pixels, else overlay pixels of the unzoomed picture
    int in_x;
    int in_y;
    int out_x;
    int out_y;
};

// At 1.0x, sensor x is scaled to the 1344-pixel overlay width (320 → 672) and rows are flipped:
// sensor row 0 lands on overlay row 1079 and row 511 on row 1. Out-of-range input clamps to the
// nearest edge. Zoomed, distances from the view centre are multiplied. At 4.0x, a point 10 sensor
// pixels right of the view centre (100,400) is 21 overlay pixels out, times 4 gives 84, so
// 672+84=756.
const MappingCase MAPPING_CASES[] = {
    {"sensor centre at 1.0x", 10, 0, false, {320, 256}, {320, 256}, true, 320, 256, 672, 539},
    {"sensor corners at 1.0x", 10, 0, false, {320, 256}, {320, 256}, true, 0, 0, 0, 1079},
    {"last sensor pixel at 1.0x", 10, 0, false, {320, 256}, {320, 256}, true, 639, 511, 1342, 1},
    {"beyond the sensor clamps to the edge", 10, 0, false, {320, 256}, {320, 256}, true, 640, 512, 1343, 0},
    {"left of and below the sensor clamp to the near edge", 10, 0, false, {320, 256}, {320, 256}, true, -1, -1, 0,
     1079},
    {"picture-in-picture keeps the identity at 4.0x", 40, 2, true, {100, 400}, {320, 256}, true, 320, 256, 672, 539},
    {"2.0x about the centre: centre row moves down one", 20, 0, true, {320, 256}, {320, 256}, false, 672, 539, 672,
     540},
    {"2.0x doubles distances from the centre", 20, 0, true, {320, 256}, {320, 256}, false, 772, 539, 872, 540},
    {"2.0x clamps to the screen", 20, 0, true, {320, 256}, {320, 256}, false, 1343, 539, 1343, 540},
    {"2.5x truncates toward zero left of the centre", 25, 0, true, {320, 256}, {320, 256}, false, 671, 538, 670, 538},
    {"4.0x off-centre view centre", 40, 0, true, {100, 400}, {320, 256}, true, 110, 390, 756, 624},
    {"4.0x the view centre itself lands on the screen centre", 40, 0, true, {100, 400}, {320, 256}, true, 100, 400,
     672, 540},
    {"4.0x without a stored centre follows the clamped aim point", 40, 0, false, {320, 256}, {20, 500}, true, 80, 447,
     672, 540},
};

class OverlayMapping : public LiveViewOverlay {};

TEST_F(OverlayMapping, SensorAndOverlayPointsLandWhereTheZoomedPictureShowsThem)
{
    for (const MappingCase &c : MAPPING_CASES) {
        SCOPED_TRACE(c.name);
        UI_REG->image_zoom = c.zoom_x10;
        UI_REG->module_pip = c.pip_mode;
        main_zoom_view_center_valid = c.view_valid ? 1 : 0;
        main_zoom_view_center_x = c.view.x;
        main_zoom_view_center_y = c.view.y;
        target_point = {100, c.target.x, c.target.y};
        // -99 marks an output the mapping never wrote, so a skipped write fails the comparison.
        int x = -99;
        int y = -99;
        if (c.from_sensor)
            start_menu_sensor_to_main_osd(c.in_x, c.in_y, &x, &y);
        else
            start_menu_osd_to_main_osd(c.in_x, c.in_y, &x, &y);
        // SCOPED_TRACE tags any failure with the case name, because all cases run in one test.
        EXPECT_EQ(x, c.out_x);
        EXPECT_EQ(y, c.out_y);
    }
}

// Either output pointer may be null. The other output is still written, and passing both null must
// simply do nothing.
TEST_F(OverlayMapping, EitherOutputMayBeLeftOut)
{
    int x = -1;
    int y = -1;
    start_menu_sensor_to_main_osd(320, 256, &x, nullptr);
    start_menu_sensor_to_main_osd(320, 256, nullptr, &y);
    start_menu_osd_to_main_osd(10, 10, nullptr, nullptr);
    EXPECT_EQ(x, 672);
    EXPECT_EQ(y, 539);
}

struct ClampCase {
    int zoom_x10;
    sensor_point in;
    sensor_point out;
};

TEST_F(OverlayMapping, TheViewCentreKeepsTheZoomWindowOnTheSensor)
{
    // At zoom z the window's half-size is 3200/z by 2560/z sensor pixels, and the centre is kept
    // that far from each edge. At 2.0x (half 160×128) the centre range is 160..479 by 128..383. At
    // 4.0x, (20,500) becomes (80,447), since 511-64=447. At 1.0x and below, the clamp is only to
    // the sensor itself: (700,-5) becomes (639,0).
    const ClampCase cases[] = {
        {40, {20, 500}, {80, 447}}, {20, {0, 0}, {160, 128}},    {20, {639, 511}, {479, 383}},
        {80, {0, 0}, {40, 32}},     {80, {639, 511}, {599, 479}}, {30, {320, 300}, {320, 300}},
        {10, {700, -5}, {639, 0}},  {5, {-3, 600}, {0, 511}},
    };
    for (const ClampCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom_x10) + " at " + std::to_string(c.in.x) + "," + std::to_string(c.in.y));
        int x = -1;
        int y = -1;
        start_menu_main_zoom_clamp_center_sensor(c.zoom_x10, c.in.x, c.in.y, &x, &y);
        EXPECT_EQ(x, c.out.x);
        EXPECT_EQ(y, c.out.y);
    }
}

// Without a valid stored centre the aim point (600,40) is clamped for 2.0x to (479,128). Once the
// stored centre (100,400) is valid, it is clamped to (160,383) at 2.0x and fits unchanged at 8.0x.
TEST_F(OverlayMapping, TheStoredViewCentreIsUsedOnlyWhileValidAndReclampedForEachZoom)
{
    target_point = {100, 600, 40};
    main_zoom_view_center_x = 100;
    main_zoom_view_center_y = 400;
    int x = 0;
    int y = 0;
    start_menu_main_zoom_view_center_sensor(20, &x, &y);
    EXPECT_EQ(x, 479) << "the aim point while no centre is stored";
    EXPECT_EQ(y, 128);
    main_zoom_view_center_valid = 1;
    start_menu_main_zoom_view_center_sensor(20, &x, &y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 383);
    start_menu_main_zoom_view_center_sensor(80, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 400);
}

// ---- the main zoom's command centre ----

// The packed centre of the last zoom command the device received, rows counted from the top.
sensor_point last_commanded_centre()
{
    // Keeps the last trace entry that starts with the zoom call, so earlier commands in the same
    // test are ignored.
    std::string last;
    for (const std::string &entry : standin_trace())
        if (entry.rfind("adv_coordinate_zoom_set(", 0) == 0) last = entry;
    if (last.empty()) return {-1, -1};
    // The centre is the call's second argument, which starts after the first ", " and ends at the
    // next comma. A non-numeric field makes std::stoul throw and the test errors.
    const size_t first = last.find(", ") + 2;
    const unsigned long packed = std::stoul(last.substr(first, last.find(',', first) - first));
    // Packed as x in the low 16 bits and y in the high 16 bits.
    return {static_cast<int>(packed & 0xFFFF), static_cast<int>(packed >> 16)};
}

// The command y is the row counted from the top, which these cases give as 512 minus the clamped
// sensor y. For example, 2.0x at (320,300) sends 212. Near a corner, the window is clamped first
// ((479,128) sends (479,384)). 1.0x sends the unclamped point but invalidates both stored centres
// and returns the view to (320,256).
struct CommandCase {
    const char *name;
    int zoom_x10;
    sensor_point at;
    sensor_point command;  // as the device receives it
    sensor_point view;
    bool valid;
};

TEST_F(OverlayMapping, AZoomAboutASensorPointSendsRowsFromTheTopAndKeepsTheViewInStep)
{
    const CommandCase cases[] = {
        {"2.0x above the centre", 20, {320, 300}, {320, 212}, {320, 300}, true},
        {"2.0x near a corner clamps the window first", 20, {600, 40}, {479, 384}, {479, 128}, true},
        {"8.0x at the top edge", 80, {320, 511}, {320, 33}, {320, 479}, true},
        {"1.0x returns both centres to the sensor centre", 10, {600, 40}, {600, 472}, {320, 256}, false},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        standin_trace_clear();
        ASSERT_EQ(start_menu_command_main_zoom_about_sensor(c.zoom_x10, c.at.x, c.at.y), 0);
        const sensor_point sent = last_commanded_centre();
        EXPECT_EQ(sent.x, c.command.x);
        EXPECT_EQ(sent.y, c.command.y);
        EXPECT_EQ(main_zoom_view_center_x, c.view.x);
        EXPECT_EQ(main_zoom_view_center_y, c.view.y);
        EXPECT_EQ(main_zoom_view_center_valid, c.valid ? 1 : 0);
        EXPECT_EQ(main_zoom_command_center_valid, c.valid ? 1 : 0);
        if (c.valid) {
            EXPECT_EQ(main_zoom_command_center_x, c.command.x);
            // Checks the whole chain: after a command, the stored view centre maps to the screen
            // centre (672,540). image_zoom is put back to 10 for the next case.
            EXPECT_EQ(main_zoom_command_center_y, c.command.y);
            // The overlay then draws the commanded point at the screen centre.
            UI_REG->image_zoom = c.zoom_x10;
            int x = 0;
            int y = 0;
            start_menu_sensor_to_main_osd(c.view.x, c.view.y, &x, &y);
            EXPECT_EQ(x, 672);
            EXPECT_EQ(y, 540);
            UI_REG->image_zoom = 10;
        }
    }
}

TEST_F(OverlayMapping, ARefusedZoomCommandLeavesEveryCentreAsItWas)
{
    ASSERT_EQ(start_menu_command_main_zoom_about_sensor(20, 320, 300), 0);
    // From here on the scripted result of the zoom call is 1, and the command then returns -1.
    standin_script_value("adv_coordinate_zoom_set", 1, 1);
    // Captures stdout only to keep the refusal's log out of the test output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(start_menu_command_main_zoom_about_sensor(40, 100, 100), -1);
    testing::internal::GetCapturedStdout();
    // Every centre still holds the values from the accepted 2.0x command at (320,300): view
    // (320,300), command row 212.
    EXPECT_EQ(main_zoom_view_center_x, 320);
    EXPECT_EQ(main_zoom_view_center_y, 300);
    EXPECT_EQ(main_zoom_command_center_y, 212);
    EXPECT_EQ(main_zoom_view_center_valid, 1);

    testing::internal::CaptureStdout();
    // Zoom 90 is refused with -1 and likewise changes no centre.
    EXPECT_EQ(start_menu_command_main_zoom_about_sensor(90, 100, 100), -1) << "out of the device's range";
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(main_zoom_view_center_x, 320);
}

// ---- keep-clear regions ----

TEST_F(OverlayMapping, KeepClearRectanglesAreClampedAndAtMostThreeAreKept)
{
    // The region keeps at most three rectangles. bounds is set from the first accepted rectangle
    // only, so the second one (992..1311) is stored but leaves bounds at 656..688 by 600..630.
    reticle_avoid_region region{};
    start_menu_reticle_avoid_region_add(&region, 656, 600, 688, 630);
    start_menu_reticle_avoid_region_add(&region, 992, 96, 1311, 351);
    EXPECT_EQ(region.rect_count, 2u);
    EXPECT_EQ(region.bounds.enabled, 1);
    EXPECT_EQ(region.bounds.x_min, 656);
    EXPECT_EQ(region.bounds.x_max, 688);
    EXPECT_EQ(region.bounds.y_min, 600);
    EXPECT_EQ(region.bounds.y_max, 630);

    // A rectangle whose maximum is below its minimum is dropped and does not count toward the
    // three.
    start_menu_reticle_avoid_region_add(&region, 20, 0, 10, 5);  // x_max below x_min
    EXPECT_EQ(region.rect_count, 2u);
    // A rectangle wholly left of the screen is kept but clamped to column 0 on both sides.
    start_menu_reticle_avoid_region_add(&region, -50, 10, -20, 20);  // wholly left: column 0
    ASSERT_EQ(region.rect_count, 3u);
    EXPECT_EQ(region.rects[2].x_min, 0);
    EXPECT_EQ(region.rects[2].x_max, 0);
    EXPECT_EQ(region.rects[2].enabled, 1);
    start_menu_reticle_avoid_region_add(&region, 1, 1, 2, 2);
    EXPECT_EQ(region.rect_count, 3u) << "a fourth rectangle is dropped";
    EXPECT_EQ(region.bounds.x_max, 688) << "bounds still follow the first";

    reticle_avoid_region empty{};
    // A region whose only rectangle is rejected keeps bounds disabled.
    start_menu_reticle_avoid_region_add(&empty, 5, 5, 4, 4);
    EXPECT_EQ(empty.bounds.enabled, 0);
}

// The procedural cross "CRS" drawn by the live view, read back from its layer.
class ReticleDrawing : public LiveViewOverlay {
protected:
    // Profile 0 is set to the white cross, so each test starts from a reticle that draws.
    void SetUp() override
    {
        LiveViewOverlay::SetUp();
        UI_REG->profile[0].style = RETICLE_STYLE_CRS;
        UI_REG->profile[0].color = RETICLE_COLOR_WHITE;
    }

    // Returns the first reticle layer that is shown and holds lines, or an empty layer. An empty
    // `lines` therefore means no reticle is visible.
    probed_layer drawn()
    {
        for (lv_obj_t *layer : reticle_layers()) {
            probed_layer p = probe_layer(layer);
            if (!p.hidden && !p.lines.empty()) return p;
        }
        return {};
    }

    // The pieces of the vertical arm below the aim point at overlay (cx, cy).
    static std::vector<probed_line> lower_arm(const probed_layer &p, int cx, int cy)
    {
        // Only vertical strokes on column cx that start below row cy count. Sorting by top edge
        // puts the piece nearest the aim point first.
        std::vector<probed_line> out;
        for (const probed_line &l : p.strokes())
            if (l.vertical() && l.x1 == cx && l.y_min() > cy) out.push_back(l);
        std::sort(out.begin(), out.end(), [](const probed_line &a, const probed_line &b) { return a.y_min() < b.y_min(); });
        return out;
    }
};

TEST_F(ReticleDrawing, TheReticleKeepsClearOfTheImpactMarker)
{
    UI_REG->smart_ballistics_on = 1;
    // Distance 300 with the aim at the sensor centre. The later `.distance = 0` shows the first
    // field is the distance.
    smart_ballistics = {300, 320, 256};
    impact_drop_data drop{};
    ASSERT_EQ(start_menu_ballistics_drop_realtime(300, &drop), 0);
    int ix = 0;
    int iy = 0;
    ASSERT_TRUE(smart_ballistics_drop_point_osd_with_drop(320, 256, &drop, &ix, &iy));
    ASSERT_EQ(ix, 672);
    // The marker must sit below the aim row by more than the 16-pixel gaps on each side, or the
    // split could not be seen.
    ASSERT_GT(iy, 539 + 20);

    update_aiming_reticle();
    const std::vector<probed_line> arm = lower_arm(drawn(), 672, 539);
    ASSERT_EQ(arm.size(), 2u);
    // The arm is cut into two pieces that stop 16 pixels above the marker row and resume 16 pixels
    // below it.
    EXPECT_EQ(arm[0].y_max(), iy - 16);
    EXPECT_EQ(arm[1].y_min(), iy + 16);

    // Without a target the arm is whole again.
    smart_ballistics.distance = 0;
    update_aiming_reticle();
    EXPECT_EQ(lower_arm(drawn(), 672, 539).size(), 1u);
}

TEST_F(ReticleDrawing, TheReticleKeepsClearOfThePictureInPictureWindow)
{
    // Aim point at overlay (420, 199): the left arm runs through the window at x 32..351.
    target_point = {100, 200, 417};
    // With PIP position 1 and the inset visible, the window occupies x 32..351, and no left-arm
    // piece on row 199 may overlap it.
    UI_REG->image_pip_position = 1;
    pip_overlay_video_visible = 1;
    update_aiming_reticle();
    const probed_layer p = drawn();
    ASSERT_FALSE(p.lines.empty());
    int left_pieces = 0;
    for (const probed_line &l : p.strokes()) {
        if (!l.horizontal() || l.y1 != 199 || l.x_max() >= 420) continue;
        ++left_pieces;
        EXPECT_FALSE(l.x_min() <= 351 && l.x_max() >= 32) << l.x1 << ".." << l.x2;
    }
    // The left arm must still be drawn beside the window, not removed altogether.
    EXPECT_GE(left_pieces, 1);

    pip_overlay_video_visible = 0;
    update_aiming_reticle();
    bool crosses = false;
    for (const probed_line &l : drawn().strokes())
        crosses |= l.horizontal() && l.y1 == 199 && l.x_min() <= 351 && l.x_max() >= 32;
    EXPECT_TRUE(crosses) << "with the window gone the arm runs through";
}

TEST_F(ReticleDrawing, NothingIsShownWhileAnotherScreenOwnsTheOverlay)
{
    update_aiming_reticle();
    ASSERT_FALSE(drawn().lines.empty());
    // While the zeroing preview owns the overlay, neither a redraw nor showing the cursor draws
    // the reticle, and its image stays hidden.
    ui_overlay_owner_set(UI_OVERLAY_OWNER_ZEROING_PREVIEW);
    update_aiming_reticle();
    EXPECT_TRUE(drawn().lines.empty());
    gui_cursor_set_visible(true);
    EXPECT_TRUE(drawn().lines.empty());
    EXPECT_TRUE(lv_obj_has_flag(guider_ui.aiming_reticle_img, LV_OBJ_FLAG_HIDDEN));

    ui_overlay_owner_set(UI_OVERLAY_OWNER_MAIN);
    gui_cursor_set_visible(true);
    // Returning ownership to the main screen and showing again restores the last drawing without a
    // redraw.
    EXPECT_FALSE(drawn().lines.empty()) << "showing brings the last drawing back";
}

TEST_F(ReticleDrawing, StyleOffAndUnknownStylesDrawNothing)
{
    for (int style : {0, 11, -4}) {
        SCOPED_TRACE(style);
        // Each round first proves a drawing exists, so the empty result afterwards is caused by
        // the style alone.
        UI_REG->profile[0].style = RETICLE_STYLE_CRS;
        update_aiming_reticle();
        ASSERT_FALSE(drawn().lines.empty());
        UI_REG->profile[0].style = style;
        update_aiming_reticle();
        EXPECT_TRUE(drawn().lines.empty());
        gui_cursor_set_visible(true);
        EXPECT_TRUE(drawn().lines.empty());
    }
}

TEST_F(ReticleDrawing, TheReticleFollowsTheZoomedAimPointAndAnOutOfRangeProfileIndex)
{
    UI_REG->profile_index = 42;  // read as profile 0
    UI_REG->image_zoom = 20;
    main_zoom_view_center_valid = 1;
    main_zoom_view_center_x = 320;
    main_zoom_view_center_y = 256;
    // Aim 10 sensor pixels right of the view centre at 2.0x.
    target_point = {100, 330, 256};
    update_aiming_reticle();
    const probed_layer p = drawn();
    // Both checks read each stroke's midpoint: [0] gives the column of the horizontal bar, [1] the
    // row of the vertical bar. Row 540 matches the mapping cases, where the centre row moves down
    // one at 2.0x.
    const std::vector<probed_line> cross = p.aim_cross();
    ASSERT_EQ(cross.size(), 2u);
    // Sensor x 330 is overlay 693, 21 pixels right of the view centre: 42 at 2.0x.
    EXPECT_EQ((cross[0].x1 + cross[0].x2) / 2, 714);
    EXPECT_EQ((cross[1].y1 + cross[1].y2) / 2, 540);
}

TEST_F(ReticleDrawing, AMagnificationChangeReplacesTheMarksUnlessAnotherScreenOwnsTheOverlay)
{
    UI_REG->smart_ballistics_on = 1;
    smart_ballistics = {150, 320, 256};
    update_aiming_reticle();
    start_menu_refresh_main_zoom_overlays();
    // The live-view layer holds the cursor cross (2 lines) plus three drop-row lines.
    EXPECT_EQ(probe_live_view_layer().lines.size(), 2u + 3u) << "cursor cross and three rows";
    ASSERT_FALSE(drawn().lines.empty());

    ui_overlay_owner_set(UI_OVERLAY_OWNER_ZEROING_AXIS);
    // With the zeroing axis screen as owner, the refresh leaves both the live-view layer and the
    // reticle empty.
    start_menu_refresh_main_zoom_overlays();
    EXPECT_TRUE(probe_live_view_layer().lines.empty());
    EXPECT_TRUE(drawn().lines.empty());
}

// ---- overlay order ----

int index_in_parent(lv_obj_t *obj) { return static_cast<int>(lv_obj_get_index(obj)); }
// A child at this index is the last one drawn in its parent, i.e. in front of its siblings.
int last_index(lv_obj_t *obj) { return static_cast<int>(lv_obj_get_child_cnt(lv_obj_get_parent(obj))) - 1; }

TEST_F(OverlayMapping, TheOrderRaisesOnlyShownOverlaysAndTheBallisticPanelOnlyWithTheZeroingMenu)
{
    lv_obj_t *zeroing = guider_ui.zeroing_menu_cont;
    lv_obj_t *panel = guider_ui.ballistic_set_cont;
    struct Case {
        bool zeroing_shown;
        bool panel_shown;
        bool zeroing_raised;
        bool panel_raised;
    };
    // The zeroing menu is raised whenever it is shown. The ballistic panel is raised only when the
    // zeroing menu is shown with it, and never on its own.
    for (const Case &c : {Case{false, true, false, false}, Case{true, false, true, false}, Case{true, true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.zeroing_shown) + std::to_string(c.panel_shown));
        // Both containers are sent to the back first, so a raise seen afterwards comes from the
        // refresh alone.
        lv_obj_move_background(zeroing);
        lv_obj_move_background(panel);
        if (c.zeroing_shown) lv_obj_clear_flag(zeroing, LV_OBJ_FLAG_HIDDEN); else lv_obj_add_flag(zeroing, LV_OBJ_FLAG_HIDDEN);
        if (c.panel_shown) lv_obj_clear_flag(panel, LV_OBJ_FLAG_HIDDEN); else lv_obj_add_flag(panel, LV_OBJ_FLAG_HIDDEN);
        start_menu_overlay_zorder_refresh();
        EXPECT_EQ(index_in_parent(zeroing) == last_index(zeroing), c.zeroing_raised);
        EXPECT_EQ(index_in_parent(panel) == last_index(panel), c.panel_raised);
    }
}

TEST_F(OverlayMapping, TheOffScreenWarningStaysAboveTheReticle)
{
    UI_REG->profile[0].style = RETICLE_STYLE_CRS;
    UI_REG->smart_ballistics_on = 1;
    smart_ballistics = {300, 320, 256};
    impact_drop_data far_below{};
    // A 5000 MOA drop puts the impact point far off the screen, which creates the off-screen
    // warning.
    far_below.drop_moa = 5000.0;
    gui_smart_ballistics_cursor_move_with_drop(320, 256, &far_below);
    lv_obj_t *warning = smart_ballistics_offscreen_warning_obj();
    ASSERT_NE(warning, nullptr);
    update_aiming_reticle();  // the renderer raises its layer
    EXPECT_EQ(index_in_parent(warning), last_index(warning));
}

// The whole stack over the live view with no menu open, every floating mark shown and first put
// at the bottom in reverse: after the restacking the reticle stays under everything, then come
// the inset's layer, the off-screen warning, the toasts, the popups that ask or warn, and the
// padlock on top of all. The shutter-protection hint lives on the display's top layer, over the
// whole screen, and is brought to the front there.
TEST_F(OverlayMapping, TheRestackingPutsEveryShownMarkInItsPlaceAndThePadlockLast)
{
    UI_REG->profile[0].style = RETICLE_STYLE_CRS;
    UI_REG->smart_ballistics_on = 1;
    smart_ballistics = {300, 320, 256};
    update_aiming_reticle();
    impact_drop_data far_below{};
    far_below.drop_moa = 5000.0;
    gui_smart_ballistics_cursor_move_with_drop(320, 256, &far_below);
    pip_overlay_layer_ensure();
    // The top layer outlives the screen: what the test puts there goes again at the end, with
    // something beside the hint that the hint must come in front of.
    struct TopLayerGuard {
        // A hidden sibling on the top layer, so the hint has something to be raised in front of.
        lv_obj_t *other = [] {
            lv_obj_t *obj = lv_obj_create(lv_layer_top());
            lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
            return obj;
        }();
        // Runs even when an ASSERT below ends the test early, so the top layer is left without the
        // test's objects.
        ~TopLayerGuard()
        {
            lv_obj_del(other);
            gui_shutter_protection_hint_set_visible(false);
        }
    } top_layer;
    gui_shutter_protection_hint_set_visible(true);
    start_menu_key_lock_icon_set_visible(true);

    // The expected order from bottom to top. Only groups 1 onward are unhidden and moved, and the
    // reticle layers come from the drawing itself.
    const std::vector<std::vector<lv_obj_t *>> groups = {
        reticle_layers(),
        {pip_overlay_layer},
        {smart_ballistics_offscreen_warning_obj()},
        {guider_ui.photo_success_cont, guider_ui.storage_not_enough_cont, guider_ui.recording_save_cont,
         guider_ui.check_package_cont, guider_ui.system_updating_cont, guider_ui.package_not_exist_cont,
         guider_ui.package_invalid_cont},
        {guider_ui.low_battery_hint_cont, guider_ui.low_battery_shutdown_cont, guider_ui.power_off_query_cont},
        {start_menu_key_lock_icon_obj()},
    };
    ASSERT_FALSE(groups.front().empty()) << "the reticle is drawn";
    for (size_t g = 1; g < groups.size(); ++g)
        for (lv_obj_t *obj : groups[g]) {
            ASSERT_NE(obj, nullptr) << "group " << g;
            ASSERT_EQ(lv_obj_get_parent(obj), guider_ui.start_menu_cont) << "group " << g;
            lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
            // Sending each object to the back in list order leaves the stack in reverse, so the
            // refresh must reorder every group.
            lv_obj_move_background(obj);  // the last one listed ends at the very bottom
        }
    lv_obj_t *hint = gui_shutter_protection_hint_obj();
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(lv_obj_get_parent(hint), lv_layer_top());
    // Sent to the back of the top layer, so only the refresh can bring it to the front.
    lv_obj_move_background(hint);

    start_menu_overlay_zorder_refresh();

    int highest_below = -1;  // the highest place taken by the groups beneath
    for (size_t g = 0; g < groups.size(); ++g) {
        int lowest = INT_MAX;
        int highest = -1;
        for (lv_obj_t *obj : groups[g]) {
            lowest = std::min(lowest, index_in_parent(obj));
            highest = std::max(highest, index_in_parent(obj));
        }
        // Each group's lowest index must lie above the previous group's highest. This also holds
        // groups of several objects together in their band.
        EXPECT_GT(lowest, highest_below) << "group " << g << " lies under a group listed before it";
        highest_below = highest;
    }
    EXPECT_EQ(index_in_parent(start_menu_key_lock_icon_obj()), last_index(start_menu_key_lock_icon_obj()));
    EXPECT_EQ(index_in_parent(hint), last_index(hint));
}

// A toast or popup shown over the live view keeps the reticle and the drop rows behind it, also after they
// are redrawn (each redraw raises them).
TEST_F(OverlayMapping, ToastsAndPopupsStayAboveTheReticleAndTheDropRows)
{
    // `cont` is a getter rather than a stored pointer, so guider_ui is read after `show` has run.
    struct popup_case {
        const char *name;
        void (*show)(bool);
        lv_obj_t *(*cont)();
    };
    const popup_case cases[] = {
        {"low battery", [](bool on) { gui_low_battery_hint_set_visible(on ? 1 : 0); },
         [] { return guider_ui.low_battery_hint_cont; }},
        {"shutdown countdown", gui_low_battery_shutdown_set_visible, [] { return guider_ui.low_battery_shutdown_cont; }},
        {"power-off query", gui_power_off_query_set_visible, [] { return guider_ui.power_off_query_cont; }},
        {"photo toast", gui_photo_successs_set_visible, [] { return guider_ui.photo_success_cont; }},
    };
    UI_REG->profile[0].style = RETICLE_STYLE_CRS;
    UI_REG->smart_ballistics_on = 1;
    smart_ballistics = {150, 320, 256};
    for (const popup_case &c : cases) {
        SCOPED_TRACE(c.name);
        c.show(true);
        // Both redraws raise the reticle and the drop rows, so the check below proves the popup
        // was raised again above them.
        update_aiming_reticle();
        start_menu_smart_ballistics_refresh_for_current_slope();
        ASSERT_FALSE(probe_live_view_layer().labels.empty()) << "drop rows drawn";
        EXPECT_EQ(index_in_parent(c.cont()), last_index(c.cont()));
        // Hidden again, so the next case starts with no popup shown.
        c.show(false);
    }
}

}  // namespace
