// The device stand-in: the device library's functions over a simulated device. Every call is
// traced (unless the trace is switched off); results can be scripted per function; the simulated
// state answers the rest.
#include "standin_control.h"
#include "standin_internal.h"
#include "standin_picture.h"

#include "device/device_lib.h"

#include <algorithm>
#include <iterator>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

// Counted by the program's key dispatcher when it has one (the real device library knows no such
// thing; the simulator uses them to prove that its keys arrived).
extern "C" __attribute__((weak)) std::atomic<uint32_t> ui_key_dispatch_handled;
extern "C" __attribute__((weak)) std::atomic<uint32_t> ui_key_dispatch_dropped;

namespace {

// Every device function whose answer can be scripted.
constexpr std::string_view DEVICE_FUNCTIONS[] = {
    "app_thread_loop_state_get", "app_initUIKeys", "app_ui_ready_sem_post",
    "app_conf_init", "app_conf_get_int", "app_conf_set_int",
    "app_module_comm", "app_image_palette_adjust", "adv_coordinate_zoom_set", "app_ultraclear_state_set",
    "app_video_freeze_set_status", "app_anomaly_detection_on",
    "app_pip_state_set", "app_pip_center_set",
    "app_set_oled_display_brightness_049", "app_set_oled_display_onoff_049", "app_set_oled_position_049",
    "app_av_out_state_set",
    "app_wifi_switch_state_set", "app_wifi_change_parameters", "app_audio_en", "set_soc_gpio_output_value",
    "app_device_power_off", "app_get_battery_charge_state", "app_get_battery_level", "app_get_battery_present_state",
    "app_get_battery_linked_state", "app_soc_enter_sleep",
    "app_sd_card_storage_volume_get", "app_format_sd_card", "app_capture_enable", "app_recording_start",
    "app_recording_stop", "app_recoil_recording_enable", "app_recoil_recording_start", "app_recoil_recording_stop",
    "app_recoil_recording_status_get",
    "app_date_time_get", "app_date_time_set", "app_rtc_sync", "app_compass_angle_get", "app_compass_recoil_get",
    "app_compass_magnet_cali", "app_compass_acceleration_cali",
    "app_ui_version_set", "app_ui_version_get", "app_sw_version_get", "app_get_pn_or_sn_number",
    "app_lrf_module_init_ms", "app_lrf_module_power_set", "app_lrf_module_deinit", "app_lrf_distance_value_get",
    // the optional entry points
    "app_pip_display_pos_set", "app_pip_zoom_set", "app_pip_reticle_state_set", "app_pip_reticle_color_set",
    "app_wifi_get_only_name", "adv_shutter_status_get", "adv_picture_freeze_status_set",
    "app_phone_control_callback_register",
};

struct ScriptedResult {
    int remaining;  // -1: every call
    int32_t value;  // byte-valued functions answer its low 8 bits
    int skip = 0;   // calls still answered normally before the script applies
};

struct FrameRequest {
    std::vector<uint32_t> *dest = nullptr;
    bool done = false;
    bool ok = false;
};

struct UiCall {
    const std::function<void()> *call = nullptr;
    bool taken = false;
    bool done = false;
};

struct Device {
    std::mutex lock;  // guards everything below that is not atomic
    bool tracing = true;  // calls are recorded in `trace`
    std::vector<std::string> trace;
    std::string last_entry;  // the last entry as recorded, before its repeat count
    uint32_t last_repeats = 0;
    std::map<std::string, ScriptedResult, std::less<>> scripted;
    standin_battery battery;
    app_ui_key_handler key_handler = nullptr;
    bool idle = false;
    bool ready = false;
    bool stop_seen = false;  // the user-interface loop was told that the device stopped
    std::condition_variable changed;  // ready, stop, frame requests, user-interface calls
    FrameRequest *frame_request = nullptr;
    UiCall *ui_call = nullptr;
    std::thread script_thread;
    bool script_ok = false;

