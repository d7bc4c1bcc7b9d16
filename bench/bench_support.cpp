#include "bench_support.h"

#include "core/display.h"
#include "core/key_dispatch.h"
#include "core/menu_node.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "testing/ui_test_env.h"

#include "lvgl.h"

namespace {

int g_flushes = 0;

void counting_flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *pixels)
{
    ++g_flushes;
    flush_ui_cb(drv, area, pixels);
}

}  // namespace

FlushCounter::FlushCounter()
{
    g_flushes = 0;
    ui_display_driver()->flush_cb = counting_flush;
}

FlushCounter::~FlushCounter() { ui_display_driver()->flush_cb = flush_ui_cb; }

int FlushCounter::flushes() const { return g_flushes; }

void FlushCounter::reset() { g_flushes = 0; }

void bench_loop_turn()
{
    lv_timer_handler();
    ui_clock_advance_ms(5);
}

void bench_settle_animations()
{
    for (int turn = 0; turn < 80 && lv_anim_count_running() > 0; ++turn) bench_loop_turn();
    ui_test_refresh_now();
}

void bench_alternating_key_to_flush(benchmark::State &state)
{
    ui_key_dispatch_timer_create();
    ui_key_dispatch_open();
    int turns = 0;
    {
        FlushCounter counter;
        int key = UI_KEY_NEXT;
        for (auto _ : state) {
            counter.reset();
            menu_deal_with_key(key);
            while (counter.flushes() == 0) {
                bench_loop_turn();
                ++turns;
            }
            state.PauseTiming();
            key = key == UI_KEY_NEXT ? UI_KEY_PREV : UI_KEY_NEXT;
            bench_settle_animations();
            state.ResumeTiming();
        }
    }
    ui_key_dispatch_close();
    state.counters["loop_turns"] = benchmark::Counter(turns, benchmark::Counter::kAvgIterations);
}
