// Photo and video recording: storage checks, toasts, 20-minute segments, the running-time label and
// the retry of a stop the device refused. User-interface thread only.
#pragma once

/** Free space a photo needs, and a recording (or the next segment). */
constexpr unsigned PHOTO_MIN_FREE_KB = 10'240;
constexpr unsigned VIDEO_MIN_FREE_KB = 1'048'576;
/** A recording is cut and restarted after this long. */
constexpr unsigned RECORD_SEGMENT_MS = 1'200'000;

/** Takes a photo: 0 when taken, or when the last photo's toast is still shown (nothing done);
 *  -1 when refused for storage or failed. */
int ui_take_picture();
/** Starts a recording: 0 when recording (also when one already runs), -1 when refused or failed. */
int ui_record_start();
/** Stops the recording: 0 when none runs any more, -1 when the device refused (the stop is then
 *  retried every 250 ms and the recording counts as running until it succeeds). */
int ui_record_stop();
/** 1 while a recording runs (also while a refused stop is retried), else 0. */
int ui_recording_state_check();
/** Shows the storage toast for 1000 ms counted from its first showing (a toast already shown keeps
 *  its timer). */
void recording_storage_toast_show();
/** Deletes the segment and running-time timers if they exist. */
void recording_runtime_timers_delete();

/** The photo and video counters kept in "/etc/.vp_msg" (under the device root) and published to
 *  "/storage/.vp_msg" through a temporary file, flush, fsync and rename. Nothing in the sight uses
 *  them yet. Each returns 0 on success, -1 on failure; a missing or unreadable count reads as 0. */
int vp_msg_counts_read(unsigned *photos, unsigned *videos);
int vp_msg_counts_write(unsigned photos, unsigned videos);
int vp_msg_publish();
