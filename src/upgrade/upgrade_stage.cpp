// Package snapshot, the archive tool's runs, the name, type and size listings, extraction into a
// pinned staging tree, and the validation and flushing walks over directory descriptors.
#include "upgrade_archive.h"
#include "upgrade_archive_internal.h"

#include "device/device_root.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// ---- constants ----

namespace {

// Snapshot copy buffer size in bytes; each read from the package asks for at most this much.
constexpr size_t SNAPSHOT_CHUNK = 65536;
// Largest chunk read from a tool's output pipe and handed to a consumer in one call.
constexpr size_t TOOL_READ_CHUNK = 16384;
// Upper bound on one poll wait, so the deadline is rechecked at least this often while a tool is
// silent.
constexpr int64_t POLL_SLICE_MS = 250;
// Pause between non-blocking reaping attempts while waiting for a tool to exit.
constexpr int64_t WAIT_SLICE_MS = 10;
// CPU-time limit, soft and hard, given to every tool child before it runs the archive tool.
constexpr rlim_t TOOL_CPU_SECONDS = 121;

}  // namespace

// ---- state ----

upgrade_archive_seams upgrade_archive_test_seams{nullptr, 0, nullptr, 0};

// ---- helpers ----

namespace {

// A directory stream over a descriptor of its own; closing it is checked by the walkers.
class dir_stream {
public:
    // Opens "." relative to `dir_fd` without following links.
    explicit dir_stream(int dir_fd)
    {
        // Opening "." gives the stream a descriptor of its own, so reading and closing it leaves
        // the caller's `dir_fd` open and its position untouched.
        const int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        // On success the stream owns `fd` and `closedir` closes it; on failure the descriptor is
        // still ours and must be closed here.
        dir_ = fdopendir(fd);
        if (dir_ == nullptr) close(fd);
    }
    ~dir_stream() { close_checked(); }
    dir_stream(const dir_stream &) = delete;
    dir_stream &operator=(const dir_stream &) = delete;

    bool ok() const { return dir_ != nullptr; }
    // The next entry other than "." and "..", or NULL at the end; `failed` is set on a read error.
    const char *next(bool *failed)
    {
        for (;;) {
            // errno is cleared first because readdir returns NULL both at the end and on error;
            // only a nonzero errno afterwards tells them apart.
            errno = 0;
            const dirent *entry = readdir(dir_);
            if (entry == nullptr) {
                if (errno != 0) *failed = true;
                return nullptr;
            }
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) return entry->d_name;
        }
    }
    // Idempotent: after the first call `dir_` is NULL, so the destructor's call after an explicit
    // close returns true without closing twice.
    bool close_checked()
    {
        if (dir_ == nullptr) return true;
        const int result = closedir(dir_);
        dir_ = nullptr;
        return result == 0;
    }

private:
    DIR *dir_ = nullptr;
};

// Reads the directory `dir_fd` and hands each entry, with its status taken relative to `dir_fd`
// without following links, to `visit`. False at once when the directory cannot be opened, a
// status fails or `visit` refuses; after the last entry, false on a read or close error.
template <typename Visit>
bool for_each_entry(int dir_fd, Visit &&visit)
{
    // An early return below leaves the stream to the destructor, whose close result is not
    // checked; only a full walk reaches the checked close.
    dir_stream dir(dir_fd);
    if (!dir.ok()) return false;
    bool read_failed = false;
    while (const char *name = dir.next(&read_failed)) {
        struct stat st {};
        // Entries are visited in readdir order; a name that vanished or changed since it was read
        // makes the status fail and ends the walk as a refusal.
        if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !visit(name, st)) return false;
    }
    return !read_failed && dir.close_checked();
}

