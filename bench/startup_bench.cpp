// The start-up time: toolkit, widget tree and start-up sequence up to the ready signal, exactly as
// the program runs them, on the virtual clock so that the one-second wait for the camera costs
// nothing and the figure is the real work.
//
// Start-up runs once per process (the phone bridge closes for good and the toolkit has no way
// back to before lv_init), so each iteration starts this executable afresh in a child mode that
// runs only the start-up and reports its own wall time through a pipe; the process start itself
// is not counted.
#include "bench_support.h"

#include "core/app_main.h"
#include "core/ui_clock.h"
#include "standin/standin_control.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr char CHILD_BENCHMARK[] = "BM_StartUpChild";

struct StartUpTimes {
    int64_t wall_ns = 0;  // 0: the device never heard that the user interface is ready
    int64_t cpu_ns = 0;   // the user-interface thread's own processor time
};

int64_t thread_cpu_ns()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// In the child: the whole start-up once, its times to the parent, then the end of the process as
// on the device.
void start_up_child(benchmark::State &state)
{
    for (auto _ : state) {
        ui_clock_use_virtual(1'000'000'000);
        standin_set_idle(true);
        standin_reset();
        const int64_t cpu_start = thread_cpu_ns();
        const auto start = std::chrono::steady_clock::now();
        ui_app_start();
        const auto end = std::chrono::steady_clock::now();
        StartUpTimes times{std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count(),
                           thread_cpu_ns() - cpu_start};
        if (!standin_ui_ready()) times.wall_ns = 0;
        if (!bench_child_report(&times, sizeof times)) std::_Exit(1);
        standin_request_stop();
        ui_app_end();
    }
}

const bool child_registered = [] {
    bench_register_child(CHILD_BENCHMARK, start_up_child);
    return true;
}();

// Runs one child; its start-up times, or a wall time of 0 when it failed.
StartUpTimes start_up_in_child()
{
    StartUpTimes times;
    if (!bench_run_child(CHILD_BENCHMARK, &times, sizeof times)) times = {};
    return times;
}

void BM_StartUp(benchmark::State &state)
{
    double cpu_ms = 0.0;
    for (auto _ : state) {
        const StartUpTimes times = start_up_in_child();
        if (times.wall_ns <= 0) {
            state.SkipWithError("the start-up in the child process failed");
            break;
        }
        state.SetIterationTime(double(times.wall_ns) * 1e-9);
        cpu_ms += double(times.cpu_ns) * 1e-6;
    }
    // The CPU column is this process's, which only waits: the child's own time is this counter.
    state.counters["ui_thread_cpu_ms"] = benchmark::Counter(cpu_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