    std::atomic<uint8_t> loop_stopped{0};
    std::atomic<uint32_t> keys_delivered{0};
    uint32_t lost_key = 0;  // the number of the delivered key that never reaches the handler; 0 none
    std::atomic<uint64_t (*)()> now_us{nullptr};
    std::atomic<void (*)(uint64_t)> sleep_us{nullptr};
};

// The device outlives every thread that may still touch it while the process exits, so it is
// never destroyed.
// The battery a run starts with: SIGHT_SIM_BATTERY holds comma-separated words, a level 0..100,
// "charger" (on charger power) and "unlinked" (the battery not linked), as "60,charger,unlinked";
// what it does not name keeps the default. A word it does not know is reported and ignored.
standin_battery power_on_battery()
{
    standin_battery battery;
    const char *setting = std::getenv("SIGHT_SIM_BATTERY");
    if (setting == nullptr) return battery;
    std::string_view rest = setting;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string word(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        char *end = nullptr;
        const long level = std::strtol(word.c_str(), &end, 10);
        if (!word.empty() && *end == '\0' && level >= 0 && level <= 100)
            battery.level_pct = static_cast<int>(level);
        else if (word == "charger")
            battery.charge_state = 1;
        else if (word == "unlinked")
            battery.linked = 0;
        else
            fprintf(stderr, "simulator: SIGHT_SIM_BATTERY: '%s' is no level 0..100, charger or unlinked\n", word.c_str());
    }
    return battery;
}

// The simulator's own tests prove that it notices a lost key: SIGHT_SIM_TEST_LOSE_KEY=N loses the
// N-th key delivered (counted as delivered, never handed to the key handler).
uint32_t lost_key_for_tests()
{
    const char *setting = std::getenv("SIGHT_SIM_TEST_LOSE_KEY");
    if (setting == nullptr) return 0;
    char *end = nullptr;
    const unsigned long number = std::strtoul(setting, &end, 10);
    if (*setting == '\0' || *end != '\0' || number > UINT32_MAX) return 0;
    return static_cast<uint32_t>(number);
}

Device &device()
{
    static Device &instance = *[] {
        auto *d = new Device;
        d->battery = power_on_battery();
        d->lost_key = lost_key_for_tests();
        return d;
    }();
    return instance;
}

std::vector<uint32_t> &frame_storage()
{
    static std::vector<uint32_t> &frame =
        *new std::vector<uint32_t>(static_cast<size_t>(STANDIN_FRAME_WIDTH) * STANDIN_FRAME_HEIGHT, 0);
    return frame;
}

uint64_t real_now_us()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

void real_sleep_us(uint64_t duration_us) { std::this_thread::sleep_for(std::chrono::microseconds(duration_us)); }

// Traces a call and answers it with its scripted result when one is due, else with `normal`.
uint8_t answer(const char *function, const std::string &args, uint8_t normal)
{
    return standin_answer(function, args, normal);
}

// Answers one of the battery getters from the simulated battery.
uint8_t battery_answer(const char *function, int standin_battery::*field)
{
    Device &d = device();
    uint8_t value = 0;
    {
        std::lock_guard lock(d.lock);
        value = static_cast<uint8_t>(d.battery.*field);
    }
    return answer(function, "", value);
}

void serve_frame_request_locked(Device &d)
{
    if (d.frame_request == nullptr) return;
    FrameRequest &request = *d.frame_request;
    if (ui_vir_buff != nullptr) {
        request.dest->assign(ui_vir_buff, ui_vir_buff + frame_storage().size());
        request.ok = true;
    }
    request.done = true;
    d.frame_request = nullptr;
    d.changed.notify_all();
}

// Runs a pending call for a device-side thread. The call may itself call device functions, so it
// runs outside the lock; its requester waits for it once it is taken.
void serve_ui_call(Device &d)
{
    UiCall *request = nullptr;
    {
        std::lock_guard lock(d.lock);
        request = std::exchange(d.ui_call, nullptr);
        if (request == nullptr) return;
        request->taken = true;
    }
    (*request->call)();
    {
        std::lock_guard lock(d.lock);
        request->done = true;
    }
    d.changed.notify_all();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Objects shared with the program.

extern "C" {
uint32_t *ui_vir_buff = frame_storage().data();
}

// ---------------------------------------------------------------------------------------------
// Internal helpers.

bool standin_tracing()
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    return d.tracing;
}

void standin_record(const std::string &entry)
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    if (!d.tracing) return;
    if (!d.trace.empty() && entry == d.last_entry) {
        d.trace.back() = entry + " x" + std::to_string(++d.last_repeats);
        return;
    }
    d.last_entry = entry;
    d.last_repeats = 1;
    d.trace.push_back(entry);
}

