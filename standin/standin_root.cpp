// The simulated device's file system: one root directory for every fixed path, shared with the
// program, and the private root a process gets when nobody names one.
#include "standin_control.h"

#include "device/device_root.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

// The program's own root, when it is linked in; the stand-in then follows device_root_set() too.
__attribute__((weak)) std::string device_root_get();

namespace {

constexpr char GAUGE_STATUS[] = "/sys/class/power_supply/cw221X-bat/status";
constexpr char UPDATE_DIRECTORY[] = "/mtp/socupdate";

// Made before main, while the process has one thread: the program reads SIGHT_DEVICE_ROOT on its
// first fixed path, and a child process inherits it.
struct PrivateRoot {
    std::string path;
    pid_t owner = 0;  // a forked child (a death test) shares the root but leaves it to its parent

    PrivateRoot()
    {
        if (const char *root = std::getenv("SIGHT_DEVICE_ROOT"); root != nullptr && *root != '\0') return;
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/sight-device-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return;  // the program then uses the real root
        path = pattern;
        owner = getpid();
        setenv("SIGHT_DEVICE_ROOT", path.c_str(), 1);
    }
    ~PrivateRoot() { remove(); }
    PrivateRoot(const PrivateRoot &) = delete;
    PrivateRoot &operator=(const PrivateRoot &) = delete;

    void remove()
    {
        if (path.empty() || getpid() != owner) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        path.clear();
    }
};

PrivateRoot g_private_root;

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
