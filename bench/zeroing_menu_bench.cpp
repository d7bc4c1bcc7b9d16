// The zeroing menu: a row change from the key entering the ring to the flush of the changed frame
// (run beside BM_FrameMemcpy for scale), an aim-point step at 8x from its key to the flushed frame
// likewise, and closing the menu beside one build of the impact table of the same profile (closing
// may cost that build plus 2 ms).
#include "bench_support.h"
#include "aiming/zeroing_axis.h"
#include "aiming/zeroing_menu.h"
#include "ballistics/ballistic_adapter.h"
#include "core/lang.h"
#include "core/menu_node.h"
#include "core/startup.h"
#include "core/ui_keys.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "screen/tests/screen_fixture.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A fresh screen with the stored settings at their defaults; the solver's log and the device
// trace lines go nowhere.
FILE *quiet_setup()
{
    standin_reset();
    screen_test_rebuild();
    FILE *null_log = std::fopen("/dev/null", "w");
    ballistic_adapter_set_log(null_log);
    ui_device_paras_init();
    ui_lang_type_set(1);
    UI_REG->image_zoom = 10;
    UI_REG->module_pip = 0;
    UI_REG->profile[UI_REG->profile_index].style = 1;
    return null_log;
}

void quiet_teardown(FILE *null_log)
{
    ballistic_adapter_set_log(nullptr);
    if (null_log != nullptr) std::fclose(null_log);
}

void open_zeroing_menu()
{
    main_menu_select = 8;
    goto_system_menu();
    if (goto_zeroing_menu_checked()) menu_item = &zeroing_configure_menu;
    bench_settle_animations();
}

void BM_ZeroingRowChangeKeyToFlush(benchmark::State &state)
{
    FILE *null_log = quiet_setup();
    open_zeroing_menu();

    bench_alternating_key_to_flush(state);
    quit_zeroing_menu_checked();
    quit_system_menu();
    bench_settle_animations();
    quiet_teardown(null_log);
}
BENCHMARK(BM_ZeroingRowChangeKeyToFlush)->Unit(benchmark::kMicrosecond);

// The page's handlers print every step; the prints stay out of the benchmark's report.
class stdout_silenced {
public:
    stdout_silenced()
    {
        std::fflush(stdout);
        saved_ = ::dup(1);
        const int null_fd = ::open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            ::dup2(null_fd, 1);
            ::close(null_fd);
        }
    }
    ~stdout_silenced()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, 1);
            ::close(saved_);
        }
    }
    stdout_silenced(const stdout_silenced &) = delete;
    stdout_silenced &operator=(const stdout_silenced &) = delete;

private:
    int saved_ = -1;
};

// One step of the aim point at 8x (one half pixel), from the key to the flush of the changed frame:
// the page redraws its template reticle at the new place each time.
void BM_AimPointStepAt8xKeyToFlush(benchmark::State &state)
{
    FILE *null_log = quiet_setup();
    const stdout_silenced quiet;
    open_zeroing_menu();
    zeroing_apply_image_zoom(80);
    menu_item = &zeroing_axis_menu;
    menu_item->state_flow(UI_KEY_ENTER);
    menu_item->state_flow(UI_KEY_ENTER);
    bench_settle_animations();

    bench_alternating_key_to_flush(state);
    ui_exit_to_start_menu();
    bench_settle_animations();
    quiet_teardown(null_log);
}
BENCHMARK(BM_AimPointStepAt8xKeyToFlush)->Unit(benchmark::kMicrosecond);

// Closing the menu, from the call to its return (the frame is drawn by the next refreshes).
void BM_ZeroingMenuClose(benchmark::State &state)
{
    FILE *null_log = quiet_setup();
    for (auto _ : state) {
        state.PauseTiming();
        open_zeroing_menu();
        state.ResumeTiming();
        const bool closed = quit_zeroing_menu_checked();
        benchmark::DoNotOptimize(closed);
        state.PauseTiming();
        menu_item = &zeroing_menu;
        bench_settle_animations();
        state.ResumeTiming();
    }
    quit_system_menu();
    bench_settle_animations();
    quiet_teardown(null_log);
}
BENCHMARK(BM_ZeroingMenuClose)->Unit(benchmark::kMillisecond);

// The impact-table build closing makes, of the same profile, for the 2 ms allowance.
void BM_ZeroingCommitTableBuild(benchmark::State &state)
{
    FILE *null_log = quiet_setup();
    for (auto _ : state) ui_impact_table_rebuild();
    quiet_teardown(null_log);
}
BENCHMARK(BM_ZeroingCommitTableBuild)->Unit(benchmark::kMillisecond);

}  // namespace
