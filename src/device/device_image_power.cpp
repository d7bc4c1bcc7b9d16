// Device-library wrappers for the image pipeline, picture-in-picture, display, radio, power and
// battery.
#include "device_wrappers.h"

#include "device_lib.h"
#include "device_result.h"
#include "device_root.h"
#include "ballistics/reticle_dynamic.h"
#include "module_cmd.h"
#include "optional_entry.h"
#include "ui_prop.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

// Turns the user interface's values for image, picture-in-picture, display, radio and power
// settings into device-library calls, checking ranges, mapping values through tables and logging
// failures. Most wrappers return 0 or -1, or the library's result byte sign-extended, so any
// failure byte above 127 reads as negative. Entry points that a library build may lack are looked
// up through `g_optional`, and the wrappers fall back, warn or fail when one is absent. The
// battery getters share remembered state under one mutex, so a gauge reading of "Full" in the
// charge-state read makes the level read report 100. `ssid_buffer` keeps the last access-point
// name built from the device name.
char ssid_buffer[32] = {};

namespace {

// Resolved through device_root_path before each open, not opened as written.
constexpr char FUEL_GAUGE_STATUS[] = "/sys/class/power_supply/cw221X-bat/status";
constexpr char WIFI_MAC_ADDRESS[] = "/sys/class/net/wlan0/address";
constexpr int AP_NAME_CHARS = 8;
// Reading exactly this many bytes takes the whole address text and leaves any trailing newline
// unread.
constexpr int MAC_TEXT_CHARS = 17;  // "aa:bb:cc:dd:ee:ff"

// Device palette codes of palettes 0..5 (White Hot, Black Hot, Red Hot, Fusion, Iron Red, Green
// Hot); codes 6 and 7 pass unchanged.
constexpr int PALETTE_CODES[] = {0, 1, 4, 7, 3, 6};

// Device codes of reticle colours 1..6 (black, white, red, green, blue, yellow).
constexpr int PIP_RETICLE_COLOUR_CODES[] = {2, 1, 3, 5, 6, 4};

// The optional entry points these wrappers use, and whether their absence was already reported.
struct OptionalEntries {
    optional_entry pip_display_pos{"app_pip_display_pos_set"};
    optional_entry pip_zoom{"app_pip_zoom_set"};
    optional_entry pip_reticle_state_fn{"app_pip_reticle_state_set"};
    // Looked up as a variable, not a function, for libraries that lack the state setter.
    optional_entry pip_reticle_state_var{"pip_reticle_state"};
    optional_entry pip_reticle_color{"app_pip_reticle_color_set"};
    optional_entry wifi_only_name{"app_wifi_get_only_name"};
    optional_entry picture_freeze{"adv_picture_freeze_status_set"};
    bool pip_zoom_warned = false;  // user-interface thread only, like the wrappers
    bool pip_reticle_state_warned = false;
    bool pip_reticle_color_warned = false;
};

OptionalEntries g_optional;

// What the battery getters remember between calls.
struct BatteryMemory {
    // Guards all three fields below; `full` is set only when the gauge reports "Full" and makes
    // get_battery_level answer 100 without asking the library.
    std::mutex lock;
    // Starts at 0 (not charging), which a first failed read reports.
    int last_charge_state = 0;
    bool full = false;
    // Starts at 100, so a first failed level reading reports 100.
    int last_level = 100;
};

BatteryMemory g_battery;

// Reads the first line of the fuel gauge's status file (at most 31 characters, cut at CR or LF).
bool read_gauge_status(char (&line)[32])
{
    char path[256];
    FILE *file = std::fopen(device_root_path(FUEL_GAUGE_STATUS, path, sizeof path), "r");
    if (file == nullptr) return false;
    // fgets stops after 31 characters or a newline, so a longer line is cut and the rest of the
    // file is ignored.
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read) return false;
    // strcspn gives the index of the first CR or LF, or the length; "Charging\n" becomes
    // "Charging".
    line[std::strcspn(line, "\r\n")] = '\0';
    return true;
}

