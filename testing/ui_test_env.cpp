// Test environment: the toolkit on a headless display, driven by virtual time.
#include "ui_test_env.h"

#include "core/display.h"
#include "core/toolkit_locks.h"
#include "core/ui_clock.h"
#include "standin/standin_control.h"

#include <chrono>
#include <thread>

namespace {
bool booted = false;
lv_obj_t *test_screen = nullptr;
}  // namespace

void ui_test_boot()
{
    if (booted) return;
    booted = true;
    ui_clock_use_virtual(1'000'000'000);
    standin_set_idle(true);
    standin_reset();
    lv_init();
    ui_toolkit_locks_init();
    ui_display_init();
}

void ui_test_run_ms(uint32_t ms)
{
    // Each step runs the timers and then moves virtual time 5 ms. A request that is not a multiple
    // of 5 rounds up: 12 ms runs steps at 0, 5 and 10 and advances 15 ms. The closing handler call
    // lets timers that fell due on the last step run; with 0 ms only that call happens.
    for (uint32_t elapsed = 0; elapsed < ms; elapsed += 5) {
        lv_timer_handler();
        ui_clock_advance_ms(5);
    }
    lv_timer_handler();
}

bool ui_test_wait_real(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Only real time counts toward the 10 s deadline. Yielding lets the other threads progress
    // while the virtual clock stays where it is.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

lv_obj_t *ui_test_fresh_screen()
{
    lv_obj_t *previous = test_screen;
    test_screen = lv_obj_create(nullptr);
    lv_obj_remove_style_all(test_screen);
    lv_obj_set_size(test_screen, UI_SCREEN_WIDTH, UI_SCREEN_HEIGHT);
    lv_obj_set_style_bg_opa(test_screen, LV_OPA_TRANSP, 0);
    // The new screen is loaded before the previous one is deleted, so the display always has an
    // active screen. On the first call there is no previous test screen, and the screen that was
    // active before is left alive.
    lv_scr_load(test_screen);
    if (previous != nullptr) lv_obj_del(previous);
    return test_screen;
}

void ui_test_refresh_now() { lv_refr_now(nullptr); }
