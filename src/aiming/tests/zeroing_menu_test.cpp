// The zeroing menu over the device stand-in: what the picture is told on opening and closing, the
// refusals that keep the menu open, the rows' editors and the keys they write, the freeze
// debounce, the live view's quick switch and the commit into the impact table.
#include "aiming_fixture.h"

#include "aiming/ballistic_set_menu.h"

#include "ballistics/ballistic_adapter.h"
#include "core/distance_point.h"
#include "core/lang.h"
#include "core/overlay_owner.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/hotspot_pause.h"
#include "liveview/live_view_settings.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "screen/tests/screen_fixture.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"
#include "standin/standin_picture.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ZeroingMenuTest : public AimingTest {
protected:
    void SetUp() override { start(7, 300, 200); }

    // Focuses row `row` from the first row and starts editing it.
    static void edit_row(int row)
    {
        // Relies on the menu opening with the first row focused, as the ring test shows: one NEXT
        // after opening lands on row 1. The ENTER then opens that row's editor.
        for (int i = 0; i < row; ++i) press(UI_KEY_NEXT);
        press(UI_KEY_ENTER);
    }

    // Copies the label's text into a std::string, so EXPECT_EQ compares the contents rather than
    // two pointers.
    static std::string label_text(lv_obj_t *label) { return lv_label_get_text(label); }
    static bool hidden(const lv_obj_t *obj) { return !screen_test_visible(obj); }
};

// The picture is told sensor rows counted from the top.
int sent_y(int sensor_y) { return 512 - sensor_y; }

// The zoom is restored on the ring of 10, 20, 40 and 80 as the smallest step not below the stored
// value, capped at 80. So 35 comes back as 40 and 95 as 80.
TEST_F(ZeroingMenuTest, OpeningLooksAt1xAroundTheAimPointAndClosingRestoresTheStoredZoomRoundedUp)
{
    struct zoom_case {
        int stored;
        int observed;  // what closing gives back
    };
    for (const zoom_case c : {zoom_case{10, 10}, zoom_case{35, 40}, zoom_case{80, 80}, zoom_case{95, 80}}) {
        SCOPED_TRACE("stored zoom " + std::to_string(c.stored));
        // Each case restarts the fixture so that no zoom, overlay owner or menu state carries over
        // from the case before.
        SetUp();
        UI_REG->image_zoom = c.stored;
        open_zeroing_menu();
        EXPECT_EQ(UI_REG->image_zoom, 10);
        // The picture's factor is the register zoom divided by ten, so 10 is 1.0 here and 40 is
        // 4.0 below.
        EXPECT_FLOAT_EQ(standin_get_picture().zoom_factor, 1.0f);
        // With lens profile 0, a zoom of 10 reads as 1.8X; the lens test below shows the same
        // mapping.
        EXPECT_EQ(label_text(guider_ui.zeroing_menu_zoom_value_label), "1.8X");
        EXPECT_EQ(ui_overlay_owner_get(), UI_OVERLAY_OWNER_ZEROING_PREVIEW);
        EXPECT_FALSE(hidden(guider_ui.zeroing_menu_cont));

        // The menu has just opened on its first row, so BACK closes the menu rather than leaving
        // an editor.
        press(UI_KEY_BACK);
        EXPECT_EQ(menu_item, &zeroing_menu);
        EXPECT_EQ(UI_REG->image_zoom, c.observed);
        const standin_picture picture = standin_get_picture();
        EXPECT_FLOAT_EQ(picture.zoom_factor, float(c.observed) / 10.0f);
        // The centre is checked only when magnified, because a 1x picture has no meaningful zoom
        // centre. At 40 the centre is the fixture's aim point: x 300, and row 512 - 200 = 312.
        if (c.observed > 10) {
            EXPECT_EQ(picture.zoom_centre_x, 300);
            EXPECT_EQ(picture.zoom_centre_row, sent_y(200));
        }
        EXPECT_FALSE(standin_conf_value("image.zoom").has_value()) << "the restored zoom is not saved";
        EXPECT_EQ(ui_overlay_owner_get(), UI_OVERLAY_OWNER_MAIN);
        // The container only hides once UI time has run, so the visibility check follows the 300
        // ms run.
        ui_test_run_ms(300);
        EXPECT_TRUE(hidden(guider_ui.zeroing_menu_cont));
        TearDown();
    }
}

