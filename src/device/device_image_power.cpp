// Device-library wrappers for the image pipeline, picture-in-picture, display, radio, power and
// battery.
#include "device_wrappers.h"

#include "device_lib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr char FUEL_GAUGE_STATUS[] = "/sys/class/power_supply/cw221X-bat/status";

// What the battery getters remember between calls.
struct BatteryMemory {
    std::mutex lock;
    int last_charge_state = 0;
    bool full = false;
    int last_level = 100;
};

BatteryMemory g_battery;

struct SysfsRoot {
    std::mutex lock;
    std::string root;
    bool from_environment_checked = false;
};

SysfsRoot g_sysfs;

// Reads the first line of the fuel gauge's status file (at most 31 characters, cut at CR or LF).
bool read_gauge_status(char (&line)[32])
{
    char path[256];
    FILE *file = std::fopen(device_sysfs_path(FUEL_GAUGE_STATUS, path, sizeof path), "r");
    if (file == nullptr) return false;
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read) return false;
    line[std::strcspn(line, "\r\n")] = '\0';
    return true;
}

}  // namespace

const char *device_sysfs_path(const char *absolute_path, char *out, unsigned out_size)
{
    std::lock_guard lock(g_sysfs.lock);
    if (!g_sysfs.from_environment_checked) {
        g_sysfs.from_environment_checked = true;
        if (const char *env = std::getenv("SIGHT_SYSFS_ROOT"); env != nullptr && g_sysfs.root.empty())
            g_sysfs.root = env;
    }
    std::snprintf(out, out_size, "%s%s", g_sysfs.root.c_str(), absolute_path);
    return out;
}

void device_sysfs_set_root(const char *root)
{
    std::lock_guard lock(g_sysfs.lock);
    g_sysfs.from_environment_checked = true;
    g_sysfs.root = root != nullptr ? root : "";
}

int set_oled_brightness_adjust(int) { return 0; }           // placeholder
int oled_display_offset_set(unsigned, unsigned) { return 0; } // placeholder
int av_out_state_set(int) { return 0; }                     // placeholder
int ultraclear_state_set(int) { return 0; }                 // placeholder
int shutter_anomaly_detection_on() { return 0; }            // placeholder
int mic_switch_state_set(int) { return 0; }                 // placeholder
int wifi_set_name_from_mac() { return 0; }                  // placeholder

int device_power_off() { return static_cast<int8_t>(app_device_power_off()); }

int get_battery_charge_state()
{
    const uint8_t device = app_get_battery_charge_state();
    std::lock_guard lock(g_battery.lock);
    if (device == 0 || device == 1) {
        g_battery.last_charge_state = device;
        g_battery.full = false;
        return device;
    }
    char status[32] = {};
    if (read_gauge_status(status)) {
        if (std::strcmp(status, "Charging") == 0 || std::strcmp(status, "Full") == 0) {
            g_battery.full = std::strcmp(status, "Full") == 0;
            return g_battery.last_charge_state = 1;
        }
        if (std::strcmp(status, "Not charging") == 0 || std::strcmp(status, "Discharging") == 0) {
            g_battery.full = false;
            return g_battery.last_charge_state = 0;
        }
    }
    printf("get_battery_charge_state fail: %d\n", static_cast<int8_t>(device));
    return g_battery.last_charge_state;
}

int get_battery_level()
{
    {
        std::lock_guard lock(g_battery.lock);
        if (g_battery.full) return 100;
    }
    const int8_t level = static_cast<int8_t>(app_get_battery_level());
    std::lock_guard lock(g_battery.lock);
    if (level >= 0 && level <= 100) return g_battery.last_level = level;
    puts("app_get_battery_level fail");
    return g_battery.last_level;
}

int get_battery_present_state() { return static_cast<int8_t>(app_get_battery_present_state()); }

int get_battery_linked_state() { return static_cast<int8_t>(app_get_battery_linked_state()); }