bool standin_scripted_value(const char *function, int32_t &value)
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    auto it = d.scripted.find(function);
    if (it == d.scripted.end()) return false;
    if (it->second.skip > 0) {
        --it->second.skip;
        return false;
    }
    value = it->second.value;
    if (it->second.remaining > 0 && --it->second.remaining == 0) d.scripted.erase(it);
    return true;
}

bool standin_scripted_result(const char *function, uint8_t &result)
{
    int32_t value = 0;
    if (!standin_scripted_value(function, value)) return false;
    result = static_cast<uint8_t>(value);
    return true;
}

uint8_t standin_answer(const char *function, const std::string &args, uint8_t normal)
{
    uint8_t result = normal;
    standin_scripted_result(function, result);
    if (standin_tracing()) standin_record(std::string(function) + "(" + args + ") = " + std::to_string(result));
    return result;
}

int32_t standin_answer_int(const char *function, const std::string &args, int32_t normal)
{
    int32_t result = normal;
    standin_scripted_value(function, result);
    if (standin_tracing()) standin_record(std::string(function) + "(" + args + ") = " + std::to_string(result));
    return result;
}

bool standin_sample_frame(std::vector<uint32_t> &out, uint32_t timeout_ms)
{
    Device &d = device();
    FrameRequest request;
    request.dest = &out;
    std::unique_lock lock(d.lock);
    d.frame_request = &request;
    const bool served = d.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return request.done; });
    if (!served) d.frame_request = nullptr;
    return served && request.ok;
}

bool standin_stop_requested() { return device().loop_stopped.load() != 0; }

bool standin_run_on_ui_thread(const std::function<void()> &call, uint32_t timeout_ms)
{
    Device &d = device();
    UiCall request;
    request.call = &call;
    std::unique_lock lock(d.lock);
    d.ui_call = &request;
    if (!d.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return request.taken; })) {
        d.ui_call = nullptr;
        return false;
    }
    d.changed.wait(lock, [&] { return request.done; });
    return true;
}

bool standin_is_idle()
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    return d.idle;
}

void standin_wait_for_stop()
{
    Device &d = device();
    std::unique_lock lock(d.lock);
    d.changed.wait(lock, [&] {
        return d.loop_stopped.load() != 0 || module_get.load(std::memory_order_acquire) == 1;
    });
}

void standin_start_script_thread(std::function<bool()> body)
{
    Device &d = device();
    if (d.script_thread.joinable()) d.script_thread.join();
    d.script_thread = std::thread([&d, body = std::move(body)] {
        const bool ok = body();
        std::lock_guard lock(d.lock);
        d.script_ok = ok;
    });
}

bool standin_join_script()
{
    Device &d = device();
    if (d.script_thread.joinable()) d.script_thread.join();
    std::lock_guard lock(d.lock);
    return d.script_ok;
}

int64_t standin_keys_settled_by_ui()
{
    if (&ui_key_dispatch_handled == nullptr) return -1;
    int64_t settled = ui_key_dispatch_handled.load(std::memory_order_acquire);
    if (&ui_key_dispatch_dropped != nullptr) settled += ui_key_dispatch_dropped.load(std::memory_order_acquire);
    return settled;
}

