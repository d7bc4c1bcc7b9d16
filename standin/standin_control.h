// Control of the device stand-in: the PC's replacement for the closed device library. Tests and
// the simulator script its results, play keys on its own thread, stop it and read the trace of
// every device call. The product never includes this header.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/** Restores the power-on state: results unscripted, trace empty and kept, battery at 80 % on battery
 *  power, frame present and cleared, no key handler, not stopped, not ready, the simulated
 *  hardware at its defaults (below), no phone callbacks, and the key-value store empty and in
 *  memory only (no file until standin_conf_set_path). */
void standin_reset();

/** The device side does nothing on its thread but wait to be stopped (tests); the default is
 *  the simulator (a window, or the headless key script). Call before `app_init` starts. */
void standin_set_idle(bool idle);

/** The next `count` calls of device function `function` return `result` instead of their
 *  normal answer (count -1: every call until reset; 0 removes the script). A scripted failure
 *  changes no simulated state and writes no output. Module commands can be scripted per command
 *  id as "app_module_comm:<id>" (tried before "app_module_comm"). */
void standin_script_result(const std::string &function, int count, uint8_t result);
/** The same for the functions that answer an int (app_conf_get_int, app_lrf_distance_value_get,
 *  adv_coordinate_zoom_set, adv_shutter_status_get, adv_picture_freeze_status_set). */
void standin_script_value(const std::string &function, int count, int32_t value);
/** The same after the next `skip` calls, which answer normally: one chosen call of a sequence
 *  (a save's fifth write, say) fails. standin_script_value(function, 0, 0) removes it too. */
void standin_script_value_after(const std::string &function, int skip, int count, int32_t value);

/** Every device call so far, in order, as "name(args) = result"; a call repeated back to back is
 *  kept once with " xN". */
std::vector<std::string> standin_trace();
void standin_trace_clear();
/** Whether device calls are recorded in the trace from now on. Kept from power-on (tests read it);
 *  the simulator keeps it only when SIGHT_SIM_TRACE asks for the file, since a trace kept for
 *  nobody grows by every call for as long as the simulator runs. false also empties it. */
void standin_trace_keep(bool keep);
/** True when the trace holds an entry that starts with `prefix`. */
bool standin_trace_contains(const std::string &prefix);

struct standin_battery {
    int level_pct = 80;
    int charge_state = 0;  // 1 charging
    int linked = 1;
    int present = 1;
};
void standin_set_battery(const standin_battery &battery);
standin_battery standin_get_battery();

/** True when `function` names a device function whose result can be scripted (also the form
 *  "app_module_comm:<id>"); key scripts use it to refuse a misspelt name. */
bool standin_device_function_known(const std::string &function);
/** Every device function name standin_device_function_known accepts (module command ids aside). */
std::vector<std::string> standin_device_functions();

// ---- the key-value store ----
// Signed 32-bit values under text keys, kept in a human-readable file ("key=value" lines). Every
// change is written through to a temporary file that is renamed over the file, so a crash at any
// moment leaves either the old or the new file; `sync()` (which the stand-in takes over from the C
// library) makes it durable. The simulator's file is $SIGHT_SIM_SETTINGS, by default
// "sight_settings.conf" in the current directory. Lines that are not "key=value" with a 32-bit
// integer value are skipped when the file is read. A path that names something unreadable or no
// regular file (links followed; a link to nothing too) is refused and left as it is: app_conf_init
// fails, reads answer their defaults and writes fail, also when the first use comes before
// app_conf_init. Failures are injected by scripting "app_conf_init", "app_conf_get_int"
// (standin_script_value) and "app_conf_set_int".

/** Uses the file at `path` from now on ("" for memory only): the store is closed and re-read from
 *  that file at its next use. */
void standin_conf_set_path(const std::string &path);
std::string standin_conf_path();
/** The value the store holds under `key`, if any (without tracing a call). */
std::optional<int32_t> standin_conf_value(const std::string &key);
/** Everything the store holds (without tracing a call). */
std::map<std::string, int32_t> standin_conf_values();
/** Number of `sync()` calls since reset. */
uint32_t standin_sync_count();

