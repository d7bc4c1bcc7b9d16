// Sleep and wake: what a sleep entry turns off and in which order, how a failed step is undone
// (never switching on a radio the user switched off since an earlier entry), an undo that stays
// pending with the gates held, a wake that fails at each step, and the keys pressed while the
// sight was busy going to sleep.
#include "power_fixture.h"

#include "core/key_dispatch.h"
#include "core/ui_keys.h"
#include "liveview/recording.h"
#include "settings_menus/system_menu_values.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The device calls that switch what sleep touches, in the order they were made.
std::vector<std::string> power_calls()
{
    std::vector<std::string> calls;
    for (const std::string &entry : standin_trace()) {
        for (const char *prefix : {"app_wifi_switch_state_set", "app_av_out_state_set", "app_set_oled_display_onoff_049",
                                   "app_module_comm(cmd=18 "}) {
            if (entry.rfind(prefix, 0) == 0) calls.push_back(entry.substr(0, entry.find(" = ")));
        }
    }
    return calls;
}

// The action of at_virtual_ms not run yet, and how many other threads sleep on the clock.
std::atomic<bool> g_action_pending{false};
int g_other_sleepers = 0;

// The clock's settle hook while an action waits: time moves only while the action's thread sleeps,
// and once it has woken, not before the action has run, however late a loaded machine runs it. A
// thread that does neither within the wait fails the test.
void settle_pending_action()
{
    if (!ui_test_wait_real([] { return !g_action_pending.load() || ui_clock_sleeping_threads() > g_other_sleepers; }))
        ADD_FAILURE() << "the action's thread neither slept on the clock nor ran its action";
}

// Runs `action` on a thread of its own once `delay_ms` of virtual time have passed, while the
// test's thread is busy in the code under test (which moves the clock with its waits).
template <typename Action>
std::thread at_virtual_ms(uint64_t delay_ms, Action action)
{
    g_other_sleepers = ui_clock_sleeping_threads();
    g_action_pending = true;
    std::thread thread([delay_ms, action] {
        ui_clock_sleep_us(delay_ms * 1000);
        action();
        g_action_pending = false;
    });
    while (ui_clock_sleeping_threads() == g_other_sleepers) std::this_thread::yield();
    ui_clock_set_settle_hook(&settle_pending_action);
    return thread;
}

std::string module_call(int on) { return "app_module_comm(cmd=18 value=" + std::to_string(on); }

class SleepWake : public PowerTest {
protected:
    void SetUp() override
    {
        PowerTest::SetUp();
        UI_REG->wifi_on = 1;
        UI_REG->av_out = 1;
    }
    void TearDown() override
    {
        ui_clock_set_settle_hook(nullptr);
        PowerTest::TearDown();
    }

