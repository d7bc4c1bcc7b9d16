// The gate sequence that exclusive operations (charging screen, sleep, power-off preparation,
// SD-card format, factory reset, upgrade installation) share: the recoil-recording gate and the
// confirmed stops of a recoil-triggered video and of a normal recording. The rangefinder's
// exclusive hold that comes first lives in rangefinder/lrf.h.
#pragma once

/** Takes one count of the recoil-recording gate (disarms the recoil monitor, drops a pending
 *  recoil start); false when the count is at its ceiling. Any thread; never blocks. */
bool ui_recoil_recording_gate_acquire();
/** Gives back one count of the gate; a release at 0 changes nothing. Any thread. */
void ui_recoil_recording_gate_release();
/** Stops a running recoil-triggered video; 0 when none runs any more, else the device error.
 *  User-interface thread. */
int ui_recoil_record_stop();
/** True while the device reports a recoil-triggered video running (or does not answer). */
bool ui_recoil_recording_state_check();
/** Shows or hides the recoil-video toast. User-interface thread. */
void gui_recoil_video_tip_set_visible(bool visible);
/** 1 while a normal video recording runs, else 0. */
int ui_recording_state_check();
/** Stops a normal recording; 0 when none runs any more, -1 when the device refused. User-interface
 *  thread. */
int ui_record_stop();
