// Recoil-triggered video: the gate that exclusive operations hold, the monitor thread that turns a
// recoil reading into a request, and the user-interface timer that turns the request into a start.
#include "compass_monitor.h"

#include "charge_menu.h"
#include "live_view_widgets.h"
#include "recording.h"
#include "core/toolkit_locks.h"
#include "core/ui_clock.h"
#include "device/device_lib.h"
#include "device/device_wrappers.h"
#include "device/ui_prop.h"
#include "screen/gui_guider.h"

#include "lvgl.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <system_error>
#include <thread>

// Starts recoil-triggered video in two halves on different threads. A monitor thread polls the
// compass recoil value every 50 ms; while armed and with no gate holder, it raises start_pending.
// A user-interface timer with the same period re-checks permission, stores the result as the arm
// flag, and turns a pending request into judge_recoil_video_start, which checks again under the
// locks. Exclusive operations hold the counted gate, which disarms the monitor and drops any
// request at once. The flags in g_monitor are atomics shared by both threads, while the thread
// handle and timers are touched only on the user-interface thread. create_compass_monitor_thread
// must run before compass_monitor_runtime_shutdown has anything to stop.
std::mutex recoil_recording_mutex;

namespace {

// The recoil toast hides itself this long after a start.
constexpr uint32_t RECOIL_TIP_MS = 5000;
constexpr int TEXT_RECOIL_VIDEO_ENABLED = 64;
// acquire refuses at this count instead of letting it wrap to 0, which would read as "no holder".
constexpr unsigned GATE_CEILING = UINT_MAX;

struct Monitor {
    std::atomic<unsigned> gate_count{0};  // recoil_recording_gate_count
    std::atomic<bool> enabled{false};     // recoil_monitor_enabled
    // Set by the monitor thread, consumed and cleared by the request timer.
    std::atomic<bool> start_pending{false};
    std::atomic<bool> stop_requested{false};
    // Taken by the first create call, so a second call cannot start another thread.
    std::atomic<bool> claimed{false};
    // Tells shutdown whether a thread exists to join.
    std::atomic<bool> running{false};
    std::thread thread;                   // user-interface thread only
    lv_timer_t *request_timer = nullptr;  // user-interface thread only
    lv_timer_t *tip_timer = nullptr;      // compass_monitor_tip_id, user-interface thread only
};

Monitor g_monitor;

void compass_monitor_thread_func()
{
    // The sleep below returns early once stop_requested is set, so shutdown need not wait a full
    // period.
    while (!g_monitor.stop_requested.load(std::memory_order_acquire)) {
        if (g_monitor.enabled.load(std::memory_order_acquire) &&
            g_monitor.gate_count.load(std::memory_order_acquire) == 0) {
            float value = 0.0f;
            // Only a successful read counts, and only strictly below -4.0: -4.5 triggers, -4.0
            // does not. Several shots within one period still give a single request.
            if (compass_recoil_get(&value) == 0 && value < RECOIL_TRIGGER_VALUE)
                g_monitor.start_pending.store(true, std::memory_order_release);
        }
        ui_clock_sleep_us_unless(RECOIL_POLL_PERIOD_MS * 1000ull, g_monitor.stop_requested);
    }
}

// Charging screen not shown, recoil video configured exactly on, and no gate holder.
bool recoil_monitor_ui_enabled()
{
    // recoil_video must be exactly 1; any other non-zero value keeps the monitor disarmed.
    return charge_menu_state == 0 && UI_REG->recoil_video == 1 &&
           g_monitor.gate_count.load(std::memory_order_acquire) == 0;
}

void recoil_start_request_on_timer(lv_timer_t *)
{
    const bool permitted = recoil_monitor_ui_enabled();
    // Re-evaluated every 50 ms, so arming trails a change in permission by up to one tick.
    g_monitor.enabled.store(permitted, std::memory_order_release);
    if (!permitted) {
        // A request raised before permission ended is dropped, so it cannot start a video later.
        g_monitor.start_pending.store(false, std::memory_order_release);
        return;
    }
    // exchange reads and clears in one step, so a request raised between a separate read and clear
    // cannot be lost.
    if (g_monitor.start_pending.exchange(false, std::memory_order_acq_rel)) judge_recoil_video_start();
}

void delete_tip_timer()
{
    if (g_monitor.tip_timer == nullptr) return;
    puts("compass_monitor_tip_id delete!");
    lv_timer_del(g_monitor.tip_timer);
    g_monitor.tip_timer = nullptr;
}

void recoil_tip_on_timer(lv_timer_t *)
{
    // Deletes its own timer, so it fires only once.
    gui_recoil_video_tip_set_visible(false);
    delete_tip_timer();
}

}  // namespace