bool standin_wait_stop_seen(uint32_t timeout_ms)
{
    Device &d = device();
    std::unique_lock lock(d.lock);
    return d.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return d.stop_seen; });
}

// ---------------------------------------------------------------------------------------------
// Control.

void standin_reset()
{
    Device &d = device();
    if (d.script_thread.joinable()) d.script_thread.join();
    std::lock_guard lock(d.lock);
    d.tracing = true;
    d.trace.clear();
    d.last_entry.clear();
    d.last_repeats = 0;
    d.scripted.clear();
    d.battery = standin_battery{};
    d.key_handler = nullptr;
    d.ready = false;
    d.stop_seen = false;
    d.frame_request = nullptr;
    d.ui_call = nullptr;
    d.loop_stopped.store(0);
    d.keys_delivered.store(0);
    // One memset rather than a loop of stores: a sanitizer checks it as one range, and every test
    // resets the device.
    std::vector<uint32_t> &frame = frame_storage();
    std::memset(frame.data(), 0, frame.size() * sizeof frame[0]);
    ui_vir_buff = frame_storage().data();
    standin_store_reset();
    standin_hardware_reset();
    standin_picture_reset();
    standin_lrf_reset();
}

void standin_set_idle(bool idle)
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    d.idle = idle;
}

void standin_script_result(const std::string &function, int count, uint8_t result)
{
    standin_script_value(function, count, result);
}

void standin_script_value(const std::string &function, int count, int32_t value)
{
    standin_script_value_after(function, 0, count, value);
}

void standin_script_value_after(const std::string &function, int skip, int count, int32_t value)
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    if (count == 0) {
        d.scripted.erase(function);
        return;
    }
    d.scripted[function] = ScriptedResult{count, value, skip > 0 ? skip : 0};
}

void standin_trace_keep(bool keep)
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    d.tracing = keep;
    if (keep) return;
    d.trace.clear();
    d.trace.shrink_to_fit();
    d.last_entry.clear();
    d.last_repeats = 0;
}

std::vector<std::string> standin_trace()
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    return d.trace;
}

void standin_trace_clear()
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    d.trace.clear();
    d.last_entry.clear();
    d.last_repeats = 0;
}

bool standin_trace_contains(const std::string &prefix)
{
    for (const std::string &entry : standin_trace())
        if (entry.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

void standin_set_battery(const standin_battery &battery)
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    d.battery = battery;
}

standin_battery standin_get_battery()
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    return d.battery;
}

std::vector<std::string> standin_device_functions() { return {std::begin(DEVICE_FUNCTIONS), std::end(DEVICE_FUNCTIONS)}; }

bool standin_device_function_known(const std::string &function)
{
    constexpr std::string_view MODULE_COMMAND = "app_module_comm:";
    if (function.starts_with(MODULE_COMMAND)) {
        const std::string_view id = std::string_view(function).substr(MODULE_COMMAND.size());
        return !id.empty() && id.size() <= 9 && id.find_first_not_of("0123456789") == std::string_view::npos;
    }
    return std::ranges::find(DEVICE_FUNCTIONS, function) != std::end(DEVICE_FUNCTIONS);
}

void standin_set_frame_present(bool present) { ui_vir_buff = present ? frame_storage().data() : nullptr; }

std::vector<uint32_t> standin_frame_copy()
{
    if (ui_vir_buff == nullptr) return {};
    return std::vector<uint32_t>(ui_vir_buff, ui_vir_buff + frame_storage().size());
}

bool standin_press_key(int key_code)
{
    Device &d = device();
    app_ui_key_handler handler = nullptr;
    {
        std::lock_guard lock(d.lock);
        handler = d.key_handler;
    }
    if (handler == nullptr) return false;
    const uint32_t number = d.keys_delivered.fetch_add(1) + 1;
    if (number != d.lost_key) handler(key_code);
    return true;
}

