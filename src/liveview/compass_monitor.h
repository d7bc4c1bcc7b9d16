// Recoil-triggered video: the recoil-recording gate, the compass monitor thread that detects a
// shot, the 50 ms request timer that starts the video on the user-interface thread, and the stop.
#pragma once

#include <mutex>

/** Recoil values strictly below this start a recoil video. */
constexpr float RECOIL_TRIGGER_VALUE = -4.0f;
/** Period of the monitor thread's poll and of the request timer. */
constexpr unsigned RECOIL_POLL_PERIOD_MS = 50;

/** Serialises recoil-video start and stop. Taken after `mutex` and after the exclusive operations'
 *  outer locks, never before them. */
extern std::mutex recoil_recording_mutex;

/** Takes one count of the recoil-recording gate; false (with a message) when the count is at its
 *  ceiling. While any count is held no recoil video starts: taking it disarms the monitor and
 *  drops a pending request at once. Any thread. */
bool ui_recoil_recording_gate_acquire();
/** Gives back one count; at 0 prints a message and changes nothing. Any thread. */
void ui_recoil_recording_gate_release();
/** The number of gate holders. Any thread. */
unsigned ui_recoil_recording_gate_count();

/** Stops a running recoil video and confirms it through the device: 0 when none runs any more,
 *  else the device's error or -1 (the query unanswered counts as running). User-interface thread. */
int ui_recoil_record_stop();
/** True while the device reports a recoil video, or leaves the query unanswered. */
bool ui_recoil_recording_state_check();
/** Shows the recoil-video toast with its text, or hides it. User-interface thread. */
void gui_recoil_video_tip_set_visible(bool visible);
/** Starts a recoil video now if still permitted and the card has room: 0 started, else -1 or the
 *  device's error. User-interface thread (the request timer). */
int judge_recoil_video_start();

/** Starts the compass monitor thread and the request timer; false when either cannot start. A
 *  second call reports whether the first one's thread runs. User-interface thread. */
bool create_compass_monitor_thread();
/** Stops and joins the monitor thread (it ends within one poll) and deletes the request timer.
 *  User-interface thread. */
void compass_monitor_runtime_shutdown();