// ---- simulated hardware ----

struct standin_sd_card {
    int total_kb = 31'000'000;
    int used_kb = 1'200'000;
    int free_kb = 29'800'000;
};
/** The SD card's space (formatting frees it all). */
void standin_set_sd_card(const standin_sd_card &card);
standin_sd_card standin_get_sd_card();

struct standin_date_time {
    int year, month, day, hour, minute, second;
};
/** Sets the device's clock; it then runs on with the stand-in's clock. */
void standin_set_date_time(const standin_date_time &when);
standin_date_time standin_get_date_time();

struct standin_compass {
    int azimuth_deg = 90;
    float pitch_deg = 0.0f;
    float roll_deg = 0.0f;
    float recoil = 0.0f;
};
/** What the compass and the recoil sensor report. */
void standin_set_compass(const standin_compass &compass);
standin_compass standin_get_compass();

/** The next recoil reading only (a shot); later readings are the compass's steady value again. */
void standin_fire_recoil(float value);
/** A recoil video ends by itself after `length_ms` of the stand-in's clock (0: runs until it is
 *  stopped, the default). */
void standin_set_recoil_video_length_ms(uint32_t length_ms);

struct standin_capture {
    bool recording = false;       // a normal video recording runs
    bool recoil_running = false;  // a recoil-triggered video runs
    uint32_t photos = 0;          // photos taken since reset
    uint32_t recoil_videos = 0;   // recoil videos started since reset
};
/** What the capture side is doing. */
standin_capture standin_get_capture();

/** What the rangefinder measures, in decimetres (answered while the module is initialised). */
void standin_set_lrf_distance_dm(int distance_dm);
/** Readings (decimetres) the rangefinder answers in turn, one per read and whether or not the
 *  module is initialised, before it goes back to the distance set above. Adds to the queue. */
void standin_queue_lrf_readings_dm(const std::vector<int> &readings_dm);
/** How long each call of rangefinder function `function` (app_lrf_module_init_ms,
 *  app_lrf_module_power_set, app_lrf_module_deinit, app_lrf_distance_value_get) blocks its caller,
 *  in stand-in milliseconds (default 0). */
void standin_set_lrf_call_ms(const std::string &function, uint32_t duration_ms);
/** Rangefinder readings answered since reset. */
uint32_t standin_lrf_reads();
/** Whether the rangefinder module is powered and initialised. */
bool standin_lrf_ready();
/** The hottest point the module reports, sensor pixels. */
void standin_set_hotspot(int x, int y);
/** Shutter states as `adv_shutter_status_get` reports them: 0 means the shutter is held (the
 *  user interface then shows its shutter-protection hint), any other value that it is free. */
inline constexpr int STANDIN_SHUTTER_LOCKED = 0;
inline constexpr int STANDIN_SHUTTER_FREE = 1;
/** What `adv_shutter_status_get` reports (default STANDIN_SHUTTER_FREE). */
void standin_set_shutter_status(int status);
/** With false, `ircmd_handle` is NULL (the default points at the stand-in's handle). */
void standin_set_ircmd_handle_present(bool present);
/** Bytes `app_wifi_get_only_name` writes (at most the size it is given, unterminated when they
 *  fill it). */
void standin_set_wifi_name(const std::string &bytes);
/** The access-point name last set with `app_wifi_change_parameters`. */
std::string standin_wifi_ssid();
/** Bytes the version and serial-number functions write (at most the size they are given,
 *  unterminated when they fill it). */
void standin_set_sw_version(const std::string &bytes);
void standin_set_serial_number(const std::string &bytes);
/** The user-interface version last set. */
std::string standin_ui_version();
/** How long the blocking operations (SD format, compass calibrations) take, in stand-in
 *  milliseconds (default 1500). */
