// Shared state of the device stand-in between its device functions and its simulator.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr int STANDIN_FRAME_WIDTH = 1344;
inline constexpr int STANDIN_FRAME_HEIGHT = 1080;

/** Records one device call in the trace. */
void standin_record(const std::string &entry);

/** Applies a scripted result to a call of `function`: true (and `result` set) when one is due. */
bool standin_scripted_result(const char *function, uint8_t &result);
bool standin_scripted_value(const char *function, int32_t &value);

/** Traces a call as "function(args) = result" and answers it: the scripted result when one is
 *  due, else `normal`. */
uint8_t standin_answer(const char *function, const std::string &args, uint8_t normal);
int32_t standin_answer_int(const char *function, const std::string &args, int32_t normal);

/** Back to the power-on state, per area (called by standin_reset). */
void standin_store_reset();
void standin_hardware_reset();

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

/** Runs `call` on the user-interface thread at its next loop turn (where frame samples are taken,
 *  outside the stand-in's lock) and waits for it. False when the user-interface thread did not
 *  take the call within `timeout_ms`; once taken, the call is always waited for. Device-side
 *  threads only. */
bool standin_run_on_ui_thread(const std::function<void()> &call, uint32_t timeout_ms);

/** True when the stand-in is configured to stay idle on its thread. */
bool standin_is_idle();

/** Blocks until the device side is asked to stop (idle mode). */
void standin_wait_for_stop();

/** The simulator's body, run on the device library's thread by `app_init`. */
void standin_run_simulator();

/** Runs `body` on the stand-in's script thread (joining a finished one first); its result is what
 *  standin_join_script returns. */
void standin_start_script_thread(std::function<bool()> body);

/** Keys the dispatcher has handed on since start, when the program counts them; -1 otherwise. */
int64_t standin_keys_handled_by_ui();

/** Records a freeze the optional library accepted (1 frozen, 0 live). */
void standin_picture_frozen_set(int frozen);
