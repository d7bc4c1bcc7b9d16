// The device library's key-value store, simulated over a human-readable file written through on
// every change (temporary file, then rename) and made durable when the program calls `sync()`.
#include "standin_control.h"
#include "standin_internal.h"

#include "device/device_lib.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char DEFAULT_FILE[] = "sight_settings.conf";
constexpr char FILE_HEADER[] = "# settings store of the device stand-in: key=value, one per line\n";
constexpr char TEMPORARY_INFIX[] = ".tmp.";  // a write's temporary file: the file's name, this, the pid

struct Store {
    std::mutex lock;  // guards everything below
    bool path_known = false;  // false until the path is taken from the environment or set
    std::string path;         // "" keeps the store in memory only
    bool loaded = false;      // the file was read since the path was chosen
    // The last app_conf_init failed, or the first use's load refused the path: reads answer
    // defaults, writes fail, and nothing is written over what the path names.
    bool not_ready = false;
    std::map<std::string, int32_t> values;
    uint32_t syncs = 0;
};

Store &store()
{
    static Store &instance = *new Store;  // outlives every thread that may still use it at exit
    return instance;
}

std::string trim(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool key_is_storable(const std::string &key)
{
    if (key.empty()) return false;
    for (const char c : key)
        if (static_cast<unsigned char>(c) <= ' ' || c == '=' || c == '#' || c == 0x7f) return false;
    return true;
}

std::optional<int32_t> parse_value(const std::string &text)
{
    int32_t value = 0;
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop != end || begin == end) return std::nullopt;
    return value;
}

void choose_path_locked(Store &s)
{
    if (s.path_known) return;
    s.path_known = true;
    const char *env = std::getenv("SIGHT_SIM_SETTINGS");
    s.path = env != nullptr && *env != '\0' ? env : DEFAULT_FILE;
}

// A process killed between writing a temporary file and renaming it over the file leaves the
// temporary file behind. Removes those beside `path` that no running process may still rename:
// regular files named as this store names them, of a process that has ended (or of this one,
// which writes only under the store's lock, held by the caller).
void remove_leftover_temporaries(const std::string &path)
{
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + TEMPORARY_INFIX;
    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        pid_t pid = 0;
        const char *digits = name.data() + prefix.size();
        const char *stop = name.data() + name.size();
        const auto [parsed, error] = std::from_chars(digits, stop, pid);
        if (error != std::errc() || parsed != stop || pid <= 0) continue;
        if (pid != getpid() && (kill(pid, 0) == 0 || errno == EPERM)) continue;  // its writer still runs
        std::error_code type_ec;
        if (!it->is_symlink(type_ec) && it->is_regular_file(type_ec)) {
            std::error_code remove_ec;
            fs::remove(it->path(), remove_ec);
        }
    }
}

// Reads the file into the store; a missing file is an empty store, and a store kept in memory
// keeps what it holds. False when the path names something that cannot be read or is no regular
// file (a directory, a FIFO, a link to one of them or to nothing): the store then holds nothing.
bool load_locked(Store &s)
{
    choose_path_locked(s);
    s.loaded = true;
    if (s.path.empty()) return true;
    remove_leftover_temporaries(s.path);
    s.values.clear();
    const standin_file_text file = standin_read_regular_file(s.path);
    if (file.what == standin_file_text::kind::missing) return true;
    if (file.what != standin_file_text::kind::read) return false;
    std::istringstream lines(file.text);
    std::string line;
    int skipped = 0;
    while (std::getline(lines, line)) {
        const std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        const size_t equals = text.find('=');
        const std::string key = equals == std::string::npos ? std::string() : trim(text.substr(0, equals));
        const std::optional<int32_t> value =
            equals == std::string::npos ? std::nullopt : parse_value(trim(text.substr(equals + 1)));
        if (!key_is_storable(key) || !value) {
            ++skipped;
            continue;
        }
        s.values[key] = *value;
    }
    if (skipped > 0) fprintf(stderr, "standin: %s: %d unreadable lines skipped\n", s.path.c_str(), skipped);
    return true;
}

// A store that app_conf_init did not load loads at its first use, and refuses the path as
// app_conf_init would: otherwise a write would rename a file over whatever the path names.
void ensure_loaded_locked(Store &s)
{
    if (!s.loaded && !load_locked(s)) s.not_ready = true;
}

// Whether reads and writes may use the store's file.
bool ready_locked(Store &s)
{
    if (!s.not_ready) ensure_loaded_locked(s);
    return !s.not_ready;
}