// A failed zoom restore on BACK must leave everything untouched: the focused row, the 1x zoom, the
// preview's overlay ownership, the paused tracking and the freeze state. A second BACK then closes
// as usual.
TEST_F(ZeroingMenuTest, ARefusedZoomRestoreKeepsTheMenuOpenAsItWasAndTheNextBackCloses)
{
    for (const int frozen : {0, 1}) {
        SCOPED_TRACE("frozen " + std::to_string(frozen));
        SetUp();
        UI_REG->image_zoom = 40;
        UI_REG->module_hotspot_track = 1;
        open_zeroing_menu();
        if (frozen != 0) {
            // One NEXT plus the four in the loop moves focus from row 0 to row 5, the freeze row.
            // ENTER edits it, NEXT toggles it on, and ENTER confirms, leaving focus on the freeze
            // row.
            press(UI_KEY_NEXT);  // zoom row ... freeze row
            for (int i = 0; i < 4; ++i) press(UI_KEY_NEXT);
            press(UI_KEY_ENTER);
            press(UI_KEY_NEXT);
            press(UI_KEY_ENTER);
            ASSERT_EQ(menu_item, &frozen_menu);
            ASSERT_EQ(freeze, 1);
        }
        menu_node *row = menu_item;
        standin_script_value("adv_coordinate_zoom_set", 1, -1);
        // The refusal is reported only on stderr, so it is captured to check the message.
        testing::internal::CaptureStderr();
        press(UI_KEY_BACK);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("zeroing menu exit deferred because observation zoom restore failed"),
                  std::string::npos);
        EXPECT_EQ(menu_item, row);
        EXPECT_EQ(UI_REG->image_zoom, 10);
        EXPECT_EQ(ui_overlay_owner_get(), UI_OVERLAY_OWNER_ZEROING_PREVIEW);
        EXPECT_TRUE(hotspot_track_paused()) << "tracking stays paused while the menu stays open";
        EXPECT_EQ(int(standin_get_picture().frozen()), frozen) << "the freeze is as it was";
        ui_test_run_ms(300);
        EXPECT_FALSE(hidden(guider_ui.zeroing_menu_cont));

        // The retried close restores 40 with a factor of 4.0. Tracking resumes, and the user's
        // stored tracking setting is still 1.
        press(UI_KEY_BACK);
        EXPECT_EQ(menu_item, &zeroing_menu);
        EXPECT_EQ(UI_REG->image_zoom, 40);
        EXPECT_FLOAT_EQ(standin_get_picture().zoom_factor, 4.0f);
        EXPECT_EQ(int(standin_get_picture().frozen()), frozen) << "the freeze outlives the menu";
        EXPECT_FALSE(hotspot_track_paused());
        EXPECT_EQ(UI_REG->module_hotspot_track, 1);
        TearDown();
    }
}

// Picture-in-picture is switched on after opening, so only the closing path sees it. Closing then
// calls no zoom, yet the register still takes the rounded-up zoom of 40.
TEST_F(ZeroingMenuTest, WithPictureInPictureConfiguredClosingSendsNoZoomButKeepsTheObservationZoom)
{
    UI_REG->image_zoom = 35;
    open_zeroing_menu();
    UI_REG->module_pip = 2;
    // Clears the call trace so that only calls made while closing are checked.
    standin_trace_clear();
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &zeroing_menu);
    EXPECT_FALSE(standin_trace_contains("adv_coordinate_zoom_set"));
    EXPECT_EQ(UI_REG->image_zoom, 40);
}