// The flag is set before printing, so only the first call per flag prints; the format attribute
// lets the compiler check the arguments against the format.
__attribute__((format(printf, 2, 3))) void warn_once(bool &warned, const char *format, ...)
{
    if (warned) return;
    warned = true;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

// The eight characters of the access-point name: from the library when it can name the device,
// else the last eight hexadecimal digits of the Wi-Fi MAC address. `name` is zero-filled and stays
// terminated whatever the library writes.
bool device_ap_name_chars(char (&name)[AP_NAME_CHARS + 1])
{
    std::memset(name, 0, sizeof name);
    if (const auto only_name = device_optional_function<app_wifi_get_only_name_fn>(g_optional.wifi_only_name)) {
        const bool named = only_name(name, AP_NAME_CHARS) == 0;
        // The library may fill all eight characters unterminated; a failed call returns false even
        // if it wrote characters.
        name[AP_NAME_CHARS] = '\0';
        return named;
    }
    char path[256];
    FILE *file = std::fopen(device_root_path(WIFI_MAC_ADDRESS, path, sizeof path), "r");
    if (file == nullptr) return false;
    char text[MAC_TEXT_CHARS + 1] = {};
    const size_t read = std::fread(text, 1, MAC_TEXT_CHARS, file);
    std::fclose(file);
    char digits[MAC_TEXT_CHARS + 1] = {};
    // Colons, newlines and NULs are dropped: "aa:bb:cc:dd:ee:ff" keeps the twelve digits
    // "aabbccddeeff", and the name becomes "ccddeeff".
    size_t kept = 0;
    for (size_t i = 0; i < read; ++i)
        if (text[i] != ':' && text[i] != '\n' && text[i] != '\0') digits[kept++] = text[i];
    // A missing, short or empty address file leaves fewer than eight digits and fails.
    if (kept < AP_NAME_CHARS) return false;
    std::memcpy(name, digits + kept - AP_NAME_CHARS, AP_NAME_CHARS);
    return true;
}

}  // namespace

// ---- image pipeline ----

int image_palette_adjust(int palette)
{
    printf("*********%s:%d\n", __func__, palette);
    // The unsigned cast also rejects negatives: -1 becomes a huge value above 7.
    if (static_cast<unsigned>(palette) > 7) {
        puts("error : palette value out of range!");
        return -1;
    }
    // Palettes 0..5 are mapped through the table and 6 and 7 pass unchanged; Red Hot (2) becomes
    // code 4.
    const int code = palette < static_cast<int>(std::size(PALETTE_CODES)) ? PALETTE_CODES[palette] : palette;
    if (app_image_palette_adjust(code) != 0) {
        puts("app_image_palette_adjust fail");
        return -1;
    }
    return 0;
}

int image_zoom_adjust(int zoom_x10, int centre_x, int centre_y)
{
    printf("*********%s:%d,%d,%d\n", __func__, zoom_x10, centre_x, centre_y);
    // Zoom is in tenths: 10..80 is 1.0x to 8.0x.
    if (zoom_x10 < 10 || zoom_x10 > 80) {
        puts("error : zoom value out of range!");
        return -1;
    }
    if (ircmd_handle == nullptr) {
        puts("adv_coordinate_zoom_set fail: ircmd_handle is null");
        return -1;
    }
    // Each coordinate is clamped to 16 bits so the packed halves cannot overlap; a negative centre
    // wraps to a huge unsigned value and clamps to 65535.
    const uint32_t x = std::min<uint32_t>(static_cast<uint32_t>(centre_x), 65535);
    const uint32_t y = std::min<uint32_t>(static_cast<uint32_t>(centre_y), 65535);
    const float factor = static_cast<float>(zoom_x10) / 10.0f;
    // For x 320, y 256 and zoom 25 the centre is (256 << 16) | 320 and the factor 2.5.
    const int result = adv_coordinate_zoom_set(ircmd_handle, (y << 16) | x, factor);
    printf("*********adv_coordinate_zoom_set:%d,%d,%.1f,ret=%d\n", centre_x, centre_y, static_cast<double>(factor), result);
    if (result != 0) {
        puts("adv_coordinate_zoom_set fail");
        return -1;
    }
    return 0;
}

int ultraclear_state_set(int on) { return device_checked(app_ultraclear_state_set(on), "app_ultraclear_state_set fail"); }

int video_freeze_set_status(int status)
{
    // The library's result is ignored because it carries no meaning.
    app_video_freeze_set_status(status);
    return 0;
}

int shutter_anomaly_detection_on()
{
    printf("*********%s\n", __func__);
    // The byte is sign-extended: 0 stays 0 and 255 becomes -1.
    return static_cast<int8_t>(app_anomaly_detection_on());
}

