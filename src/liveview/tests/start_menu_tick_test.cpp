// The live view's 240 ms refresh tick on the virtual clock: the pending-reason loop, the shutter
// poll's pace, the hot-spot cursor's divider and the compass read-out's guard against bad values.
#include "live_view_fixture.h"

#include "core/distance_point.h"
#include "core/overlay_owner.h"
#include "core/ui_clock.h"
#include "device/ui_prop.h"
#include "liveview/hotspot_pause.h"
#include "liveview/smart_ballistics.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <cmath>
#include <limits>

namespace {

// g_draws counts calls of the draw hook. g_reasons_set_while_drawing is how many of those calls
// still raise a new reason from inside the drawing.
int g_draws = 0;
int g_reasons_set_while_drawing = 0;

// While its budget lasts, the hook requests reason 6 during the drawing itself, imitating a
// request that arrives while the overlay is being redrawn.
void counting_draw()
{
    ++g_draws;
    if (g_reasons_set_while_drawing > 0) {
        --g_reasons_set_while_drawing;
        start_menu_request_overlay_refresh_reason(6);
    }
}

class PendingReasons : public LiveView {
protected:
    void SetUp() override
    {
        LiveView::SetUp();
        g_draws = 0;
        g_reasons_set_while_drawing = 0;
        // The hook is installed after the base SetUp and the counter resets, so every drawing in a
        // test is counted from zero.
        start_menu_overlay_refresh_draw_hook_set(counting_draw);
    }
    // The tick calls the timer callback directly with no timer object, without moving the virtual
    // clock.
    void tick() { start_menu_refresh_on_timer(nullptr); }
};

// Five requests of different kinds made between two ticks must be merged into one drawing.
TEST_F(PendingReasons, ManyReasonsBetweenTwoTicksCostOneDrawing)
{
    start_menu_request_overlay_refresh();
    gui_update_aiming_reticle_style();
    gui_update_aiming_reticle_color();
    start_menu_request_overlay_refresh_reason(6);
    start_menu_request_overlay_refresh_reason(7);
    tick();
    EXPECT_EQ(g_draws, 1);
    tick();
    EXPECT_EQ(g_draws, 1) << "nothing pending, nothing drawn";
}

TEST_F(PendingReasons, AReasonSetDuringTheDrawingGivesExactlyOneMore)
{
    g_reasons_set_while_drawing = 1;
    start_menu_request_overlay_refresh();
    tick();
    EXPECT_EQ(g_draws, 2);
    // The pending mask is empty once the extra drawing has run.
    EXPECT_EQ(start_menu_overlay_refresh_pending_reasons.load(), 0u);
}

TEST_F(PendingReasons, ReasonNumbersAboveEightCountAsGeneric)
{
    for (unsigned reason : {0u, 3u, 8u, 9u, 31u, 1000u}) {
        SCOPED_TRACE(reason);
        start_menu_overlay_refresh_pending_reasons.store(0);
        start_menu_request_overlay_refresh_reason(reason);
        // Reasons 0 to 8 set bit 1 << reason, so reason 3 gives 8. Reason 9 and above fall back to
        // bit 0, so reason 31 gives 1.
        EXPECT_EQ(start_menu_overlay_refresh_pending_reasons.load(), reason < 9 ? 1u << reason : 1u);
    }
    start_menu_overlay_refresh_pending_reasons.store(0);
}

TEST_F(PendingReasons, TheLoopDoesNotReenterFromItsOwnDrawing)
{
    // The counter is static because the captureless lambda below is converted to a plain function
    // pointer and cannot capture locals.
    static int nested_draws = 0;
    nested_draws = 0;
    start_menu_overlay_refresh_draw_hook_set([] {
        ++nested_draws;
        start_menu_overlay_refresh_process_pending();  // a callee that asks again
    });
    start_menu_request_overlay_refresh();
    start_menu_overlay_refresh_process_pending();
    EXPECT_EQ(nested_draws, 1);
}

TEST_F(PendingReasons, TheTimerRedrawsOnceWithinOnePeriod)
{
    // The real timer is created here, so this test runs the callback through the virtual clock
    // instead of calling it directly.
    ASSERT_TRUE(start_menu_refresh_timer_create());
    ui_test_run_ms(START_MENU_REFRESH_PERIOD_MS);  // settle onto the timer's phase
    g_draws = 0;
    for (int i = 0; i < 5; ++i) start_menu_request_overlay_refresh();
    ui_test_run_ms(START_MENU_REFRESH_PERIOD_MS);
    EXPECT_EQ(g_draws, 1);
}

class ShutterPoll : public LiveView {
protected:
    void tick() { start_menu_refresh_on_timer(nullptr); }
    static int polls() { return device_calls("adv_shutter_status_get"); }
};

// Polls 999 ms apart are skipped, while 1000 ms apart is enough. A status of 0 shows the hint and
// 1 hides it.
TEST_F(ShutterPoll, PollsAtMostOncePerSecondAndShowsTheHintForADeviceStatusOfZero)
{
    UI_REG->module_burn_protect = 1;
    standin_set_shutter_status(0);
    tick();
    EXPECT_EQ(polls(), 1);
    EXPECT_TRUE(shown(shutter_hint())) << "status 0: the shutter is held";

    ui_clock_advance_ms(999);
    tick();
    EXPECT_EQ(polls(), 1) << "999 ms after the last poll";
    ui_clock_advance_ms(1);
    tick();
    EXPECT_EQ(polls(), 2) << "1,000 ms after it";

    standin_set_shutter_status(1);
    ui_clock_advance_ms(1000);
    tick();
    EXPECT_FALSE(shown(shutter_hint()));
}

TEST_F(ShutterPoll, ADeviceThatCannotTellStopsThePollingForGood)
{
    UI_REG->module_burn_protect = 1;
    gui_shutter_protection_hint_set_visible(true);
    // A scripted value of -1 hides the hint, and no further poll happens over the next three
    // seconds.
    standin_script_value("adv_shutter_status_get", 1, -1);
    tick();
    EXPECT_EQ(polls(), 1);
    EXPECT_FALSE(shown(shutter_hint()));
    for (int i = 0; i < 3; ++i) {
        ui_clock_advance_ms(1000);
        tick();
    }
    EXPECT_EQ(polls(), 1);
}

TEST_F(ShutterPoll, BurnProtectionOffHidesTheHintWithoutAsking)
{
    UI_REG->module_burn_protect = 0;
    gui_shutter_protection_hint_set_visible(true);
    tick();
    EXPECT_EQ(polls(), 0);
    EXPECT_FALSE(shown(shutter_hint()));
}

TEST_F(LiveView, TheHotSpotCursorFollowsEverySecondTickFromTheTickAfterTrackingStarts)
{
    UI_REG->module_hotspot_track = 0;
    start_menu_refresh_on_timer(nullptr);  // divider now at 1
    UI_REG->module_hotspot_track = 1;
    // Tracking moves the cursor on the first tick after it is switched on and then on every second
    // tick, giving counts of 1, 1, 2, 2, 3 over five ticks.
    const int expected_moves[] = {1, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i) {
        standin_set_hotspot(100 + i, 200);
        start_menu_refresh_on_timer(nullptr);
        SCOPED_TRACE(i);
        EXPECT_EQ(device_calls("app_module_comm(cmd=7"), expected_moves[i]);
    }
    lv_obj_update_layout(guider_ui.start_menu_cont);
    // The last poll read sensor (104, 200), on the overlay (218, 422); the 43-pixel cursor is
    // centred on it.
    EXPECT_EQ(lv_obj_get_x(guider_ui.hotspot_track_cursor_img), 218 - 22);
    EXPECT_EQ(lv_obj_get_y(guider_ui.hotspot_track_cursor_img), 422 - 22);

    // Four ticks while paused must send no cursor command. The tracking is resumed and switched
    // off afterwards for the next test.
    ASSERT_TRUE(hotspot_track_pause());
    standin_trace_clear();
    for (int i = 0; i < 4; ++i) start_menu_refresh_on_timer(nullptr);
    EXPECT_EQ(device_calls("app_module_comm(cmd=7"), 0) << "a paused tracking is not polled";
    hotspot_track_resume();
    UI_REG->module_hotspot_track = 0;
}

struct CompassCase {
    const char *name;
    int heading;
    float pitch;
    float roll;
    const char *heading_text;
    const char *pitch_text;
    const char *roll_text;
};

class CompassReadout : public LiveView, public ::testing::WithParamInterface<CompassCase> {};

TEST_P(CompassReadout, ShowsBoundedValuesAndTreatsNonNumbersAsAFailedRead)
{
    const CompassCase &c = GetParam();
    UI_REG->module_compass = 1;
    // A NaN or infinite pitch or roll turns the whole reading to zeros. Huge finite values are
    // clamped, pitch to 90 and roll to -180, while the heading 90 passes through.
    standin_set_compass({c.heading, c.pitch, c.roll, 0.0f});
    start_menu_refresh_on_timer(nullptr);
    EXPECT_EQ(text_of(guider_ui.compass_angle_heading_label), c.heading_text);
    EXPECT_EQ(text_of(guider_ui.compass_angle_pitch_label), c.pitch_text);
    EXPECT_EQ(text_of(guider_ui.compass_angle_roll_label), c.roll_text);
    // Wherever the animations end, the upper pitch ruler must lie within 838 pixels either side of
    // -700.
    ui_test_run_ms(300);  // the rulers' animations end inside the pitch range
    const lv_coord_t upper = lv_obj_get_y(guider_ui.compass_angle_pitch_ruler_upper_img);
    EXPECT_GE(upper, -700 - 838);
    EXPECT_LE(upper, -700 + 838);
    UI_REG->module_compass = 0;
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, CompassReadout,
    ::testing::Values(CompassCase{"Ordinary", 271, 12.25f, -3.04f, "271 °", "12.2 °", "-3.0 °"},
                      CompassCase{"NaNPitch", 90, NaN, 5.0f, "0 °", "0.0 °", "0.0 °"},
                      CompassCase{"InfiniteRoll", 90, 1.0f, -Inf, "0 °", "0.0 °", "0.0 °"},
                      CompassCase{"HugeValues", 90, 3.0e38f, -3.0e38f, "90 °", "90.0 °", "-180.0 °"}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(LiveView, ACompassReadoutWithoutTheSettingReadsNothing)
{
    UI_REG->module_compass = 0;
    start_menu_refresh_on_timer(nullptr);
    // With the compass setting off, the tick does not ask the device for angles.
    EXPECT_EQ(device_calls("app_compass_angle_get"), 0);
}

}  // namespace

namespace {

struct InactiveCase {
    const char *name;
    int calculator_on;
    int distance_m;
    int32_t owner;
};

class SmartBallisticsInactive : public LiveView, public ::testing::WithParamInterface<InactiveCase> {};

// Any of three conditions makes the tick clear smart_ballistics_rendered_result: the calculator
// off, a distance of 0, or the zeroing preview owning the overlay. The cleared flag forces a
// redraw once the feature is active again.
TEST_P(SmartBallisticsInactive, ForgetsWhatWasDrawnSoTheNextActiveTickRedraws)
{
    const InactiveCase &c = GetParam();
    UI_REG->smart_ballistics_on = c.calculator_on;
    // Only the distance varies between cases. The other two fields stay at 320 and 256 throughout.
    smart_ballistics = {c.distance_m, 320, 256};
    ui_overlay_owner_set(c.owner);
    smart_ballistics_rendered_result = 1;
    start_menu_refresh_on_timer(nullptr);
    EXPECT_EQ(smart_ballistics_rendered_result, 0);
    // The overlay owner and the setting are restored so later tests start from the main overlay.
    ui_overlay_owner_set(UI_OVERLAY_OWNER_MAIN);
    UI_REG->smart_ballistics_on = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, SmartBallisticsInactive,
    ::testing::Values(InactiveCase{"CalculatorOff", 0, 150, UI_OVERLAY_OWNER_MAIN},
                      InactiveCase{"NoDistance", 1, 0, UI_OVERLAY_OWNER_MAIN},
                      InactiveCase{"ZeroingOwnsTheOverlay", 1, 150, UI_OVERLAY_OWNER_ZEROING_PREVIEW}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

}  // namespace