// Entering from the system menu pauses hotspot tracking without clearing module_hotspot_track. A
// save made meanwhile therefore still writes 1, and BACK resumes tracking.
TEST_F(ZeroingMenuTest, TrackingPausesInMemorySoAWholeSaveWhileOpenKeepsTheUsersSetting)
{
    UI_REG->module_hotspot_track = 1;
    testing::internal::CaptureStdout();
    goto_system_menu();
    // ENTER is fed straight to the focused node's state_flow instead of through press.
    menu_item->state_flow(UI_KEY_ENTER);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Turn off hotspot tracking!!"), std::string::npos);
    EXPECT_TRUE(hotspot_track_paused());
    EXPECT_FALSE(hotspot_track_active());
    EXPECT_EQ(UI_REG->module_hotspot_track, 1);

    ui_paras_save();  // as the low-battery power-off preparation does
    EXPECT_EQ(standin_conf_value("module.hotspot_track"), 1);

    testing::internal::CaptureStdout();
    menu_item->state_flow(UI_KEY_BACK);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Resume hotspot tracking!!"), std::string::npos);
    EXPECT_TRUE(hotspot_track_active());
}

// Eight rows form a ring in the order listed, and the icon lists use the same order. The last NEXT
// wraps back to row 0 through step % 8.
TEST_F(ZeroingMenuTest, TheRowsFormARingAndOnlyEditableRowsEnter)
{
    open_zeroing_menu();
    const std::vector<menu_node *> rows = {&zeroing_configure_menu, &zeroing_distance_menu, &zeroing_reticle_style_menu,
                                           &zeroing_reticle_color_menu, &zeroing_zoom_menu, &frozen_menu,
                                           &zeroing_axis_menu, &ballistic_set};
    const std::vector<lv_obj_t *> icons = {guider_ui.zeroing_menu_configure_icon_btn, guider_ui.zeroing_menu_distance_icon_btn,
                                           guider_ui.zeroing_menu_style_icon_btn, guider_ui.zeroing_menu_color_icon_btn,
                                           guider_ui.zeroing_menu_zoom_icon_btn, guider_ui.zeroing_menu_frozen_icon_btn,
                                           guider_ui.zeroing_menu_axis_icon_btn, guider_ui.zeroing_menu_ballistic_icon_btn};
    for (size_t step = 1; step <= rows.size(); ++step) {
        press(UI_KEY_NEXT);
        const size_t row = step % rows.size();
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_EQ(menu_item, rows[row]);
        // Exactly one icon carries the pressed state: the one whose index matches the focused row.
        for (size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(lv_obj_has_state(icons[i], LV_STATE_PRESSED), i == row);
        lv_obj_t *band = zeroing_menu_highlight_obj();
        ASSERT_NE(band, nullptr);
        // The highlight band sits 13 pixels above the focused icon's y.
        EXPECT_EQ(lv_obj_get_style_y(band, LV_PART_MAIN), lv_obj_get_style_y(icons[row], LV_PART_MAIN) - 13);
    }
    // PREV from row 0 wraps to the last row, the ballistic row.
    press(UI_KEY_PREV);
    EXPECT_EQ(menu_item, &ballistic_set);
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &para_set_menu) << "the ballistic editor opens";
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &ballistic_set);
    // Focus is set directly to the aim-point row instead of stepping there.
    menu_item = &zeroing_axis_menu;
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &zeroing_x_menu) << "the aim-point page opens";
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &zeroing_axis_menu);
    // A fast key on a row that is not being edited leaves the focus where it is.
    press(UI_KEY_FAST_NEXT);
    EXPECT_EQ(menu_item, &zeroing_axis_menu);
}

