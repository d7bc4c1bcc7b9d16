// Control of the device stand-in: the PC's replacement for the closed device library. Tests and
// the simulator script its results, play keys on its own thread, stop it and read the trace of
// every device call. The product never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** Restores the power-on state: results unscripted, trace empty, battery at 80 % on battery
 *  power, frame present and cleared, no key handler, not stopped, not ready. */
void standin_reset();

/** The device side does nothing on its thread but wait to be stopped (tests); the default is
 *  the simulator (a window, or the headless key script). Call before `app_init` starts. */
void standin_set_idle(bool idle);

/** The next `count` calls of device function `function` return `result` instead of their
 *  normal answer (count -1: every call until reset). */
void standin_script_result(const std::string &function, int count, uint8_t result);

/** Every device call so far, in order, as "name(args) = result"; a call repeated back to back is
 *  kept once with " xN". */
std::vector<std::string> standin_trace();
void standin_trace_clear();
/** True when the trace holds an entry that starts with `prefix`. */
bool standin_trace_contains(const std::string &prefix);

struct standin_battery {
    int level_pct = 80;
    int charge_state = 0;  // 1 charging
    int linked = 1;
    int present = 1;
};
void standin_set_battery(const standin_battery &battery);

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
/** Number of keys delivered through the handler since reset. */
uint32_t standin_keys_delivered();

/** The device side reports that its thread has stopped (ends the user-interface loop). */
void standin_request_stop();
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
