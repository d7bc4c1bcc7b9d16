// The simulated hardware behind the device library's functions: camera module and image pipeline,
// picture-in-picture, OLED, Wi-Fi, audio, GPIO, power, SD card, capture, clock, compass, versions,
// rangefinder and the phone-control service. Every call is traced with its arguments.
#include "standin_control.h"
#include "standin_internal.h"
#include "standin_picture.h"

#include "device/device_lib.h"
#include "device/module_cmd.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>

namespace {

// Time each blocking operation (SD format, compass calibrations) holds its caller, and the
// fallback when SIGHT_SIM_TEST_BLOCKING_MS is absent or unusable.
constexpr uint32_t DEFAULT_BLOCKING_MS = 1500;

// The state the simulated device keeps between calls. It is kept apart from the mutex so that
// standin_hardware_reset can assign a default-built HardwareState over it in one step, restoring
// every initialiser below without touching the lock.
struct HardwareState {
    // camera module and image pipeline
    int palette_code = 0;
    uint32_t zoom_centre = 0;
    // Centre and factor as last accepted by adv_coordinate_zoom_set. The factor is 1.0 until the
    // first accepted call.
    float zoom_factor = 1.0f;
    int ultra_clear = 0;
    int video_frozen = 0;
    // Set to 1 by MODULE_CMD_FREEZE when the command's value is 0 and to 0 for any other value.
    // standin_picture_frozen_set also writes it.
    int picture_frozen = 0;
    // Written into the payload of MODULE_CMD_HOTSPOT. standin_set_hotspot changes it.
    int hotspot_x = 320;
    int hotspot_y = 256;
    int shutter_status = STANDIN_SHUTTER_FREE;

    // picture-in-picture, OLED, AV output, radio, GPIO, power
    int pip_on = 0;
    int pip_centre_x = 0;
    int pip_centre_y = 0;
    int oled_brightness = 0;
    // Starts at 1, so standin_display_on answers true until the user interface switches the OLED
    // off.
    int oled_on = 1;
    int av_out = 0;
    int wifi_on = 0;
    std::string ssid;
    // The bytes app_wifi_get_only_name hands out, reached through standin_optional_state_get. They
    // are set with standin_set_wifi_name, while `ssid` holds the name last given to
    // app_wifi_change_parameters.
    std::string wifi_name = "5f3a9c01";
    int audio_on = 0;
    // Only pins that were written have an entry; standin_gpio_level answers -1 for the rest.
    std::map<int, int> gpio;
    bool power_off_requested = false;

    // storage and capture
    standin_sd_card sd_card;
    bool recording = false;
    int recoil_armed = 0;
    bool recoil_running = false;
    uint32_t photos = 0;
    uint32_t recoil_videos = 0;
    uint32_t recoil_video_length_ms = 0;  // 0: runs until stopped
    uint64_t recoil_started_us = 0;
    std::optional<float> recoil_shot;      // answered once, then the compass's steady value

    // clock: the device time at `clock_base_us` of the stand-in's clock
    int64_t clock_base_epoch_s = 0;
    uint64_t clock_base_us = 0;

    standin_compass compass;
    uint32_t blocking_ms = DEFAULT_BLOCKING_MS;

    // versions and identity
    std::string ui_version;
    std::string sw_version = "S2.3.17";
    std::string serial_number = "KW7640TM2406150042";

    // rangefinder
    bool lrf_powered = true;
    bool lrf_initialised = false;
    int lrf_distance_dm = 1275;

