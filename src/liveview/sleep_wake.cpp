// Sleep and wake of the device: the home key on the live view turns the radio, the video output
// and the display off and puts the camera module to sleep as one exclusive operation, and the next
// home key brings everything back.
#include "sleep_wake.h"

#include "exclusive_op.h"
#include "core/key_dispatch.h"
#include "core/ui_clock.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "device/ui_prop.h"
#include "rangefinder/lrf.h"

#include <atomic>
#include <cstdio>

namespace {

constexpr uint64_t WIFI_OFF_SETTLE_US = 100 * 1000;
constexpr uint64_t WIFI_ON_SETTLE_US = 800 * 1000;

struct SleepState {
    std::atomic<int> device_sleep_thread_running{DEVICE_SLEEP_AWAKE};
    // What the entry turned off, so that the undo of a failed entry restores exactly that.
    bool device_sleep_oled_disabled = false;
    exclusive_outputs_off outputs{{WIFI_OFF_SETTLE_US, nullptr, nullptr}};
};

SleepState g_sleep;

bool oled_off()
{
    if (oled_display_state_set(0) != 0) return false;
    g_sleep.device_sleep_oled_disabled = true;
    return true;
}

bool oled_restore()
{
    if (!g_sleep.device_sleep_oled_disabled) return true;
    if (oled_display_state_set(1) != 0) return false;
    g_sleep.device_sleep_oled_disabled = false;
    return true;
}

bool lrf_reset()
{
    lrf_module_sleep_reset();
    return true;
}

// Module command 18 takes 1 to sleep and 0 to wake.
bool module_to_sleep() { return module_sleep_set(1) == 0; }

// Undone in reverse: the display first, then the video output, then the radio.
constexpr exclusive_change SLEEP_CHANGES[] = {
    {"Wi-Fi off", [] { return g_sleep.outputs.wifi_off(); }, [] { return g_sleep.outputs.wifi_restore(); }},
    {"AV output off", [] { return g_sleep.outputs.av_off(); }, [] { return g_sleep.outputs.av_restore(); }},
    {"OLED off", oled_off, oled_restore},
    {"rangefinder sleep reset", lrf_reset, nullptr},
    {"module sleep", module_to_sleep, nullptr},
};

exclusive_messages sleep_messages()
{
    exclusive_messages messages{
        "sleep deferred because the LRF worker is still stopping\n",
        "sleep deferred because the recoil recording gate is saturated\n",
        "recoil recording remained active while entering sleep\n",
        "recording remained active while entering sleep\n",
        "sleep entry rollback remains pending with gates held\n",
        "sleep entry rollback is still pending\n",
    };
    messages.recording_unverified = "recording state could not be verified while entering sleep\n";
    messages.recoil_stopped_note = "stop recoil video...\n";
    return messages;
}

const exclusive_operation_spec SLEEP_SPEC = {
    sleep_messages(),
    exclusive_release_order::gate_then_hold,
    exclusive_release_order::gate_then_hold,
    SLEEP_CHANGES,
};

exclusive_operation &sleep_operation()
{
    static exclusive_operation operation(SLEEP_SPEC);
    return operation;
}

// Ends a transition in `state`. The keys pressed while the user-interface thread was blocked in
// it are dropped: a second home key must not wake the sight the moment it fell asleep.
void transition_end(int state, uint32_t key_mark)
{
    g_sleep.device_sleep_thread_running.store(state, std::memory_order_release);
    ui_key_drop_since(key_mark);
}

void sleep_enter(uint32_t key_mark)
{
    puts("device sleep!!");
    exclusive_operation &operation = sleep_operation();
    if (!operation.enter()) {
        transition_end(DEVICE_SLEEP_AWAKE, key_mark);
        return;
    }
    // Asleep: wake turns on what the settings say, so the entry's own marks are done with. The
    // gates stay held until the wake.
    g_sleep.device_sleep_oled_disabled = false;
    g_sleep.outputs.forget();
    for (size_t i = 0; i < std::size(SLEEP_CHANGES); ++i) operation.set_change_made(i, false);
    transition_end(DEVICE_SLEEP_ASLEEP, key_mark);
    printf("device_sleep_thread_running is %d \n.", DEVICE_SLEEP_ASLEEP);
}

// A wake that fails once the display is lit turns it off again: the sight stays asleep, and a
// lit picture on which every key but home is dropped would look like a hung sight.
void wake_failed_after_display(const char *message, bool av_turned_on)
{
    fputs(message, stderr);
    if (av_turned_on && av_out_state_set(0) != 0) fputs("AV output could not be turned off again after a failed wakeup\n", stderr);
    if (oled_display_state_set(0) != 0) fputs("OLED could not be turned off again after a failed wakeup\n", stderr);
}

bool wake_steps()
{
    if (module_sleep_set(0) != 0) {
        fputs("module wakeup failed\n", stderr);
        return false;
    }
    if (!lrf_module_prepare_after_wakeup_tracked()) {
        fputs("LRF wakeup preparation failed; keeping sleep gates for retry\n", stderr);
        return false;
    }
    if (oled_display_state_set(1) != 0) {
        fputs("OLED wakeup failed\n", stderr);
        return false;
    }
    const bool av_wanted = UI_REG->av_out != 0;
    if (av_wanted && av_out_state_set(1) != 0) {
        wake_failed_after_display("AV wakeup failed\n", false);
        return false;
    }
    if (UI_REG->wifi_on != 0) {
        if (wifi_switch_state_set(1) != 0) {
            wake_failed_after_display("Wi-Fi wakeup failed\n", av_wanted);
            return false;
        }
        ui_clock_sleep_us(WIFI_ON_SETTLE_US);
    }
    return true;
}

void wake(uint32_t key_mark)
{
    puts("device wake up!!");
    if (!wake_steps()) {
        transition_end(DEVICE_SLEEP_ASLEEP, key_mark);
        return;
    }
    sleep_operation().release();
    transition_end(DEVICE_SLEEP_AWAKE, key_mark);
}

}  // namespace

int device_sleep_state_get() { return g_sleep.device_sleep_thread_running.load(std::memory_order_acquire); }

void device_sleep()
{
    std::atomic<int> &state = g_sleep.device_sleep_thread_running;
    int expected = DEVICE_SLEEP_AWAKE;
    if (state.compare_exchange_strong(expected, DEVICE_SLEEP_TRANSITION, std::memory_order_acq_rel)) {
        sleep_enter(ui_key_intake_mark());
        return;
    }
    if (expected == DEVICE_SLEEP_ASLEEP &&
        state.compare_exchange_strong(expected, DEVICE_SLEEP_TRANSITION, std::memory_order_acq_rel)) {
        wake(ui_key_intake_mark());
        return;
    }
    if (expected == DEVICE_SLEEP_TRANSITION) puts("device_sleep_thread is already running.");
}

bool device_sleep_entry_restore_pending() { return sleep_operation().pending(); }

void device_sleep_reset()
{
    sleep_operation().release();
    for (size_t i = 0; i < std::size(SLEEP_CHANGES); ++i) sleep_operation().set_change_made(i, false);
    g_sleep.device_sleep_oled_disabled = false;
    g_sleep.outputs.forget();
    g_sleep.device_sleep_thread_running.store(DEVICE_SLEEP_AWAKE, std::memory_order_release);
}
