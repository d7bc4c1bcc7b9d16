// Compass calibration from the factory menu: a figure-eight magnetometer step followed by a still
// accelerometer step, each a blocking device call on a detached worker thread.
#pragma once

#include "core/menu_node.h"

#include <cstdint>

extern menu_node compass_cali;

/** Starts a calibration (on_enter of the factory menu's compass row) and shows the figure-eight
 *  screen. Returns false, with the factory menu still shown and its compass row to stay current,
 *  when the worker cannot start or a worker of an abandoned calibration is still inside its device
 *  call. User-interface thread. */
bool thread_compass_cali_checked();
/** thread_compass_cali_checked() without its answer. */
void thread_compass_cali();
/** Abandons the calibration (key 14 or the walk back to the live view): a worker still running
 *  finishes in the background and its result is ignored; the factory menu shows again. */
void quit_compass_cali();
/** Key handler of the calibration screen: BACK abandons and returns to the compass row; other keys
 *  are ignored. */
void compass_cali_key_func(int key);

/** Switches the screen to the accelerometer step and starts it (15 s, then the factory menu). */
void goto_compass_acceleration_adjust();
/** Starts the detached accelerometer worker. */
void thread_compass_acceleration_cali();
/** Shows the factory menu again (with the menu status bar while `osd` is set) and hides the
 *  calibration screen. */
void compass_cali_restore_factory_menu();
/** true shows the screen with the figure-eight and the hint hidden; false hides the screen. */
void gui_compass_cali_set_visible(bool visible);

/** Logs both calibration files of the device library with `tag`. Any thread. */
void compass_cali_diag_dump_files(const char *tag);
/** Logs one file: its size, up to 64 bytes in hex, and its first `float_count` floats when it holds
 *  that many. `path` is the device path; it is read below the device root. Any thread. */
void compass_cali_diag_dump_file(const char *tag, const char *path, unsigned float_count);

/** Number of calibration workers still inside their device call (tests and the refusal). */
int compass_cali_workers_running();
/** The magnetometer result of the current calibration: 0 pending, 1 success, -1 failure. */
int compass_cali_result();
