/*
 * Routes each flushed frame through a counter before the display's own flush, drives the
 * user-interface loop in 5 ms turns of the virtual clock, and runs child benchmarks in a fresh
 * copy of this executable. The counter is one global that the FlushCounter constructor and reset
 * both zero, so only one counter can be in use at a time. bench_run_child hands the child a pipe's
 * write end through an environment variable; the child registers its benchmark only when that
 * variable is set and sends its figures back with bench_child_report.
 */
#include "bench_support.h"

#include "core/display.h"
#include "core/key_dispatch.h"
#include "core/menu_node.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "testing/ui_test_env.h"

#include "lvgl.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

// Its presence marks a child process; its value is the number of the descriptor the child writes
// to.
constexpr char CHILD_FD_ENV[] = "SIGHT_BENCH_CHILD_FD";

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
    // The cap of 80 turns limits settling to 400 ms of virtual time.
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
            // The key must change something on screen, since this waits for the first flush after
            // it.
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

void bench_register_child(const char *name, void (*body)(benchmark::State &))
{
    if (std::getenv(CHILD_FD_ENV) != nullptr) benchmark::RegisterBenchmark(name, body)->Iterations(1);
}

bool bench_child_report(const void *figures, size_t size)
{
    const char *fd_text = std::getenv(CHILD_FD_ENV);
    if (fd_text == nullptr) return false;
    const int fd = std::atoi(fd_text);
    const bool written = write(fd, figures, size) == static_cast<ssize_t>(size);
    close(fd);
    return written;
}

bool bench_run_child(const char *name, void *figures, size_t size)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    // F_DUPFD gives the lowest free descriptor at or above 10, and the duplicate lacks
    // close-on-exec, so only the write end stays open across the spawn.
    const int write_end = fcntl(fds[1], F_DUPFD, 10);  // without close-on-exec: the child writes it
    close(fds[1]);
    if (write_end < 0) {
        close(fds[0]);
        return false;
    }

    std::vector<std::string> env_strings;
    for (char **entry = environ; *entry != nullptr; ++entry) env_strings.emplace_back(*entry);
    env_strings.push_back(std::string(CHILD_FD_ENV) + "=" + std::to_string(write_end));
    std::vector<char *> envp;
    for (std::string &entry : env_strings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    // The ^ and trailing / make "a" match "a/iterations:1" but not "ab/iterations:1".
    std::string filter = std::string("--benchmark_filter=^") + name + "/";  // the name goes on with "/iterations:1"
    char *argv[] = {exe.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Once the parent's copy is closed, read returns 0 when the child exits, even if it wrote
    // nothing.
    close(write_end);

    bool ok = false;
    if (spawned == 0) {
        size_t got = 0;
        // Short reads are added up until size bytes arrive or read reports end or error.
        for (ssize_t n = 0; got < size && (n = read(fds[0], static_cast<char *>(figures) + got, size - got)) > 0;)
            got += static_cast<size_t>(n);
        int status = 0;
        const bool reaped = waitpid(pid, &status, 0) == pid;  // whatever it wrote: no child is left a zombie
        // Success needs every byte of the figures and an exit status of zero.
        ok = got == size && reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(fds[0]);
    return ok;
}