// A subdirectory met by a walk, opened only relative to its parent and never through a link.
int open_subdirectory(int dir_fd, const char *name)
{
    // O_NOFOLLOW makes a symlink planted under a listed name fail to open instead of leading the
    // walk outside the tree.
    return openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The listing below `dir_fd`; `path` holds the prefix of its entries and is as it was afterwards.
bool list_below(int dir_fd, std::string *path, upgrade_tree_visitor visit, void *context)
{
    return for_each_entry(dir_fd, [&](const char *name, const struct stat &st) {
        // `prefix` remembers the length before this entry, so the resize below restores the
        // caller's path whatever branch was taken.
        const size_t prefix = path->size();
        path->append(name);
        bool listed = false;
        // Only regular files and directories are listed; any other type leaves `listed` false and
        // stops the whole listing as a failure.
        if (S_ISREG(st.st_mode)) {
            visit(path->c_str(), false, static_cast<uint64_t>(st.st_size), context);
            listed = true;
        } else if (S_ISDIR(st.st_mode)) {
            // Directories are reported with a trailing slash and size 0, before their contents,
            // e.g. "bin/" then "bin/tool".
            path->push_back('/');
            visit(path->c_str(), true, 0, context);
            upgrade_fd sub(open_subdirectory(dir_fd, name));
            // Recursion extends the same string, so nested entries come out as "a/b/c"; a
            // subdirectory that cannot be opened fails the walk.
            listed = sub.ok() && list_below(sub.get(), path, visit, context);
        }
        path->resize(prefix);
        return listed;
    });
}

// Refuses control bytes 0x01 to 0x1f, DEL (0x7f) and backslash anywhere in the first `length`
// bytes; NUL is not tested here.
bool name_has_unsafe_byte(const char *name, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte == 0x7f || (byte >= 0x01 && byte <= 0x1f) || byte == '\\') return true;
    }
    return false;
}

// A positive test deadline replaces the built-in tool deadline; zero or less falls back to
// UPGRADE_TAR_DEADLINE_MS.
int64_t tool_deadline_span_ms()
{
    return upgrade_archive_test_seams.tar_deadline_ms > 0 ? upgrade_archive_test_seams.tar_deadline_ms
                                                          : UPGRADE_TAR_DEADLINE_MS;
}

