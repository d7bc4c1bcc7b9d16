// Shared state of the device stand-in between its device functions and its simulator.
#pragma once

#include "standin_control.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr int STANDIN_FRAME_WIDTH = 1344;
inline constexpr int STANDIN_FRAME_HEIGHT = 1080;

/** Records one device call in the trace, unless the trace is switched off. */
void standin_record(const std::string &entry);
/** True while device calls are recorded (a caller may skip building an entry otherwise). */
bool standin_tracing();

/** Applies a scripted result to a call of `function`: true (and `result` set) when one is due. */
bool standin_scripted_result(const char *function, uint8_t &result);
bool standin_scripted_value(const char *function, int32_t &value);

/** Traces a call as "function(args) = result" and answers it: the scripted result when one is
 *  due, else `normal`. */
uint8_t standin_answer(const char *function, const std::string &args, uint8_t normal);
int32_t standin_answer_int(const char *function, const std::string &args, int32_t normal);

/** What standin_read_regular_file found at a path. */
struct standin_file_text {
    enum class kind { read, missing, dangling_link, directory, not_regular, unreadable } what = kind::unreadable;
    std::string text;  // the whole file, when read
};
/** Reads the whole file at `path` (links followed) when it is a regular file. It is opened without
 *  blocking, since a FIFO without a writer would hold the open for ever, and judged by the
 *  descriptor it is then read through, so nothing can be swapped in between. */
standin_file_text standin_read_regular_file(const std::string &path);

/** Back to the power-on state, per area (called by standin_reset). */
void standin_store_reset();
void standin_hardware_reset();
void standin_lrf_reset();

/** Blocks a rangefinder call for its scripted duration (standin_set_lrf_call_ms). */
void standin_lrf_call_delay(const char *function);
/** The next queued rangefinder reading, else `state_dm`; counts the read. */
int standin_lrf_reading(int state_dm);

struct phone_control_callbacks;
/** Keeps the phone callbacks the user interface registered (the optional library). */
void standin_phone_register(phone_control_callbacks *callbacks);

// Simulated state the optional library answers from.
struct standin_optional_state {
    int shutter_status;
    std::string wifi_name;
};
standin_optional_state standin_optional_state_get();

/** Asks the user-interface thread to copy the overlay frame at its next loop turn (the device
 *  library's stop-state poll, which runs between two toolkit runs) and waits up to `timeout_ms`.
 *  False on time-out or without a frame. Device-side threads only. */
bool standin_sample_frame(std::vector<uint32_t> &out, uint32_t timeout_ms);

/** The simulated device's date and time, seconds since 1970, and setting it. */
int64_t standin_device_epoch_s();
void standin_set_device_epoch_s(int64_t epoch_s);

/** True once the device side was asked to stop. */
bool standin_stop_requested();
/** Waits up to `timeout_ms` of real time until the user-interface loop has been told that the
 *  device stopped (its poll answered 1): every key handler it ran has returned. False on time-out. */
bool standin_wait_stop_seen(uint32_t timeout_ms);

/** Stop signals (SIGTERM, SIGINT, SIGHUP) are caught from the moment the stand-in loads, before
 *  the private root exists: until the simulator takes them over, one removes the private root and
 *  ends the process with status 128 + the signal's number. After standin_stop_signals_take_over()
 *  the first is only noted, for the simulator's orderly stop (standin_stop_signal()), and a second
 *  removes the private root and ends the process at once by the signal's default action. A stop
 *  signal the process was started with ignored stays ignored throughout. */
void standin_stop_signals_take_over();
/** The first stop signal since the take-over, 0 while none came. Any thread. */
int standin_stop_signal();

/** Runs `call` on the user-interface thread at its next loop turn (where frame samples are taken,
 *  outside the stand-in's lock) and waits for it. False when the user-interface thread did not
 *  take the call within `timeout_ms`; once taken, the call is always waited for. Device-side
 *  threads only. */
bool standin_run_on_ui_thread(const std::function<void()> &call, uint32_t timeout_ms);

/** Waits like standin_wait_ui_ready, but gives up as soon as `stopping()` says so. */
bool standin_wait_ui_ready_unless(uint32_t timeout_ms, bool (*stopping)());

/** True when the stand-in is configured to stay idle on its thread. */
bool standin_is_idle();

/** Blocks until the device side is asked to stop (idle mode). */
void standin_wait_for_stop();

/** The simulator's body, run on the device library's thread by `app_init`. */
void standin_run_simulator();

/** Runs `body` on the stand-in's script thread (joining a finished one first); its result is what
 *  standin_join_script returns. */
void standin_start_script_thread(std::function<bool()> body);

/** Whether a date and time is one the device's clock accepts (1970..2099, a real day). */
bool standin_date_time_valid(const standin_date_time &when);

/** The simulator's settings that the device's power-on state depends on. */
struct standin_sim_settings {
    bool headless = false;
    std::optional<standin_date_time> date;  // SIGHT_SIM_DATE, when it is set and valid
    std::string date_error;                 // why SIGHT_SIM_DATE was refused, if it was
};
standin_sim_settings standin_sim_settings_get();

/** The date and time a headless run starts at, so that its snapshots come out the same. */
inline constexpr standin_date_time STANDIN_HEADLESS_DATE{2026, 4, 18, 9, 30, 0};

/** Records a freeze the optional library accepted (1 frozen, 0 live). */
void standin_picture_frozen_set(int frozen);
