// Process entry, the 5 ms user-interface loop and the end of the process.
#include "app_main.h"

#include "display.h"
#include "startup.h"
#include "toolkit_locks.h"
#include "ui_clock.h"
#include "device/device_lib.h"
#include "device/phone_bridge.h"
#include "liveview/compass_monitor.h"
#include "screen/gui_guider.h"
#include "settings_menus/format_reset.h"

#include "lvgl.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint64_t LOOP_SLEEP_US = 5000;
constexpr uint64_t DEVICE_THREAD_SETTLE_US = 10 * 1000;
// How long an exit() begun on another thread waits for the user interface's end steps: they stop
// and join workers that end within moments, and wait a bounded time for a running format; a user
// interface stuck elsewhere is not waited for.
constexpr auto END_STEPS_WAIT = std::chrono::milliseconds(FORMATTING_END_WAIT_MS) + std::chrono::seconds(3);

struct DeviceThread {
    std::thread initPid;  // the device library's thread
    bool fail_next_start = false;
    std::thread::id ui_thread;  // the thread that started it: the user-interface thread

    std::mutex lock;  // guards the three flags below and the join or detach of initPid
    std::condition_variable changed;
    bool returned = false;        // app_init came back on its thread
    bool exit_elsewhere = false;  // exit() began on another thread (say inside a display library)
    bool ui_parked = false;       // the user interface ran its end steps and leaves the end to it
    std::atomic<bool> ending_elsewhere{false};  // exit_elsewhere, for the loop's cheap look
};

// Never destroyed: a parked user-interface thread and a returning device thread may still touch
// it while another thread's exit() runs the static destructors.
DeviceThread &g_device = *new DeviceThread;

void run_device_thread()
{
    app_init(nullptr);
    std::lock_guard guard(g_device.lock);
    g_device.returned = true;
    g_device.changed.notify_all();
}

// Runs when exit() is called anywhere. On the user-interface thread it is the system's own end,
// whose steps already ran. On any other thread the process is ending under the user interface:
// the loop is told to end, the end steps run on their own thread, and since a second exit() would
// be undefined and the exiting thread may be the device library's own, the user interface then
// waits for the process to end, and the device thread is let go rather than joined.
void end_when_exit_comes_elsewhere()
{
    if (std::this_thread::get_id() == g_device.ui_thread) return;
    std::unique_lock guard(g_device.lock);
    g_device.exit_elsewhere = true;
    g_device.ending_elsewhere.store(true, std::memory_order_release);
    g_device.changed.notify_all();
    g_device.changed.wait_for(guard, END_STEPS_WAIT, [] { return g_device.ui_parked; });
    if (g_device.initPid.joinable()) g_device.initPid.detach();
}

// Waits until the device library's thread returns, then joins it; false, without joining, when
// the process is already ending on another thread.
bool device_thread_end()
{
    std::unique_lock guard(g_device.lock);
    if (g_device.initPid.joinable())
        g_device.changed.wait(guard, [] { return g_device.returned || g_device.exit_elsewhere; });
    if (g_device.exit_elsewhere) return false;
    if (g_device.initPid.joinable()) g_device.initPid.join();  // it has returned: a moment at most
    return true;
}

}  // namespace

bool ui_device_thread_start()
{
    static std::once_flag exit_hook;
    std::call_once(exit_hook, [] {
        g_device.ui_thread = std::this_thread::get_id();
        std::atexit(end_when_exit_comes_elsewhere);
    });
    try {
        if (g_device.fail_next_start) {
            g_device.fail_next_start = false;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        std::lock_guard guard(g_device.lock);
        g_device.returned = false;
        g_device.initPid = std::thread(run_device_thread);
        return true;
    } catch (const std::system_error &error) {
        fprintf(stderr, "device library thread creation failed: %s\n", error.what());
        return false;
    }
}

void ui_device_thread_join() { device_thread_end(); }

void ui_device_thread_fail_next_start() { g_device.fail_next_start = true; }

void ui_app_start()
{
    low_battery_not_power_on();
    lv_init();
    ui_toolkit_locks_init();
    ui_device_thread_start();  // a failure is reported; the user interface runs regardless
    ui_clock_sleep_us(DEVICE_THREAD_SETTLE_US);
    ui_display_init();
    setup_ui(&guider_ui);
    ui_features_init();
    // After a successful start-up the bridge already runs and this returns at once; after a
    // failed one the bridge refuses to start again.
    app_phone_callback_init();
}

void ui_app_loop()
{
    for (;;) {
        lv_timer_handler();
        ui_clock_sleep_us(LOOP_SLEEP_US);
        if (static_cast<int8_t>(app_thread_loop_state_get()) == 1) break;
        if (module_get.load(std::memory_order_acquire) == 1) break;
        if (g_device.ending_elsewhere.load(std::memory_order_acquire)) break;
    }
}

void ui_app_end()
{
    puts("app error,exit ui thread!!");
    // Our own workers end before the process does: a thread still running at exit() would be torn
    // down under it (and a joinable std::thread aborts the process).
    compass_monitor_runtime_shutdown();
    formatting_worker_end(FORMATTING_END_WAIT_MS);
    ui_toolkit_locks_destroy();
    // The device library ends its thread itself; no signal is sent.
    if (device_thread_end()) exit(0);
    fflush(nullptr);
    {
        std::lock_guard guard(g_device.lock);
        g_device.ui_parked = true;
        g_device.changed.notify_all();
    }
    for (;;) pause();  // the exit() under way on the other thread ends the process
}