void sleep_ms(int64_t ms)
{
    // Splits milliseconds into seconds and nanoseconds, e.g. 1500 ms gives {1, 500000000}; a
    // signal resumes the sleep with the time left.
    timespec wanted{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    timespec left{};
    while (nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

// First steps of every tool child, async-signal-safe: a process group of its own so that a kill
// reaches anything the tool starts, and death with the worker so that a killed parent leaves no
// tool running.
void child_enter_own_group(pid_t parent)
{
    // The parent also calls setpgid on the child, so the group exists before either side relies on
    // it, whichever runs first.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent already died before the death signal was armed, the child was reparented and
    // would never get SIGKILL, so it leaves at once.
    if (getppid() != parent) _exit(127);
}

// Puts `fd` on `target` (0..2) without ever closing a descriptor that already sits in 0..2: the
// source is first lifted above 2, so that a source equal to the target, or equal to another
// target still to be filled, survives. Async-signal-safe.
bool child_move_above_stdio(int fd, int *lifted)
{
    *lifted = fcntl(fd, F_DUPFD, 3);
    // F_DUPFD picks the lowest free descriptor at or above 3, so the copy never collides with 0..2
    // while those are being filled by dup2.
    return *lifted >= 0;
}

// Descriptors 0..2 may now be the child's redirected stdio, so only higher ones are closed.
void close_if_above_stdio(int fd)
{
    if (fd > 2) close(fd);
}

// Identity means a directory with the same device and inode recorded earlier; a swapped-in path
// fails even if it is a directory.
bool same_identity(const struct stat &st, uint64_t dev, uint64_t ino)
{
    return S_ISDIR(st.st_mode) && static_cast<uint64_t>(st.st_dev) == dev && static_cast<uint64_t>(st.st_ino) == ino;
}

// Clears setuid and setgid on an open file or directory: the tool, run as root, restores them
// from the archive, and the published tree lies where the storage's users can write.
bool clear_set_id_bits(int fd, const struct stat &st)
{
    // Only the permission bits are kept, minus setuid and setgid, e.g. 04755 becomes 0755 and
    // 02775 becomes 0775.
    if ((st.st_mode & (S_ISUID | S_ISGID)) == 0) return true;
    return fchmod(fd, st.st_mode & 07777 & ~(S_ISUID | S_ISGID)) == 0;
}

// The file is reopened by name, so its identity is checked again before chmod; a file replaced
// since the status was taken is refused rather than changed.
bool clear_file_set_id_bits(int dir_fd, const char *name, const struct stat &st)
{
    if ((st.st_mode & (S_ISUID | S_ISGID)) == 0) return true;
    // O_NONBLOCK keeps the open from hanging if the name now denotes a FIFO; the fstat below then
    // refuses it as not regular.
    upgrade_fd file(openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat now {};
    if (!file.ok() || fstat(file.get(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != st.st_ino ||
        now.st_dev != st.st_dev)
        return false;
    return clear_set_id_bits(file.get(), now);
}

}  // namespace

// ---- exported functions ----

void upgrade_fd::reset(int fd)
{
    // Closes the descriptor held before, if any, and takes ownership of `fd`; reset() with no
    // argument presumably just closes.
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
}

// Test hook reporting a named point of progress; without a hook it returns 0, and callers that
// check the result treat nonzero as a failure.
int upgrade_archive_step(const char *name)
{
    return upgrade_archive_test_seams.step != nullptr ? upgrade_archive_test_seams.step(name) : 0;
}

int upgrade_archive_snapshot_open(const char *package_path)
{
    // The package is opened without following a link and with O_NONBLOCK so a FIFO at the path
    // cannot block the open; the type check then refuses it.
    if (package_path == nullptr) return -1;
    upgrade_fd package(open(package_path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!package.ok()) return -1;
    struct stat before {};
    // Size must be 1..UPGRADE_PACKAGE_MAX_BYTES; this size is what the copy must reproduce
    // exactly.
    if (fstat(package.get(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size < 1 ||
        static_cast<uint64_t>(before.st_size) > UPGRADE_PACKAGE_MAX_BYTES)
        return -1;
    const uint64_t expected = static_cast<uint64_t>(before.st_size);

    char name[4096];
    // The temporary name lies under the device root, and mkostemp replaces the trailing X
    // characters in place.
    device_root_path("/mtp/.kwx7-archive-XXXXXX", name, sizeof name);
    upgrade_fd snapshot(mkostemp(name, O_CLOEXEC));
    if (!snapshot.ok()) return -1;
    upgrade_archive_step("snapshot-created");
    // Unlinking right away leaves the snapshot reachable only through this descriptor, so the tool
    // reads a copy nobody can change by path.
    if (unlink(name) != 0) {
        package.reset();
        unlink(name);
        return -1;
    }
    // Mode 0600 keeps the content unreadable to other users even through the open descriptor's
    // /proc entry.
    if (fchmod(snapshot.get(), 0600) != 0) return -1;

    std::vector<char> buffer(SNAPSHOT_CHUNK);
    uint64_t copied = 0;
    for (;;) {
        const ssize_t got = read(package.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        copied += static_cast<uint64_t>(got);
        // Reading more bytes than the size taken before means the package changed during the copy;
        // the snapshot is refused.
        if (copied > expected) return -1;  // the package grew while it was copied
        // Short writes are resumed from the offset reached; a zero-byte write counts as failure so
        // the loop cannot spin.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = write(snapshot.get(), buffer.data() + written, static_cast<size_t>(got - written));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return -1;
            written += put;
        }
    }
    struct stat after {};
    // Besides the byte count, the package must keep the same inode, size, mtime and ctime, so an
    // in-place rewrite of equal length is also refused.
    if (copied != expected || fstat(package.get(), &after) != 0 || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino || after.st_size != before.st_size ||
        after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
        after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
        return -1;
    upgrade_archive_step("snapshot-copied");
    // The snapshot is flushed and rewound so the first tool run reads from offset 0; the caller
    // gets ownership of the descriptor.
    if (fsync(snapshot.get()) != 0 || lseek(snapshot.get(), 0, SEEK_SET) != 0) return -1;
    return snapshot.release();
}

int64_t upgrade_archive_monotonic_ms()
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return -1;
    // E.g. tv_sec 12 and tv_nsec 345678901 give 12345 ms; -1 means the clock could not be read.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void upgrade_archive_child_limits()
{
    // RLIMIT_FSIZE caps every file the tool writes at the total extracted size allowed, so one
    // oversized member cannot fill storage during extraction.
    const rlimit file_size{static_cast<rlim_t>(UPGRADE_EXTRACTED_MAX_BYTES), static_cast<rlim_t>(UPGRADE_EXTRACTED_MAX_BYTES)};
    const rlimit cpu{TOOL_CPU_SECONDS, TOOL_CPU_SECONDS};
    setrlimit(RLIMIT_FSIZE, &file_size);
    setrlimit(RLIMIT_CPU, &cpu);
}

void upgrade_archive_exec_tar(const char *option)
{
    char tool_name[] = "tar";
    char stdin_name[] = "-";
    char locale[] = "LC_ALL=C";
    // The archive is always read from standard input ("-"), so the tool never opens a path of its
    // own.
    char *const argv[] = {tool_name, const_cast<char *>(option), stdin_name, nullptr};
    // The environment holds only LC_ALL=C, so the tool's listing and messages are in the C locale
    // the parsers below expect.
    char *const envp[] = {locale, nullptr};
    if (upgrade_archive_test_seams.tar_path != nullptr) {
        execve(upgrade_archive_test_seams.tar_path, argv, envp);
    } else {
        // Each execve returns only on failure, so the second path is tried only when the first
        // cannot run; 127 reports that no tool ran.
        execve("/bin/tar", argv, envp);
        execve("/usr/bin/tar", argv, envp);
    }
    _exit(127);
}

void upgrade_archive_kill_child(pid_t pid)
{
    if (pid <= 0) return;
    const int saved = errno;
    // The negative pid reaches the whole process group set up in the child; the direct kill covers
    // the case where the group was never made.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    // The blocking wait reaps the killed child so no zombie is left, and errno is restored so the
    // caller's failure reason survives.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    errno = saved;
}

bool upgrade_archive_wait_child(pid_t pid, int *status, int64_t deadline_ms)
{
    // A zero deadline means the caller gave none, so a fresh span is measured from now.
    if (deadline_ms == 0) {
        const int64_t now = upgrade_archive_monotonic_ms();
        if (now < 0) {
            upgrade_archive_kill_child(pid);
            return false;
        }
        deadline_ms = now + tool_deadline_span_ms();
    }
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            if (status != nullptr) *status = raw;
            // Success only for a normal exit with status 0; a signal death or nonzero exit yields
            // false with the raw status still reported.
            return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
        }
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        const int64_t now = upgrade_archive_monotonic_ms();
        // On an unreadable clock or a passed deadline the child is killed and reaped, so nothing
        // keeps running past the deadline.
        if (now < 0 || now >= deadline_ms) {
            upgrade_archive_kill_child(pid);
            return false;
        }
        // Sleeps at most the remaining time, e.g. 4 ms left gives a 4 ms sleep instead of 10.
        sleep_ms(std::min(WAIT_SLICE_MS, deadline_ms - now));
    }
}

bool upgrade_archive_read_with_deadline(int fd, pid_t pid, upgrade_consumer consume, void *context)
{
    // Takes ownership of the read end, so every return path closes it.
    upgrade_fd output(fd);
    auto refuse = [&] {
        // The pipe is closed before the kill, so a tool blocked on writing gets EPIPE or dies
        // rather than waiting.
        output.reset();
        upgrade_archive_kill_child(pid);
        return false;
    };
    const int64_t start = upgrade_archive_monotonic_ms();
    if (start < 0) return refuse();
    // One deadline covers both reading and the final wait, so a tool that closes its output and
    // then stalls still ends on time.
    const int64_t deadline = start + tool_deadline_span_ms();
    const int flags = fcntl(output.get(), F_GETFL);
    // Non-blocking reads let the loop check the deadline between polls instead of blocking inside
    // read.
    if (flags < 0 || fcntl(output.get(), F_SETFL, flags | O_NONBLOCK) != 0) return refuse();

    std::array<char, TOOL_READ_CHUNK> chunk;
    for (;;) {
        const ssize_t got = read(output.get(), chunk.data(), chunk.size());
        if (got > 0) {
            // A consumer that rejects a chunk ends the run at once: the tool is killed and the
            // listing fails.
            if (!consume(chunk.data(), static_cast<size_t>(got), context)) return refuse();
            continue;
        }
        if (got == 0) {
            output.reset();
            // End of output: the result is the tool's exit status, waited for under the same
            // deadline.
            return upgrade_archive_wait_child(pid, nullptr, deadline);
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return refuse();
        const int64_t now = upgrade_archive_monotonic_ms();
        if (now < 0 || now >= deadline) return refuse();
        // POLLHUP wakes the poll when the writer closes, so the next read sees end of file without
        // waiting out the slice.
        pollfd waiting{output.get(), POLLIN | POLLHUP, 0};
        // Each poll waits at most 250 ms or the time left, whichever is smaller.
        const int timeout = static_cast<int>(std::min(POLL_SLICE_MS, deadline - now));
        int ready = 0;
        while ((ready = poll(&waiting, 1, timeout)) < 0 && errno == EINTR) {
        }
        if (ready < 0) return refuse();
    }
}

bool upgrade_archive_read_tar_output(int snapshot_fd, const char *option, bool merge_stderr,
                                     upgrade_consumer consume, void *context)
{
    // Every tool run rewinds the shared snapshot, since the previous run left its offset at the
    // end.
    if (lseek(snapshot_fd, 0, SEEK_SET) != 0) return false;
    int ends[2];
    // O_CLOEXEC keeps both pipe ends out of the tool except through the dup2 copies, which do not
    // inherit the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (pid == 0) {
        child_enter_own_group(parent);
        close(ends[0]);
        int input = -1, output = -1;
        // Both sources are lifted above 2 first, so dup2 onto 0 and 1 cannot overwrite a source
        // that itself sits in 0..2.
        if (!child_move_above_stdio(snapshot_fd, &input) || !child_move_above_stdio(ends[1], &output)) _exit(127);
        // With `merge_stderr` the tool's messages land in the same stream as its listing, where a
        // line starting with "tar:" is refused.
        if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || (merge_stderr && dup2(output, 2) < 0)) _exit(127);
        close(input);
        close(output);
        close_if_above_stdio(snapshot_fd);
        close_if_above_stdio(ends[1]);
        upgrade_archive_child_limits();
        upgrade_archive_exec_tar(option);
    }
    // Set in the parent too, so the kill of the group in the child's deadline path reaches it even
    // if the child has not run its own setpgid yet.
    setpgid(pid, pid);
    // The parent drops its write end, so end of file arrives once the tool and its own children
    // close theirs.
    close(ends[1]);
    return upgrade_archive_read_with_deadline(ends[0], pid, consume, context);
}

bool upgrade_archive_list_accept_line(upgrade_list_ctx *ctx)
{
    // Trailing carriage returns are stripped before the checks, e.g. "a/b\r" is judged as "a/b".
    size_t length = static_cast<size_t>(ctx->line_len);
    while (length > 0 && ctx->line[length - 1] == '\r') --length;
    ctx->line[length] = '\0';
    const char *line = ctx->line;
    // A diagnostic from the tool, merged into the listing, fails the whole listing.
    if (std::strncmp(line, "tar:", 4) == 0) return false;
    // Empty names and absolute paths are refused outright.
    if (length == 0 || line[0] == '/') return false;
    if (name_has_unsafe_byte(line, length)) return false;

    // Components that name a level: neither empty nor ".". A name whose last component names a
    // level may be a file; every other level is a directory, held to the validation's depth now
    // so that no deeper tree is ever extracted.
    int levels = 0;
    bool last_names_level = false;
    // Scans components including the one after the last slash, e.g. "a/b/" yields "a", "b" and an
    // empty last component.
    for (size_t start = 0; start <= length;) {
        size_t end = start;
        while (end < length && line[end] != '/') ++end;
        const size_t size = end - start;
        // Any ".." component is refused, wherever it stands.
        if (size == 2 && line[start] == '.' && line[start + 1] == '.') return false;
        last_names_level = size > 0 && !(size == 1 && line[start] == '.');
        if (last_names_level) ++levels;
        start = end + 1;
    }
    if (levels == 0) return false;
    // E.g. "a/b/c" has three levels and its last may be a file, so two directory levels; "a/b/"
    // has two directory levels.
    const int directory_levels = last_names_level ? levels - 1 : levels;
    if (directory_levels > UPGRADE_MAX_DEPTH) return false;
    if (ctx->entries >= UPGRADE_MAX_ENTRIES) return false;
    // The entry is counted and the line buffer emptied only after every check passed, so a refused
    // line is left in place.
    ++ctx->entries;
    ctx->saw_entry = 1;
    ctx->line_len = 0;
    return true;
}

bool upgrade_archive_list_consume(const char *bytes, size_t length, void *context)
{
    auto *ctx = static_cast<upgrade_list_ctx *>(context);
    for (size_t i = 0; i < length; ++i) {
        const char byte = bytes[i];
        // A NUL byte in the listing is refused, so a name can never be cut short by it.
        if (byte == '\0') return false;
        if (byte == '\n') {
            if (!upgrade_archive_list_accept_line(ctx)) return false;
            continue;
        }
        // A line longer than UPGRADE_LINE_MAX fails the listing instead of being truncated.
        if (ctx->line_len >= UPGRADE_LINE_MAX) return false;
        ctx->line[ctx->line_len++] = byte;
    }
    return true;
}

bool upgrade_archive_type_consume(const char *bytes, size_t length, void *context)
{
    auto *ctx = static_cast<upgrade_type_ctx *>(context);
    for (size_t i = 0; i < length; ++i) {
        const char byte = bytes[i];
        if (byte == '\0') return false;
        // The first byte of every line of the verbose listing is the type letter: only '-' for a
        // regular file and 'd' for a directory pass.
        if (ctx->at_line_start != 0) {
            if (byte != '-' && byte != 'd') return false;
            ctx->saw_line = 1;
        }
        // The byte after a newline starts the next line, so the check above applies to each line's
        // first byte.
        ctx->at_line_start = byte == '\n' ? 1 : 0;
    }
    return true;
}

bool upgrade_archive_measure_consume(const char *, size_t length, void *context)
{
    auto *sum = static_cast<uint64_t *>(context);
    // The comparison is written as a subtraction so it cannot overflow: the sum stays within
    // UPGRADE_EXTRACTED_MAX_BYTES, e.g. with 10 bytes left an 11-byte chunk fails.
    if (length > UPGRADE_EXTRACTED_MAX_BYTES - *sum) return false;
    *sum += length;
    return true;
}

bool upgrade_archive_tree_validate_fd(int dir_fd, int depth, upgrade_tree_totals *totals)
{
    // The payload is depth 0, so a tree nested deeper than UPGRADE_MAX_DEPTH below it is refused.
    if (depth > UPGRADE_MAX_DEPTH) return false;
    struct stat self {};
    // Each directory is checked to be one and has its setuid and setgid bits cleared before its
    // entries are read.
    if (fstat(dir_fd, &self) != 0 || !S_ISDIR(self.st_mode) || !clear_set_id_bits(dir_fd, self)) return false;
    return for_each_entry(dir_fd, [&](const char *name, const struct stat &st) {
        if (name_has_unsafe_byte(name, std::strlen(name))) return false;
        // Entries are counted across the whole tree through the shared totals, not per directory.
        if (++totals->entries > UPGRADE_MAX_ENTRIES) return false;
        if (S_ISREG(st.st_mode)) {
            // A link count other than 1 refuses hard links, which could point at files outside the
            // payload.
            if (st.st_nlink != 1 || st.st_size < 0) return false;
            const auto size = static_cast<uint64_t>(st.st_size);
            // Same overflow-safe sum as the measuring run; the total must later equal the bytes
            // the tool streamed out.
            if (size > UPGRADE_EXTRACTED_MAX_BYTES - totals->total_bytes) return false;
            totals->total_bytes += size;
            return clear_file_set_id_bits(dir_fd, name, st);
        }
        // Symlinks, devices, FIFOs and sockets are refused, since the status was taken without
        // following links.
        if (!S_ISDIR(st.st_mode)) return false;
        upgrade_fd sub(open_subdirectory(dir_fd, name));
        return sub.ok() && upgrade_archive_tree_validate_fd(sub.get(), depth + 1, totals);
    });
}

bool upgrade_archive_tree_sync_fd(int dir_fd)
{
    // Files are flushed first and each directory after its entries, so children are on storage
    // before the entries that name them.
    const bool walked = for_each_entry(dir_fd, [&](const char *name, const struct stat &st) {
        if (S_ISREG(st.st_mode)) {
            upgrade_fd file(openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            return file.ok() && fsync(file.get()) == 0;
        }
        if (!S_ISDIR(st.st_mode)) return false;
        upgrade_fd sub(open_subdirectory(dir_fd, name));
        return sub.ok() && upgrade_archive_tree_sync_fd(sub.get());
    });
    // A directory is flushed only when the whole walk below it succeeded.
    return walked && fsync(dir_fd) == 0;
}

bool upgrade_archive_tree_list_fd(int dir_fd, upgrade_tree_visitor visit, void *context)
{
    // The path starts empty, so listed names are relative to `dir_fd`.
    std::string path;
    return list_below(dir_fd, &path, visit, context);
}

namespace {

// The three listings; nothing is created on storage before they all pass.
bool archive_listings_pass(int snapshot_fd, uint64_t *measured)
{
    upgrade_list_ctx names{};
    // First run: plain names with the tool's messages merged in, each line checked by the name
    // rules.
    if (!upgrade_archive_read_tar_output(snapshot_fd, "-tzf", true, upgrade_archive_list_consume, &names))
        return false;
    // A last line without a newline is still checked and counted.
    if (names.line_len > 0 && !upgrade_archive_list_accept_line(&names)) return false;
    if (names.saw_entry == 0 || names.entries == 0) return false;

    // Starts at the beginning of a line with no line seen yet.
    upgrade_type_ctx types{1, 0};
    if (!upgrade_archive_read_tar_output(snapshot_fd, "-tvzf", true, upgrade_archive_type_consume, &types))
        return false;
    if (types.saw_line == 0) return false;

    *measured = 0;
    // Third run extracts every member to standard output only, summing bytes without writing
    // files; the tool's messages are kept out of the count.
    if (!upgrade_archive_read_tar_output(snapshot_fd, "-xzOf", false, upgrade_archive_measure_consume, measured))
        return false;
    // An archive whose members hold no bytes at all is refused.
    return *measured > 0;
}

bool extract_into_payload(int snapshot_fd, int payload_fd)
{
    if (lseek(snapshot_fd, 0, SEEK_SET) != 0) return false;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        child_enter_own_group(parent);
        // The tool extracts into its working directory, which becomes the payload through the
        // descriptor, never through a path.
        if (fchdir(payload_fd) != 0) _exit(127);
        int input = -1;
        if (!child_move_above_stdio(snapshot_fd, &input) || dup2(input, 0) < 0) _exit(127);
        close(input);
        // After fchdir the working directory keeps the payload reachable, so the inherited
        // descriptor is no longer needed in the child.
        close_if_above_stdio(payload_fd);
        close_if_above_stdio(snapshot_fd);
        upgrade_archive_child_limits();
        upgrade_archive_exec_tar("-xzof");
    }
    setpgid(pid, pid);
    // Published so a test can act on the running extraction; cleared on every return path below.
    upgrade_archive_test_seams.extracting_child = pid;
    upgrade_archive_step("extracting");
    const int64_t now = upgrade_archive_monotonic_ms();
    if (now < 0) {
        upgrade_archive_kill_child(pid);
        upgrade_archive_test_seams.extracting_child = 0;
        return false;
    }
    // The extraction gets the same deadline span as the listing runs and is killed when it
    // overruns.
    const bool exited_well = upgrade_archive_wait_child(pid, nullptr, now + tool_deadline_span_ms());
    upgrade_archive_test_seams.extracting_child = 0;
    return exited_well;
}

// Creates the staging directory and its "payload", pinned by descriptor and identity.
bool create_pinned_stage(upgrade_stage *stage)
{
    char name[sizeof stage->path];
    // mkdtemp replaces the trailing X characters in this copy, and the result is copied into the
    // stage path afterwards.
    device_root_path("/mtp/.kwx7-stage-XXXXXX", name, sizeof name);
    if (mkdtemp(name) == nullptr) return false;
    std::memcpy(stage->path, name, sizeof stage->path);
    // Marked owned at once, so a failure from here on makes the caller discard what was created.
    stage->owned = 1;
    upgrade_archive_step("stage-created");

    struct stat by_name {};
    // The identity recorded by name must match the opened descriptor, so a directory swapped in
    // between the two steps is refused.
    if (lstat(stage->path, &by_name) != 0 || !S_ISDIR(by_name.st_mode)) return false;
    stage->stage_dev = by_name.st_dev;
    stage->stage_ino = by_name.st_ino;
    stage->stage_fd = open(stage->path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat by_fd {};
    if (stage->stage_fd < 0 || fstat(stage->stage_fd, &by_fd) != 0 ||
        !same_identity(by_fd, stage->stage_dev, stage->stage_ino))
        return false;

    // The payload is made relative to the pinned descriptor, mode 0700, so only root can enter it
    // while it is filled.
    if (mkdirat(stage->stage_fd, "payload", 0700) != 0) return false;
    upgrade_archive_step("payload-created");
    stage->payload_fd = openat(stage->stage_fd, "payload", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat payload {};
    if (stage->payload_fd < 0 || fstat(stage->payload_fd, &payload) != 0 || !S_ISDIR(payload.st_mode)) return false;
    // The payload's identity is kept so the end of staging can confirm the descriptor still names
    // that directory.
    stage->payload_dev = payload.st_dev;
    stage->payload_ino = payload.st_ino;
    return true;
}

}  // namespace

bool upgrade_archive_stage(int snapshot_fd, upgrade_stage *stage)
{
    if (stage == nullptr) return false;
    // The record is cleared and both descriptors set to -1 first, so discarding a half-built stage
    // closes nothing that was never opened.
    std::memset(stage, 0, sizeof *stage);
    stage->stage_fd = -1;
    stage->payload_fd = -1;

    uint64_t measured = 0;
    // All three listings run before anything is created on storage; a refused archive leaves no
    // stage behind.
    if (!archive_listings_pass(snapshot_fd, &measured)) return false;

    auto refuse = [&] {
        upgrade_archive_stage_discard(stage);
        return false;
    };
    if (!create_pinned_stage(stage)) {
        // If the temporary directory was never made, there is nothing to discard.
        if (stage->owned == 0) return false;
        return refuse();
    }
    if (!extract_into_payload(snapshot_fd, stage->payload_fd)) return refuse();
    upgrade_archive_step("extracted");

    upgrade_tree_totals totals{};
    // The extracted tree must pass the rules and hold exactly the byte total measured from the
    // tool's output stream, e.g. 1000 streamed and 999 on disk is refused.
    if (!upgrade_archive_tree_validate_fd(stage->payload_fd, 0, &totals) || totals.entries == 0 ||
        totals.total_bytes != measured)
        return refuse();
    upgrade_archive_step("validated");

    // The payload tree and then the stage directory are flushed; a nonzero answer from the test
    // step also counts as failure here.
    if (!upgrade_archive_tree_sync_fd(stage->payload_fd) || fsync(stage->stage_fd) != 0 ||
        upgrade_archive_step("stage-synced") != 0)
        return refuse();

    struct stat payload {};
    // A final check that the payload descriptor still names the directory created for it.
    if (fstat(stage->payload_fd, &payload) != 0 || !same_identity(payload, stage->payload_dev, stage->payload_ino))
        return refuse();
    return true;
}
