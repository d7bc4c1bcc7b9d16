// The boot guard, the start-up sequence's first screen and impact table, and the re-apply after a
// factory reset.
#include "aiming/zeroing_menu.h"
#include "ballistics/ballistic_adapter.h"
#include "core/distance_point.h"
#include "core/key_dispatch.h"
#include "core/menu_node.h"
#include "core/startup.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/device_lib.h"
#include "device/ui_prop.h"
#include "device/device_wrappers.h"
#include "device/settings_store.h"
#include "liveview/charge_menu.h"
#include "liveview/start_menu.h"
#include "liveview/status_bar.h"
#include "settings_menus/system_menu.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"
#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <string>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct GuardCase {
    const char *name;
    int charge_state;  // the device's byte
    int level;
    const char *gauge_status;  // fuel gauge file, nullptr: none
    bool powers_off;
};

class BootGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(BootGuard, PowersOffOnlyWhenNotChargingAtZeroPercent)
{
    const GuardCase &c = GetParam();
    ui_test_boot();
    standin_reset();
    standin_set_battery({c.level, c.charge_state, 1, 1});
    // The root is named per process and cleared before use, so a tree left by an earlier run
    // cannot supply a gauge file to a case whose gauge_status is null.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("sight-boot-guard-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    // In the table, only the cases with charge byte 7 or 9 write a gauge file; the others run with
    // an empty root.
    if (c.gauge_status != nullptr) {
        std::filesystem::create_directories(root / "sys/class/power_supply/cw221X-bat");
        std::ofstream(root / "sys/class/power_supply/cw221X-bat/status") << c.gauge_status << "\n";
    }
    // The device root points at the temporary tree only around the guard call, and is reset to
    // nullptr before any expectation runs, so a failed check cannot leave later tests reading from
    // it.
    device_root_set(root.c_str());
    testing::internal::CaptureStdout();
    low_battery_not_power_on();
    const std::string out = testing::internal::GetCapturedStdout();
    device_root_set(nullptr);
    std::filesystem::remove_all(root);
    // Both checks must match powers_off. For example, OnBatteryEmpty (byte 0, level 0) expects
    // both the trace entry and the message, while ChargingAtZero (byte 1, level 0) expects
    // neither.
    EXPECT_EQ(standin_trace_contains("app_device_power_off"), c.powers_off);
    EXPECT_EQ(out.find("The device is not charged and the battery level is 0, device_power_off!!") != std::string::npos,
              c.powers_off);
}