    // Only the pointer is kept, not a copy of the callbacks. It stays null until
    // standin_phone_register.
    phone_control_callbacks *phone = nullptr;
};

// The lock lives outside HardwareState so that resetting the state by assignment never touches the
// mutex.
struct Hardware : HardwareState {
    std::mutex lock;  // guards the state
};

// timegm reads the fields as UTC, so the device clock carries no time zone. standin_get_date_time
// converts back with gmtime_r, so setting and then reading gives the same fields. tm_year counts
// from 1900 and tm_mon from 0: 2024-06-15 becomes tm_year 124, tm_mon 5.
int64_t epoch_of(const standin_date_time &when)
{
    std::tm tm{};
    tm.tm_year = when.year - 1900;
    tm.tm_mon = when.month - 1;
    tm.tm_mday = when.day;
    tm.tm_hour = when.hour;
    tm.tm_min = when.minute;
    tm.tm_sec = when.second;
    return static_cast<int64_t>(timegm(&tm));
}

// The clock at power-on: the simulator's chosen date, a fixed one headless (reproducible
// snapshots), else the PC's.
int64_t power_on_epoch_s()
{
    // The simulator's chosen date wins, then the fixed headless date, then the PC's current time.
    const standin_sim_settings settings = standin_sim_settings_get();
    if (settings.date) return epoch_of(*settings.date);
    if (settings.headless) return epoch_of(STANDIN_HEADLESS_DATE);
    return static_cast<int64_t>(std::time(nullptr));
}

// The simulator's own tests end a run while a blocking operation (a format, a calibration) is in
// flight: SIGHT_SIM_TEST_BLOCKING_MS=N makes each take N ms, for these tests only.
uint32_t power_on_blocking_ms()
{
    const char *setting = std::getenv("SIGHT_SIM_TEST_BLOCKING_MS");
    if (setting == nullptr) return DEFAULT_BLOCKING_MS;
    char *end = nullptr;
    const unsigned long duration_ms = std::strtoul(setting, &end, 10);
    // The whole text must be decimal digits that fit 32 bits. "250" gives 250 ms, while "", "25x"
    // or a value above UINT32_MAX falls back to 1500.
    return *setting != '\0' && *end == '\0' && duration_ms <= UINT32_MAX ? static_cast<uint32_t>(duration_ms) : DEFAULT_BLOCKING_MS;
}

// The object is allocated once and never deleted, so threads still running during static
// destruction never meet a destroyed mutex. The function-local static is initialised once, even
// with concurrent first callers. The lambda seeds the blocking time and starts the device clock at
// the power-on date.
Hardware &hardware()
{
    // Outlives every thread that may still use it at exit.
    static Hardware &instance = *[] {
        auto *h = new Hardware;
        h->blocking_ms = power_on_blocking_ms();
        h->clock_base_epoch_s = power_on_epoch_s();
        h->clock_base_us = standin_now_us();
        return h;
    }();
    return instance;
}

// Runs `change` on the hardware state under its lock and gives its result.
template <typename Change>
auto with_hardware(Change change)
{
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    // The lock is held for the whole of `change`. A change must therefore not call any function
    // that takes this lock again, because std::mutex is not recursive.
    return change(h);
}

// A recoil video ends by itself once its length has passed.
bool recoil_running_locked(HardwareState &h)
{
    // The caller must hold the lock. Expiry is written back, so an ended video stays ended. For
    // example, with a length of 3000 ms and a start at 10,000,000 µs, a query at 13,000,000 µs
    // sees 3,000,000 ≥ 3,000,000 and stops it.
    if (h.recoil_running && h.recoil_video_length_ms != 0 &&
        standin_now_us() - h.recoil_started_us >= uint64_t{h.recoil_video_length_ms} * 1000u)
        h.recoil_running = false;
    return h.recoil_running;
}

// The long device operations (SD format, compass calibrations) block their caller this long. Under
// SIGHT_SIM_TEST_BLOCKING_MS each also says on standard error that it has begun, so that a test
// can end the run at that moment rather than after a guessed wait.
void block_for_the_operation()
{
    // The environment is read once, on the first blocking operation.
    static const bool announce = std::getenv("SIGHT_SIM_TEST_BLOCKING_MS") != nullptr;
    // The duration is copied under the lock, and the sleep runs without it, so other device calls
    // proceed during the wait.
    const uint32_t blocking_ms = with_hardware([](Hardware &h) { return h.blocking_ms; });
    if (announce) fprintf(stderr, "stand-in: a blocking operation began (%u ms)\n", blocking_ms);
    standin_sleep_us(uint64_t{blocking_ms} * 1000u);
}

// What `ircmd_handle` points at while the module's command handle exists.
int g_ircmd_object = 0;

}  // namespace

