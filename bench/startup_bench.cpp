// The start-up time: toolkit, widget tree and start-up sequence up to the ready signal, exactly as
// the program runs them, on the virtual clock so that the one-second wait for the camera costs
// nothing and the figure is the real work.
//
// Start-up runs once per process (the phone bridge closes for good and the toolkit has no way
// back to before lv_init), so each iteration starts this executable afresh in a child mode that
// runs only the start-up and reports its own wall time through a pipe; the process start itself
// is not counted.
#include "core/app_main.h"
#include "core/ui_clock.h"
#include "standin/standin_control.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr char CHILD_FD_ENV[] = "SIGHT_BENCH_STARTUP_FD";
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
    const int fd = std::atoi(std::getenv(CHILD_FD_ENV));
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
        if (write(fd, &times, sizeof times) != sizeof times) std::_Exit(1);
        close(fd);
        standin_request_stop();
        ui_app_end();
    }
}

const bool child_registered = [] {
    if (std::getenv(CHILD_FD_ENV) != nullptr) benchmark::RegisterBenchmark(CHILD_BENCHMARK, start_up_child)->Iterations(1);
    return true;
}();

// Runs one child; its start-up times, or a wall time of 0 when it failed.
StartUpTimes start_up_in_child()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    const int write_end = fcntl(fds[1], F_DUPFD, 10);  // without close-on-exec: the child writes it
    close(fds[1]);
    if (write_end < 0) {
        close(fds[0]);
        return {};
    }

    std::vector<std::string> env_strings;
    for (char **entry = environ; *entry != nullptr; ++entry) env_strings.emplace_back(*entry);
    env_strings.push_back(std::string(CHILD_FD_ENV) + "=" + std::to_string(write_end));
    std::vector<char *> envp;
    for (std::string &entry : env_strings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = std::string("--benchmark_filter=^") + CHILD_BENCHMARK + "/";  // the name goes on with "/iterations:1"
    char *argv[] = {exe.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(write_end);

    StartUpTimes times;
    if (spawned == 0) {
        if (read(fds[0], &times, sizeof times) != sizeof times) times = {};
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) times = {};
    }
    close(fds[0]);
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