void standin_set_blocking_ms(uint32_t duration_ms);
/** Level of SoC output `pin` (-1 when never set). */
int standin_gpio_level(int pin);

// ---- the phone-control service ----

/** True once the user interface registered its phone callbacks (the optional library's
 *  `app_phone_control_callback_register`). */
bool standin_phone_registered();
/** Calls registered phone callback `which` (0 palette, 1 zoom, 2 brightness, 3 contrast, 4 scene)
 *  with `value` on the caller's thread, as the phone-control service does; its answer, or nothing
 *  when no callbacks are registered. */
std::optional<int> standin_phone_request(int which, unsigned value);

/** With false, `ui_vir_buff` is NULL (a device without overlay frame); with true it points at
 *  the stand-in's frame. Call while no flush runs. */
void standin_set_frame_present(bool present);
/** Copy of the overlay frame (empty while there is none). Call on the user-interface thread. */
std::vector<uint32_t> standin_frame_copy();
/** Writes the overlay frame as a PNG with alpha; with `over_scene` composited over the synthetic
 *  thermal scene instead. Call on the user-interface thread. False on failure. */
bool standin_write_frame_png(const std::string &path, bool over_scene);

/** Delivers a key through the registered key handler, on the caller's thread. False when no
 *  handler is registered. */
bool standin_press_key(int key_code);
/** Number of keys delivered through the handler since reset. SIGHT_SIM_TEST_LOSE_KEY=N (for the
 *  simulator's own tests) loses the N-th: counted here, never handed to the handler. */
uint32_t standin_keys_delivered();
/** Keys the user interface's dispatcher has settled since start: handed to a menu or dropped on
 *  purpose (sleep, upgrade, SD format); -1 when the program does not count them. A delivered key
 *  that never settles was lost. */
int64_t standin_keys_settled_by_ui();

// ---- the device's file system ----
// Every fixed path of the device (sysfs files, storage) lies under one root directory, the one
// the program uses: $SIGHT_DEVICE_ROOT, or the program's device_root_set(). A process that starts
// without SIGHT_DEVICE_ROOT gets a fresh private directory (under $TMPDIR or /tmp), which it
// removes when it exits, so nothing the simulated device writes lands in the real "/".

/** `absolute_path` ("/sys/...") under the device root. */
std::string standin_device_path(const std::string &absolute_path);
/** Creates the device's storage directories and the fuel gauge's status file under the root (the
 *  simulator does so at start). False when something cannot be created. */
bool standin_prepare_device_tree();
/** Writes the fuel gauge's status file from the simulated battery ("Charging", "Full" or
 *  "Discharging"), as the kernel would. False on a write failure. */
bool standin_write_gauge_status();
/** Removes the private root now (for a process that leaves with _exit); harmless when there is
 *  none. */
void standin_remove_private_root();

/** The device side reports that its thread has stopped (ends the user-interface loop). */
void standin_request_stop();
/** True once the user interface asked the device to power off and it accepted. */
bool standin_powered_off();
/** False while the display (OLED) is switched off. */
bool standin_display_on();
/** Writes the exported byte `module_get` (1 also ends the loop). */
void standin_set_module_get(uint8_t value);
/** True once the user interface said it is ready. */
bool standin_ui_ready();
/** Waits up to `timeout_ms` of the stand-in's clock for the ready signal. */
bool standin_wait_ui_ready(uint32_t timeout_ms);

/** The clock the stand-in's own thread waits on; by default the real monotonic clock. Tests that
 *  run the system on virtual time pass the system's clock here. */
void standin_set_clock(uint64_t (*now_us)(), void (*sleep_us)(uint64_t));
uint64_t standin_now_us();
void standin_sleep_us(uint64_t duration_us);

/** Plays a key script on a thread of the stand-in (see sim/key_script.h for the format); the
 *  thread runs until the script ends. False when the script cannot be read or parsed. */
bool standin_play_script_async(const std::string &path);
/** Waits for a script started with standin_play_script_async to finish; its result. */
bool standin_join_script();
