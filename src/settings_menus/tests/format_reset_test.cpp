// The format and factory-reset queries: choosing, the format's claim and refusals, its worker on
// the virtual clock with the completion and the time-out, and the factory reset's gates and
// defaults.
#include "system_menu_fixture.h"

#include "core/app_main.h"
#include "core/lang.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/device_lib.h"
#include "device/ui_prop.h"
#include "liveview/compass_monitor.h"
#include "liveview/live_view_settings.h"
#include "liveview/recording.h"
#include "liveview/start_menu.h"
#include "rangefinder/lrf_lifecycle_internal.h"
#include "settings_menus/format_reset.h"
#include "settings_menus/general_menu.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Exercises the general menu's format and factory-reset queries on the virtual clock. SetUp links
// the standin's blocking calls to that clock and creates the format's completion timer; a format
// is refused without that timer. A format started from the query runs on a worker that sleeps
// inside its device call. run_until_formatted moves time forward in 50 ms steps until the
// completion timer has cleared `formatting`, and it also runs in TearDown, so no worker outlives a
// test. The format and reset tests check what each holds and gives back: the recoil recording
// gate, the LRF admission hold, the recording, the stored settings and the menu node. FORMAT_ROW
// and RESET_ROW count the NEXT presses from the general menu's first row in open_query.
constexpr int FORMAT_ROW = 4;
constexpr int RESET_ROW = 5;

class FormatResetTest : public SystemMenuTest {
protected:
    void SetUp() override
    {
        SystemMenuTest::SetUp();
        standin_reset();
        standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);
        // Asserted because any format started without the timer is refused, which would fail every
        // format test with a misleading message.
        ASSERT_TRUE(formatting_completion_timer_init());
    }
    void TearDown() override
    {
        // Done before the timer is removed, because the completion that clears `formatting` and
        // gives back the gates is run by that timer.
        run_until_formatted();
        formatting_completion_timer_deinit();
        // A factory reset changes the language, so it is set back to 1 for the tests that follow.
        ui_lang_type_set(1);
        SystemMenuTest::TearDown();
    }

    // Opens the general menu and the query of `row` (Yes chosen).
    static void open_query(int row)
    {
        open_at(17);
        // Lets the system menu's timers run before the first key press.
        run_ms(300);
        press(UI_KEY_ENTER);
        for (int i = 0; i < row; ++i) press(UI_KEY_NEXT);
        press(UI_KEY_ENTER);
    }

    // The worker waits on the virtual clock: once it sleeps, time is moved on in timer ticks
    // until the completion has run (or `max_ms` has passed).
    static void run_until_formatted(uint32_t max_ms = 5'000)
    {
        wait_for_worker_sleep();
        // At most 100 steps of 50 ms. The loop stops as soon as the completion has set
        // `formatting` back to 0.
        for (uint32_t ms = 0; ms < max_ms && formatting.load() != 0; ms += 50) {
            run_ms(50);
            // A real-time pause so a worker woken by the step can leave its device call before the
            // next timer pass checks its result.
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // lets a woken worker finish
        }
    }

    static void wait_for_worker_sleep()
    {
        // About 2 s of real time at most. It also returns at once when no format is running, so
        // callers may use it unconditionally.
        for (int i = 0; i < 2'000 && formatting.load() != 0 && ui_clock_sleeping_threads() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    static bool traced(const std::string &prefix) { return standin_trace_contains(prefix); }
};

size_t trace_index(const std::string &prefix)
{
    const auto trace = standin_trace();
    // `rfind(prefix, 0) == 0` tests that the entry starts with `prefix`. With no match the result
    // is the trace's size, which is why the caller checks with traced first.
    const auto it = std::find_if(trace.begin(), trace.end(), [&](const std::string &e) { return e.rfind(prefix, 0) == 0; });
    return size_t(it - trace.begin());
}

}  // namespace

TEST_F(FormatResetTest, NoOnEitherQueryHidesItAndChangesNothing)
{
    for (const int row : {FORMAT_ROW, RESET_ROW}) {
        SCOPED_TRACE(row == FORMAT_ROW ? "format" : "reset");
        // Set to 0 so a query's Yes, which resets OSD to 1, would show up if No acted like it.
        UI_PROP_STR.osd = 0;
        open_query(row);
        EXPECT_TRUE(shown(guider_ui.restore_query_cont));
        EXPECT_TRUE(shown(guider_ui.general_menu_popup_mask_cont));
        EXPECT_FALSE(lv_obj_has_state(guider_ui.restore_yes_no_btn, LV_STATE_PRESSED));  // Yes
        press(UI_KEY_BACK);  // nothing in a query
        press(UI_KEY_NEXT);
        // The PRESSED state on the single yes/no button marks No; without it, Yes is chosen.
        EXPECT_TRUE(lv_obj_has_state(guider_ui.restore_yes_no_btn, LV_STATE_PRESSED));  // No
        standin_trace_clear();
        press(UI_KEY_ENTER);
        // No returns to the row the query was opened from: restore_menu for the format and
        // reset_menu for the factory reset.
        EXPECT_EQ(menu_item, row == FORMAT_ROW ? &restore_menu : &reset_menu);
        EXPECT_FALSE(shown(guider_ui.restore_query_cont));
        EXPECT_FALSE(shown(guider_ui.general_menu_popup_mask_cont));
        EXPECT_EQ(formatting.load(), 0);
        EXPECT_EQ(int(UI_PROP_STR.osd), 0);
        EXPECT_FALSE(traced("app_format_sd_card"));
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

TEST_F(FormatResetTest, AFormatStopsARecordingHoldsTheGatesWhileItRunsAndGivesThemBack)
{
    // The sizes given here matter only in that used_kb must be 0 after the format.
    standin_set_sd_card({31'000'000, 9'000'000, 22'000'000});
    ASSERT_EQ(ui_record_start(), 0);
    open_query(FORMAT_ROW);
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &restore_menu);
    EXPECT_FALSE(standin_get_capture().recording);
    EXPECT_EQ(formatting.load(), 1);
    // While the format runs it holds one recoil recording gate and one LRF admission hold; both
    // must drop to 0 when it ends.
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
    EXPECT_EQ(lrf_admission_block_count_get(), 1u);
    EXPECT_TRUE(shown(guider_ui.format_progress_cont));
    EXPECT_STREQ(lv_label_get_text(guider_ui.format_progress_label), "Formatting...");
    render_snapshot("format-running");

    run_until_formatted();
    EXPECT_EQ(formatting.load(), 0);
    // The completion puts the worker result back to IDLE after handling it, so the next format
    // starts clean.
    EXPECT_EQ(formatting_worker_result.load(), FORMATTING_RESULT_IDLE);
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);
    EXPECT_FALSE(shown(guider_ui.format_progress_cont));
    EXPECT_FALSE(shown(guider_ui.restore_query_cont));
    EXPECT_EQ(standin_get_sd_card().used_kb, 0);
}

TEST_F(FormatResetTest, AFailedFormatEndsLikeASuccessfulOneAndSaysSoOnStandardError)
{
    // The format call is scripted to return 1; the format still ends, gates and progress screen
    // included, and only the stderr line tells it apart.
    standin_script_result("app_format_sd_card", 1, 1);
    open_query(FORMAT_ROW);
    testing::internal::CaptureStderr();
    press(UI_KEY_ENTER);
    run_until_formatted();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("formatting SDK operation failed\n"), std::string::npos) << err;
    EXPECT_EQ(formatting.load(), 0);
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_FALSE(shown(guider_ui.format_progress_cont));
}

