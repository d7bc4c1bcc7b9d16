// The whole start-up as the device sees it, call by call, and every failure that ends it.
#include "core/key_dispatch.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/device_lib.h"
#include "device/phone_bridge.h"
#include "device/ui_prop.h"
#include "liveview/charge_menu.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "startup_fixture.h"
#include "startup_seams.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

// ---- comparing traces ----

// The device trace with the settings load folded into one entry: the store's keys and their
// order have a table of their own beside the store.
std::vector<std::string> folded_trace()
{
    std::vector<std::string> folded;
    int reads = 0;
    const auto flush_reads = [&] {
        if (reads > 0) folded.push_back("app_conf_get_int(...) x" + std::to_string(reads));
        reads = 0;
    };
    for (const std::string &entry : standin_trace()) {
        if (entry.rfind("app_conf_get_int(", 0) == 0) {
            ++reads;
            continue;
        }
        flush_reads();
        folded.push_back(entry);
    }
    flush_reads();
    return folded;
}

// A line diff (longest common subsequence): "-" expected but missing, "+" not expected.
std::string trace_diff(const std::vector<std::string> &expected, const std::vector<std::string> &got)
{
    const size_t n = expected.size(), m = got.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = expected[i] == got[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::ostringstream diff;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == got[j]) {
            diff << "    " << expected[i++] << "\n";
            ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            diff << "  + " << got[j++] << "\n";
        } else {
            diff << "  - " << expected[i++] << "\n";
        }
    }
    return diff.str();
}

void expect_trace(const std::vector<std::string> &expected)
{
    const std::vector<std::string> got = folded_trace();
    EXPECT_EQ(got, expected) << "device calls (- expected, + got):\n" << trace_diff(expected, got);
}

class StartupSequence : public Startup {
protected:
    void SetUp() override
    {
        Startup::SetUp();
        setup_ui(&guider_ui);  // as the process entry does before the start-up
        startup_seams_reset();
        standin_trace_clear();
    }
};

// ---- the whole sequence ----

// Stored so that the trace shows them: a zoom the start-up must not restore and a brightness of
// its own.
void store_zoom_and_brightness()
{
    ASSERT_EQ(app_conf_set_int("image.zoom", 40), 0);
    ASSERT_EQ(app_conf_set_int("oled_brightness", 7), 0);
    standin_trace_clear();
}

TEST_F(StartupSequence, TalksToTheDeviceInItsFixedOrderOnTheWayToTheLiveView)
{
    store_zoom_and_brightness();
    const uint64_t before_us = ui_clock_now_us();
    ASSERT_EQ(run_startup(), 0) << err_;
    EXPECT_GE(ui_clock_now_us() - before_us, 1'000'000u) << "the second before the camera stream is waited";
    expect_trace({
        // battery link and charger: on battery, so no charging picture
        "app_get_battery_linked_state() = 1",
        "app_get_battery_charge_state() = 0",
        // the settings, with the load's own repair of a missing lens profile
        "app_conf_init() = 0",
        "app_conf_get_int(...) x500",
        "app_conf_set_int(module.lens_profile, 0) = 0",
        // status bar: battery and clock
        "app_get_battery_charge_state() = 0",
        "app_get_battery_level() = 80",
        "app_date_time_get() = 0",
        // one second, then the camera stream and a status check after each push
        "app_module_comm(cmd=17 value=0) = 1",
        "app_module_comm(cmd=15 value=0) = 0",
        "app_set_oled_display_brightness_049(260) = 0",
        "app_module_comm(cmd=15 value=0) = 0",
        "app_module_comm(cmd=6 value=1) = 0",  // shutter mode
        "app_module_comm(cmd=15 value=0) = 0",
        // the main zoom back at 1.0x, picture-in-picture off, ultra clear
        "app_conf_set_int(image.zoom, 10) = 0",
        "app_pip_reticle_state_set(0) = 0",
        "app_pip_state_set(0) = 0",
        "app_ultraclear_state_set(0) = 0",
        // microphone, recoil video, burn protection (the module takes 1 - on), anomaly detection
        "app_audio_en(0) = 0",
        "app_recoil_recording_enable(0) = 0",
        "app_module_comm(cmd=14 value=0) = 0",
        "app_module_comm(cmd=15 value=0) = 0",
        "app_anomaly_detection_on() = 0",
        "app_module_comm(cmd=15 value=0) = 0",
        // the aiming reticle
        "app_pip_reticle_color_set(2) = 0",
        // the live view applies the recoil setting once more
        "app_recoil_recording_enable(0) = 0",
        "app_av_out_state_set(0) = 0",
        // timers, then the key handler; the compass monitor asks nothing until it is enabled
        "app_initUIKeys(handler) = 0",
        "app_ui_version_set(\"U1.0.10\") = 0",
        "app_set_oled_position_049(1, 1, 2, 0) = 0",
        "app_wifi_get_only_name(8) = 0",
        "app_wifi_change_parameters(0, \"HULD-5f3a9c01\") = 0",
        "app_phone_control_callback_register(callbacks) = 0",
        "app_ui_ready_sem_post() = 0",
    });
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_EQ(UI_REG->image_zoom, 10);
}