// Distance editing clamps to 10 through 500, with single keys stepping 1 and fast keys stepping
// 10. Each step immediately sets and saves both the curve point's distance and the ballistic zero
// distance. For example, 495 fast-next clamps to 500 and 15 fast-prev to 10.
TEST_F(ZeroingMenuTest, DistanceStepsClampAndEveryStepWritesTheDistanceAndTheZeroDistance)
{
    struct distance_case {
        int start;
        int key;
        int expected;
    };
    for (const distance_case c : {distance_case{500, UI_KEY_FAST_NEXT, 500}, distance_case{15, UI_KEY_FAST_PREV, 10},
                                  distance_case{495, UI_KEY_FAST_NEXT, 500}, distance_case{100, UI_KEY_NEXT, 101},
                                  distance_case{10, UI_KEY_PREV, 10}, distance_case{100, UI_KEY_FAST_PREV, 90}}) {
        SCOPED_TRACE(std::to_string(c.start) + " key " + std::to_string(c.key));
        SetUp();
        UI_REG->profile[0].mcurve[0].distance = c.start;
        open_zeroing_menu();
        edit_row(1);
        ASSERT_EQ(menu_item, &zeroing_distance_adjust);
        press(c.key);
        EXPECT_EQ(menu_item, &zeroing_distance_adjust);
        EXPECT_EQ(UI_REG->profile[0].mcurve[0].distance, c.expected);
        EXPECT_EQ(UI_REG->ballistic[0].zero_dis, c.expected);
        EXPECT_EQ(standin_conf_value("profile0.mcurve0.distance"), c.expected);
        EXPECT_EQ(standin_conf_value("ballistic0.zero_dis"), c.expected);
        // The label shows three zero-padded digits, so 10 reads "010". Eight bytes leave room for
        // the digits and the terminator.
        char text[8];
        std::snprintf(text, sizeof text, "%03d", c.expected);
        EXPECT_EQ(label_text(guider_ui.zeroing_menu_distance_value_label), text);
        press(UI_KEY_BACK);
        // While a value is being edited, BACK is ignored and only ENTER leaves the editor.
        EXPECT_EQ(menu_item, &zeroing_distance_adjust) << "BACK on a value does nothing";
        press(UI_KEY_ENTER);
        EXPECT_EQ(menu_item, &zeroing_distance_menu);
        TearDown();
    }
}

// Colours cycle from 3 through 7, with 7 wrapping to 3 and 3 back to 7. A start of 1 or 2 goes to
// 3 forward and to 6 backward, and the fast key moves one step, as 5 to 6 shows. A change lives
// only in memory until ENTER saves it.
TEST_F(ZeroingMenuTest, ColourStepsStayOnTheRingAndOnlyTheConfirmSaves)
{
    struct colour_case {
        int start;
        int key;
        int expected;
    };
    for (const colour_case c : {colour_case{1, UI_KEY_NEXT, 3}, colour_case{1, UI_KEY_PREV, 6}, colour_case{2, UI_KEY_NEXT, 3},
                                colour_case{2, UI_KEY_PREV, 6}, colour_case{7, UI_KEY_NEXT, 3}, colour_case{3, UI_KEY_PREV, 7},
                                colour_case{5, UI_KEY_FAST_NEXT, 6}}) {
        SCOPED_TRACE(std::to_string(c.start) + " key " + std::to_string(c.key));
        SetUp();
        UI_REG->profile[0].color = c.start;
        open_zeroing_menu();
        edit_row(3);
        press(c.key);
        EXPECT_EQ(UI_REG->profile[0].color, c.expected);
        EXPECT_FALSE(standin_conf_value("profile0.color").has_value());
        press(UI_KEY_ENTER);
        EXPECT_EQ(standin_conf_value("profile0.color"), c.expected);
        TearDown();
    }
}

