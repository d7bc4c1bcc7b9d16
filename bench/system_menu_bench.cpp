// The system menu's focus step, from the key entering the ring to the flush of the changed frame,
// within a page and across the page change; run beside BM_FrameMemcpy for scale.
#include "core/display.h"
#include "core/key_dispatch.h"
#include "core/lang.h"
#include "core/menu_node.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "screen/tests/screen_fixture.h"
#include "settings_menus/system_menu.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

namespace {

int flushes = 0;
void counting_flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *pixels)
{
    ++flushes;
    flush_ui_cb(drv, area, pixels);
}

// Runs the loop's 5 ms turns until every animation has ended and the frame is up to date.
void settle()
{
    for (int turn = 0; turn < 80 && lv_anim_count_running() > 0; ++turn) {
        lv_timer_handler();
        ui_clock_advance_ms(5);
    }
    ui_test_refresh_now();
}

// Argument 0: between the first two items (one page); 1: between the eighth and the ninth (the
// page changes every step).
void BM_SystemMenuFocusStepKeyToFlush(benchmark::State &state)
{
    screen_test_rebuild();
    ui_lang_type_set(1);
    main_menu_select = state.range(0) == 0 ? 2 : 11;
    goto_system_menu();
    settle();

    ui_key_dispatch_timer_create();
    ui_key_dispatch_open();
    lv_disp_drv_t *drv = ui_display_driver();
    drv->flush_cb = counting_flush;
    int turns = 0;
    int key = UI_KEY_NEXT;
    for (auto _ : state) {
        flushes = 0;
        menu_deal_with_key(key);
        while (flushes == 0) {
            lv_timer_handler();
            ui_clock_advance_ms(5);
            ++turns;
        }
        state.PauseTiming();
        key = key == UI_KEY_NEXT ? UI_KEY_PREV : UI_KEY_NEXT;
        settle();
        state.ResumeTiming();
    }
    drv->flush_cb = flush_ui_cb;
    ui_key_dispatch_close();
    quit_system_menu();
    settle();
    state.counters["loop_turns"] = benchmark::Counter(turns, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SystemMenuFocusStepKeyToFlush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
