// The settings record's whole-record save and load over the stand-in's key-value store: written
// through to a file (the simulator's store) beside the same operations on a store kept in memory.
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "standin/standin_control.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// Output of the operations goes nowhere while they are measured.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(fileno(stdout)))
    {
        std::fflush(stdout);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) saved_ = -1;
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, fileno(stdout));
            close(saved_);
        }
    }
    QuietStdout(const QuietStdout &) = delete;
    QuietStdout &operator=(const QuietStdout &) = delete;

private:
    int saved_;
};

// The store in a file of a fresh directory (arg 1) or in memory (arg 0), loaded once.
class Store {
public:
    explicit Store(bool in_file)
        : dir_(std::filesystem::temp_directory_path() / ("sight-device-bench-" + std::to_string(getpid())))
    {
        standin_reset();
        std::filesystem::create_directories(dir_);
        standin_conf_set_path(in_file ? (dir_ / "settings.conf").string() : "");
        ui_device_paras_init();
        ui_paras_save();  // every key present, as on a device in use
        standin_trace_clear();
    }
    ~Store()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        standin_reset();
    }
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

private:
    std::filesystem::path dir_;
};

void BM_WholeRecordSave(benchmark::State &state)
{
    QuietStdout quiet;
    Store store(state.range(0) != 0);
    ui_paras_save();  // marks every weight's format: from then on the weight goes alone
    standin_trace_clear();
    for (auto _ : state) {
        ui_paras_save();
        state.PauseTiming();
        standin_trace_clear();  // 580 entries a save; the trace is not what is measured
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) != 0 ? "file, written through" : "memory (baseline)");
    state.counters["writes"] = benchmark::Counter(569.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRecordSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WholeRecordLoad(benchmark::State &state)
{
    QuietStdout quiet;
    Store store(state.range(0) != 0);
    for (auto _ : state) {
        ui_device_paras_init();
        state.PauseTiming();
        standin_trace_clear();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) != 0 ? "file" : "memory (baseline)");
}
BENCHMARK(BM_WholeRecordLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