    static void sleep_key()
    {
        testing::internal::CaptureStdout();
        device_sleep();
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(SleepWake, SleepTurnsOffRadioOutputAndDisplayThenWakeRestoresThemWithTheirWaits)
{
    UI_REG->av_out = 0;
    const uint64_t start_us = ui_clock_now_us();
    sleep_key();
    EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_ASLEEP);
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u) << "asleep, no recoil video may start";
    EXPECT_GE(ui_clock_now_us() - start_us, 100'000u) << "the radio settles after it is switched off";
    const std::vector<std::string> entry = power_calls();
    ASSERT_EQ(entry.size(), 3u);
    EXPECT_EQ(entry[0], "app_wifi_switch_state_set(0)");
    EXPECT_EQ(entry[1], "app_set_oled_display_onoff_049(0)");
    EXPECT_EQ(entry[2].substr(0, module_call(1).size()), module_call(1)) << "command 18 takes 1 to sleep";

    standin_trace_clear();
    const uint64_t wake_us = ui_clock_now_us();
    sleep_key();
    EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_AWAKE);
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_GE(ui_clock_now_us() - wake_us, 800'000u);
    const std::vector<std::string> wake = power_calls();
    ASSERT_EQ(wake.size(), 3u);
    EXPECT_EQ(wake[0].substr(0, module_call(0).size()), module_call(0));
    EXPECT_EQ(wake[1], "app_set_oled_display_onoff_049(1)");
    EXPECT_EQ(wake[2], "app_wifi_switch_state_set(1)");
}

TEST_F(SleepWake, SleepStopsARunningRecordingFirst)
{
    set_free_kb(64'000'000);
    testing::internal::CaptureStdout();
    ASSERT_EQ(ui_record_start(), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(standin_get_capture().recording);
    sleep_key();
    EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_ASLEEP);
    EXPECT_FALSE(standin_get_capture().recording);
    EXPECT_EQ(ui_recording_state_check(), 0);
}

// Each of the entry's own steps failing in turn: what it had turned off comes back on, the gates
// are free again and the sight stays awake.
TEST_F(SleepWake, AFailedEntryStepUndoesWhatWasTurnedOffAndFreesTheGates)
{
    struct Case {
        const char *failing;
        std::vector<std::string> restored;
    };
    const Case cases[] = {
        {"app_wifi_switch_state_set", {}},
        {"app_av_out_state_set", {"app_wifi_switch_state_set(1)"}},
        {"app_set_oled_display_onoff_049", {"app_av_out_state_set(1)", "app_wifi_switch_state_set(1)"}},
        {"app_module_comm:18",
         {"app_set_oled_display_onoff_049(1)", "app_av_out_state_set(1)", "app_wifi_switch_state_set(1)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        standin_trace_clear();
        standin_script_result(c.failing, 1, 1);
        testing::internal::CaptureStdout();
        const std::string err = stderr_of(device_sleep);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_AWAKE);
        EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
        EXPECT_FALSE(device_sleep_entry_restore_pending());
        EXPECT_EQ(err, "");
        std::vector<std::string> calls = power_calls();
        std::vector<std::string> turned_on;
        for (const std::string &call : calls)
            if (call.back() == ')' && call[call.size() - 2] == '1' && call.rfind("app_module_comm", 0) != 0)
                turned_on.push_back(call);
        EXPECT_EQ(turned_on, c.restored);
    }
}

// The undo of an entry switches the radio on only when that entry switched it off: not after the
// user switched it off since an earlier entry, whether that one slept (and a wake followed) or was
// undone itself.
TEST_F(SleepWake, ARadioTheUserSwitchedOffStaysOffWhenALaterEntryIsUndone)
{
    struct History {
        const char *name;
        bool earlier_entry_fails;  // at the video output, after the radio went off
    };
    for (const History h : {History{"after a sleep and a wake", false}, History{"after an undone entry", true}}) {
        SCOPED_TRACE(h.name);
        UI_REG->wifi_on = 1;
        standin_trace_clear();
        if (h.earlier_entry_fails) standin_script_result("app_av_out_state_set", 1, 1);
        sleep_key();
        if (!h.earlier_entry_fails) sleep_key();
        ASSERT_EQ(device_sleep_state_get(), DEVICE_SLEEP_AWAKE);
        const std::vector<std::string> earlier = power_calls();
        ASSERT_TRUE(!earlier.empty() && earlier.back() == "app_wifi_switch_state_set(1)") << "the radio is on again";

        testing::internal::CaptureStdout();
        switch_wifi_state();  // the user, in the system menu
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(UI_REG->wifi_on, 0);
        standin_trace_clear();
        standin_script_result("app_av_out_state_set", 1, 1);
        sleep_key();
        EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_AWAKE);
        EXPECT_FALSE(device_sleep_entry_restore_pending());
        EXPECT_EQ(power_calls(), std::vector<std::string>{"app_av_out_state_set(0)"}) << "the radio stays off";
        device_sleep_reset();
    }
}

TEST_F(SleepWake, AnUndoThatFailsStaysPendingWithTheGatesHeldUntilTheNextHomeKeyFinishesIt)
{
    UI_REG->av_out = 0;
    standin_script_result("app_set_oled_display_onoff_049", 1, 1);  // the display will not go off
    // Wi-Fi goes off, and while the radio settles it is made to refuse coming back on.
    std::thread later = at_virtual_ms(50, [] { standin_script_result("app_wifi_switch_state_set", 1, 1); });
    std::string err = stderr_of(sleep_key);
    later.join();
    EXPECT_EQ(err, "sleep entry rollback remains pending with gates held\n");
    EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_AWAKE) << "the sight is not asleep";
    EXPECT_TRUE(device_sleep_entry_restore_pending());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u) << "the gates stay held while the radio is off";

    standin_script_result("app_wifi_switch_state_set", 1, 1);
    standin_trace_clear();
    err = stderr_of(sleep_key);
    EXPECT_EQ(err, "sleep entry rollback is still pending\n");
    EXPECT_EQ(power_calls(), std::vector<std::string>{"app_wifi_switch_state_set(1)"}) << "only the restore is tried";
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);

    // The restore works at last: the entry goes on and the sight sleeps, holding one count.
    err = stderr_of(sleep_key);
    EXPECT_EQ(err, "");
    EXPECT_FALSE(device_sleep_entry_restore_pending());
    EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_ASLEEP);
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
}

