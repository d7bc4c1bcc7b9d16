// Support for the rangefinder's tests.
#include "lrf_fixture.h"

#include "core/distance_point.h"
#include "core/ui_clock.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "liveview/charge_menu.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <chrono>
#include <thread>

void LrfTest::SetUp()
{
    ui_test_boot();
    standin_reset();
    standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);
    static bool built = false;
    if (!built) {
        standin_set_frame_present(true);
        setup_ui(&guider_ui);
        built = true;
    }
    ui_device_paras_init();
    charge_menu_state = 0;
    smart_ballistics = {};
    // The system's own sleeps move time too (a forced quit's retries): a worker still in its first
    // reading, which the clock cannot see yet, must not have them pass it by.
    ui_clock_set_settle_hook(&LrfTest::settle);
    ASSERT_TRUE(lrf_timer_init());
}

void LrfTest::TearDown()
{
    lrf_admission_block_count_force(lrf_calibration_guard_get() ? 1 : 0);
    lrf_calibration_operation_end();
    standin_script_result("app_lrf_module_deinit", 0, 0);
    // A worker still inside a long device call needs virtual time to come out of it.
    settle();
    for (int attempt = 0; attempt < 20 && !quit_lrf_dist_menu_forced(); ++attempt) run_ms(1000);
    run_ms(300);
    lrf_module_sleep_reset();
    gui_lrf_freeze_img_visible(false);
    lrf_timer_deinit();
    standin_set_clock(nullptr, nullptr);
    ui_clock_set_settle_hook(nullptr);
}

void LrfTest::settle()
{
    const bool settled = wait_real([] {
        const int running = lrf_workers_running();
        return running == 0 || ui_clock_sleeping_threads() >= running;
    });
    // Moving time on past a worker that is still busy would make the outcome depend on machine
    // speed; say so rather than let a later expectation fail for no visible reason.
    if (!settled) ADD_FAILURE() << "a rangefinder worker neither slept on the clock nor ended within the wait";
}

namespace {
void step_ms(uint32_t ms)
{
    LrfTest::settle();
    lv_timer_handler();
    ui_clock_advance_ms(ms);
    LrfTest::settle();
}
}  // namespace

void LrfTest::run_ms(uint32_t ms)
{
    for (uint32_t elapsed = 0; elapsed < ms; elapsed += 5) step_ms(5);
    lv_timer_handler();
}

// Each look at `done` comes after a settle: a state a worker has just set (its flag goes up before
// its first reading) is only seen once that worker rests, so what the test does next meets it there.
bool LrfTest::run_until(const std::function<bool()> &done, uint32_t max_ms)
{
    for (uint32_t elapsed = 0; elapsed < max_ms; elapsed += 5) {
        settle();
        if (done()) return true;
        step_ms(5);
        lv_timer_handler();
    }
    settle();
    return done();
}

void LrfTest::run_to_tick(uint32_t tick)
{
    while (static_cast<int32_t>(lv_tick_get() - tick) < 0) step_ms(1);
    lv_timer_handler();
}

bool LrfTest::run_1ms_until(const std::function<bool()> &done)
{
    for (int ms = 0; ms < 1000; ++ms) {
        settle();
        if (done()) return true;
        step_ms(1);
        lv_timer_handler();
    }
    settle();
    return done();
}

bool LrfTest::wait_real(const std::function<bool()> &done)
{
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

std::string LrfTest::label() { return lv_label_get_text(guider_ui.lrf_dist_label); }

bool LrfTest::visible(const lv_obj_t *obj)
{
    if (obj == nullptr) return false;
    for (; obj != nullptr; obj = lv_obj_get_parent(obj))
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return false;
    return true;
}

bool LrfTest::screen_shown() { return visible(guider_ui.lrf_dist_cont) && visible(lrf_target_frame_get()); }
