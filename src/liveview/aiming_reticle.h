// The aiming reticle over the live view: the mappings between sensor pixels, the overlay and the
// zoomed picture that every live-view mark uses, the main zoom's centres, the reticle drawing with
// its keep-clear regions, and the stacking order of the floating overlays.
#pragma once

#include "ballistics/reticle_dynamic.h"

#include <cstdint>

/** The point of the sensor picture (pixels, y counted upward) shown at the screen centre while the
 *  main zoom is above 1.0x, and whether it has been set since the last return to 1.0x. Written by
 *  the main zoom and start_menu_command_main_zoom_about_sensor(); read by the overlay mapping.
 *  User-interface thread. */
extern int32_t main_zoom_view_center_x;
extern int32_t main_zoom_view_center_y;
extern uint8_t main_zoom_view_center_valid;

/** The centre last sent with the main zoom command (sensor pixels, rows counted from the top) and
 *  whether it may be reused while stepping. User-interface thread. */
extern int32_t main_zoom_command_center_x;
extern int32_t main_zoom_command_center_y;
extern uint8_t main_zoom_command_center_valid;

/** Clamps sensor point (x, y) so that a zoom window of `zoom_x10` centred on it stays on the
 *  sensor, then into 0..639 x 0..511; writes both outputs (neither may be null). */
void start_menu_main_zoom_clamp_center_sensor(int zoom_x10, int x, int y, int *out_x, int *out_y);

/** The view centre for `zoom_x10`, clamped as above: the stored one when it is valid, else the aim
 *  point `target_point`. Neither output may be null. User-interface thread. */
void start_menu_main_zoom_view_center_sensor(int zoom_x10, int *out_x, int *out_y);

/** Maps an overlay point of the unzoomed picture onto the picture as the main zoom shows it
 *  (identity at 1.0x and whenever a picture-in-picture mode is configured), clamped to the screen.
 *  Either output may be null. User-interface thread. */
void start_menu_osd_to_main_osd(int x, int y, int *out_x, int *out_y);

/** Sensor pixels (y counted upward) to overlay pixels of the zoomed picture. Either output may be
 *  null. User-interface thread. */
void start_menu_sensor_to_main_osd(int sensor_x, int sensor_y, int *out_x, int *out_y);

/** The centre the device is sent for sensor point (x, y counted upward): the device counts rows
 *  from the top, so the point goes out as (x, 512 - y), each clamped to the sensor. Every main-zoom
 *  command goes through this one rule; neither output may be null. */
void start_menu_main_zoom_command_center_for_sensor(int sensor_x, int sensor_y, int *out_x, int *out_y);

/** Commands the main zoom `zoom_x10` about sensor point (x, y counted upward), clamped for the zoom
 *  window and sent by the rule above. On success the view and command centres follow what was commanded (at 1.0x both
 *  return to the sensor centre, not valid); on failure nothing changes. Does not store the zoom in
 *  the settings record. Returns the wrapper's result, 0 or -1. User-interface thread. */
int start_menu_command_main_zoom_about_sensor(int zoom_x10, int sensor_x, int sensor_y);

/** Draws the current zeroing profile's reticle at the aim point, keeping clear of the impact
 *  marker and the picture-in-picture window, or hides it when the live view may not draw.
 *  User-interface thread. */
void update_aiming_reticle();

/** Shows or hides the reticle's last drawing without redrawing now; showing asks the next refresh
 *  tick for a redraw. User-interface thread. */
void gui_cursor_set_visible(bool show);

/** Hides the picture-less reticle image and both renderers' layers of the live view. */
void start_menu_hide_aiming_reticle_layers();

/** The view the renderers scale by: the current lens, 1344 x 1080, the main zoom (1.0x while a
 *  picture-in-picture mode is configured). A null `out` is ignored. */
void start_menu_reticle_view_get(reticle_view *out);

/** Adds one keep-clear rectangle (overlay pixels, inclusive, clamped to the screen) to `region`;
 *  an empty rectangle is ignored, a fourth is dropped. `bounds` follows the first rectangle. A null
 *  region is ignored. */
void start_menu_reticle_avoid_region_add(reticle_avoid_region *region, int x_min, int y_min, int x_max, int y_max);

/** Re-places everything that depends on the magnification or the aim point; the reticle itself is
 *  redrawn by the next refresh tick. User-interface thread. */
void start_menu_refresh_main_zoom_overlays();

/** Raises the floating overlays that are shown, in their fixed order (picture-in-picture marks,
 *  off-screen warning, zeroing menu with its ballistic panel, the live view's toasts, shutter hint,
 *  the battery and power-off popups, padlock last). User-interface thread. */
void start_menu_overlay_zorder_refresh();