// The trace between the reticle and the AV output, where the charging screen's entry takes the
// exclusive gates instead of the live view's second recoil push.
std::vector<std::string> first_screen_calls()
{
    const std::vector<std::string> trace = folded_trace();
    const auto reticle = std::find(trace.begin(), trace.end(), "app_pip_reticle_color_set(2) = 0");
    const auto av_out = std::find(trace.begin(), trace.end(), "app_av_out_state_set(0) = 0");
    if (reticle == trace.end() || av_out < reticle) return {"(reticle or AV output missing)"};
    return {reticle + 1, av_out};
}

TEST_F(StartupSequence, OnTheChargerWithoutBatteryLinkEntersTheChargingScreenThroughItsGates)
{
    standin_set_battery({50, 1, 0, 1});
    ASSERT_EQ(run_startup(), 0) << err_;
    const std::vector<std::string> expected = {
        "app_recoil_recording_status_get(ptr) = 0 x3",  // no recoil video runs
        "app_recoil_recording_enable(0) = 0",           // and none may start while charging
    };
    const std::vector<std::string> got = first_screen_calls();
    EXPECT_EQ(got, expected) << trace_diff(expected, got);
    EXPECT_EQ(menu_item, &charge_menu);
    EXPECT_TRUE(standin_ui_ready());
}

// ---- failures that end the start-up ----

// The timers start-up creates, by period and place among the timers of that period.
constexpr seam_timer FORMATTING_TIMER{50, 1};
constexpr seam_timer UPGRADE_TIMER{50, 2};
constexpr seam_timer RANGEFINDER_TIMER{250, 1};
constexpr seam_timer DISPATCH_TIMER{UI_KEY_DISPATCH_PERIOD_MS, 1};
constexpr seam_timer REFRESH_TIMER{START_MENU_REFRESH_PERIOD_MS, 1};
constexpr seam_timer RECOIL_REQUEST_TIMER{50, 3};  // the compass monitor's
constexpr seam_timer PHONE_TIMER{PHONE_REQUEST_PERIOD_MS, 1};

struct StartupFailureCase {
    const char *name;
    seam_timer failing_timer;  // {0, 0}: every timer is created
    const char *failing_call;  // a device call scripted to fail, or nullptr
    bool phone_activation_refused;
    const char *errors;  // standard error, whole
};

class StartupFailure : public StartupSequence, public ::testing::WithParamInterface<StartupFailureCase> {};

size_t thread_count()
{
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator{}));
}

