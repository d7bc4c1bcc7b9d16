// The closed device library's interface, as the system uses it. The device library owns the
// hardware and runs on threads of its own; results are bytes (0 success, any other value
// failure; only the low 8 bits count) unless a declaration says otherwise. Only subsystem 2 calls
// these, apart from the start-up hooks of the application core and the two status calls of the
// live view.
#pragma once

#include <atomic>
#include <cstdint>

extern "C" {

/** Key handler the system registers; called on the device library's threads. */
typedef void (*app_ui_key_handler)(int key_code);

/** A command for the camera module, built zeroed on the sender's stack for each call. */
struct module_comm_cmd {
    uint32_t cmd;      // command id (MODULE_CMD_*)
    uint8_t value;     // command value
    uint8_t reserved[3];
    int32_t *payload;  // NULL, or {x, y}; the hot-spot command has the device fill it
};

/** The phone-control service's five callbacks, in this order; each takes the app's value and
 *  answers 0 (done) or -1 (refused or failed). Called on the device library's threads. */
struct phone_control_callbacks {
    int (*palette)(unsigned value);
    int (*zoom)(unsigned value);
    int (*brightness)(unsigned value);
    int (*contrast)(unsigned value);
    int (*scene)(unsigned value);
};

// ---- start-up hooks (application core) ----

/** Start routine of the device library's thread; `main` starts it with no argument. */
void *app_init(void *arg);
/** 1 once the device side has stopped (ends the user-interface loop). */
uint8_t app_thread_loop_state_get(void);
/** Registers the key handler; 0 = registered. */
uint8_t app_initUIKeys(app_ui_key_handler handler);
/** Tells the device library that the user interface is up; 0 = told. */
uint8_t app_ui_ready_sem_post(void);

// ---- key-value store ----

/** Opens the store; 0 = ready. */
uint8_t app_conf_init(void);
/** The value stored under `key`, `default_value` when the store does not hold the key; a negative
 *  result may also mean that the read failed. */
int app_conf_get_int(const char *key, int default_value);
/** Stores `value` under `key`; 0 = stored. */
uint8_t app_conf_set_int(const char *key, int value);

// ---- camera module and image pipeline ----

/** Sends one module command; the record may be on the caller's stack. */
uint8_t app_module_comm(module_comm_cmd *command);
/** Palette code (0, 1, 3, 4, 6, 7 for the six palettes; 6 and 7 passed through). */
uint8_t app_image_palette_adjust(int code);
/** Digital zoom about a centre: `centre` is (y << 16) | x in sensor pixels; an int result, 0 =
 *  done. `handle` is `ircmd_handle`. */
int adv_coordinate_zoom_set(void *handle, uint32_t centre, float factor);
uint8_t app_ultraclear_state_set(int on);
/** Holds (1) or releases (0) the video around a palette change; the result carries no meaning. */
uint8_t app_video_freeze_set_status(int status);
uint8_t app_anomaly_detection_on(void);

// ---- picture-in-picture ----

uint8_t app_pip_state_set(int on);
/** Centre of the magnified area in overlay pixels (y counted downward). */
uint8_t app_pip_center_set(int x, int y);

// ---- OLED and AV output ----

/** Device brightness value 50..365. */
uint8_t app_set_oled_display_brightness_049(int value);
uint8_t app_set_oled_display_onoff_049(int on);
uint8_t app_set_oled_position_049(int a, int b, uint16_t x, uint16_t y);
uint8_t app_av_out_state_set(int on);

// ---- Wi-Fi, audio and GPIO ----

uint8_t app_wifi_switch_state_set(int on);
/** Sets the access point's name (`mode` 0); the text is copied. */
uint8_t app_wifi_change_parameters(int mode, const char *ssid);
uint8_t app_audio_en(int on);
/** Drives SoC output `pin` (4: the charge indicator) to `level`. */
uint8_t set_soc_gpio_output_value(int pin, int level);

// ---- power and battery ----

uint8_t app_device_power_off(void);
/** 1 charging, 0 not charging, anything else: the library cannot tell. */
uint8_t app_get_battery_charge_state(void);
/** 0..100 percent; anything else is a failed reading. */
uint8_t app_get_battery_level(void);
/** 1 present, 0 absent, anything else unknown. */
uint8_t app_get_battery_present_state(void);
/** 1 linked, 0 not linked, anything else unknown. */
uint8_t app_get_battery_linked_state(void);
uint8_t app_soc_enter_sleep(void);

// ---- storage and capture ----

/** Total, used and free space of the SD card in kilobytes. */
uint8_t app_sd_card_storage_volume_get(int *total_kb, int *used_kb, int *free_kb);
/** Formats the SD card; blocks until done. */
uint8_t app_format_sd_card(void);
uint8_t app_capture_enable(void);
uint8_t app_recording_start(void);
uint8_t app_recording_stop(void);
/** Arms (1) or disarms (0) recoil-triggered video. */
uint8_t app_recoil_recording_enable(int on);
uint8_t app_recoil_recording_start(void);
uint8_t app_recoil_recording_stop(void);
/** Writes 1 to `*running` while a recoil-triggered video runs, 0 otherwise (it may leave the byte
 *  unwritten). */
uint8_t app_recoil_recording_status_get(uint8_t *running);

// ---- clock and compass ----

uint8_t app_date_time_get(int *year, int *month, int *day, int *hour, int *minute, int *second);
uint8_t app_date_time_set(int year, int month, int day, int hour, int minute, int second);
uint8_t app_rtc_sync(void);
/** Azimuth in degrees, pitch and roll in degrees; the fourth output is not used. */
uint8_t app_compass_angle_get(int *azimuth, float *pitch, float *roll, int *spare);
uint8_t app_compass_recoil_get(float *value);
/** Blocks for the whole magnetic calibration. */
uint8_t app_compass_magnet_cali(void);
/** Blocks for the whole acceleration calibration. */
uint8_t app_compass_acceleration_cali(void);

// ---- versions and identity ----

/** Copies the text (the library keeps its own copy). */
uint8_t app_ui_version_set(const char *text);
/** Writes at most `size` bytes of the version text; the text may fill them all unterminated. */
uint8_t app_ui_version_get(char *buffer, int size);
uint8_t app_sw_version_get(char *buffer, int size);
/** `which` 1: the serial number, at most `size` bytes, possibly unterminated. */
uint8_t app_get_pn_or_sn_number(int which, char *buffer, int size);

// ---- laser rangefinder ----

uint8_t app_lrf_module_init_ms(int timeout_ms);
uint8_t app_lrf_module_power_set(int on);
uint8_t app_lrf_module_deinit(void);
/** The last measured distance in decimetres (an int; which values are valid is the caller's
 *  business). */
int app_lrf_distance_value_get(void);

// ---- objects shared with the device library ----

/** Overlay frame, 1344 x 1080 pixels of 32 bits with alpha, rows one after another; owned by
 *  the library, may be NULL. The system writes it only from its flush callback. */
extern uint32_t *ui_vir_buff;
/** Handle the system passes back to the `adv_` functions; may be NULL. */
extern void *ircmd_handle;

// ---- objects the system defines for the device library and never writes ----

/** The device library sets it to 1 to end the user-interface loop (a byte, accessed atomically). */
extern std::atomic<uint8_t> module_get;
extern double playback_speed;
extern int playback_seek_request;

}  // extern "C"

// ---- optional entry points ----
// Not every library build has these: they are looked up by name at run time (never linked), so
// only their shapes are declared here, under the names that are looked up.

using app_pip_display_pos_set_fn = uint8_t (*)(uint16_t x, uint16_t y);
using app_pip_zoom_set_fn = uint8_t (*)(int zoom_x10);
using app_pip_reticle_state_set_fn = uint8_t (*)(int on);
/** Older libraries have the variable `pip_reticle_state` (an int) instead of the function. */
using pip_reticle_state_var = int;
using app_pip_reticle_color_set_fn = uint8_t (*)(int code);
/** Writes at most `size` (8) name characters, possibly unterminated. */
using app_wifi_get_only_name_fn = uint8_t (*)(char *buffer, int size);
/** An int result, 0 = `*status` written (0: the shutter is free). */
using adv_shutter_status_get_fn = int (*)(void *handle, int *status);
/** An int result, 0 = done. */
using adv_picture_freeze_status_set_fn = int (*)(void *handle, int on);
/** Registers the phone callbacks; the library keeps the pointer. 0 = registered. */
using app_phone_control_callback_register_fn = uint8_t (*)(phone_control_callbacks *callbacks);