// Profiles wrap from index 9 to 0, labelled A through J. Switching at once saves the new index and
// that profile's first point, whose distance is 100 here.
TEST_F(ZeroingMenuTest, ProfileAndStyleWrapRound)
{
    UI_REG->profile_index = 9;
    // Both profiles start at style 7, so the style editor works on profile 0 after the switch and
    // still starts from 7.
    UI_REG->profile[9].style = 7;
    UI_REG->profile[0].style = 7;
    open_zeroing_menu();
    edit_row(0);
    press(UI_KEY_NEXT);
    EXPECT_EQ(UI_REG->profile_index, 0);
    EXPECT_EQ(label_text(guider_ui.zeroing_menu_configure_value_label), "A");
    EXPECT_EQ(standin_conf_value("profile_index"), 0);
    EXPECT_EQ(standin_conf_value("profile0.mcurve0.distance"), 100) << "the new profile's point is saved";
    press(UI_KEY_PREV);
    EXPECT_EQ(label_text(guider_ui.zeroing_menu_configure_value_label), "J");
    press(UI_KEY_NEXT);
    // Returns to profile A and confirms. The two NEXTs below then move focus from row 0 to row 2,
    // the style row.
    press(UI_KEY_ENTER);

    press(UI_KEY_NEXT);
    press(UI_KEY_NEXT);
    press(UI_KEY_ENTER);
    ASSERT_EQ(menu_item, &zeroing_reticle_style_adjust);
    // Style 7 wraps forward to 0, shown as "OFF"; PREV returns to 7. Nothing is saved under
    // "profile0.sytle" until ENTER.
    press(UI_KEY_NEXT);
    EXPECT_EQ(UI_REG->profile[0].style, 0);
    EXPECT_EQ(label_text(guider_ui.zeroing_menu_style_value_label), "OFF");
    press(UI_KEY_PREV);
    EXPECT_EQ(label_text(guider_ui.zeroing_menu_style_value_label), "7");
    EXPECT_FALSE(standin_conf_value("profile0.sytle").has_value());
    press(UI_KEY_ENTER);
    EXPECT_EQ(standin_conf_value("profile0.sytle"), 7);
}

TEST_F(ZeroingMenuTest, TheZoomRingWrapsBothWaysAndTheFastKeysTakeOneStepAboutTheActivePoint)
{
    // Another point than the first is active, away from it, so that a zoom about the wrong point shows.
    zeroing_mcurve_point &active = UI_REG->profile[0].mcurve[2];
    // Puts the point at sensor 420, 330, with its overlay coordinates taken from the converters so
    // that both agree. Making index 2 the edited point makes it the active one.
    active = {300, 420, 330, zeroing_sensor_x_to_osd_x2(420), zeroing_sensor_y_to_osd_y2(330), 0, 0};
    edit_distance_index = 2;
    struct ring_case {
        int start;
        int key;
        int expected;
    };
    const std::vector<ring_case> cases = {
        {10, UI_KEY_NEXT, 20}, {20, UI_KEY_NEXT, 40}, {40, UI_KEY_NEXT, 80}, {80, UI_KEY_NEXT, 10},
        {10, UI_KEY_PREV, 80}, {20, UI_KEY_PREV, 10}, {40, UI_KEY_PREV, 20}, {80, UI_KEY_PREV, 40},
        {80, UI_KEY_FAST_NEXT, 10}, {10, UI_KEY_FAST_PREV, 80}, {40, UI_KEY_FAST_NEXT, 80},
    };
    open_zeroing_menu();
    edit_row(4);
    ASSERT_EQ(menu_item, &zeroing_zoom_adjust);
    for (const ring_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " key " + std::to_string(c.key));
        // Each case first sets its starting zoom directly, so the cases do not depend on one
        // another.
        zeroing_apply_image_zoom(unsigned(c.start));
        press(c.key);
        EXPECT_EQ(UI_REG->image_zoom, c.expected);
        EXPECT_FLOAT_EQ(standin_get_picture().zoom_factor, float(c.expected) / 10.0f);
        // The view value is the zoom divided by five, so 40 gives 8.
        EXPECT_EQ(ui_v_image_zoom.current, c.expected / 5);
        // Every step zooms about the active point, so the centre stays at x 420 and row 512 - 330
        // = 182.
        EXPECT_EQ(standin_get_picture().zoom_centre_x, active.x);
        EXPECT_EQ(standin_get_picture().zoom_centre_row, sent_y(active.y));
    }
    EXPECT_FALSE(standin_conf_value("image.zoom").has_value());
}

