// Staging an upgrade package (snapshot, three listings, extraction, validation, flushes) against
// one plain extraction of the same archive by the archive tool, on tmpfs where there is one. The
// staging run also reports each phase's share of its time.
#include "device/device_root.h"
#include "upgrade/upgrade_archive.h"
#include "upgrade/upgrade_archive_internal.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// A device root with its storage and update directory and the 100 MB, 1,000-file package, made
// once for the whole run and removed at its end.
class BenchRoot {
public:
    BenchRoot()
    {
        // The package lives in RAM on /dev/shm when that directory exists, so disk speed weighs
        // less on the timings; otherwise the system's temporary directory is used.
        const fs::path tmp = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (tmp / "upgrade-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string's own buffer. On failure the constructor
        // returns with base_ empty and ready_ false, so both benchmarks skip and the destructor
        // removes nothing.
        if (mkdtemp(pattern.data()) == nullptr) return;
        base_ = pattern;
        fs::create_directories(base_ / "root/mtp/socupdate");
        package_ = base_ / "bench.tgz";
        // std::system runs the line through the shell, hence the single quotes around both paths;
        // the root counts as ready only when the package script exits with status 0.
        const std::string command = "/usr/bin/python3 '" + std::string(UPGRADE_MAKE_PACKAGE) + "' bench '" +
                                    package_.string() + "'";
        ready_ = std::system(command.c_str()) == 0;
    }
    ~BenchRoot()
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing while statics are destroyed
        // at exit; the tree holds the package and any leftover "plain" extraction.
        if (!base_.empty()) fs::remove_all(base_, ec);
    }
    BenchRoot(const BenchRoot &) = delete;
    BenchRoot &operator=(const BenchRoot &) = delete;

    bool ready() const { return ready_; }
    const fs::path &base() const { return base_; }
    const fs::path &package() const { return package_; }
    fs::path root() const { return base_ / "root"; }

private:
    fs::path base_, package_;
    bool ready_ = false;
};

BenchRoot &bench_root()
{
    // Built on the first call, so the package is made once, by whichever benchmark runs first, and
    // shared by both.
    static BenchRoot root;
    return root;
}

// Times of the named steps of one staging run.
struct PhaseClock {
    // start and snapshot_done are set by the benchmark loop itself; the other five are stamped by
    // mark_phase through the archive code's step seam.
    clock_type::time_point start, snapshot_done, stage_created, payload_created, extracted, validated, synced;
};
PhaseClock g_phase;

// Called by the staging code at each named step; names it does not know leave every time
// untouched, and it returns 0 in every case.
int mark_phase(const char *name)
{
    const auto now = clock_type::now();
    if (std::strcmp(name, "stage-created") == 0) g_phase.stage_created = now;
    if (std::strcmp(name, "payload-created") == 0) g_phase.payload_created = now;
    if (std::strcmp(name, "extracted") == 0) g_phase.extracted = now;
    if (std::strcmp(name, "validated") == 0) g_phase.validated = now;
    if (std::strcmp(name, "stage-synced") == 0) g_phase.synced = now;
    return 0;
}

double seconds(clock_type::time_point from, clock_type::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_UpgradeStagePackage(benchmark::State &state)
{
    BenchRoot &root = bench_root();
    if (!root.ready()) {
        state.SkipWithError("the bench package could not be made");
        return;
    }
    device_root_set(root.root().c_str());
    upgrade_archive_test_seams.step = mark_phase;
    std::array<double, 5> phase_seconds{};
    double total = 0;
    for (auto _ : state) {
        g_phase.start = clock_type::now();
        const int snapshot = upgrade_archive_snapshot_open(root.package().c_str());
        g_phase.snapshot_done = clock_type::now();
        upgrade_stage record;
        // A negative descriptor means the snapshot failed, and the && then skips staging entirely.
        const bool staged = snapshot >= 0 && upgrade_archive_stage(snapshot, &record);
        const auto end = clock_type::now();
        if (snapshot >= 0) close(snapshot);
        if (!staged) {
            state.SkipWithError("the bench package was refused");
            break;
        }
        // The shares run snapshot_done to stage_created, then payload_created onwards, so the span
        // from stage_created to payload_created falls in no share and the five percentages can sum
        // below 100.
        phase_seconds[0] += seconds(g_phase.start, g_phase.snapshot_done);
        phase_seconds[1] += seconds(g_phase.snapshot_done, g_phase.stage_created);
        phase_seconds[2] += seconds(g_phase.payload_created, g_phase.extracted);
        phase_seconds[3] += seconds(g_phase.extracted, g_phase.validated);
        phase_seconds[4] += seconds(g_phase.validated, g_phase.synced);
        // total ends before the discard, which is also outside the timed region, so cleanup weighs
        // in neither the time nor the shares.
        total += seconds(g_phase.start, end);
        state.PauseTiming();
        upgrade_archive_stage_discard(&record);
        state.ResumeTiming();
    }
    upgrade_archive_test_seams.step = nullptr;
    device_root_set(nullptr);
    // total stays 0 when the first iteration failed or none ran, and no percentages are reported
    // rather than dividing by it.
    if (total <= 0) return;
    const char *names[] = {"snapshot_pct", "listings_pct", "extraction_pct", "validation_pct", "flushes_pct"};
    for (size_t i = 0; i < phase_seconds.size(); ++i) state.counters[names[i]] = 100.0 * phase_seconds[i] / total;
    // Bytes are counted as the compressed package size per iteration, so both benchmarks report
    // the same kind of throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(root.package())));
}
// Real time drives the run because part of the work is waiting on the file system, which process
// CPU time does not show.
BENCHMARK(BM_UpgradeStagePackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_UpgradePlainExtraction(benchmark::State &state)
{
    BenchRoot &root = bench_root();
    if (!root.ready()) {
        state.SkipWithError("the bench package could not be made");
        return;
    }
    // The target sits under the bench root, so the destructor removes it even when the loop stops
    // on a failure.
    const fs::path into = root.base() / "plain";
    for (auto _ : state) {
        state.PauseTiming();
        fs::create_directories(into);
        state.ResumeTiming();
        // The child runs tar; if execl itself fails the child exits with 127, which the status
        // check below counts as a failure. The fork and exec cost is inside the timed region.
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/tar", "tar", "-xzf", root.package().c_str(), "-C", into.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tar failed");
            break;
        }
        // Removed outside the timing so that every extraction starts into an empty directory.
        state.PauseTiming();
        fs::remove_all(into);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(root.package())));
}
// The extraction runs in a child process, whose processor time this process's CPU timer does not
// include, so only real time measures it.
BENCHMARK(BM_UpgradePlainExtraction)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
