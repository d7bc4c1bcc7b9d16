// Wrappers around the device library: each checks its arguments' ranges before any device call,
// converts to the device's encoding, prints a trace line and turns the device's byte into 0
// (success) or -1 (failure, printed as the device function's name followed by " fail"). Unless a
// comment says otherwise they run on the user-interface thread and never retry.
#pragma once

#include "device_root.h"
#include "lvgl.h"

#include <cstddef>
#include <cstdint>

// ---- image pipeline ----

/** Palette 0..7 (0..5 the six palettes, 6 and 7 passed through); above 7 refused. */
int image_palette_adjust(int palette);
/** Main zoom x 10 (10..80) about a centre in sensor pixels; refused without `ircmd_handle`. */
int image_zoom_adjust(int zoom_x10, int centre_x, int centre_y);
/** Ultra-clear image processing on (1) or off (0). */
int ultraclear_state_set(int on);
/** Holds (1) or releases (0) the video; always 0. */
int video_freeze_set_status(int status);
/** Turns the shutter anomaly detection on; the device byte. */
int shutter_anomaly_detection_on();
/** Freezes (1) or releases (0) the picture, through the module command when the library cannot;
 *  always 0. */
int screen_freeze_state_set(int on);
/** Recolours an image widget (opacity 255); no device call. Does nothing for a NULL widget. */
void set_img_recolor(lv_obj_t *widget, lv_color_t colour);

// ---- picture-in-picture ----

/** Picture-in-picture on (1) or off (0). */
int pip_state_set(int on);
/** Centre of the magnified area, sensor pixels x 0..639, y 0..511 counted upward. */
int pip_center_set(int x, int y);
/** Window position in overlay pixels; -1 when the library lacks the entry point. */
int pip_display_pos_set(uint16_t x, uint16_t y);
/** Picture-in-picture zoom x 10: 10..40 in fives; -1 when the library lacks the entry point. */
int pip_zoom_set(int zoom_x10);
/** The reticle inside the magnified area on (non-zero) or off. */
int pip_reticle_state_set(int on);
/** Reticle colour 1..7 (7 resolved against the palette); the device byte, or -1. */
int pip_reticle_color_set(int colour);

// ---- display and video output ----

/** Whether the OLED takes brightness `level` (1..10); set_oled_brightness_adjust refuses any other. */
bool oled_brightness_level_valid(int level);
/** OLED brightness level 1..10; 0 once sent (the device's answer is not used). */
int set_oled_brightness_adjust(int level);
/** The device byte. */
int oled_display_state_set(int on);
/** The device byte. */
int oled_display_offset_set(uint16_t a, uint16_t b);
/** AV output on (1) or off (0). */
int av_out_state_set(int on);

// ---- radio and audio ----

/** The device byte; 0 = switched. */
int wifi_switch_state_set(int on);
/** Names the Wi-Fi access point "HULD-" plus eight characters from the device or from the last
 *  eight hexadecimal digits of the MAC address; 0 or -1. */
int wifi_set_name_from_mac();
/** The access-point name last set (up to 31 characters, terminated); shown by the
 *  device-information page. User-interface thread. */
extern char ssid_buffer[32];
/** The device byte. */
int mic_switch_state_set(int on);

// ---- power and battery ----

/** Requests power-off; the device byte (0 = accepted; the device will cut power). */
int device_power_off();
/** 1 charging, 0 not charging; falls back to the fuel gauge's status file, then to the last valid
 *  state. */
int get_battery_charge_state();
/** The same reading without the last valid state in place of a failed one: 1 charging, 0 not
 *  charging, -1 when neither the device nor the fuel gauge could tell. For decisions that must
 *  not take an unknown state for "not charging". */
int get_battery_charge_state_read();
/** 0..100 percent; 100 while the gauge reports the battery full; the last valid level when the
 *  device's reading is out of range. */
int get_battery_level();
/** The device byte: 1 present, 0 absent, any other value unknown. */
int get_battery_present_state();
/** The device byte: 1 linked, 0 not linked, any other value unknown. */
int get_battery_linked_state();

// ---- storage and capture ----

/** Total, used and free space in kilobytes. */
int sd_card_storage_volume_get(int *total_kb, int *used_kb, int *free_kb);
/** Blocks until the card is formatted: the format worker only. */
int format_sd_card();
/** Takes a photo. */
int take_picture();
/** Starts and stops a normal video recording. */
int start_recording();
int stop_recording();
/** Arms (1) or disarms (0) recoil-triggered video; the device byte. */
int recoil_video_state_set(int on);
/** The device byte; 0 = started. */
int recoil_video_start();
/** The device byte. */
int recoil_video_stop();

// ---- clock and compass ----

/** The real-time clock, in calendar fields. */
int date_time_get(int *year, int *month, int *day, int *hour, int *minute, int *second);
/** Also runs on the clock-setting thread. */
int date_time_set(int year, int month, int day, int hour, int minute, int second);
/** Azimuth in degrees, pitch and roll in degrees, and a spare output. */
int compass_angle_get(int *azimuth, float *pitch, float *roll, int *spare);
/** The recoil monitor's thread. */
int compass_recoil_get(float *value);
/** Magnetic and acceleration calibration; each blocks for the whole calibration (a worker thread
 *  only). */
int compass_magnet_cali();
int compass_acceleration_cali();
/** Syncs the system time from the RTC, up to three attempts; 0 or -1. Nothing calls it. */
int rtc_sync_system_time();

// ---- versions and identity ----

/** Reports the user interface's version text to the device library (which copies it). */
int ui_version_set(const char *text);
/** Copies the software version into `buffer` (truncated to `size`, terminated); -1 for a NULL
 *  buffer, size 0, a device failure or a version without a terminating zero. */
int sw_version_get_s(char *buffer, size_t size);
/** The same for the version the user interface reported. Nothing calls it. */
int ui_version_get_s(char *buffer, size_t size);
/** The serial number into `buffer`, always terminated (empty when the device wrote nothing); -1
 *  only for a NULL buffer or size 0. */
int sn_number_get_s(char *buffer, size_t size);
/** Tells the device library that the user interface is ready; the device byte. */
int emit_ui_ready_sem_post();
/** The device's stop state as a signed byte. Nothing calls it. */
int thread_loop_state_get();
/** Puts the SoC to sleep. Nothing calls it. */
int soc_enter_sleep();

// ---- laser rangefinder (threads as the rangefinder's lifecycle gives them) ----

/** Initialises the rangefinder module (300 ms time-out). */
int lrf_module_init();
/** Powers the module, then initialises it. */
int lrf_module_prepare_after_wakeup();
/** Releases the module; switches its power. */
int lrf_module_deinit();
int lrf_module_power_set(int on);
/** The measured distance in decimetres, as the device gives it. */
int lrf_distance_value_get();

// ---- shutter ----

/** 1 when the device reports status 0 (the shutter is held: the live view shows its protection
 *  hint), 0 for any other status; -1 when the library cannot tell (then stop asking). */
int shutter_lock_state_get();

// ---- fixed paths: device_root.h ----
