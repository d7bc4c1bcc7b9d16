// The device root: one prefix for every fixed path the sight reads or writes.
#include "device_root.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

struct DeviceRoot {
    std::mutex lock;
    std::string root;
    bool from_environment_checked = false;

    // Caller holds `lock`.
    const std::string &current()
    {
        if (!from_environment_checked) {
            from_environment_checked = true;
            if (const char *env = std::getenv("SIGHT_DEVICE_ROOT"); env != nullptr && root.empty()) root = env;
        }
        return root;
    }
};

// Never destroyed: detached workers (compass calibration, clock setting, upgrade) build paths with it
// and may still be running, or have run without a join, when the process's static objects go away.
DeviceRoot &g_root = *new DeviceRoot;

}  // namespace

const char *device_root_path(const char *absolute_path, char *out, unsigned out_size)
{
    std::lock_guard lock(g_root.lock);
    std::snprintf(out, out_size, "%s%s", g_root.current().c_str(), absolute_path);
    return out;
}

void device_root_set(const char *root)
{
    std::lock_guard lock(g_root.lock);
    g_root.from_environment_checked = true;
    g_root.root = root != nullptr ? root : "";
}

std::string device_root_get()
{
    std::lock_guard lock(g_root.lock);
    return g_root.current();
}