// The module's command handle exists from the start, as the library's would once loaded: the
// simulator never resets the stand-in, and tests take it away explicitly.
extern "C" {
// adv_coordinate_zoom_set accepts exactly this address as a valid handle.
// standin_set_ircmd_handle_present and standin_hardware_reset switch the pointer between it and
// NULL.
void *ircmd_handle = &g_ircmd_object;
}

namespace {

// Passes the function name, its traced arguments and the result the simulated hardware would give
// to standin_answer. Every caller here treats 0 from it as success.
uint8_t answer(const char *function, const std::string &args, uint8_t normal)
{
    return standin_answer(function, args, normal);
}

std::string list(std::initializer_list<long long> values)
{
    // Joins integers for a trace entry; list({3, -1}) gives "3, -1".
    std::string text;
    for (const long long value : values) {
        if (!text.empty()) text += ", ";
        text += std::to_string(value);
    }
    return text;
}

std::string number(float value)
{
    char text[32];
    // Fixed at two decimals, so 1.5 is traced as "1.50" and float noise does not vary the trace.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// Only null versus non-null is traced, so trace entries never carry addresses that differ from run
// to run.
std::string pointer(const void *p) { return p != nullptr ? "ptr" : "NULL"; }

// Copies at most `size` bytes of `bytes` into `buffer`, terminated only when there is room.
void copy_bytes(const std::string &bytes, char *buffer, int size)
{
    if (buffer == nullptr || size <= 0) return;
    // For example, "S2.3.17" (7 bytes) into size 8 yields 7 bytes plus '\0'. Into size 7 it yields
    // 7 bytes with no terminator, and into size 4 it yields "S2.3". A null buffer or a size ≤ 0
    // writes nothing.
    const size_t count = std::min(bytes.size(), static_cast<size_t>(size));
    std::memcpy(buffer, bytes.data(), count);
    if (count < static_cast<size_t>(size)) buffer[count] = '\0';
}

// A call traced and answered, whose state change happens only when it succeeds.
template <typename Change>
uint8_t answer_then(const char *function, const std::string &args, Change change)
{
    // The normal answer is success. The change runs only on 0, so a scripted failure leaves the
    // simulated state untouched. The lock is taken only after answering, never around it.
    const uint8_t result = answer(function, args, 0);
    if (result == 0) {
        Hardware &h = hardware();
        std::lock_guard lock(h.lock);
        change(h);
    }
    return result;
}

int64_t device_epoch_locked(const Hardware &h)
{
    // Elapsed time is truncated to whole seconds. A base of 1000 s at 5,000,000 µs, read at
    // 8,500,000 µs, gives 1003.
    const uint64_t elapsed_us = standin_now_us() - h.clock_base_us;
    return h.clock_base_epoch_s + static_cast<int64_t>(elapsed_us / 1000000u);
}

void set_device_epoch_locked(Hardware &h, int64_t epoch_s)
{
    // Rebasing at the current instant makes the clock run on from the new value instead of jumping
    // by time already elapsed.
    h.clock_base_epoch_s = epoch_s;
    h.clock_base_us = standin_now_us();
}

bool valid_date_time(int year, int month, int day, int hour, int minute, int second)
{
    return standin_date_time_valid({year, month, day, hour, minute, second});
}

// The answer of a module command: per command id when scripted so, else per function.
uint8_t module_answer(const module_comm_cmd &command, const std::string &args, uint8_t normal)
{
    uint8_t result = normal;
    const std::string per_command = std::string("app_module_comm:") + std::to_string(command.cmd);
    // A script for the specific command id is tried first, then one for the whole function. With
    // neither, the result stays `normal`. The entry is traced with the final result.
    if (!standin_scripted_result(per_command.c_str(), result)) standin_scripted_result("app_module_comm", result);
    standin_record("app_module_comm(" + args + ") = " + std::to_string(result));
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Control and state shared with the optional library.

bool standin_date_time_valid(const standin_date_time &when)
{
    const auto [year, month, day, hour, minute, second] = when;
    static constexpr int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years are limited to 1970–2099, and February is allowed 29 days here. The next check then
    // refuses 29 February outside leap years.
    if (year < 1970 || year > 2099 || month < 1 || month > 12 || day < 1 || day > DAYS[month - 1]) return false;
    // 2000 is a leap year (divisible by 400), while 2023-02-29 is refused. Seconds run to 59, so
    // 60 is refused.
    if (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return false;
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

void standin_hardware_reset()
{
    Hardware &h = hardware();
    {
        std::lock_guard lock(h.lock);
        // Every field returns to its initialiser, including the 1500 ms blocking time. A
        // SIGHT_SIM_TEST_BLOCKING_MS value is not applied again.
        static_cast<HardwareState &>(h) = HardwareState{};
        // After a reset the clock restarts at the PC's current time, not at the simulator's or the
        // headless power-on date.
        set_device_epoch_locked(h, static_cast<int64_t>(std::time(nullptr)));
    }
    // The handle pointer is not part of HardwareState, so it is restored separately.
    ircmd_handle = &g_ircmd_object;
}

void standin_set_sd_card(const standin_sd_card &card)
{
    with_hardware([&](Hardware &h) { h.sd_card = card; });
}

standin_sd_card standin_get_sd_card()
{
    return with_hardware([&](Hardware &h) { return h.sd_card; });
}

void standin_set_date_time(const standin_date_time &when)
{
    // The conversion is done before taking the lock. The date is not validated here;
    // app_date_time_set checks it before calling.
    const int64_t epoch_s = epoch_of(when);
    with_hardware([&](Hardware &h) { set_device_epoch_locked(h, epoch_s); });
}

standin_date_time standin_get_date_time()
{
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    // The epoch is computed and converted under one lock, so a concurrent set cannot split the
    // reading.
    const time_t epoch = static_cast<time_t>(device_epoch_locked(h));
    std::tm tm{};
    gmtime_r(&epoch, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void standin_set_compass(const standin_compass &compass)
{
    with_hardware([&](Hardware &h) { h.compass = compass; });
}

void standin_fire_recoil(float value)
{
    // Replaces any shot not yet read; only the latest one is reported.
    with_hardware([&](Hardware &h) { h.recoil_shot = value; });
}

void standin_set_recoil_video_length_ms(uint32_t length_ms)
{
    with_hardware([&](Hardware &h) { h.recoil_video_length_ms = length_ms; });
}

standin_capture standin_get_capture()
{
    return with_hardware([](Hardware &h) {
        // This goes through recoil_running_locked, so an expired recoil video is reported as
        // stopped, and its flag is cleared.
        return standin_capture{h.recording, recoil_running_locked(h), h.photos, h.recoil_videos};
    });
}

standin_compass standin_get_compass()
{
    return with_hardware([&](Hardware &h) { return h.compass; });
}

void standin_set_lrf_distance_dm(int distance_dm)
{
    with_hardware([&](Hardware &h) { h.lrf_distance_dm = distance_dm; });
}

bool standin_lrf_ready()
{
    return with_hardware([&](Hardware &h) { return h.lrf_powered && h.lrf_initialised; });
}

void standin_set_hotspot(int x, int y)
{
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    h.hotspot_x = x;
    h.hotspot_y = y;
}

void standin_set_shutter_status(int status)
{
    with_hardware([&](Hardware &h) { h.shutter_status = status; });
}

// Writes the exported pointer directly, without the lock. While it is NULL,
// adv_coordinate_zoom_set normally answers -1.
void standin_set_ircmd_handle_present(bool present) { ircmd_handle = present ? &g_ircmd_object : nullptr; }

void standin_set_wifi_name(const std::string &bytes)
{
    with_hardware([&](Hardware &h) { h.wifi_name = bytes; });
}

std::string standin_wifi_ssid()
{
    return with_hardware([&](Hardware &h) { return h.ssid; });
}

void standin_set_sw_version(const std::string &bytes)
{
    with_hardware([&](Hardware &h) { h.sw_version = bytes; });
}

void standin_set_serial_number(const std::string &bytes)
{
    with_hardware([&](Hardware &h) { h.serial_number = bytes; });
}

std::string standin_ui_version()
{
    return with_hardware([&](Hardware &h) { return h.ui_version; });
}

void standin_set_blocking_ms(uint32_t duration_ms)
{
    with_hardware([&](Hardware &h) { h.blocking_ms = duration_ms; });
}

int standin_gpio_level(int pin)
{
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    const auto it = h.gpio.find(pin);
    return it != h.gpio.end() ? it->second : -1;
}

bool standin_phone_registered()
{
    return with_hardware([&](Hardware &h) { return h.phone != nullptr; });
}

std::optional<int> standin_phone_request(int which, unsigned value)
{
    phone_control_callbacks *callbacks = nullptr;
    {
        Hardware &h = hardware();
        std::lock_guard lock(h.lock);
        callbacks = h.phone;
    }
    if (callbacks == nullptr) return std::nullopt;
    int (*callback)(unsigned) = nullptr;
    switch (which) {
    case 0: callback = callbacks->palette; break;
    case 1: callback = callbacks->zoom; break;
    case 2: callback = callbacks->brightness; break;
    case 3: callback = callbacks->contrast; break;
    case 4: callback = callbacks->scene; break;
    // An unknown `which`, or a slot the user interface left null, answers nothing rather than
    // calling.
    default: return std::nullopt;
    }
    if (callback == nullptr) return std::nullopt;
    return callback(value);
}

void standin_phone_register(phone_control_callbacks *callbacks)
{
    // Only the pointer is stored, so the callbacks must stay valid for as long as they are
    // registered.
    with_hardware([&](Hardware &h) { h.phone = callbacks; });
}

standin_optional_state standin_optional_state_get()
{
    // Gives the shutter state and Wi-Fi name bytes as one consistent copy taken under a single
    // lock.
    return with_hardware([&](Hardware &h) { return standin_optional_state{h.shutter_status, h.wifi_name}; });
}

// ---------------------------------------------------------------------------------------------
// The device library's functions.

extern "C" {

// ---- camera module and image pipeline ----

uint8_t app_module_comm(module_comm_cmd *command)
{
    // A null command is traced and answered 1 directly, with no script consulted.
    if (command == nullptr) {
        standin_record("app_module_comm(NULL) = 1");
        return 1;
    }
    std::string args = "cmd=" + std::to_string(command->cmd) + " value=" + std::to_string(command->value);
    if (command->payload != nullptr)
        args += " payload=(" + std::to_string(command->payload[0]) + ", " + std::to_string(command->payload[1]) + ")";
    Hardware &h = hardware();
    // The stream is ready (non-zero) unless scripted otherwise; every other command succeeds.
    const uint8_t normal = command->cmd == MODULE_CMD_STREAM_READY ? 1 : 0;
    const uint8_t result = module_answer(*command, args, normal);
    const bool succeeded = command->cmd == MODULE_CMD_STREAM_READY ? true : result == 0;
    if (!succeeded) return result;
    // The lock is taken only after the answer is traced. Scripted failures return before it and
    // change no state.
    std::lock_guard lock(h.lock);
    switch (command->cmd) {
    case MODULE_CMD_HOTSPOT:
        if (command->payload != nullptr) {
            // The hotspot is written back into the caller's payload only when one is given.
            command->payload[0] = h.hotspot_x;
            command->payload[1] = h.hotspot_y;
        }
        break;
    case MODULE_CMD_FREEZE:
        // The value is inverted: 0 freezes the picture (1), and any other value unfreezes it.
        h.picture_frozen = command->value == 0 ? 1 : 0;
        standin_picture_note_picture_freeze(h.picture_frozen != 0);
        break;
    case MODULE_CMD_SCENE: standin_picture_note_scene(command->value); break;
    case MODULE_CMD_BRIGHTNESS: standin_picture_note_brightness(command->value); break;
    default: break;
    }
    return result;
}

uint8_t app_image_palette_adjust(int code)
{
    return answer_then(__func__, list({code}), [code](Hardware &h) {
        h.palette_code = code;
        standin_picture_note_palette(code);
    });
}

int adv_coordinate_zoom_set(void *handle, uint32_t centre, float factor)
{
    const std::string args = pointer(handle) + ", " + std::to_string(centre) + ", " + number(factor);
    const int result = standin_answer_int(__func__, args, handle == &g_ircmd_object ? 0 : -1);
    if (result == 0) {
        Hardware &h = hardware();
        std::lock_guard lock(h.lock);
        h.zoom_centre = centre;
        h.zoom_factor = factor;
        standin_picture_note_zoom(centre, factor);
    }
    return result;
}

uint8_t app_ultraclear_state_set(int on)
{
    return answer_then(__func__, list({on}), [on](Hardware &h) { h.ultra_clear = on; });
}

uint8_t app_video_freeze_set_status(int status)
{
    return answer_then(__func__, list({status}), [status](Hardware &h) {
        h.video_frozen = status;
        standin_picture_note_video_freeze(status);
    });
}

// Traced and answered only; no simulated state follows it.
uint8_t app_anomaly_detection_on(void) { return answer(__func__, "", 0); }

// ---- picture-in-picture ----

uint8_t app_pip_state_set(int on)
{
    return answer_then(__func__, list({on}), [on](Hardware &h) {
        h.pip_on = on;
        standin_picture_note_pip_state(on);
    });
}

uint8_t app_pip_center_set(int x, int y)
{
    return answer_then(__func__, list({x, y}), [x, y](Hardware &h) {
        h.pip_centre_x = x;
        h.pip_centre_y = y;
        standin_picture_note_pip_centre(x, y);
    });
}

// ---- OLED and AV output ----

uint8_t app_set_oled_display_brightness_049(int value)
{
    return answer_then(__func__, list({value}), [value](Hardware &h) { h.oled_brightness = value; });
}

uint8_t app_set_oled_display_onoff_049(int on)
{
    return answer_then(__func__, list({on}), [on](Hardware &h) { h.oled_on = on; });
}

// No position is kept; only the trace shows the call.
uint8_t app_set_oled_position_049(int a, int b, uint16_t x, uint16_t y) { return answer(__func__, list({a, b, x, y}), 0); }

uint8_t app_av_out_state_set(int on)
{
    return answer_then(__func__, list({on}), [on](Hardware &h) { h.av_out = on; });
}

// ---- Wi-Fi, audio and GPIO ----

uint8_t app_wifi_switch_state_set(int on)
{
    return answer_then(__func__, list({on}), [on](Hardware &h) { h.wifi_on = on; });
}

uint8_t app_wifi_change_parameters(int mode, const char *ssid)
{
    // A null SSID is traced and stored as the empty name.
    const std::string name = ssid != nullptr ? ssid : "";
    return answer_then(__func__, std::to_string(mode) + ", \"" + name + "\"", [name](Hardware &h) { h.ssid = name; });
}

uint8_t app_audio_en(int on)
{
    return answer_then(__func__, list({on}), [on](Hardware &h) { h.audio_on = on; });
}

uint8_t set_soc_gpio_output_value(int pin, int level)
{
    return answer_then(__func__, list({pin, level}), [pin, level](Hardware &h) { h.gpio[pin] = level; });
}

// ---- power ----

uint8_t app_device_power_off(void)
{
    return answer_then(__func__, "", [](Hardware &h) { h.power_off_requested = true; });
}

uint8_t app_soc_enter_sleep(void) { return answer(__func__, "", 0); }

// ---- storage and capture ----

uint8_t app_sd_card_storage_volume_get(int *total_kb, int *used_kb, int *free_kb)
{
    // The outputs are written only on success, and each null pointer is skipped on its own.
    const uint8_t result = answer(__func__, pointer(total_kb) + ", " + pointer(used_kb) + ", " + pointer(free_kb), 0);
    if (result != 0) return result;
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    if (total_kb != nullptr) *total_kb = h.sd_card.total_kb;
    if (used_kb != nullptr) *used_kb = h.sd_card.used_kb;
    if (free_kb != nullptr) *free_kb = h.sd_card.free_kb;
    return result;
}

uint8_t app_format_sd_card(void)
{
    // The wait comes before the answer, so a scripted failure still takes the full blocking time
    // and leaves the card's contents as they were.
    block_for_the_operation();
    return answer_then(__func__, "", [](Hardware &h) {
        h.sd_card.used_kb = 0;
        // Formatting frees everything: a total of 31,000,000 KB becomes used 0 and free
        // 31,000,000.
        h.sd_card.free_kb = h.sd_card.total_kb;
    });
}

uint8_t app_capture_enable(void)
{
    return answer_then(__func__, "", [](Hardware &h) { ++h.photos; });
}

uint8_t app_recording_start(void)
{
    return answer_then(__func__, "", [](Hardware &h) { h.recording = true; });
}

uint8_t app_recording_stop(void)
{
    return answer_then(__func__, "", [](Hardware &h) { h.recording = false; });
}

uint8_t app_recoil_recording_enable(int on)
{
    return answer_then(__func__, list({on}), [on](Hardware &h) { h.recoil_armed = on; });
}

uint8_t app_recoil_recording_start(void)
{
    return answer_then(__func__, "", [](Hardware &h) {
        // A start while a video already runs restarts its timer and counts as one more recoil
        // video.
        h.recoil_running = true;
        h.recoil_started_us = standin_now_us();
        ++h.recoil_videos;
    });
}

uint8_t app_recoil_recording_stop(void)
{
    return answer_then(__func__, "", [](Hardware &h) { h.recoil_running = false; });
}

uint8_t app_recoil_recording_status_get(uint8_t *running)
{
    const uint8_t result = answer(__func__, pointer(running), 0);
    if (result != 0 || running == nullptr) return result;
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    *running = recoil_running_locked(h) ? 1 : 0;
    return result;
}

// ---- clock and compass ----

uint8_t app_date_time_get(int *year, int *month, int *day, int *hour, int *minute, int *second)
{
    const uint8_t result = answer(__func__, "", 0);
    if (result != 0) return result;
    // standin_get_date_time takes the lock itself, so it is called without holding it here.
    const standin_date_time now = standin_get_date_time();
    if (year != nullptr) *year = now.year;
    if (month != nullptr) *month = now.month;
    if (day != nullptr) *day = now.day;
    if (hour != nullptr) *hour = now.hour;
    if (minute != nullptr) *minute = now.minute;
    if (second != nullptr) *second = now.second;
    return result;
}

uint8_t app_date_time_set(int year, int month, int day, int hour, int minute, int second)
{
    const bool valid = valid_date_time(year, month, day, hour, minute, second);
    // An invalid date answers 1 normally. Even a scripted 0 leaves the clock unchanged, because
    // the set also requires `valid`.
    const uint8_t result = answer(__func__, list({year, month, day, hour, minute, second}), valid ? 0 : 1);
    if (result == 0 && valid) standin_set_date_time({year, month, day, hour, minute, second});
    return result;
}

uint8_t app_rtc_sync(void) { return answer(__func__, "", 0); }

uint8_t app_compass_angle_get(int *azimuth, float *pitch, float *roll, int *spare)
{
    const uint8_t result = answer(__func__, "", 0);
    if (result != 0) return result;
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    if (azimuth != nullptr) *azimuth = h.compass.azimuth_deg;
    if (pitch != nullptr) *pitch = h.compass.pitch_deg;
    if (roll != nullptr) *roll = h.compass.roll_deg;
    // The last output is always written as 0 when given.
    if (spare != nullptr) *spare = 0;
    return result;
}

uint8_t app_compass_recoil_get(float *value)
{
    const uint8_t result = answer(__func__, "", 0);
    if (result != 0 || value == nullptr) return result;
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    *value = h.recoil_shot.value_or(h.compass.recoil);
    h.recoil_shot.reset();
    return result;
}

uint8_t app_compass_magnet_cali(void)
{
    // The calibrations wait, then answer; they change no simulated state.
    block_for_the_operation();
    return answer(__func__, "", 0);
}

uint8_t app_compass_acceleration_cali(void)
{
    block_for_the_operation();
    return answer(__func__, "", 0);
}

// ---- versions and identity ----

uint8_t app_ui_version_set(const char *text)
{
    // At most 64 bytes are read, and strnlen stops there even when the text has no terminator.
    const std::string version = text != nullptr ? std::string(text, strnlen(text, 64)) : "";
    return answer_then(__func__, "\"" + version + "\"", [version](Hardware &h) { h.ui_version = version; });
}

uint8_t app_ui_version_get(char *buffer, int size)
{
    const uint8_t result = answer(__func__, std::to_string(size), 0);
    if (result != 0) return result;
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    copy_bytes(h.ui_version, buffer, size);
    return result;
}

uint8_t app_sw_version_get(char *buffer, int size)
{
    const uint8_t result = answer(__func__, std::to_string(size), 0);
    if (result != 0) return result;
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    copy_bytes(h.sw_version, buffer, size);
    return result;
}

uint8_t app_get_pn_or_sn_number(int which, char *buffer, int size)
{
    // Only `which` 1 succeeds normally. Any call answered 0 copies the serial number.
    const uint8_t result = answer(__func__, list({which, size}), which == 1 ? 0 : 1);
    if (result != 0) return result;
    Hardware &h = hardware();
    std::lock_guard lock(h.lock);
    copy_bytes(h.serial_number, buffer, size);
    return result;
}

// ---- laser rangefinder ----

uint8_t app_lrf_module_init_ms(int timeout_ms)
{
    // The delay configured with standin_set_lrf_call_ms comes first and blocks this caller before
    // any state is read.
    standin_lrf_call_delay(__func__);
    bool powered = false;
    {
        Hardware &h = hardware();
        std::lock_guard lock(h.lock);
        powered = h.lrf_powered;
    }
    // An unpowered module answers 1. A scripted 0 then still leaves it uninitialised, because
    // initialisation also requires `powered`.
    const uint8_t result = answer(__func__, list({timeout_ms}), powered ? 0 : 1);
    if (result == 0 && powered) {
        Hardware &h = hardware();
        std::lock_guard lock(h.lock);
        h.lrf_initialised = true;
    }
    return result;
}

uint8_t app_lrf_module_power_set(int on)
{
    standin_lrf_call_delay(__func__);
    return answer_then(__func__, list({on}), [on](Hardware &h) {
        h.lrf_powered = on != 0;
        // Switching power off drops initialisation, so the module needs app_lrf_module_init_ms
        // again after it is powered back on.
        if (!h.lrf_powered) h.lrf_initialised = false;
    });
}

uint8_t app_lrf_module_deinit(void)
{
    standin_lrf_call_delay(__func__);
    return answer_then(__func__, "", [](Hardware &h) { h.lrf_initialised = false; });
}

int app_lrf_distance_value_get(void)
{
    standin_lrf_call_delay(__func__);
    int distance_dm = 0;
    {
        Hardware &h = hardware();
        std::lock_guard lock(h.lock);
        // The distance is 0 unless the module is both powered and initialised.
        distance_dm = h.lrf_powered && h.lrf_initialised ? h.lrf_distance_dm : 0;
    }
    // A queued reading, if any, replaces this value whatever the module's state. The scripted
    // value in the next line overrides both.
    distance_dm = standin_lrf_reading(distance_dm);
    return standin_answer_int(__func__, "", distance_dm);
}

}  // extern "C"

int64_t standin_device_epoch_s()
{
    // The device time in epoch seconds, as app_date_time_get would report it, read under the lock.
    return with_hardware([&](Hardware &h) { return device_epoch_locked(h); });
}

void standin_set_device_epoch_s(int64_t epoch_s)
{
    with_hardware([&](Hardware &h) { set_device_epoch_locked(h, epoch_s); });
}

// ---- the picture as last commanded ----

void standin_picture_frozen_set(int frozen)
{
    with_hardware([frozen](Hardware &h) { h.picture_frozen = frozen; });
    // The picture is notified after the lock is released.
    standin_picture_note_picture_freeze(frozen != 0);
}

// ---- what the simulator shows of the power state ----

bool standin_powered_off()
{
    // True only after a successful app_device_power_off; a reset clears it.
    return with_hardware([](Hardware &h) { return h.power_off_requested; });
}

bool standin_display_on()
{
    // Any non-zero value last accepted by app_set_oled_display_onoff_049 counts as on.
    return with_hardware([](Hardware &h) { return h.oled_on != 0; });
}