int screen_freeze_state_set(int on)
{
    const auto freeze = device_optional_function<adv_picture_freeze_status_set_fn>(g_optional.picture_freeze);
    // The optional function is tried only when both it and the handle exist; its absence or
    // failure falls back to the module command.
    if (freeze != nullptr && ircmd_handle != nullptr) {
        if (freeze(ircmd_handle, on) == 0) return 0;
        printf("adv_picture_freeze_status_set fail:%d\n", on);
    }
    // The module command takes the inverted value: on 1 sends 0, on 0 sends 1; the wrapper reports
    // success either way.
    module_command_send(MODULE_CMD_FREEZE, static_cast<uint8_t>(1 - on));
    return 0;
}

void set_img_recolor(lv_obj_t *widget, lv_color_t colour)
{
    if (widget == nullptr) return;
    // Full opacity makes the recolour replace the image colour entirely rather than tint it.
    lv_obj_set_style_img_recolor_opa(widget, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_img_recolor(widget, colour, LV_PART_MAIN);
}

// ---- picture-in-picture ----

int pip_state_set(int on) { return device_checked(app_pip_state_set(on), "app_pip_state_set fail"); }

int pip_center_set(int x, int y)
{
    // The unsigned casts reject negatives as well as x above 639 or y above 511.
    if (static_cast<unsigned>(x) > 639 || static_cast<unsigned>(y) > 511) {
        puts("error : pip_x pip_y value out of range!");
        return -1;
    }
    // Scales the 640-wide range to the 1344-pixel overlay, rounding to nearest; x 320 gives
    // (430080 + 320) / 640 = 672.
    const int overlay_x = (x * 1344 + 320) / 640;
    // Scales to 1080 rows with rounding and flips, so y 0 lands on row 1079 and y 256 on 1079 -
    // 540 = 539.
    const int overlay_y = 1079 - (y * 1080 + 256) / 512;
    if (app_pip_center_set(overlay_x, overlay_y) != 0) {
        puts("app_pip_center_set fail");
        return -1;
    }
    printf("*********%s:%d,%d\n", __func__, overlay_x, overlay_y);
    return 0;
}

int pip_display_pos_set(uint16_t x, uint16_t y)
{
    const auto set_position = device_optional_function<app_pip_display_pos_set_fn>(g_optional.pip_display_pos);
    // Unlike the zoom and reticle wrappers, this reports a missing entry point on every call.
    if (set_position == nullptr) {
        fprintf(stderr, "[ERROR] %s: current SDK lib misses app_pip_display_pos_set\n", __func__);
        return -1;
    }
    if (set_position(x, y) != 0) {
        puts("app_pip_display_pos_set fail");
        return -1;
    }
    printf("*********%s:%u,%u\n", __func__, unsigned{x}, unsigned{y});
    return 0;
}

int pip_zoom_set(int zoom_x10)
{
    if (!ui_pip_zoom_is_valid(zoom_x10)) {
        puts("error : pip zoom value out of range!");
        return -1;
    }
    const auto set_zoom = device_optional_function<app_pip_zoom_set_fn>(g_optional.pip_zoom);
    if (set_zoom == nullptr) {
        // Reported once; later calls fail silently.
        warn_once(g_optional.pip_zoom_warned,
                  "[WARN] %s: current SDK lib misses app_pip_zoom_set, skip PiP zoom sync\n", __func__);
        return -1;
    }
    return device_checked(set_zoom(zoom_x10), "app_pip_zoom_set fail");
}

int pip_reticle_state_set(int on)
{
    // The function is preferred; the variable fallback stores any nonzero `on` as 1.
    if (const auto set_state = device_optional_function<app_pip_reticle_state_set_fn>(g_optional.pip_reticle_state_fn))
        return device_checked(set_state(on), "app_pip_reticle_state_set fail");
    // Older libraries read a variable instead of offering the function.
    if (auto *state = static_cast<pip_reticle_state_var *>(device_optional_lookup(g_optional.pip_reticle_state_var))) {
        *state = on != 0 ? 1 : 0;
        return 0;
    }
    warn_once(g_optional.pip_reticle_state_warned,
              "[WARN] %s: current SDK lib misses app_pip_reticle_state_set and pip_reticle_state, skip PiP reticle "
              "state sync\n",
              __func__);
    return -1;
}

int pip_reticle_color_set(int colour)
{
    const int resolved = reticle_color_effective(colour);
    // The resolved colour must be 1..6 to index the table; anything else fails before any library
    // lookup.
    if (resolved < 1 || resolved > static_cast<int>(std::size(PIP_RETICLE_COLOUR_CODES))) return -1;
    const auto set_colour = device_optional_function<app_pip_reticle_color_set_fn>(g_optional.pip_reticle_color);
    if (set_colour == nullptr) {
        warn_once(g_optional.pip_reticle_color_warned,
                  "[WARN] %s: current SDK lib misses app_pip_reticle_color_set, skip PiP reticle color sync\n", __func__);
        return -1;
    }
    // Colour 5 (blue) sends code 6; the result byte is sign-extended.
    return static_cast<int8_t>(set_colour(PIP_RETICLE_COLOUR_CODES[resolved - 1]));
}

// ---- display and video output ----

bool oled_brightness_level_valid(int level) { return level >= 1 && level <= 10; }

int set_oled_brightness_adjust(int level)
{
    printf("*********%s:%d\n", __func__, level);
    if (!oled_brightness_level_valid(level)) {
        puts("error : brightness value out of range!");
        return -1;
    }
    // Levels 1..10 map to device values 50..365; level 5 gives 190.
    const int value = level * 35 + 15;
    // The library's result is ignored, so any valid level reports success.
    app_set_oled_display_brightness_049(value);
    printf("oled brightness_level IS %d\n", value);
    return 0;
}

int oled_display_state_set(int on) { return static_cast<int8_t>(app_set_oled_display_onoff_049(on)); }

int oled_display_offset_set(uint16_t a, uint16_t b)
{
    printf("************************%s : %d %d\n", __func__, a, b);
    // The first two arguments are fixed at 1; only the offsets vary.
    return static_cast<int8_t>(app_set_oled_position_049(1, 1, a, b));
}

int av_out_state_set(int on) { return device_checked(app_av_out_state_set(on), "app_av_out_state_set fail"); }

// ---- Wi-Fi and audio ----

int wifi_switch_state_set(int on) { return static_cast<int8_t>(app_wifi_switch_state_set(on)); }

int wifi_set_name_from_mac()
{
    char name[AP_NAME_CHARS + 1] = {};
    const bool named = device_ap_name_chars(name);
    if (!named) {
        fprintf(stderr, "[ERROR] %s: Failed to get MAC address\n", __func__);
        return -1;
    }
    // "HULD-" plus eight characters is 13 characters, well inside the 32-byte buffer.
    std::snprintf(ssid_buffer, sizeof ssid_buffer, "HULD-%s", name);
    printf("Setting WiFi SSID: %s\n", ssid_buffer);
    if (app_wifi_change_parameters(0, ssid_buffer) != 0) {
        fprintf(stderr, "[ERROR] %s: Failed to update SSID\n", __func__);
        return -1;
    }
    return 0;
}

int mic_switch_state_set(int on) { return static_cast<int8_t>(app_audio_en(on)); }

// ---- power and battery ----

int device_power_off() { return static_cast<int8_t>(app_device_power_off()); }

int get_battery_charge_state()
{
    // A failed read (-1) falls back to the last state read successfully.
    const int state = get_battery_charge_state_read();
    if (state >= 0) return state;
    std::lock_guard lock(g_battery.lock);
    return g_battery.last_charge_state;
}

int get_battery_charge_state_read()
{
    const uint8_t device = app_get_battery_charge_state();
    std::lock_guard lock(g_battery.lock);
    // The library's own 0 or 1 is taken as is and clears `full`.
    if (device == 0 || device == 1) {
        g_battery.last_charge_state = device;
        g_battery.full = false;
        return device;
    }
    char status[32] = {};
    // The gauge is read only when the library cannot tell; "Full" counts as charging and sets
    // `full`.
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
    // Unknown gauge text or an unreadable file leaves the remembered state unchanged; the byte is
    // printed sign-extended.
    printf("get_battery_charge_state fail: %d\n", static_cast<int8_t>(device));
    return -1;
}

int get_battery_level()
{
    {
        std::lock_guard lock(g_battery.lock);
        // The lock is released before the library call so it is not held while the device answers.
        if (g_battery.full) return 100;
    }
    // The int8_t cast means only bytes 0..100 pass; 101..127 fail the bound and bytes above 127
    // turn negative.
    const int8_t level = static_cast<int8_t>(app_get_battery_level());
    std::lock_guard lock(g_battery.lock);
    if (level >= 0 && level <= 100) return g_battery.last_level = level;
    puts("app_get_battery_level fail");
    // A failed reading reports the last good level, or 100 if none came yet.
    return g_battery.last_level;
}

// Unknown states above 127 come back negative after sign extension.
int get_battery_present_state() { return static_cast<int8_t>(app_get_battery_present_state()); }

int get_battery_linked_state() { return static_cast<int8_t>(app_get_battery_linked_state()); }
