// Wrappers around the device library: each checks its arguments' ranges, converts to the device's
// encoding, prints a trace line and turns the device's byte into 0 (success) or -1 (failure,
// printed as the device function's name followed by " fail").
#pragma once

// ---- display and video output ----

/** OLED brightness level 1..10. */
int set_oled_brightness_adjust(int level);
int oled_display_offset_set(unsigned a, unsigned b);
int av_out_state_set(int on);

// ---- image pipeline ----

int ultraclear_state_set(int on);
/** Turns the shutter anomaly detection on; returns the device byte. */
int shutter_anomaly_detection_on();

// ---- radio and audio ----

int mic_switch_state_set(int on);
/** Names the Wi-Fi access point "HULD-" plus eight characters from the device or the MAC address. */
int wifi_set_name_from_mac();

// ---- power and battery ----

/** Requests power-off; the device byte (0 = accepted; the device will cut power). */
int device_power_off();
/** 1 charging, 0 not charging; falls back to the fuel gauge's status file, then to the last valid
 *  state. */
int get_battery_charge_state();
/** 0..100 percent; 100 while the gauge reports the battery full; the last valid level when the
 *  device's reading is out of range. */
int get_battery_level();
/** The device byte: 1 present, 0 absent, any other value unknown. */
int get_battery_present_state();
/** The device byte: 1 linked, 0 not linked, any other value unknown. */
int get_battery_linked_state();

// ---- capture, compass, versions, start-up ----

/** Arms (1) or disarms (0) recoil-triggered video; the device byte. */
int recoil_video_state_set(int on);
/** Azimuth in degrees, pitch and roll in degrees, and a spare output. */
int compass_angle_get(int *azimuth, float *pitch, float *roll, int *spare);
int ui_version_set(const char *text);
/** Tells the device library that the user interface is ready; the device byte. */
int emit_ui_ready_sem_post();

// ---- sysfs ----

/** The path of a sysfs file under the sysfs root ("" on the device; tests and the simulator may
 *  point it elsewhere, or the environment variable SIGHT_SYSFS_ROOT). */
const char *device_sysfs_path(const char *absolute_path, char *out, unsigned out_size);
/** Sets the directory that stands for "/" when sysfs files are read; NULL for the real root. */
void device_sysfs_set_root(const char *root);