uint32_t standin_keys_delivered() { return device().keys_delivered.load(); }

void standin_request_stop()
{
    Device &d = device();
    {
        std::lock_guard lock(d.lock);
        d.loop_stopped.store(1);
    }
    d.changed.notify_all();
}

void standin_set_module_get(uint8_t value)
{
    Device &d = device();
    {
        std::lock_guard lock(d.lock);
        module_get.store(value, std::memory_order_release);
    }
    d.changed.notify_all();
}

bool standin_ui_ready()
{
    Device &d = device();
    std::lock_guard lock(d.lock);
    return d.ready;
}

bool standin_wait_ui_ready(uint32_t timeout_ms) { return standin_wait_ui_ready_unless(timeout_ms, standin_stop_requested); }

bool standin_wait_ui_ready_unless(uint32_t timeout_ms, bool (*stopping)())
{
    const uint64_t deadline = standin_now_us() + uint64_t{timeout_ms} * 1000u;
    while (!standin_ui_ready()) {
        if (standin_now_us() >= deadline || stopping()) return false;
        standin_sleep_us(5000);
    }
    return true;
}

void standin_set_clock(uint64_t (*now_us)(), void (*sleep_us)(uint64_t))
{
    // The device's date and time runs on this clock: carry it over to the new one.
    const int64_t epoch_s = standin_device_epoch_s();
    device().now_us.store(now_us);
    device().sleep_us.store(sleep_us);
    standin_set_device_epoch_s(epoch_s);
}

uint64_t standin_now_us()
{
    auto now = device().now_us.load();
    return now != nullptr ? now() : real_now_us();
}

void standin_sleep_us(uint64_t duration_us)
{
    auto sleep = device().sleep_us.load();
    if (sleep != nullptr)
        sleep(duration_us);
    else
        real_sleep_us(duration_us);
}

// ---------------------------------------------------------------------------------------------
// The device library's functions.

extern "C" {

void *app_init(void *)
{
    standin_record("app_init()");
    if (standin_is_idle())
        standin_wait_for_stop();
    else
        standin_run_simulator();
    return nullptr;
}

uint8_t app_thread_loop_state_get(void)
{
    Device &d = device();
    uint8_t stopped = 0;
    {
        // The user-interface thread polls this between two toolkit runs: the one moment the
        // overlay frame is complete and nobody writes it, so frame samples are taken here.
        std::lock_guard lock(d.lock);
        serve_frame_request_locked(d);
        stopped = d.loop_stopped.load();
    }
    serve_ui_call(d);
    const uint8_t result = answer(__func__, "", stopped);
    if (result == 1) {
        // The loop ends on this answer, with every handler it ran returned.
        {
            std::lock_guard lock(d.lock);
            d.stop_seen = true;
        }
        d.changed.notify_all();
    }
    return result;
}

uint8_t app_initUIKeys(app_ui_key_handler handler)
{
    const uint8_t result = answer(__func__, handler != nullptr ? "handler" : "NULL", 0);
    if (result == 0) {
        Device &d = device();
        std::lock_guard lock(d.lock);
        d.key_handler = handler;
    }
    return result;
}

uint8_t app_ui_ready_sem_post(void)
{
    const uint8_t result = answer(__func__, "", 0);
    if (result == 0) {
        Device &d = device();
        {
            std::lock_guard lock(d.lock);
            d.ready = true;
        }
        d.changed.notify_all();
    }
    return result;
}


uint8_t app_get_battery_charge_state(void) { return battery_answer(__func__, &standin_battery::charge_state); }

uint8_t app_get_battery_level(void) { return battery_answer(__func__, &standin_battery::level_pct); }

uint8_t app_get_battery_present_state(void) { return battery_answer(__func__, &standin_battery::present); }

uint8_t app_get_battery_linked_state(void) { return battery_answer(__func__, &standin_battery::linked); }

}  // extern "C"