TEST_F(ZeroingMenuTest, TheMagnificationReadsThroughTheFittedLens)
{
    struct lens_case {
        int lens;
        unsigned zoom;
        const char *text;
    };
    for (const lens_case c : {lens_case{0, 10, "1.8X"}, lens_case{0, 20, "3.6X"}, lens_case{0, 80, "14.4X"},
                              lens_case{1, 20, "5X"}, lens_case{1, 40, "10X"}, lens_case{1, 10, "2.5X"}}) {
        SCOPED_TRACE(c.text);
        UI_REG->module_lens_profile = c.lens;
        gui_zeroing_zoom_val_update(c.zoom);
        EXPECT_EQ(label_text(guider_ui.zeroing_menu_zoom_value_label), c.text);
    }
    // Puts the lens back to profile 0 so the state left behind matches the start.
    UI_REG->module_lens_profile = 0;
}

// A second toggle 249 ms or less after the first is dropped, so the picture stays frozen; at 250
// ms it unfreezes.
TEST_F(ZeroingMenuTest, AFreezeToggleWithin249MsOfTheLastIsIgnored)
{
    struct toggle_case {
        uint32_t gap_ms;
        int after_second;
    };
    for (const toggle_case c : {toggle_case{249, 1}, toggle_case{250, 0}, toggle_case{200, 1}}) {
        SCOPED_TRACE("gap " + std::to_string(c.gap_ms));
        SetUp();
        freeze_unfreeze_screen();
        EXPECT_EQ(freeze, 1);
        EXPECT_EQ(int(standin_get_picture().frozen()), 1);
        ui_clock_advance_ms(c.gap_ms);
        freeze_unfreeze_screen();
        EXPECT_EQ(freeze, c.after_second);
        EXPECT_EQ(int(standin_get_picture().frozen()), c.after_second);
        // A case that is still frozen is unfrozen after a full 250 ms gap, so teardown finds the
        // picture live.
        if (freeze != 0) {
            ui_clock_advance_ms(250);
            freeze_unfreeze_screen();
        }
        TearDown();
    }
}

// The quick switch steps through the four points, with direction 1 going forward and 0 going back,
// wrapping between 3 and 0. It moves the aim point, the zero distance and the zoom centre, and
// rebuilds the impact table, all without saving anything or leaving the live view.
TEST_F(ZeroingMenuTest, TheQuickSwitchWrapsMovesTheZoomCentreAndWritesNothing)
{
    for (int j = 0; j < 4; ++j) {
        UI_REG->profile[0].mcurve[j].distance = 100 + 100 * j;
        UI_REG->profile[0].mcurve[j].x = 200 + 20 * j;
        UI_REG->profile[0].mcurve[j].y = 150 + 10 * j;
    }
    // A zoom of 20 makes the picture magnified, so a zoom centre is applied and can be checked.
    UI_REG->image_zoom = 20;
    // Snapshots every stored value so the end of the test can show nothing was written.
    const auto stored = standin_conf_values();
    struct switch_case {
        int from;
        int direction;
        int to;
    };
    for (const switch_case c : {switch_case{3, 1, 0}, switch_case{0, 0, 3}, switch_case{1, 1, 2}, switch_case{2, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.from) + " direction " + std::to_string(c.direction));
        edit_distance_index = c.from;
        zeroing_quick_switch_distance(c.direction);
        EXPECT_EQ(edit_distance_index, c.to);
        const zeroing_mcurve_point &p = UI_REG->profile[0].mcurve[c.to];
        EXPECT_EQ(target_point.distance, p.distance);
        EXPECT_EQ(target_point.x, p.x);
        EXPECT_EQ(target_point.y, p.y);
        EXPECT_EQ(UI_REG->ballistic[0].zero_dis, p.distance);
        EXPECT_EQ(standin_get_picture().zoom_centre_x, p.x);
        EXPECT_EQ(standin_get_picture().zoom_centre_row, sent_y(p.y));
        // The rebuilt table is zeroed at the new point's distance.
        EXPECT_NEAR(calculate_impact_drop_moa(p.distance), 0.0, 0.05);
    }
    EXPECT_EQ(standin_conf_values(), stored);
    EXPECT_EQ(menu_item, &start_menu);
}

