// The simulated device's file system: one root directory for every fixed path, shared with the
// program, and the private root a process gets when nobody names one, with the stop signals that
// must never leave it behind.
#include "standin_control.h"
#include "standin_internal.h"

#include "device/device_root.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <string>
#include <system_error>
#include <unistd.h>

// The program's own root, when it is linked in; the stand-in then follows device_root_set() too.
__attribute__((weak)) std::string device_root_get();

namespace {

constexpr char GAUGE_STATUS[] = "/sys/class/power_supply/cw221X-bat/status";
constexpr char UPDATE_DIRECTORY[] = "/mtp/socupdate";
constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
// Far beyond anything under the root: an upgrade staging tree holds a package of up to 32 levels
// three levels down. A deeper tree is left.
constexpr int MAX_TREE_DEPTH = 128;
constexpr int REMOVE_ATTEMPTS = 100;

bool remove_tree_at(int parent_fd, const char *name, int depth);

// Empties the open directory `fd`, reading it again from the start after every reading that
// removed something (removals under a reading may hide entries from it), until one removes nothing.
bool empty_directory(int fd, int depth)
{
    alignas(dirent64) char entries[1024];
    for (;;) {
        bool removed = false;
        bool all = true;
        if (lseek(fd, 0, SEEK_SET) != 0) return false;
        ssize_t got = 0;
        while ((got = getdents64(fd, entries, sizeof entries)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
                at += entry->d_reclen;
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
                if (remove_tree_at(fd, entry->d_name, depth + 1)) removed = true;
                else all = false;
            }
        }
        if (got < 0) return false;
        if (!removed) return all;
    }
}

// Removes `name` under the directory `parent_fd`: a directory with everything in it, or anything
// else as it is, never following a link. Only system calls that a signal handler may make, and
// its own stack, so a stop signal's handler can remove the private root too.
bool remove_tree_at(int parent_fd, const char *name, int depth)
{
    if (unlinkat(parent_fd, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR || depth >= MAX_TREE_DEPTH) return false;
    const int fd = openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    const bool emptied = empty_directory(fd, depth);
    close(fd);
    return emptied && (unlinkat(parent_fd, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// Made before main, while the process has one thread: the program reads SIGHT_DEVICE_ROOT on its
// first fixed path, and a child process inherits it. What a signal handler reads of it is plain
// memory written before `made` is set.
struct PrivateRoot {
    char path[PATH_MAX] = {};
    pid_t owner = 0;  // a forked child (a death test) shares the root but leaves it to its parent
    std::atomic<bool> made{false};

    PrivateRoot();
    ~PrivateRoot() { remove(); }
    PrivateRoot(const PrivateRoot &) = delete;
    PrivateRoot &operator=(const PrivateRoot &) = delete;

    void make()
    {
        if (const char *root = std::getenv("SIGHT_DEVICE_ROOT"); root != nullptr && *root != '\0') return;
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/sight-device-XXXXXX";
        if (pattern.size() >= sizeof path || mkdtemp(pattern.data()) == nullptr) return;  // the program then uses the real root
        std::memcpy(path, pattern.c_str(), pattern.size() + 1);
        owner = getpid();
        made.store(true);
        setenv("SIGHT_DEVICE_ROOT", path, 1);
    }

    // Signal-safe, and harmless when the root is gone or belongs to the parent. Another thread may
    // still be writing into it, so an attempt that finds the tree grown again is repeated.
    void remove()
    {
        if (!made.load() || getpid() != owner) return;
        for (int attempt = 0; attempt < REMOVE_ATTEMPTS && !remove_tree_at(AT_FDCWD, path, 0); ++attempt) {
        }
        made.store(false);
    }
};

PrivateRoot g_private_root;

// Stop signals. Until the simulator takes them over nothing would stop the device in order, so a
// signal ends the process at once; afterwards the first only notes itself (all a handler may do)
// and the simulator's loops turn it into the device's stop. Which of the two happens is settled
// once: a take-over that comes while a signal ends the process makes nothing more under the root.
enum StopPhase : int { STOP_EARLY, STOP_TAKEN_OVER, STOP_ENDING };
std::atomic<int> g_stop_phase{STOP_EARLY};
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "read and written by a signal handler");

void on_stop_signal(int signo)
{
    const int saved_errno = errno;
    int phase = STOP_EARLY;
    if (g_stop_phase.compare_exchange_strong(phase, STOP_ENDING) || phase == STOP_ENDING) {
        g_private_root.remove();
        // Die by the signal itself, as without a handler, so that a parent's waitpid() sees it.
        signal(signo, SIG_DFL);
        sigset_t own;
        sigemptyset(&own);
        sigaddset(&own, signo);
        pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
        raise(signo);
        _exit(128 + signo);
    }
    int none = 0;
    if (!g_stop_signal.compare_exchange_strong(none, signo)) {
        // A second signal: whoever sends it will not wait for the orderly end.
        g_private_root.remove();
        signal(signo, SIG_DFL);
        raise(signo);
    }
    errno = saved_errno;
}

// Whether the process was started with `signo` ignored (SIGHUP under nohup, SIGINT for a
// background job of a non-interactive shell): whoever started it asked for it to be ignored, so
// it stays ignored. Read before the first handler replaces what the process inherited, and kept,
// so that the take-over gives the same answer.
bool ignored_at_start(int signo)
{
    static const sigset_t ignored = [] {
        sigset_t set;
        sigemptyset(&set);
        for (const int stop : STOP_SIGNALS) {
            struct sigaction inherited {};
            if (sigaction(stop, nullptr, &inherited) == 0 && (inherited.sa_flags & SA_SIGINFO) == 0 &&
                inherited.sa_handler == SIG_IGN)
                sigaddset(&set, stop);
        }
        return set;
    }();
    return sigismember(&ignored, signo) == 1;
}

void install_stop_handlers()
{
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (const int signo : STOP_SIGNALS) sigaddset(&action.sa_mask, signo);
    action.sa_flags = SA_RESTART;
    for (const int signo : STOP_SIGNALS)
        if (!ignored_at_start(signo)) sigaction(signo, &action, nullptr);
}

// The handlers come first and the signals wait while the root is made, so that no stop signal
// finds a root that nobody will remove.
PrivateRoot::PrivateRoot()
{
    sigset_t stops, previous;
    sigemptyset(&stops);
    for (const int signo : STOP_SIGNALS) sigaddset(&stops, signo);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    install_stop_handlers();
    make();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

std::string current_root()
{
    if (device_root_get != nullptr) return device_root_get();
    const char *root = std::getenv("SIGHT_DEVICE_ROOT");
    return root != nullptr ? root : "";
}

}  // namespace

std::string standin_device_path(const std::string &absolute_path) { return current_root() + absolute_path; }

bool standin_prepare_device_tree()
{
    // Under the real root the device's own files are the truth: the stand-in never writes there.
    if (current_root().empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(standin_device_path(UPDATE_DIRECTORY), ec);
    if (ec) return false;
    return standin_write_gauge_status();
}

bool standin_write_gauge_status()
{
    if (current_root().empty()) return true;
    const standin_battery battery = standin_get_battery();
    const char *status = battery.charge_state != 1 ? "Discharging" : battery.level_pct >= 100 ? "Full" : "Charging";
    const std::filesystem::path path = standin_device_path(GAUGE_STATUS);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // The user interface may read it at any moment: it sees the old text or the new, never half.
    std::filesystem::path temporary = path;
    temporary += ".new";
    std::ofstream file(temporary, std::ios::trunc);
    file << status << '\n';
    file.close();
    if (ec || !file.good()) return false;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

void standin_remove_private_root() { g_private_root.remove(); }

void standin_stop_signals_take_over()
{
    int phase = STOP_EARLY;
    if (!g_stop_phase.compare_exchange_strong(phase, STOP_TAKEN_OVER) && phase == STOP_ENDING)
        for (;;) pause();  // a stop signal is ending the process on another thread
    install_stop_handlers();  // again, should anything have replaced them meanwhile
}

int standin_stop_signal() { return g_stop_signal.load(); }
