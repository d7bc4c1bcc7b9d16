// Rangefinder: the time from a continuous reading to its label flushed into the frame, in virtual
// time over the loop's turns of 5 ms, with the measurement worker and the refresh timer as the
// product runs them.
#include "bench_support.h"
#include "core/display.h"
#include "core/ui_clock.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "rangefinder/lrf_dist_menu.h"
#include "rangefinder/lrf_lifecycle_internal.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Virtual time moves only once the worker sleeps on the clock again (or has ended).
void settle()
{
    for (int i = 0; i < 2000; ++i) {
        const int running = lrf_workers_running();
        if (running == 0 || ui_clock_sleeping_threads() >= running) return;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void loop_turn()
{
    settle();
    bench_loop_turn();
    settle();
}

// Each iteration opens the distance screen at another phase of the refresh timer (10 ms further
// on each time), takes the worker's first reading and counts the loop's turns until its label has
// been set and flushed; then it closes the screen again.
void BM_LrfReadingToFlush(benchmark::State &state)
{
    ui_test_boot();
    standin_reset();
    standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);
    standin_set_frame_present(true);
    lv_obj_t *previous = lv_scr_act();
    if (guider_ui.win == nullptr) setup_ui(&guider_ui);
    lv_scr_load(guider_ui.win);
    ui_device_paras_init();
    UI_REG->lrf_mode = 1;
    lrf_timer_init();
    FlushCounter counter;

    double label_sum_ms = 0.0;
    double flush_sum_ms = 0.0;
    uint64_t label_max_ms = 0;
    uint64_t flush_max_ms = 0;
    int phase = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < phase; ++turn) loop_turn();
        phase = (phase + 2) % 50;
        const uint32_t reads = standin_lrf_reads();
        switch_lrf_state();
        while (standin_lrf_reads() == reads) loop_turn();
        const uint64_t read_ms = ui_clock_now_ms();
        counter.reset();  // nothing else on the screen changes meanwhile
        while (std::strcmp(lv_label_get_text(guider_ui.lrf_dist_label), "128.0m") != 0) loop_turn();
        const uint64_t label_ms = ui_clock_now_ms() - read_ms;
        while (counter.flushes() == 0) loop_turn();
        const uint64_t flush_ms = ui_clock_now_ms() - read_ms;
        label_sum_ms += static_cast<double>(label_ms);
        flush_sum_ms += static_cast<double>(flush_ms);
        label_max_ms = std::max(label_max_ms, label_ms);
        flush_max_ms = std::max(flush_max_ms, flush_ms);
        quit_lrf_dist_menu_async();
        while (whether_at_lrf_menu()) loop_turn();
    }

    lrf_timer_deinit();
    standin_set_clock(nullptr, nullptr);
    lv_scr_load(previous);
    state.counters["reading_to_label_ms"] = benchmark::Counter(label_sum_ms, benchmark::Counter::kAvgIterations);
    state.counters["reading_to_flush_ms"] = benchmark::Counter(flush_sum_ms, benchmark::Counter::kAvgIterations);
    state.counters["reading_to_label_max_ms"] = static_cast<double>(label_max_ms);
    state.counters["reading_to_flush_max_ms"] = static_cast<double>(flush_max_ms);
}
BENCHMARK(BM_LrfReadingToFlush)->Iterations(50);

}  // namespace