TEST_F(ZeroingMenuTest, ARefusedZoomCentreKeepsTheAimPointAndTheImpactTable)
{
    UI_REG->profile[0].mcurve[1] = UI_REG->profile[0].mcurve[0];
    UI_REG->profile[0].mcurve[1].distance = 300;
    UI_REG->profile[0].mcurve[1].x = 400;
    const std::vector<double> ranges = {50, 100, 200, 300, 450};
    std::vector<double> before;
    // Records the drops at five ranges so the test can show afterwards that the table was not
    // rebuilt.
    for (const double r : ranges) before.push_back(calculate_impact_drop_moa(r));

    const standin_picture picture_before = standin_get_picture();
    standin_script_value("adv_coordinate_zoom_set", 1, -1);
    testing::internal::CaptureStderr();
    zeroing_quick_switch_distance(1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("failed to apply zeroing profile hardware state"), std::string::npos);
    EXPECT_EQ(target_point.x, 300) << "the aim point stays where it was";
    EXPECT_EQ(target_point.distance, 300) << "its distance is already the new one";
    EXPECT_EQ(standin_get_picture().zoom_centre_x, picture_before.zoom_centre_x) << "no centre was accepted";
    EXPECT_EQ(standin_get_picture().zoom_centre_row, picture_before.zoom_centre_row) << "no centre was accepted";
    // An exact comparison is used, since an unchanged table must give identical doubles.
    for (size_t i = 0; i < ranges.size(); ++i) EXPECT_DOUBLE_EQ(calculate_impact_drop_moa(ranges[i]), before[i]);
}

// Two fast steps take the distance from 100 to 120. Closing rezeroes the table there, so the drop
// at 120 is near zero and the drop at 100 is no longer zero.
TEST_F(ZeroingMenuTest, ClosingCommitsTheEditedDistanceIntoTheImpactTable)
{
    open_zeroing_menu();
    edit_row(1);
    press(UI_KEY_FAST_NEXT);
    press(UI_KEY_FAST_NEXT);
    press(UI_KEY_ENTER);
    press(UI_KEY_BACK);
    ASSERT_EQ(menu_item, &zeroing_menu);
    EXPECT_EQ(target_point.distance, 120);
    EXPECT_EQ(UI_REG->ballistic[0].zero_dis, 120);
    EXPECT_NEAR(calculate_impact_drop_moa(120), 0.0, 0.05);
    EXPECT_GT(std::fabs(calculate_impact_drop_moa(100)), 0.01);
}

TEST_F(ZeroingMenuTest, TheHomeKeyWalksOutOfAValueEditorToTheLiveView)
{
    open_zeroing_menu();
    edit_row(1);
    ASSERT_EQ(menu_item, &zeroing_distance_adjust);
    testing::internal::CaptureStdout();
    // Leaving from inside a value editor prints messages, which are captured and dropped.
    ui_exit_to_start_menu();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_EQ(ui_overlay_owner_get(), UI_OVERLAY_OWNER_MAIN);
    // Both containers hide only after UI time has run, so 400 ms are run first.
    ui_test_run_ms(400);
    EXPECT_TRUE(hidden(guider_ui.zeroing_menu_cont));
    EXPECT_TRUE(hidden(guider_ui.system_menu_cont));
}

// A shown label of the live view's layer with this text (the drop rows' distance labels).
bool live_view_label_shown(lv_obj_t *root, const char *text)
{
    // Searches depth first. A hidden child is skipped together with everything under it, and the
    // search returns at the first shown label whose text matches.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(root); ++i) {
        lv_obj_t *child = lv_obj_get_child(root, int32_t(i));
        if (lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN)) continue;
        if (lv_obj_check_type(child, &lv_label_class) && std::string(lv_label_get_text(child)) == text) return true;
        if (live_view_label_shown(child, text)) return true;
    }
    return false;
}

