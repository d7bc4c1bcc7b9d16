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

#include "lvgl.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace {

constexpr uint64_t LOOP_SLEEP_US = 5000;
constexpr uint64_t DEVICE_THREAD_SETTLE_US = 10 * 1000;

struct DeviceThread {
    std::thread initPid;  // the device library's thread
    bool fail_next_start = false;
};

DeviceThread g_device;

}  // namespace

bool ui_device_thread_start()
{
    try {
        if (g_device.fail_next_start) {
            g_device.fail_next_start = false;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        g_device.initPid = std::thread(app_init, nullptr);
        return true;
    } catch (const std::system_error &error) {
        fprintf(stderr, "device library thread creation failed: %s\n", error.what());
        return false;
    }
}

void ui_device_thread_join()
{
    if (g_device.initPid.joinable()) g_device.initPid.join();
}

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
    }
}

void ui_app_end()
{
    puts("app error,exit ui thread!!");
    // Our own workers end before the process does: a thread still running at exit() would be torn
    // down under it (and a joinable std::thread aborts the process).
    compass_monitor_runtime_shutdown();
    ui_toolkit_locks_destroy();
    ui_device_thread_join();  // the device library ends its thread itself; no signal is sent
    exit(0);
}