// A wake failing at each step: the sight stays asleep with the gates held, the display is dark
// whatever step failed, and the next home key runs the whole wake again.
TEST_F(SleepWake, AFailedWakeStaysAsleepWithTheDisplayOffAndTheNextHomeKeyRetriesItAll)
{
    struct Case {
        const char *failing;
        const char *message;
    };
    const Case cases[] = {
        {"app_module_comm:18", "module wakeup failed\n"},
        {"app_lrf_module_power_set", "LRF wakeup preparation failed; keeping sleep gates for retry\n"},
        {"app_set_oled_display_onoff_049", "OLED wakeup failed\n"},
        {"app_av_out_state_set", "AV wakeup failed\n"},
        {"app_wifi_switch_state_set", "Wi-Fi wakeup failed\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        sleep_key();
        ASSERT_EQ(device_sleep_state_get(), DEVICE_SLEEP_ASLEEP);
        standin_trace_clear();
        standin_script_result(c.failing, 1, 1);
        const std::string err = stderr_of(sleep_key);
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_ASLEEP);
        EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
        std::string lit;  // the display's last accepted switch
        for (const std::string &entry : standin_trace())
            if (entry.rfind("app_set_oled_display_onoff_049", 0) == 0 && entry.ends_with(" = 0")) lit = entry;
        EXPECT_TRUE(lit.empty() || lit == "app_set_oled_display_onoff_049(0) = 0") << lit;
        if (std::string(c.failing) == "app_wifi_switch_state_set") {
            std::string last_output;
            for (const std::string &call : power_calls())
                if (call.rfind("app_av_out_state_set", 0) == 0) last_output = call;
            EXPECT_EQ(last_output, "app_av_out_state_set(0)") << "nor does the video output show the picture";
        }

        standin_trace_clear();
        sleep_key();
        EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_AWAKE);
        EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
        const std::vector<std::string> retried = power_calls();
        ASSERT_FALSE(retried.empty());
        EXPECT_EQ(retried.front().substr(0, module_call(0).size()), module_call(0)) << "the wake starts over";
    }
}

// HOME pressed again while the sight is still going to sleep must not wake it the moment the
// entry ends; keys pressed after the entry act as usual.
TEST_F(SleepWake, KeysPressedDuringTheTransitionAreDroppedWhenItEnds)
{
    ASSERT_TRUE(ui_key_dispatch_timer_create());
    ui_key_dispatch_open();
    menu_item = &start_menu;  // whose home key sleeps and wakes
    std::thread impatient = at_virtual_ms(50, [] {
        menu_deal_with_key(UI_KEY_HOME);
        menu_deal_with_key(UI_KEY_NEXT);
    });
    menu_deal_with_key(UI_KEY_HOME);
    testing::internal::CaptureStdout();
    ui_test_run_ms(10);
    ui_clock_advance_ms(100);  // lets the presser go even when the entry did not wait
    impatient.join();
    ui_test_run_ms(20);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_ASLEEP) << "the second home key was dropped";

    menu_deal_with_key(UI_KEY_HOME);
    testing::internal::CaptureStdout();
    ui_test_run_ms(10);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(device_sleep_state_get(), DEVICE_SLEEP_AWAKE) << "a home key after the entry wakes";
    ui_key_dispatch_close();
}

}  // namespace
