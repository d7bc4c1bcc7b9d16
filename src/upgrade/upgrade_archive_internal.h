// The archive tool runner and the listing consumers, shared by the staging code and its tests, and
// the seams through which tests replace the tool, shorten its deadline and stop at a named step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

inline constexpr uint64_t UPGRADE_PACKAGE_MAX_BYTES = 4294967296ull;        // 4 GiB
inline constexpr uint64_t UPGRADE_EXTRACTED_MAX_BYTES = 17179869184ull;     // 16 GiB
inline constexpr uint32_t UPGRADE_MAX_ENTRIES = 65536;
inline constexpr size_t UPGRADE_LINE_MAX = 4095;
inline constexpr int UPGRADE_MAX_DEPTH = 32;
inline constexpr int64_t UPGRADE_TAR_DEADLINE_MS = 120000;

struct upgrade_list_ctx {
    char line[4096];
    uint64_t line_len;
    uint32_t entries;
    uint8_t saw_entry;
};

struct upgrade_type_ctx {
    uint8_t at_line_start;
    uint8_t saw_line;
};

/** A consumer of the tool's output: true to go on, false to refuse. */
using upgrade_consumer = bool (*)(const char *bytes, size_t length, void *context);

/** Runs the tool with `option` over the snapshot and feeds its output to `consume`; true only when
 *  every chunk was accepted and the tool exited 0 within the deadline. */
bool upgrade_archive_read_tar_output(int snapshot_fd, const char *option, bool merge_stderr,
                                     upgrade_consumer consume, void *context);
bool upgrade_archive_list_consume(const char *bytes, size_t length, void *context);
bool upgrade_archive_type_consume(const char *bytes, size_t length, void *context);
/** `context` is the uint64_t byte count. */
bool upgrade_archive_measure_consume(const char *bytes, size_t length, void *context);
/** Checks the collected line of `ctx` against the name rules, counts it and empties the buffer. */
bool upgrade_archive_list_accept_line(upgrade_list_ctx *ctx);

/** Reads `fd` into `consume` until end of file, then waits for `pid`; kills the child's group on
 *  any refusal, error or the deadline. Closes `fd`. */
bool upgrade_archive_read_with_deadline(int fd, pid_t pid, upgrade_consumer consume, void *context);
/** Waits for `pid` until `deadline_ms` (monotonic; 0 = now plus the tool deadline); true only for
 *  a normal exit with status 0. Kills the group when the deadline passes. */
bool upgrade_archive_wait_child(pid_t pid, int *status, int64_t deadline_ms);
/** SIGKILL to the child's process group and the child, then reaps it; errno survives. */
void upgrade_archive_kill_child(pid_t pid);
/** Monotonic milliseconds, -1 when the clock cannot be read. */
int64_t upgrade_archive_monotonic_ms();
/** File-size and CPU limits of a tool run; failures ignored. Async-signal-safe. */
void upgrade_archive_child_limits();
/** Executes the tool with `option` and the archive on standard input; never returns. Async-signal-
 *  safe: the argument and environment vectors are built before the fork. */
[[noreturn]] void upgrade_archive_exec_tar(const char *option);

/** Test seams. Set them before an upgrade runs; the worker only reads them. */
struct upgrade_archive_seams {
    /** The archive tool to execute instead of "/bin/tar" and "/usr/bin/tar"; NULL for those. */
    const char *tar_path;
    /** Deadline of one tool run in ms; 0 for the usual 120,000. */
    int64_t tar_deadline_ms;
    /** Called at each named file-system step; a non-zero result is taken as that step's error
     *  number where the step can fail (the flushes), and ignored elsewhere. */
    int (*step)(const char *name);
    /** Process id of the running archive tool (extraction), 0 when none; written for tests. */
    pid_t extracting_child;
};
extern upgrade_archive_seams upgrade_archive_test_seams;

/** Calls the step seam, if any, with `name`; its result (0 when none). */
int upgrade_archive_step(const char *name);

/** Owns one file descriptor; closes it when it goes. */
class upgrade_fd {
public:
    upgrade_fd() = default;
    explicit upgrade_fd(int fd) : fd_(fd) {}
    ~upgrade_fd() { reset(); }
    upgrade_fd(const upgrade_fd &) = delete;
    upgrade_fd &operator=(const upgrade_fd &) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};
