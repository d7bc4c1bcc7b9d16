// Device-library wrappers for storage, capture, time, compass, versions and rangefinder, and the
// shutter state read through an optional entry point.
#include "device_wrappers.h"

#include "device_lib.h"
#include "device_result.h"
#include "optional_entry.h"

#include <cstdio>
#include <cstring>

namespace {

// The fixed buffer copy_version hands the device; a caller's smaller buffer gets a truncated copy
// of what lands here.
constexpr int VERSION_BUFFER_SIZE = 256;
constexpr int RTC_SYNC_ATTEMPTS = 3;
constexpr int LRF_INIT_TIMEOUT_MS = 300;
constexpr int SERIAL_NUMBER = 1;  // `which` of app_get_pn_or_sn_number

// Each optional_entry resolves its name once, on first use. g_optional lives for the whole
// process, so later calls reuse the cached address.
struct OptionalEntries {
    optional_entry shutter_status{"adv_shutter_status_get"};
};

OptionalEntries g_optional;

// A version text fetched into a zeroed 256-byte buffer and copied (truncated) into the caller's.
int copy_version(uint8_t (*fetch)(char *, int), const char *failure, char *buffer, size_t size)
{
    // Refused before any device call, so a NULL buffer or size 0 never reaches the library.
    if (buffer == nullptr || size == 0) return -1;
    // Zeroed so that text the device writes short of 256 bytes is terminated.
    char version[VERSION_BUFFER_SIZE] = {};
    if (fetch(version, VERSION_BUFFER_SIZE) != 0) {
        puts(failure);
        return -1;
    }
    // A device that fills all 256 bytes with no zero is refused, so snprintf never reads past the
    // array.
    if (std::memchr(version, '\0', sizeof version) == nullptr) return -1;
    // snprintf cuts to size - 1 characters and terminates; for example, size 8 and "1.2.3-beta"
    // give "1.2.3-b".
    std::snprintf(buffer, size, "%s", version);
    return 0;
}

}  // namespace

// ---- storage and capture ----

int sd_card_storage_volume_get(int *total_kb, int *used_kb, int *free_kb)
{
    // device_checked maps a zero byte to 0; any other byte prints the failure text and gives -1.
    return device_checked(app_sd_card_storage_volume_get(total_kb, used_kb, free_kb), "app_sd_card_storage_volume_get fail");
}

int format_sd_card() { return device_checked(app_format_sd_card(), "app_format_sd_card fail"); }
int take_picture() { return device_checked(app_capture_enable(), "app_capture_enable fail"); }
int start_recording() { return device_checked(app_recording_start(), "app_recording_start fail"); }
int stop_recording() { return device_checked(app_recording_stop(), "app_recording_stop fail"); }
// The recoil wrappers skip device_checked: they print nothing, and the byte is read as signed, so
// 255 comes back as -1 and 1 as 1.
int recoil_video_state_set(int on) { return static_cast<int8_t>(app_recoil_recording_enable(on)); }
int recoil_video_start() { return static_cast<int8_t>(app_recoil_recording_start()); }
int recoil_video_stop() { return static_cast<int8_t>(app_recoil_recording_stop()); }

// ---- clock and compass ----

int date_time_get(int *year, int *month, int *day, int *hour, int *minute, int *second)
{
    return device_checked(app_date_time_get(year, month, day, hour, minute, second), "app_date_time_get fail");
}

int date_time_set(int year, int month, int day, int hour, int minute, int second)
{
    return device_checked(app_date_time_set(year, month, day, hour, minute, second), "app_date_time_set fail");
}

int compass_angle_get(int *azimuth, float *pitch, float *roll, int *spare)
{
    return device_checked(app_compass_angle_get(azimuth, pitch, roll, spare), "app_compass_pitch_azimuth_angle_get fail");
}

int compass_recoil_get(float *value) { return device_checked(app_compass_recoil_get(value), "app_compass_recoil_get fail"); }
int compass_magnet_cali() { return device_checked(app_compass_magnet_cali(), "app_compass_magnet_cali fail"); }
int compass_acceleration_cali() { return device_checked(app_compass_acceleration_cali(), "app_compass_acceleration_cali fail"); }

int rtc_sync_system_time()
{
    // Attempts count from 1 so the messages read "attempt 1/3". The next attempt follows at once,
    // with no pause.
    for (int attempt = 1; attempt <= RTC_SYNC_ATTEMPTS; ++attempt) {
        if (app_rtc_sync() == 0) {
            printf("app_rtc_sync after %d attempts.\n", attempt);
            return 0;
        }
        // No retry line after the third failure, because the final failure line follows.
        if (attempt < RTC_SYNC_ATTEMPTS)
            printf("app_rtc_sync failed on attempt %d/%d. Retrying...\n", attempt, RTC_SYNC_ATTEMPTS);
    }
    printf("Failed to sync system time after %d attempts.\n", RTC_SYNC_ATTEMPTS);
    return -1;
}

// ---- versions and identity ----

int ui_version_set(const char *text) { return device_checked(app_ui_version_set(text), "app_ui_version_set fail"); }

int sw_version_get_s(char *buffer, size_t size)
{
    return copy_version(app_sw_version_get, "app_sw_version_get fail", buffer, size);
}

int ui_version_get_s(char *buffer, size_t size)
{
    return copy_version(app_ui_version_get, "app_ui_version_get fail", buffer, size);
}

int sn_number_get_s(char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0) return -1;
    // Zeroed first: a device that fails or writes a short number leaves no stale bytes behind.
    std::memset(buffer, 0, size);
    // The whole buffer size goes to the device. Its answer is not looked at, so this wrapper
    // returns 0 whatever the device did.
    app_get_pn_or_sn_number(SERIAL_NUMBER, buffer, static_cast<int>(size));
    // Forces termination even when the device filled every byte.
    buffer[size - 1] = '\0';
    return 0;
}

int emit_ui_ready_sem_post()
{
    printf("*********%s\n", __func__);
    return static_cast<int8_t>(app_ui_ready_sem_post());
}

int thread_loop_state_get() { return static_cast<int8_t>(app_thread_loop_state_get()); }
int soc_enter_sleep() { return device_checked(app_soc_enter_sleep(), "app_soc_enter_sleep fail"); }

// ---- laser rangefinder ----

int lrf_module_init() { return device_checked(app_lrf_module_init_ms(LRF_INIT_TIMEOUT_MS), "app_lrf_module_init_ms fail"); }

int lrf_module_prepare_after_wakeup()
{
    // Power comes first; if switching it on fails, initialisation is not attempted.
    if (lrf_module_power_set(1) != 0) return -1;
    return lrf_module_init();
}

int lrf_module_deinit() { return device_checked(app_lrf_module_deinit(), "app_lrf_module_deinit fail"); }
int lrf_module_power_set(int on) { return device_checked(app_lrf_module_power_set(on), "app_lrf_module_power_set fail"); }
// Returned as the device gives it, with no check or conversion.
int lrf_distance_value_get() { return app_lrf_distance_value_get(); }

// ---- shutter ----

int shutter_lock_state_get()
{
    const auto status_get = device_optional_function<adv_shutter_status_get_fn>(g_optional.shutter_status);
    // Gives -1 without calling the device when the library lacks the entry point or ircmd_handle
    // is NULL.
    if (status_get == nullptr || ircmd_handle == nullptr) return -1;
    // Starts at 1, so a call that succeeds without writing `status` reads as "not held".
    int status = 1;
    if (status_get(ircmd_handle, &status) != 0) return -1;
    // The encoding is inverted: device status 0 gives 1 (held), any other status gives 0.
    return status == 0 ? 1 : 0;
}
