// The zeroing aim-point page: the active point moved in half overlay pixels over the magnified
// picture, two click counters, a reset row, and the conversions between sensor pixels, half
// pixels and the magnified picture. Everything here runs on the user-interface thread.
#pragma once

#include "core/menu_node.h"

#include "lvgl.h"

#include <cstdint>

// ---- the rows and their value nodes ----

extern menu_node zeroing_x_menu;
extern menu_node zeroing_y_menu;
extern menu_node zeroing_axis_reset_menu;
extern menu_node zeroing_x_adjust;
extern menu_node zeroing_y_adjust;

// ---- opening and closing ----

/** Opens the page over the magnified picture (overlay owner 2, the zeroing menu slid out); the
 *  coordinates row's entry hook, after which the caller makes `zeroing_x_menu` current. */
void goto_axis_menu();
/** Stores the edited position in the active point, writes its six keys, closes the page and
 *  centres the main zoom on the new point; the rows' leave hook (also run by the walk home). */
void quit_axis_menu();
/** True while the page is open or its container is shown; the live view then draws no reticle
 *  or ballistic marks of its own. */
bool zeroing_axis_page_active();
/** The same as zeroing_axis_page_active(). */
bool zeroing_axis_menu_is_visible();

// ---- steps and reset ----

/** One step of the X position: `direction` 1 right, 0 left; `n` 1 for a key, 10 for a fast key.
 *  The step shrinks with the zoom (8 half pixels at 1x, 1 at 8x, times n); the X counter moves by
 *  exactly one when the position moved. The counter stops at SETTINGS_CLICKS_MIN and
 *  SETTINGS_CLICKS_MAX (settings_store.h); a press it cannot count moves nothing. */
void zeroing_adjust_x(int direction, int n);
/** One step of the Y position: `direction` 1 up, 0 down; otherwise as zeroing_adjust_x(). */
void zeroing_adjust_y(int direction, int n);
/** Puts the active point back to the sensor centre (320, 256) with both counters 0 and writes its
 *  six keys at once. The zoom centre stays until the page is left. Nothing without the record. */
void zeroing_axis_reset_coordinates();

// ---- display ----

/** Reloads the working position (clamped to the movable range) and the counters from the active
 *  point. Nothing without the settings record. */
void zeroing_axis_display_sync_from_profile();
/** Writes both counter labels ("X : 3", "Y : -2"), each whole inside the panel: a count too long
 *  for the page's font size takes a smaller size of the same face. */
void zeroing_axis_display_update();
/** Converts the working position to sensor pixels into the value properties, stores the half
 *  pixels and counters in the point (memory only) and redraws. */
void zeroing_axis_apply_osd_position();
/** Draws the current profile's template reticle on `parent` at the working position on the
 *  magnified picture; style 0 (or any non-template style) hides the parent's template layer.
 *  A null parent does nothing. */
void zeroing_axis_render_on_parent(lv_obj_t *parent, int style);
/** Puts the target cursor on the reference (where the point stood when the page opened), shown
 *  and raised. */
void zeroing_axis_cursor_move_to_reference();
/** Shows (owner 2) or hides (owner 1) the page with its reset label, cursor and template layer. */
void gui_axis_menu_set_visible(bool visible);
/** Centres the 27 x 27 target cursor on the overlay pixel of sensor point (x, y). Unused. */
void gui_zeroing_cursor_move(int sensor_x, int sensor_y);

// ---- conversions ----

/** a / b rounded to nearest, halves away from zero; b must be above 0. */
int64_t zeroing_div_round_i64(int64_t a, int64_t b);
/** Sensor column to overlay half pixels: min((x * 1344 + 320) / 640, 1343) * 2, unsigned (a
 *  negative x lands on the right edge). */
int zeroing_sensor_x_to_osd_x2(int x);
/** Sensor row (counted upward) to overlay half-pixel rows counted downward, unsigned likewise. */
int zeroing_sensor_y_to_osd_y2(int y);
/** Half pixels back to a sensor column; exact inverse of zeroing_sensor_x_to_osd_x2(). */
int zeroing_osd_x2_to_sensor(int x2);
/** Half-pixel rows back to a sensor row; exact inverse of zeroing_sensor_y_to_osd_y2(). */
int zeroing_osd_y2_to_sensor(int y2);
/** Half-pixel column to the overlay column of the magnified picture (centred above 1x on the main
 *  zoom's view centre: `target_point`, held clear of the sensor's edges), clamped to 0..1343. */
int zeroing_axis_base_x2_to_view_osd(int x2);
/** Half-pixel row to the overlay row of the magnified picture, clamped to 0..1079. */
int zeroing_axis_base_y2_to_view_osd(int y2);

// ---- for tests and benchmarks ----

/** The working position in half pixels and the counters. */
struct zeroing_axis_snapshot {
    int osd_x2;
    int osd_y2;
    int count_x;
    int count_y;
    int reference_x;
    int reference_y;
};
zeroing_axis_snapshot zeroing_axis_snapshot_get();
/** Back to the process-start state (page closed, position 1344 x 1080, counters 0). */
void zeroing_axis_state_reset();
