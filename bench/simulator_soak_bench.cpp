// The memory of a simulator left running: the whole program on the stand-in, as the simulator runs
// it, through 100 cycles of a person's use (menus, rangefinder, photo, video, recoil video, sleep
// and wake) on the virtual clock, with the heap in use after every cycle. Without a trace file the
// simulator keeps no trace (argument 0); argument 1 keeps it, as every run did before, to set
// beside it. Start-up runs once per process, so each soak runs in a child process of its own.
#include "bench_support.h"

#include "core/app_main.h"
#include "core/ui_clock.h"
#include "device/device_lib.h"
#include "sim/key_script.h"
#include "standin/standin_control.h"

#include "lvgl.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int CYCLES = 100;
constexpr uint64_t LOOP_SLEEP_US = 5000;
constexpr uint32_t RECOIL_VIDEO_MS = 3000;
constexpr char CHILD_KEPT[] = "BM_SimulatorSoakChildTraceKept";
constexpr char CHILD_NOT_KEPT[] = "BM_SimulatorSoakChild";

// One cycle, as a key script (the waits are what a person would leave between keys).
constexpr char CYCLE[] = R"(
key BACK          # the system menu, two items along, and closed
wait 400
key NEXT 2
wait 300
key BACK
wait 400
distance 212.5    # a continuous measurement, frozen, and the screen closed
key LRF
wait 800
key LRF
wait 300
key LRF
wait 600
key PHOTO
wait 700
key RECORD        # a short recording
wait 2600
key RECORD
wait 1400
recoil -6.5       # a shot starts a recoil video, which ends by itself
wait 4000
key HOME          # asleep, and awake again
wait 600
key HOME
wait 1500
)";

// What the demo's settings switch on: the calculator, a continuous rangefinder, the compass
// read-out and recoil video.
constexpr std::array<std::pair<const char *, int>, 4> SETTINGS{{
    {"smart_ballistics", 1}, {"lrf_state", 1}, {"module.compass", 1}, {"recoil_video", 1}}};

struct SoakFigures {
    int64_t heap_start_bytes = 0;  // after start-up
    std::array<int64_t, CYCLES> heap_after_cycle_bytes{};
    int64_t trace_entries = 0;
    // What the cycles did, to show that they used the sight as intended.
    int64_t keys_delivered = 0;
    int64_t photos = 0;
    int64_t recoil_videos = 0;
    int64_t distance_reads = 0;
};

int64_t heap_in_use_bytes()
{
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks + info.hblkhd);
}

// One turn of the program's own loop: the toolkit's timers, the 5 ms sleep, the device's poll.
void loop_turn()
{
    lv_timer_handler();
    ui_clock_sleep_us(LOOP_SLEEP_US);
    app_thread_loop_state_get();
}

void run_for_ms(int ms)
{
    for (int elapsed = 0; elapsed < ms; elapsed += int(LOOP_SLEEP_US / 1000)) loop_turn();
}

// Plays the cycle's steps; false on a step the soak does not know.
bool play_cycle(const key_script &cycle)
{
    using kind = key_script_step::kind;
    for (const key_script_step &step : cycle.steps) {
        switch (step.what) {
        case kind::key:
            for (int i = 0; i < step.repeat; ++i) standin_press_key(step.value);
            break;
        case kind::wait: run_for_ms(step.value); break;
        case kind::distance: standin_set_lrf_distance_dm(step.value); break;
        case kind::recoil: standin_fire_recoil(step.compass.recoil); break;
        default: return false;
        }
    }
    return true;
}

void soak_child(benchmark::State &state, bool trace_kept)
{
    for (auto _ : state) {
        const key_script cycle = key_script_parse(CYCLE);
        if (!cycle.error.empty()) std::_Exit(2);
        ui_clock_use_virtual(1'000'000'000);
        standin_set_idle(true);
        standin_reset();
        standin_set_recoil_video_length_ms(RECOIL_VIDEO_MS);
        for (const auto &[key, value] : SETTINGS) app_conf_set_int(key, value);
        standin_trace_keep(trace_kept);
        ui_app_start();
        if (!standin_ui_ready()) std::_Exit(3);
        run_for_ms(1000);

        SoakFigures figures;
        figures.heap_start_bytes = heap_in_use_bytes();
        for (int i = 0; i < CYCLES; ++i) {
            if (!play_cycle(cycle)) std::_Exit(4);
            figures.heap_after_cycle_bytes[size_t(i)] = heap_in_use_bytes();
        }
        figures.trace_entries = int64_t(standin_trace().size());
        figures.keys_delivered = standin_keys_delivered();
        figures.photos = standin_get_capture().photos;
        figures.recoil_videos = standin_get_capture().recoil_videos;
        figures.distance_reads = standin_lrf_reads();
        if (!bench_child_report(&figures, sizeof figures)) std::_Exit(5);
        standin_request_stop();
        ui_app_end();
    }
}

const bool children_registered = [] {
    bench_register_child(CHILD_KEPT, [](benchmark::State &state) { soak_child(state, true); });
    bench_register_child(CHILD_NOT_KEPT, [](benchmark::State &state) { soak_child(state, false); });
    return true;
}();

void BM_SimulatorSoak(benchmark::State &state)
{
    const bool trace_kept = state.range(0) == 1;
    SoakFigures figures;
    for (auto _ : state) {
        if (!bench_run_child(trace_kept ? CHILD_KEPT : CHILD_NOT_KEPT, &figures, sizeof figures)) {
            state.SkipWithError("the soak in the child process failed");
            return;
        }
    }
    const auto kib = [](int64_t bytes) { return double(bytes) / 1024.0; };
    const auto &after = figures.heap_after_cycle_bytes;
    state.counters["heap_start_KiB"] = kib(figures.heap_start_bytes);
    for (const int cycle : {1, 10, 50, 100}) state.counters["heap_cycle" + std::to_string(cycle) + "_KiB"] = kib(after[size_t(cycle - 1)]);
    // From the first cycle's end (past what the first use of each screen allocates) to the last's,
    // and over the second half alone (past the caches that fill over the first few cycles).
    state.counters["growth_per_cycle_B"] = double(after[CYCLES - 1] - after[0]) / (CYCLES - 1);
    state.counters["growth_per_cycle_last50_B"] = double(after[CYCLES - 1] - after[CYCLES / 2 - 1]) / (CYCLES / 2);
    state.counters["trace_entries"] = double(figures.trace_entries);
    state.counters["keys"] = double(figures.keys_delivered);
    state.counters["photos"] = double(figures.photos);
    state.counters["recoil_videos"] = double(figures.recoil_videos);
    state.counters["distance_reads"] = double(figures.distance_reads);
}
BENCHMARK(BM_SimulatorSoak)->ArgName("trace_kept")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