// A worker still running after 120 s keeps the keys dropped and the gates held; when it returns at
// last the format completes as usual.
TEST_F(FormatResetTest, AFormatPastItsTimeOutKeepsEverythingHeldUntilTheWorkerReturns)
{
    // 125 s is longer than the 120 s time-out, so the worker is still inside its call when the
    // time-out passes.
    standin_set_blocking_ms(125'000);
    open_query(FORMAT_ROW);
    press(UI_KEY_ENTER);
    wait_for_worker_sleep();
    testing::internal::CaptureStderr();
    // At 119.9 s the worker is RUNNING, and at 120.1 s it is TIMED_OUT: the time-out itself frees
    // nothing.
    run_ms(119'900);
    EXPECT_EQ(formatting_worker_result.load(), FORMATTING_RESULT_RUNNING);
    run_ms(200);
    EXPECT_EQ(formatting_worker_result.load(), FORMATTING_RESULT_TIMED_OUT);
    run_ms(2'000);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "formatting worker timed out; operation gates remain closed\n";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    // The first and last positions of the line match, so the message is printed once even though
    // the completion timer keeps firing for 2 s after the time-out.
    EXPECT_EQ(err.find(line), err.rfind(line));  // said once
    EXPECT_EQ(formatting.load(), 1);
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
    EXPECT_EQ(lrf_admission_block_count_get(), 1u);
    EXPECT_TRUE(shown(guider_ui.format_progress_cont));

    // About 2.9 s of the 125 s call remain, which fits well within the 10 s allowed here.
    run_until_formatted(10'000);
    EXPECT_EQ(formatting.load(), 0);
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);
    EXPECT_FALSE(shown(guider_ui.format_progress_cont));
}

// However the process ends during a format (the user interface's own end, or an exit() begun on
// another thread, as a library ending the process does), it ends with its own status and never
// aborts: a format that finishes within the end's wait is joined, one that would outlast it by far
// is let go, so the end never waits for it.
TEST_F(FormatResetTest, TheEndOfTheProcessDuringAFormatWaitsABoundedTimeAndEndsWithItsStatus)
{
    const struct {
        const char *name;
        uint32_t format_ms;
        bool exit_elsewhere;
        int status;
        const char *said;
    } cases[] = {
        {"the format finishes within the wait", 300, false, 0, "formatting worker joined: the card was formatted"},
        {"the format would take an hour", 3'600'000, false, 0, "formatting worker let go to finish on its own"},
        {"an exit on another thread during an hour's format", 3'600'000, true, 3,
         "formatting worker let go to finish on its own"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open_query(FORMAT_ROW);
        // The child runs the real clock, so the format's blocking time passes in wall time and the
        // end's bounded wait can be tested. A 300 ms format ends inside that wait and is joined.
        // An hour's format is let go, and the process still ends with the status it was given: 0
        // from ui_app_end, or 3 from the exit() on the other thread while ui_app_loop is running.
        // Exit codes 90 and 91 mark a setup failure in the child, so it cannot pass as one of the
        // expected statuses.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);  // the death test reads standard error
                standin_set_clock(nullptr, nullptr);
                ui_clock_use_real();
                standin_set_blocking_ms(c.format_ms);
                if (c.exit_elsewhere) {
                    standin_set_idle(true);  // the device thread never returns by itself
                    if (!ui_device_thread_start()) _exit(90);
                    std::thread([] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        exit(3);
                    }).detach();
                }
                press(UI_KEY_ENTER);
                if (formatting.load() != 1) _exit(91);
                if (c.exit_elsewhere) ui_app_loop();
                ui_app_end();
            },
            ::testing::ExitedWithCode(c.status), std::string("SD-card format still running.*") + c.said);
        // The death test ran in a child process, so in this process the query is still open on
        // Yes; NEXT, ENTER and BACK close it without starting a format.
        press(UI_KEY_NEXT);  // here the query is still open: No, and out
        press(UI_KEY_ENTER);
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

// A refused format gives back what it took, and its query goes with its mask: the cursor is on the
// format row and the arrows move the list, not a query left showing.
TEST_F(FormatResetTest, ARefusedFormatHidesItsQueryAndHoldsNothing)
{
    struct refusal_case {
        const char *name;
        void (*arrange)();
        void (*undo)();
        const char *message;
        int formatting_after;
    };
    // Each case sets up one reason to refuse the format and, in `undo`, removes it again before
    // the next case; `formatting_after` is 0 in every case.
    const refusal_case cases[] = {
        {"no completion timer", [] { formatting_completion_timer_deinit(); },
         [] { ASSERT_TRUE(formatting_completion_timer_init()); },
         "formatting unavailable without its UI completion timer\n", 0},
        {"rangefinder cannot be held", [] { lrf_admission_block_count_force(UINT32_MAX); },
         [] { lrf_admission_block_count_force(0); }, "formatting deferred because LRF did not stop\n", 0},
        {"recording will not stop",
         [] {
             ASSERT_EQ(ui_record_start(), 0);
             standin_script_result("app_recording_stop", -1, 1);
         },
         [] {
             standin_script_result("app_recording_stop", 0, 0);
             ui_record_stop();
         },
         "recording remained active before formatting\n", 0},
        {"recoil video will not stop",
         [] {
             ASSERT_EQ(app_recoil_recording_start(), 0);
             standin_script_result("app_recoil_recording_stop", -1, 1);
         },
         [] {
             standin_script_result("app_recoil_recording_stop", 0, 0);
             ui_recoil_record_stop();
         },
         "recoil recording remained active before formatting\n", 0},
    };
    for (const refusal_case &c : cases) {
        SCOPED_TRACE(c.name);
        open_query(FORMAT_ROW);
        c.arrange();
        // Read after `arrange`, so a gate or hold taken by the arranged recording counts as
        // already held, and only what the format itself takes is compared.
        const unsigned gates_before = ui_recoil_recording_gate_count();
        const uint32_t holds_before = lrf_admission_block_count_get();
        testing::internal::CaptureStderr();
        press(UI_KEY_ENTER);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(formatting.load(), c.formatting_after);
        EXPECT_EQ(ui_recoil_recording_gate_count(), gates_before);
        EXPECT_EQ(lrf_admission_block_count_get(), holds_before);
        EXPECT_EQ(menu_item, &restore_menu);
        EXPECT_FALSE(shown(guider_ui.restore_query_cont));
        EXPECT_FALSE(shown(guider_ui.general_menu_popup_mask_cont));
        EXPECT_FALSE(shown(guider_ui.format_progress_cont));
        // PREV reaching device_information_menu proves the key moved the list and that no query is
        // still capturing the keys.
        press(UI_KEY_PREV);
        EXPECT_EQ(menu_item, &device_information_menu);
        c.undo();
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

TEST_F(FormatResetTest, AFactoryResetTurnsWifiOffWritesTheDefaultsAndLandsOnTheLiveView)
{
    // Each value is set away from its default so the reset must write all of them back.
    UI_PROP_STR.wifi_on = 1;
    UI_PROP_STR.osd = 0;
    UI_PROP_STR.local_language = 4;
    UI_PROP_STR.module_time_unit = 1;
    UI_PROP_STR.module_compass = 1;
    ASSERT_EQ(ui_record_start(), 0);
    open_query(RESET_ROW);
    standin_trace_clear();
    press(UI_KEY_ENTER);
    run_ms(300);

    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_EQ(menu_level, 0);
    EXPECT_FALSE(shown(guider_ui.general_menu_cont));
    EXPECT_FALSE(shown(guider_ui.restore_query_cont));
    EXPECT_FALSE(shown(guider_ui.system_menu_cont));
    EXPECT_FALSE(standin_get_capture().recording);
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);

    EXPECT_EQ(int(UI_PROP_STR.wifi_on), 0);
    EXPECT_EQ(int(UI_PROP_STR.osd), 1);
    EXPECT_EQ(int(UI_PROP_STR.local_language), 1);
    EXPECT_EQ(int(UI_PROP_STR.module_time_unit), 0);
    EXPECT_EQ(int(UI_PROP_STR.module_compass), 0);
    EXPECT_EQ(standin_conf_value("ui_prop.osd"), 1);
    EXPECT_EQ(standin_conf_value("local_language"), 1);
    ASSERT_TRUE(traced("app_wifi_switch_state_set(0)"));
    // Wi-Fi is switched off before the first setting is written to the store.
    EXPECT_LT(trace_index("app_wifi_switch_state_set(0)"), trace_index("app_conf_set_int"));
}

TEST_F(FormatResetTest, ARefusedFactoryResetLeavesTheQueryOpenOnYesAndTheSettingsAlone)
{
    UI_PROP_STR.osd = 0;
    ASSERT_EQ(app_recoil_recording_start(), 0);
    // The recoil stop is scripted to fail, so the reset refuses and keeps its query open.
    standin_script_result("app_recoil_recording_stop", 1, 1);
    open_query(RESET_ROW);
    testing::internal::CaptureStderr();
    press(UI_KEY_ENTER);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("recoil recording remained active before factory reset\n"), std::string::npos) << err;
    // The cursor stays on reset_yes, so a second ENTER retries with nothing reopened.
    EXPECT_EQ(menu_item, &reset_yes);
    EXPECT_TRUE(shown(guider_ui.restore_query_cont));
    EXPECT_EQ(int(UI_PROP_STR.osd), 0);
    // The gate count stays 0, so the refused reset gave back any gate it had taken.
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);

    press(UI_KEY_ENTER);  // the retry goes through
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_EQ(int(UI_PROP_STR.osd), 1);
}

TEST_F(FormatResetTest, AFactoryResetWhileTheRangefinderCannotBeHeldSaysSoAndCanBeRetried)
{
    UI_PROP_STR.osd = 0;
    // With the count forced to UINT32_MAX, the reset is refused and leaves the settings unchanged.
    lrf_admission_block_count_force(UINT32_MAX);
    open_query(RESET_ROW);
    testing::internal::CaptureStdout();
    press(UI_KEY_ENTER);
    const std::string out = testing::internal::GetCapturedStdout();
    // This refusal is printed on standard output, unlike the format's refusals, which go to
    // standard error.
    EXPECT_NE(out.find("factory reset deferred while an LRF worker is stopping"), std::string::npos);
    EXPECT_EQ(menu_item, &reset_yes);
    EXPECT_TRUE(shown(guider_ui.restore_query_cont));
    EXPECT_EQ(int(UI_PROP_STR.osd), 0);
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);

    lrf_admission_block_count_force(0);
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_EQ(int(UI_PROP_STR.osd), 1);
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);
}