// With smart ballistics on, the live view shows a "100m" drop row. After the zero moves to 110 in
// the menu, timer ticks made while the menu is up must not lose that row once the live view is
// back.
TEST_F(ZeroingMenuTest, TheLiveViewsDropRowsComeBackForTheNewZeroAfterTheMenus)
{
    UI_REG->smart_ballistics_on = 1;
    smart_ballistics = {200, 300, 200};
    // Resets the refresh state so that the first tick builds the rows from scratch.
    start_menu_refresh_state_reset();
    start_menu_refresh_on_timer(nullptr);
    ASSERT_TRUE(live_view_label_shown(guider_ui.start_menu_cont, "100m"));

    open_zeroing_menu();
    edit_row(1);
    press(UI_KEY_FAST_NEXT);
    press(UI_KEY_ENTER);
    press(UI_KEY_BACK);
    ASSERT_EQ(menu_item, &zeroing_menu);
    for (int tick = 0; tick < 3; ++tick) start_menu_refresh_on_timer(nullptr);  // the tick runs under the menu
    testing::internal::CaptureStdout();
    quit_system_menu();
    // The live view is made the focused node directly, so the next tick refreshes it.
    menu_item = &start_menu;
    start_menu_refresh_on_timer(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(live_view_label_shown(guider_ui.start_menu_cont, "100m"));
    EXPECT_EQ(UI_REG->ballistic[0].zero_dis, 110);
    // Clears the smart ballistics inputs so no later test starts with them.
    smart_ballistics = {};
}

// With SIGHT_SNAPSHOT_DIR set, writes the menu as the user sees it over the scene:
// zeroing-open.png, zeroing-distance.png (editing), zeroing-zoom-2x.png and zeroing-auto-colour.png.
TEST_F(ZeroingMenuTest, TheFrameShowsThePreviewAtTheScreenCentreAndTheFocusedRow)
{
    // Runs 400 ms of UI time so that transitions settle before rendering. A PNG is written only
    // when the directory is set.
    const auto snapshot = [](const char *name) {
        ui_test_run_ms(400);
        const std::vector<uint32_t> frame = screen_test_render();
        if (const char *dir = std::getenv("SIGHT_SNAPSHOT_DIR")) {
            EXPECT_TRUE(standin_write_frame_png(std::string(dir) + "/" + name + ".png", true));
        }
        return frame;
    };
    // Starting the colour at 3 lets the last PREV wrap it to 7.
    UI_REG->profile[0].color = 3;
    open_zeroing_menu();
    std::vector<uint32_t> frame = snapshot("zeroing-open");
    // The template is drawn about the aim point, which the 1x view puts where it lies on the overlay.
    int drawn_near_point = 0;
    // Counts pixels with a non-zero top byte in an 81 by 81 square around the point. More than 20
    // drawn pixels means the template is there.
    for (int dy = -40; dy <= 40; ++dy)
        for (int dx = -40; dx <= 40; ++dx)
            if ((screen_test_pixel(frame, 630 + dx, 657 + dy) >> 24) != 0) ++drawn_near_point;
    EXPECT_GT(drawn_near_point, 20);

    edit_row(1);
    press(UI_KEY_FAST_NEXT);
    snapshot("zeroing-distance");
    // ENTER leaves the distance editor on row 1. Three NEXTs then reach the zoom row, where ENTER
    // edits and NEXT moves 10 to 20, shown as 3.6X.
    press(UI_KEY_ENTER);
    for (int i = 0; i < 3; ++i) press(UI_KEY_NEXT);
    press(UI_KEY_ENTER);
    press(UI_KEY_NEXT);
    frame = snapshot("zeroing-zoom-2x");
    EXPECT_EQ(label_text(guider_ui.zeroing_menu_zoom_value_label), "3.6X");
    // Magnified, the preview lands on the screen centre.
    int drawn_near_centre = 0;
    for (int dy = -40; dy <= 40; ++dy)
        for (int dx = -40; dx <= 40; ++dx)
            if ((screen_test_pixel(frame, 672 + dx, 540 + dy) >> 24) != 0) ++drawn_near_centre;
    EXPECT_GT(drawn_near_centre, 20);
    // Confirms the zoom, moves back to the colour row and opens its editor.
    press(UI_KEY_ENTER);
    press(UI_KEY_PREV);
    press(UI_KEY_ENTER);
    press(UI_KEY_PREV);  // 3 -> 7, automatic
    snapshot("zeroing-auto-colour");
}

}  // namespace
