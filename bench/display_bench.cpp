// Display path: refresh and flush costs beside a plain copy of one frame, and the time from a key
// entering the ring to the flush of its visible change.
#include "bench_support.h"
#include "core/display.h"
#include "core/key_dispatch.h"
#include "core/menu_node.h"
#include "core/ui_clock.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t FRAME_PIXELS = size_t{UI_SCREEN_WIDTH} * UI_SCREEN_HEIGHT;

// A screen like the live view's: a status bar, a few read-outs and a reticle's worth of widgets.
struct BenchScreen {
    lv_obj_t *screen = nullptr;
    lv_obj_t *readout = nullptr;

    BenchScreen()
    {
        ui_test_boot();
        screen = ui_test_fresh_screen();
        lv_obj_t *bar = lv_obj_create(screen);
        lv_obj_set_pos(bar, 0, 0);
        lv_obj_set_size(bar, UI_SCREEN_WIDTH, 60);
        lv_obj_set_style_bg_color(bar, lv_color_hex(0x202020), 0);
        lv_obj_set_style_bg_opa(bar, LV_OPA_70, 0);
        for (int i = 0; i < 12; ++i) {
            lv_obj_t *label = lv_label_create(screen);
            lv_label_set_text_fmt(label, "Label %d 1.0x", i);
            lv_obj_set_pos(label, 40 + (i % 4) * 300, 100 + (i / 4) * 300);
            lv_obj_set_style_text_color(label, lv_color_white(), 0);
        }
        readout = lv_label_create(screen);
        lv_label_set_text(readout, "123 m");
        lv_obj_set_pos(readout, 600, 900);
        lv_obj_set_style_text_color(readout, lv_color_white(), 0);
        ui_test_refresh_now();
    }
};

BenchScreen &bench_screen()
{
    static BenchScreen s;
    return s;
}

void BM_FrameMemcpy(benchmark::State &state)
{
    std::vector<uint32_t> src(FRAME_PIXELS, 0x80ffffffu), dst(FRAME_PIXELS);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), FRAME_PIXELS * sizeof(uint32_t));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FRAME_PIXELS * sizeof(uint32_t)));
}
BENCHMARK(BM_FrameMemcpy);

void BM_FullFrameRefreshAndFlush(benchmark::State &state)
{
    BenchScreen &s = bench_screen();
    for (auto _ : state) {
        lv_obj_invalidate(s.screen);
        ui_test_refresh_now();
    }
}
BENCHMARK(BM_FullFrameRefreshAndFlush);

// Argument 1: our display clears only the area about to be rendered; 0: the toolkit's own clear of
// the whole draw buffer, for comparison.
void BM_OneLabelChange(benchmark::State &state)
{
    BenchScreen &s = bench_screen();
    lv_disp_drv_t *drv = ui_display_driver();
    const auto area_clear = drv->clear_cb;
    if (state.range(0) == 0) drv->clear_cb = nullptr;
    int metres = 100;
    for (auto _ : state) {
        lv_label_set_text_fmt(s.readout, "%d m", metres);
        metres = metres == 999 ? 100 : metres + 1;
        ui_test_refresh_now();
    }
    drv->clear_cb = area_clear;
}
BENCHMARK(BM_OneLabelChange)->Arg(1)->Arg(0);

// A menu node whose key handler changes the read-out, as a zoom step changes the zoom label.
int key_steps = 0;
void readout_key(int)
{
    lv_label_set_text_fmt(bench_screen().readout, "%d.0x", 1 + key_steps++ % 8);
}
menu_node readout_node = {nullptr, nullptr, nullptr, nullptr, readout_key, nullptr, nullptr, nullptr, nullptr};

// From the key entering the ring (as the device library's thread would put it there) through the
// loop's turns of 5 ms until the changed label has been flushed into the frame.
void BM_KeyToFlush(benchmark::State &state)
{
    bench_screen();
    ui_key_dispatch_timer_create();
    ui_key_dispatch_open();
    menu_node *previous = menu_item;
    menu_item = &readout_node;
    FlushCounter counter;
    int turns = 0;
    for (auto _ : state) {
        counter.reset();
        menu_deal_with_key(12);
        while (counter.flushes() == 0) {
            bench_loop_turn();
            ++turns;
        }
    }
    menu_item = previous;
    ui_key_dispatch_close();
    state.counters["loop_turns"] = benchmark::Counter(turns, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeyToFlush);

}  // namespace

BENCHMARK_MAIN();
