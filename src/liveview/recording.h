// Photo and video recording. User-interface thread only.
#pragma once

/** Takes a photo: 0 when taken, -1 when refused or failed. */
int ui_take_picture();
/** Starts a recording: 0 when recording, -1 when refused or failed. */
int ui_record_start();
/** Stops the recording: 0 when none runs any more, -1 when the device refused. */
int ui_record_stop();
/** 1 while a recording runs, else 0. */
int ui_recording_state_check();