// With byte 0 or 1 the expectation follows the byte and level alone. With bytes 7 and 9 it follows
// the gauge text, and "Full" at level 0 must not power off. The last argument names each instance
// after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootGuard,
    ::testing::Values(GuardCase{"ChargingAtZero", 1, 0, nullptr, false},
                      GuardCase{"OnBatteryWithCharge", 0, 40, nullptr, false},
                      GuardCase{"OnBatteryEmpty", 0, 0, nullptr, true},
                      GuardCase{"UnknownStateGaugeSaysCharging", 7, 0, "Charging", false},
                      GuardCase{"UnknownStateGaugeSaysDischarging", 7, 0, "Discharging", true},
                      GuardCase{"GaugeFullReadsAsHundredPercent", 9, 0, "Full", false}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(Startup, ComesUpWithKeysOpenAndTellsTheDevice)
{
    // The text after << is printed only when the assertion fails, so a non-zero start-up reports
    // the fixture's error text.
    ASSERT_EQ(run_startup(), 0) << err_;
    EXPECT_EQ(ui_key_dispatch_accepting.load(), 1);
    EXPECT_NE(ui_key_dispatch_timer_id, nullptr);
    EXPECT_TRUE(standin_ui_ready());
    EXPECT_TRUE(standin_trace_contains("app_initUIKeys(handler) = 0"));
}

TEST_F(Startup, TheLiveViewAnswersItsKeysAndItsRefreshTickRuns)
{
    ASSERT_EQ(run_startup(), 0) << err_;
    // key_freeze_state is a global that the lock key sets. It is cleared before the press and
    // again at the end, so neither this check nor later tests see a stale 1.
    key_freeze_state = 0;
    // The trace is cleared after start-up, so any battery query found below comes from the period
    // run here and not from start-up's own reads.
    standin_trace_clear();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(standin_press_key(UI_KEY_LOCK));
    // One full refresh period of test time gives the live view's refresh timer its chance to fire
    // after the key press.
    ui_test_run_ms(START_MENU_REFRESH_PERIOD_MS);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(key_freeze_state, 1) << "the lock key reached the live view";
    EXPECT_TRUE(standin_trace_contains("app_get_battery_present_state")) << "only the refresh tick asks for it";
    key_freeze_state = 0;
}

// The texts of the visible labels below `obj`, its own included.
void collect_visible_label_texts(lv_obj_t *obj, std::vector<std::string> &texts)
{
    // A hidden object ends the walk for its whole subtree, so a label under a hidden parent is
    // skipped even when its own flag is clear.
    if (obj == nullptr || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return;
    if (lv_obj_check_type(obj, &lv_label_class)) texts.emplace_back(lv_label_get_text(obj));
    // Children are visited depth first in index order, so texts come out in tree order.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i) collect_visible_label_texts(lv_obj_get_child(obj, i), texts);
}

// With the calculator on and nothing measured yet the rows must appear at once, not only after the
// first distance: start-up refreshes them once the first screen is shown.
TEST_F(Startup, WithTheCalculatorOnTheDropRowsShowBeforeAnyDistanceIsMeasured)
{
    // The guider screens are built before start-up so that start_menu_cont exists for the label
    // walk.
    setup_ui(&guider_ui);
    // The calculator switch is written to the store before run_startup, which reads it from there.
    ASSERT_EQ(app_conf_set_int("smart_ballistics", 1), 0);
    ASSERT_EQ(run_startup(), 0) << err_;
    std::vector<std::string> texts;
    collect_visible_label_texts(guider_ui.start_menu_cont, texts);
    // Each distance text must appear among the visible labels; an order check is not needed.
    for (const char *row : {"100m", "200m", "300m"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), row), texts.end()) << row << " row not shown";
}

struct FirstScreenCase {
    const char *name;
    int linked;  // the device's battery link byte
    int charging;
    menu_node *expected;
    const char *message;
};

// Mixes the Startup fixture with parameters, so each case gets run_startup and the captured out_
// and err_.
class FirstScreen : public Startup, public ::testing::WithParamInterface<FirstScreenCase> {};

TEST_P(FirstScreen, FollowsTheBatteryLinkAndTheCharger)
{
    const FirstScreenCase &c = GetParam();
    // The level is fixed at 50, so only the link byte and the charger vary; the battery is set
    // before start-up because start-up reads it to choose the first screen.
    standin_set_battery({50, c.charging, c.linked, 1});
    ASSERT_EQ(run_startup(), 0) << err_;
    EXPECT_EQ(menu_item, c.expected);
    EXPECT_NE(out_.find(c.message), std::string::npos) << out_;
}

// Only link byte 0 with the charger on leads to charge_menu. Link 1, the unknown link byte 2, and
// no link off the charger all lead to start_menu.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstScreen,
    ::testing::Values(FirstScreenCase{"OnBattery", 1, 0, &start_menu, "goto start_menu"},
                      FirstScreenCase{"OnTheChargerWithBatteryLink", 1, 1, &start_menu, "goto start_menu"},
                      FirstScreenCase{"OnTheChargerWithoutBatteryLink", 0, 1, &charge_menu, "goto charge_menu"},
                      FirstScreenCase{"UnknownBatteryLinkOnTheCharger", 2, 1, &start_menu, "goto start_menu"},
                      FirstScreenCase{"NoBatteryLinkOffTheCharger", 0, 0, &start_menu, "goto start_menu"}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

// The profile and aim point go through the store, since the start-up's own load replaces the
// record: only what was stored can reach the impact table.
TEST_F(Startup, BuildsTheImpactTableOfTheStoredProfileAtTheActiveZeroDistance)
{
    // Scaled store values, traced through the printed line below: v0 800 gives 800.0m/s, bc 300
    // gives 0.300, drag_model 1 gives G7, base_h 60 gives 6.0cm, pressure 1000 gives 100.0kPa, and
    // bullet 1000 gives 10.0g. ballistic_index 3 selects slot 3, and profile_index 2 selects the
    // profile whose point 0 lies at 120.
    const std::vector<std::pair<const char *, int>> stored = {
        {"ballistic_index", 3},           {"ballistic3.v0", 800},
        {"ballistic3.drag_model", 1},     {"ballistic3.bc", 300},
        {"ballistic3.pressure", 1000},    {"ballistic3.temp", 15},
        {"ballistic3.atmosphere", 1},     {"ballistic3.humidity", 40},
        {"ballistic3.base_h", 60},        {"ballistic3.zero_dis", 50},
        {"ballistic3.bullet_scale", 100}, {"ballistic3.bullet", 1000},
        {"profile_index", 2},             {"profile2.mcurve0.distance", 120},
        {"profile2.mcurve1.distance", 300},
    };
    // The key is streamed with a failing write, so a refused key names itself.
    for (const auto &[key, value] : stored) ASSERT_EQ(app_conf_set_int(key, value), 0) << key;

    ASSERT_EQ(run_startup(), 0) << err_;
    EXPECT_EQ(target_point.distance, 120) << "point 0 of zeroing profile 2 is the active one";
    // The stored 50 is replaced in the record by point 0's distance of 120.
    EXPECT_EQ(int(UI_REG->ballistic[3].zero_dis), 120) << "zeroed at the active aim point's distance";
    EXPECT_EQ(standin_conf_value("ballistic3.zero_dis"), 50) << "the zero distance changes in memory only";
    // A count of 1001 matches the row count checked against IMPACT_TABLE_ROWS below.
    EXPECT_NE(out_.find("CEBC table ready: count=1001 zero=120.0m angle="), std::string::npos) << out_;
    EXPECT_NE(out_.find("vfov=10.03 sensor_h=512 mv=800.0m/s bc=0.300 model=G7 sight=6.0cm pressure=100.0kPa "
                        "temp=15.0C humidity=40.0 bullet=10.0g slope=0.0\n"),
              std::string::npos)
        << out_;
    EXPECT_EQ(ballistic_impact_table_valid_count(), IMPACT_TABLE_ROWS);
    // The bullet meets the line of sight at the zero distance and falls below it beyond.
    impact_drop_data at_zero{}, beyond{};
    // Both lookups must succeed before their drops are compared: within 0.1 cm of zero at 120 m,
    // and more than 20 cm at 300 m.
    ASSERT_EQ(calculate_impact_drop_data(&at_zero, 120.0), 0);
    ASSERT_EQ(calculate_impact_drop_data(&beyond, 300.0), 0);
    EXPECT_NEAR(at_zero.drop_cm, 0.0, 0.1);
    EXPECT_GT(beyond.drop_cm, 20.0);
}

}  // namespace

namespace {

// The device calls that push the stored state, in the order they reached the device (reads of
// the store and the loop's polls left out).
std::vector<std::string> device_pushes()
{
    std::vector<std::string> pushes;
    for (const std::string &entry : standin_trace()) {
        // rfind(prefix, 0) == 0 is a starts-with test. Store reads, loop-state polls, battery
        // polls and store init are dropped, leaving only pushes.
        if (entry.rfind("app_conf_get_int", 0) == 0 || entry.rfind("app_thread_loop_state_get", 0) == 0 ||
            entry.rfind("app_get_battery", 0) == 0 || entry.rfind("app_conf_init", 0) == 0)
            continue;
        // Only the text before " = " is kept, so return values never enter the comparison; for
        // example, "app_initUIKeys(handler) = 0" becomes "app_initUIKeys(handler)".
        pushes.push_back(entry.substr(0, entry.find(" = ")));
    }
    return pushes;
}

TEST_F(Startup, TheReapplyAfterAResetPushesTheSameStateWithoutWaitingOrTimers)
{
    ASSERT_EQ(run_startup(), 0) << err_;
    // The dispatch timer's pointer is kept to show that the re-apply reuses it rather than
    // creating a new one.
    lv_timer_t *dispatch_timer = ui_key_dispatch_timer_id;
    standin_trace_clear();
    // Equal clock readings before and after are taken to mean that the re-apply made no waits on
    // the UI clock.
    const uint64_t before_us = ui_clock_now_us();
    EXPECT_EQ(ui_features_reset(), 0);
    EXPECT_EQ(ui_clock_now_us(), before_us) << "the re-apply does not wait";
    EXPECT_EQ(ui_key_dispatch_timer_id, dispatch_timer);
    EXPECT_EQ(menu_item, &start_menu);
    // The order is compared exactly; "app_module_comm(cmd=15 value=0)" appears five times, between
    // the groups of pushes.
    const std::vector<std::string> expected = {
        "app_av_out_state_set(0)",
        "app_set_oled_display_brightness_049(190)",
        "app_module_comm(cmd=15 value=0)",
        "app_module_comm(cmd=6 value=1)",
        "app_module_comm(cmd=15 value=0)",
        "app_conf_set_int(image.zoom, 10)",
        "app_pip_reticle_state_set(0)",
        "app_pip_state_set(0)",
        "app_ultraclear_state_set(0)",
        "app_module_comm(cmd=15 value=0)",
        "app_audio_en(0)",
        "app_recoil_recording_enable(0)",
        "app_module_comm(cmd=14 value=0)",
        "app_module_comm(cmd=15 value=0)",
        "app_anomaly_detection_on()",
        "app_module_comm(cmd=15 value=0)",
    };
    std::vector<std::string> got;
    // Lens-profile writes are removed wherever they fall before the exact comparison.
    for (const std::string &push : device_pushes())
        if (push.rfind("app_conf_set_int(module.lens_profile", 0) != 0) got.push_back(push);
    EXPECT_EQ(got, expected);
}

// The re-apply after a factory reset brings the screen back to the defaults as well as the device:
// every indicator the stored settings had changed follows the reset record.
TEST_F(Startup, TheReapplyAfterAResetShowsTheDefaultsOnTheScreen)
{
    // The guider widgets must exist before start-up so that their visibility can be read.
    setup_ui(&guider_ui);
    // Each stored value moves a widget off its reset default: the OSD off hides the status bar,
    // and compass, hot-spot tracking and ultra-clear on show their indicators.
    const std::vector<std::pair<const char *, int>> stored = {
        {"ui_prop.osd", 0},          {"module.compass", 1},         {"module.hotspot_track", 1},
        {"module.ultra_clear", 1},   {"profile_index", 2},          {"profile2.mcurve0.distance", 120},
    };
    for (const auto &[key, value] : stored) ASSERT_EQ(app_conf_set_int(key, value), 0) << key;
    ASSERT_EQ(run_startup(), 0) << err_;
    // A zoom the user stepped to before the reset.
    UI_REG->image_zoom = 40;
    gui_state_bar_zoom_val_update(40);
    gui_zeroing_zoom_val_update(40);
    gui_zoom_val_update(40);

    // before and after are the expected visibility of the widget, not its hidden flag.
    struct Shown {
        const char *name;
        lv_obj_t *widget;
        bool before, after;
    };
    const std::vector<Shown> shown = {
        {"status bar", guider_ui.state_bar_cont, false, true},
        {"compass read-out", guider_ui.compass_angle_cont, true, false},
        {"status-bar compass", guider_ui.state_bar_compass_img, true, false},
        {"hot-spot cursor", guider_ui.hotspot_track_cursor_img, true, false},
        {"ultra-clear mark", guider_ui.state_bar_hd_img, true, false},
    };
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.name);
        ASSERT_NE(s.widget, nullptr);
        EXPECT_EQ(!lv_obj_has_flag(s.widget, LV_OBJ_FLAG_HIDDEN), s.before);
    }
    EXPECT_EQ(target_point.distance, 120);

    testing::internal::CaptureStdout();
    // The reset record is restored first; ui_features_reset then pushes it to the device and the
    // screen.
    ui_device_paras_reset();
    EXPECT_EQ(ui_features_reset(), 0);
    testing::internal::GetCapturedStdout();

    for (const Shown &s : shown) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(!lv_obj_has_flag(s.widget, LV_OBJ_FLAG_HIDDEN), s.after);
    }
    EXPECT_EQ(target_point.distance, 50) << "the default profile's first point";
    // "A-050m" follows the default first point at 50 m, checked just above.
    EXPECT_STREQ(lv_label_get_text(guider_ui.configure_info_label), "A-050m");
    // All three zoom labels must change, since each was set to 40 above.
    for (lv_obj_t *zoom_label : {guider_ui.state_bar_zoom_label, guider_ui.zeroing_menu_zoom_value_label,
                                 guider_ui.system_menu_zoom_value_label})
        EXPECT_STREQ(lv_label_get_text(zoom_label), "1.8X") << "1.0x on the 35 mm lens";
}

}  // namespace
