// The distance screen: key 3 and key 4 on the live view, the target frame and the read-out box at
// the laser-cursor point, and the hand-off of each measured distance to the ballistic overlay.
#pragma once

#include "lrf.h"

#include "lvgl.h"

/** Key 3 on the live view: opens the distance screen; once open, freezes and then closes a
 *  continuous measurement, or re-measures in single mode. User-interface thread. */
void switch_lrf_state();
/** Opens the distance screen and starts its measurement; refused (with a message, screen hidden)
 *  while the charging screen shows, a hold is counted or the previous cycle has not ended. */
void goto_lrf_dist_menu();

// Also declared in lrf.h, for the live view's key map:
// quit_lrf_dist_menu_async() closes the screen (key 4); whether_at_lrf_menu() tells if it shows.

/** Shows the screen (only while `at_lrf_menu` is set and the charging screen is not) with the
 *  label "----", or hides the read-out and the frame. User-interface thread. */
void gui_lrf_dist_menu_set_visible(bool visible);
/** Re-places the frame and the read-out box at the laser-cursor point in the zoomed view; call
 *  whenever the zoom or picture-in-picture changes. Only hides the frame while the screen is not
 *  shown. User-interface thread. */
void gui_lrf_cursor_refresh_position();
/** Same as gui_lrf_cursor_refresh_position(). */
void gui_update_lrf_cursor();
/** Re-applies the read-out layout after a language change: the screen's while it shows, else the
 *  calibration's. */
void gui_lrf_distance_layout_restore();
/** The read-out layout of the laser-cursor calibration. */
void gui_lrf_distance_layout_cali_cursor();
/** The read-out inside the live view's information box, with that box's ballistic text cleared. */
void gui_lrf_distance_layout_configure_info();
/** Sets the read-out: "%.1fm" of `distance_m` when `got` is 1, else "----". */
void gui_lrf_distance_val_update(int got, float distance_m);
/** Shows the target frame (created on first use) when asked and the screen shows without the
 *  charging screen; hides it otherwise. */
void lrf_target_frame_set_visible(bool visible);
/** Shows or hides the frozen-reading picture. */
void gui_lrf_freeze_img_visible(bool visible);

/** The target frame, or NULL before its first use (tests and the live view's overlay order). */
lv_obj_t *lrf_target_frame_get();
