// The screen's start-up costs: building the whole widget tree, rendering the full screen once, and
// the heap the tree holds, each beside a baseline (bare objects, an empty screen).
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int WIDGETS = 569;

size_t heap_in_use() { return mallinfo2().uordblks; }

double peak_rss_kb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

void boot()
{
    ui_test_boot();
    standin_set_frame_present(true);
}

void BM_BuildWholeTree(benchmark::State &state)
{
    boot();
    size_t held = 0;
    for (auto _ : state) {
        guider_ui_widgets record{};
        const size_t before = heap_in_use();
        setup_scr_win(&record);
        state.PauseTiming();
        held = heap_in_use() - before;
        lv_obj_del(record.win);
        state.ResumeTiming();
    }
    state.counters["heap_after_build_kb"] = double(held) / 1024.0;
    state.counters["peak_rss_kb"] = peak_rss_kb();
}
BENCHMARK(BM_BuildWholeTree)->Unit(benchmark::kMillisecond);

// Baseline: as many bare objects on one screen, without styles, texts or images.
void BM_BuildBareObjects(benchmark::State &state)
{
    boot();
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = heap_in_use();
        lv_obj_t *screen = lv_obj_create(nullptr);
        for (int i = 0; i < WIDGETS; ++i) lv_obj_create(screen);
        state.PauseTiming();
        held = heap_in_use() - before;
        lv_obj_del(screen);
        state.ResumeTiming();
    }
    state.counters["heap_after_build_kb"] = double(held) / 1024.0;
}
BENCHMARK(BM_BuildBareObjects)->Unit(benchmark::kMillisecond);

// Renders the whole screen once with the tree as built (arg 0), with the function-settings list
// shown (1), or with the date and time editor shown (2).
void BM_RenderFullScreen(benchmark::State &state)
{
    boot();
    lv_obj_t *previous = guider_ui.win;
    guider_ui = guider_ui_widgets{};
    setup_ui(&guider_ui);
    if (previous != nullptr) lv_obj_del(previous);
    if (state.range(0) == 1) lv_obj_clear_flag(guider_ui.func_menu_cont, LV_OBJ_FLAG_HIDDEN);
    if (state.range(0) == 2) {
        lv_obj_clear_flag(guider_ui.general_menu_cont, LV_OBJ_FLAG_HIDDEN);
        lv_obj_clear_flag(guider_ui.time_menu_cont, LV_OBJ_FLAG_HIDDEN);
    }
    for (auto _ : state) {
        lv_obj_invalidate(guider_ui.win);
        ui_test_refresh_now();
    }
}
BENCHMARK(BM_RenderFullScreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Baseline: the full render of an empty transparent screen.
void BM_RenderEmptyScreen(benchmark::State &state)
{
    boot();
    lv_obj_t *screen = ui_test_fresh_screen();
    for (auto _ : state) {
        lv_obj_invalidate(screen);
        ui_test_refresh_now();
    }
}
BENCHMARK(BM_RenderEmptyScreen)->Unit(benchmark::kMillisecond);

}  // namespace