// Writes the whole store to a temporary file beside the file and renames it over the file, so
// that the file is always either the old or the new one.
bool write_through_locked(const Store &s)
{
    if (s.path.empty()) return true;
    std::ostringstream text;
    text << FILE_HEADER;
    for (const auto &[key, value] : s.values) text << key << '=' << value << '\n';
    const std::string body = text.str();
    const std::string temporary = s.path + TEMPORARY_INFIX + std::to_string(getpid());
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), s.path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void fsync_path(const std::string &path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string directory_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The simulator's own tests end a run whose start-up is stuck in a device call:
// SIGHT_SIM_TEST_STUCK_CONF_INIT=1 holds each app_conf_init for three minutes whatever comes
// meanwhile, stop signals too, saying so on standard error as the hold begins.
void stick_conf_init_for_tests()
{
    const char *setting = std::getenv("SIGHT_SIM_TEST_STUCK_CONF_INIT");
    if (setting == nullptr || std::strcmp(setting, "1") != 0) return;
    fputs("stand-in: app_conf_init() stuck for three minutes, stop signals or not\n", stderr);
    std::this_thread::sleep_for(std::chrono::minutes(3));
}

// Closes a descriptor as it goes out of scope.
struct Descriptor {
    int fd;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor()
    {
        if (fd >= 0) close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

}  // namespace

standin_file_text standin_read_regular_file(const std::string &path)
{
    using kind = standin_file_text::kind;
    standin_file_text file;
    const Descriptor opened(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (opened.fd < 0) {
        struct stat entry {};
        if (errno == ENOENT) file.what = lstat(path.c_str(), &entry) == 0 ? kind::dangling_link : kind::missing;
        return file;
    }
    struct stat status {};
    if (fstat(opened.fd, &status) != 0) return file;
    if (!S_ISREG(status.st_mode)) {
        file.what = S_ISDIR(status.st_mode) ? kind::directory : kind::not_regular;
        return file;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(opened.fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got > 0) file.text.append(buffer, static_cast<size_t>(got));
        else if (errno != EINTR) return {};
    }
    file.what = kind::read;
    return file;
}

void standin_store_reset()
{
    Store &s = store();
    std::lock_guard lock(s.lock);
    s.path_known = true;
    s.path.clear();
    s.values.clear();
    s.loaded = true;
    s.not_ready = false;
    s.syncs = 0;
}

void standin_conf_set_path(const std::string &path)
{
    Store &s = store();
    std::lock_guard lock(s.lock);
    s.path_known = true;
    s.path = path;
    s.loaded = false;
    s.not_ready = false;
    s.values.clear();
}

std::string standin_conf_path()
{
    Store &s = store();
    std::lock_guard lock(s.lock);
    choose_path_locked(s);
    return s.path;
}

std::optional<int32_t> standin_conf_value(const std::string &key)
{
    Store &s = store();
    std::lock_guard lock(s.lock);
    ensure_loaded_locked(s);
    const auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, int32_t> standin_conf_values()
{
    Store &s = store();
    std::lock_guard lock(s.lock);
    ensure_loaded_locked(s);
    return s.values;
}

uint32_t standin_sync_count()
{
    Store &s = store();
    std::lock_guard lock(s.lock);
    return s.syncs;
}

extern "C" {

uint8_t app_conf_init(void)
{
    stick_conf_init_for_tests();
    uint8_t result = 0;
    if (!standin_scripted_result(__func__, result)) {
        Store &s = store();
        std::lock_guard lock(s.lock);
        result = load_locked(s) ? 0 : 1;
        s.not_ready = result != 0;
    } else {
        Store &s = store();
        std::lock_guard lock(s.lock);
        s.not_ready = result != 0;
    }
    standin_record(std::string(__func__) + "() = " + std::to_string(result));
    return result;
}

int app_conf_get_int(const char *key, int default_value)
{
    const std::string name = key != nullptr ? key : "";
    int32_t value = default_value;
    {
        Store &s = store();
        std::lock_guard lock(s.lock);
        if (ready_locked(s)) {
            if (const auto it = s.values.find(name); it != s.values.end()) value = it->second;
        }
    }
    return standin_answer_int(__func__, name + ", " + std::to_string(default_value), value);
}

uint8_t app_conf_set_int(const char *key, int value)
{
    const std::string name = key != nullptr ? key : "";
    const std::string args = name + ", " + std::to_string(value);
    uint8_t result = 0;
    if (standin_scripted_result(__func__, result)) {
        standin_record(std::string(__func__) + "(" + args + ") = " + std::to_string(result));
        return result;
    }
    {
        Store &s = store();
        std::lock_guard lock(s.lock);
        if (!ready_locked(s) || !key_is_storable(name)) {
            result = 1;
        } else {
            const auto old = s.values.find(name);
            const bool existed = old != s.values.end();
            const int32_t previous = existed ? old->second : 0;
            s.values[name] = value;
            if (!write_through_locked(s)) {
                // Memory stays what the file holds.
                if (existed) s.values[name] = previous;
                else s.values.erase(name);
                result = 1;
            }
        }
    }
    standin_record(std::string(__func__) + "(" + args + ") = " + std::to_string(result));
    return result;
}

}  // extern "C"

namespace {

// The simulator's own tests send a stop signal while the user interface is inside a key's work:
// SIGHT_SIM_TEST_HOLD_SYNC=1 holds each `sync()` until a stop signal came (a minute at most),
// saying so on standard error as the hold begins.
void hold_sync_for_tests()
{
    static const bool hold = [] {
        const char *setting = std::getenv("SIGHT_SIM_TEST_HOLD_SYNC");
        return setting != nullptr && std::strcmp(setting, "1") == 0;
    }();
    if (!hold) return;
    fputs("stand-in: sync() held until a stop signal\n", stderr);
    constexpr auto HOLD_LIMIT = std::chrono::minutes(1);
    const auto deadline = std::chrono::steady_clock::now() + HOLD_LIMIT;
    while (standin_stop_signal() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

extern "C" {

// The program's `sync()` lands here rather than in the C library: on a PC it makes the store's
// file durable (the file, then its directory) instead of flushing every file system of the
// machine.
void sync(void) noexcept
{
    std::string path;
    {
        Store &s = store();
        std::lock_guard lock(s.lock);
        ++s.syncs;
        path = s.path;
    }
    if (!path.empty()) {
        // Without blocking: a path the store refused may name a FIFO, whose open waits for a writer.
        fsync_path(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
        fsync_path(directory_of(path), O_RDONLY | O_DIRECTORY);
    }
    hold_sync_for_tests();
    standin_record("sync()");
}

}  // extern "C"