bool ui_recoil_recording_gate_acquire()
{
    unsigned count = g_monitor.gate_count.load(std::memory_order_acquire);
    // On failure compare_exchange_weak reloads count, and the ceiling check runs again on the
    // fresh value.
    do {
        if (count == GATE_CEILING) {
            fputs("recoil recording gate overflow\n", stderr);
            return false;
        }
    } while (!g_monitor.gate_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel));
    // Disarming only after the count rises ensures the timer's next permission check also sees the
    // holder.
    g_monitor.enabled.store(false, std::memory_order_release);
    g_monitor.start_pending.store(false, std::memory_order_release);
    return true;
}

void ui_recoil_recording_gate_release()
{
    unsigned count = g_monitor.gate_count.load(std::memory_order_acquire);
    do {
        if (count == 0) {
            fputs("recoil recording gate release without acquire\n", stderr);
            return;
        }
    } while (!g_monitor.gate_count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
}

unsigned ui_recoil_recording_gate_count() { return g_monitor.gate_count.load(std::memory_order_acquire); }

bool ui_recoil_recording_state_check()
{
    // Preset to "running": a library that leaves the byte alone must not let an operation proceed.
    uint8_t running = 1;
    // Only the byte decides; the call's return value is not consulted.
    app_recoil_recording_status_get(&running);
    return running != 0;
}

void gui_recoil_video_tip_set_visible(bool visible)
{
    live_view_toast_set_visible(guider_ui.recoil_video_start_cont, guider_ui.recoil_video_start_label,
                                TEXT_RECOIL_VIDEO_ENABLED, visible);
}

int judge_recoil_video_start()
{
    int total_kb = 0, used_kb = 0, free_kb = 0;
    sd_card_storage_volume_get(&total_kb, &used_kb, &free_kb);
    printf("total: %dmb\n", total_kb);
    printf("used: %dmb\n", used_kb);
    printf("empty: %dmb\n", free_kb);

    // The lock order is the interface mutex, then recoil_recording_mutex, matching the rule every
    // other holder keeps.
    ui_lock_guard ui_lock(mutex);
    std::lock_guard recoil_lock(recoil_recording_mutex);
    // An exclusive operation may have taken the gate since the request was raised.
    if (!recoil_monitor_ui_enabled()) return -1;
    // A recoil video already running, or an unanswered query, means no second start.
    if (ui_recoil_recording_state_check()) return -1;
    if (static_cast<unsigned>(free_kb) < VIDEO_MIN_FREE_KB) {
        recording_storage_toast_show();
        printf("sd card storage left: %d kb, not enough! record cancel!\n", free_kb);
        return -1;
    }
    printf("sd card storage left: %d kb, enough! start recording!\n", free_kb);
    // The device's own error is returned unchanged.
    if (const int started = recoil_video_start(); started != 0) return started;
    // The start must be confirmed by the status query; otherwise it returns -1 and shows no toast.
    if (!ui_recoil_recording_state_check()) return -1;
    gui_recoil_video_tip_set_visible(true);
    // An existing tip timer is kept, so a second start does not extend the first 5 s toast. If no
    // timer can be made, the toast is hidden at once because nothing else would hide it.
    if (g_monitor.tip_timer == nullptr) {
        puts("compass_monitor_tip_id create!");
        g_monitor.tip_timer = lv_timer_create(recoil_tip_on_timer, RECOIL_TIP_MS, nullptr);
        if (g_monitor.tip_timer == nullptr) {
            fputs("recoil tip timer create failed\n", stderr);
            gui_recoil_video_tip_set_visible(false);
        }
    }
    return 0;
}

int ui_recoil_record_stop()
{
    printf("*********%s.\n", "ui_recoil_record_stop");
    {
        std::lock_guard lock(recoil_recording_mutex);
        // Stops only when running, then always re-checks, so success means the device no longer
        // reports a recoil video.
        if (ui_recoil_recording_state_check()) {
            if (const int stopped = recoil_video_stop(); stopped != 0) {
                fprintf(stderr, "recoil video stop failed: %d\n", stopped);
                return stopped;
            }
        }
        if (ui_recoil_recording_state_check()) {
            fprintf(stderr, "recoil video stop failed: %d\n", -1);
            return -1;
        }
    }
    // Clearing these only delays a new start until the next timer tick; lasting suppression comes
    // from the gate.
    g_monitor.start_pending.store(false, std::memory_order_release);
    g_monitor.enabled.store(false, std::memory_order_release);
    delete_tip_timer();
    return 0;
}

bool create_compass_monitor_thread()
{
    // A second call returns whether the first call's thread is running.
    if (g_monitor.claimed.exchange(true, std::memory_order_acq_rel))
        return g_monitor.running.load(std::memory_order_acquire);
    g_monitor.stop_requested.store(false, std::memory_order_release);
    // A timer left from before is reused, and deleted on thread failure only if this call created
    // it.
    const bool created_timer = g_monitor.request_timer == nullptr;
    if (created_timer) {
        g_monitor.request_timer = lv_timer_create(recoil_start_request_on_timer, RECOIL_POLL_PERIOD_MS, nullptr);
        if (g_monitor.request_timer == nullptr) {
            fputs("recoil request timer create failed\n", stderr);
            g_monitor.claimed.store(false, std::memory_order_release);
            return false;
        }
    }
    try {
        g_monitor.thread = std::thread(compass_monitor_thread_func);
    } catch (const std::system_error &error) {
        fprintf(stderr, "compass_monitor_thread create failed: %d\n", error.code().value());
        if (created_timer) {
            lv_timer_del(g_monitor.request_timer);
            g_monitor.request_timer = nullptr;
        }
        g_monitor.claimed.store(false, std::memory_order_release);
        return false;
    }
    // Set only after the thread exists, so shutdown joins only a real thread.
    g_monitor.running.store(true, std::memory_order_release);
    puts("compass_monitor_thread create success");
    return true;
}

void compass_monitor_runtime_shutdown()
{
    // The flags are cleared before the stop request, so no start can be raised while the thread
    // winds down.
    g_monitor.enabled.store(false, std::memory_order_release);
    g_monitor.start_pending.store(false, std::memory_order_release);
    g_monitor.stop_requested.store(true, std::memory_order_release);
    // Wakes the monitor thread's interruptible sleep so the join does not wait up to 50 ms.
    ui_clock_wake_sleepers();
    // exchange ensures only one shutdown call joins the thread.
    if (g_monitor.running.exchange(false, std::memory_order_acq_rel) && g_monitor.thread.joinable()) {
        try {
            g_monitor.thread.join();
        } catch (const std::system_error &) {
            fputs("compass monitor thread join failed\n", stderr);
        }
    }
    if (g_monitor.request_timer != nullptr) {
        lv_timer_del(g_monitor.request_timer);
        g_monitor.request_timer = nullptr;
    }
    // Clearing claimed lets create_compass_monitor_thread start the monitor again.
    g_monitor.claimed.store(false, std::memory_order_release);
}