TEST_P(StartupFailure, TearsTheRuntimeDownAgainAndKeepsWhatWasDoneBefore)
{
    const StartupFailureCase &c = GetParam();
    ASSERT_EQ(app_conf_set_int("oled_brightness", 7), 0);
    startup_seams_fail_timer(c.failing_timer);
    if (c.failing_call != nullptr) standin_script_result(c.failing_call, 1, 1);
    if (c.phone_activation_refused) startup_seams_refuse_phone_activation();
    startup_seams_key_before_ready(UI_KEY_NEXT);  // reaches the ring only once intake is open
    std::thread([] {}).join();  // a sanitizer's helper thread starts with the first thread, not here
    const size_t threads_before = thread_count();

    EXPECT_EQ(run_startup(), -1);
    EXPECT_EQ(err_, c.errors);

    // What came before the failing step stays: the settings and the first screen.
    EXPECT_EQ(UI_REG->oled_brightness, 7);
    EXPECT_EQ(menu_item, &start_menu);

    // Every timer of the running system is gone, and the compass monitor's thread with them.
    for (const seam_timer timer : {FORMATTING_TIMER, UPGRADE_TIMER, RANGEFINDER_TIMER, DISPATCH_TIMER, REFRESH_TIMER,
                                   RECOIL_REQUEST_TIMER, PHONE_TIMER}) {
        SCOPED_TRACE(testing::Message() << "timer of " << timer.period_ms << " ms, #" << timer.nth);
        if (lv_timer_t *created = startup_seams_created(timer)) {
            EXPECT_FALSE(startup_seams_timer_alive(created));
        }
    }
    EXPECT_EQ(ui_key_dispatch_timer_id, nullptr);
    // A joined thread can stay listed for a moment after its join returns: the kernel clears the
    // thread's id, which the join waits for, before it takes the thread off the list.
    EXPECT_TRUE(ui_test_wait_real([&] { return thread_count() == threads_before; }))
        << thread_count() << " threads, " << threads_before << " before";

    // The phone bridge is closed for good: a request fails and it cannot start again.
    EXPECT_EQ(phone_request_submit(PHONE_REQ_BRIGHTNESS, 7, 0), -1);
    EXPECT_EQ(app_phone_callback_init(), -1);

    // The device never hears that the user interface is ready.
    EXPECT_FALSE(standin_ui_ready());

    // Intake is closed with the ring empty: neither a key stored before the failure nor one from
    // the device afterwards is handled, even once a dispatch timer runs again.
    EXPECT_EQ(ui_key_dispatch_accepting.load(), 0);
    const uint32_t handled = ui_key_dispatch_handled.load();
    standin_press_key(UI_KEY_NEXT);
    menu_deal_with_key(UI_KEY_NEXT);
    ASSERT_TRUE(ui_key_dispatch_timer_create());
    ui_test_run_ms(300);
    EXPECT_EQ(ui_key_dispatch_handled.load(), handled);
    EXPECT_EQ(UI_REG->image_zoom, 10);
    ui_key_dispatch_close();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StartupFailure,
    ::testing::Values(
        StartupFailureCase{"FormattingCompletionTimer", FORMATTING_TIMER, nullptr, false,
                           "formatting completion timer creation failed\n"},
        StartupFailureCase{"UpgradeStatusTimer", UPGRADE_TIMER, nullptr, false, "system upgrade UI timer creation failed\n"},
        StartupFailureCase{"RangefinderTimer", RANGEFINDER_TIMER, nullptr, false, "LRF refresh timer creation failed\n"},
        StartupFailureCase{"KeyDispatchTimer", DISPATCH_TIMER, nullptr, false, "ui key dispatch timer creation failed\n"},
        StartupFailureCase{"LiveViewRefreshTimer", REFRESH_TIMER, nullptr, false,
                           "start-menu refresh timer creation failed\n"},
        StartupFailureCase{"KeyRegistration", {}, "app_initUIKeys", false, "app_initUIKeys failed\n"},
        StartupFailureCase{"CompassMonitor", RECOIL_REQUEST_TIMER, nullptr, false,
                           "recoil request timer create failed\ncompass monitor initialization failed\n"},
        StartupFailureCase{"PhoneRegistration", {}, "app_phone_control_callback_register", false,
                           "phone callback initialization failed\n"},
        StartupFailureCase{"PhoneRequestTimer", PHONE_TIMER, nullptr, false, "phone callback initialization failed\n"},
        StartupFailureCase{"PhoneActivation", {}, nullptr, true, "phone callback initialization failed\n"},
        StartupFailureCase{"ReadySignal", {}, "app_ui_ready_sem_post", false, "UI ready notification failed\n"}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

}  // namespace
