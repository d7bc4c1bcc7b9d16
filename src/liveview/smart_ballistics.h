// Smart-ballistics cursor, drop rows and information box: the drop at the rangefinder's target and
// at 100, 200 and 300 m through a four-slot cache, drawn over the live view.
#pragma once

#include "ballistics/ballistic_adapter.h"
#include "device/ui_prop.h"

#include "lvgl.h"

#include <cstdint>

/** Everything a drop depends on, as fifteen words: profile index, lens, muzzle velocity,
 *  coefficient, zero distance, sight height, pressure, temperature, bullet weight and its unit,
 *  humidity, atmosphere flag, drag model, slope flag (as stored), and the slope in tenths of a
 *  degree. */
struct ballistics_solve_context {
    int32_t ballistic_index;
    int32_t lens_profile;
    int32_t v0;
    int32_t bc;
    int32_t zero_dis;
    int32_t base_h;
    int32_t pressure;
    int32_t temp;
    int32_t bullet;
    int32_t bullet_unit;
    int32_t humidity;
    int32_t atmosphere;
    int32_t drag_model;
    int32_t slope_flag;
    int32_t slope_tenths;

    bool operator==(const ballistics_solve_context &) const = default;
};
static_assert(sizeof(ballistics_solve_context) == 15 * sizeof(int32_t));

/** What one drawing of the overlay depends on: the solve context, the rangefinder's target
 *  (distance, x, y), the aim point (x, y) and the edited zeroing point (x, y); 22 words. */
struct ballistics_render_context {
    ballistics_solve_context solve;
    int32_t target_distance;
    int32_t target_x;
    int32_t target_y;
    int32_t aim_x;
    int32_t aim_y;
    int32_t edit_x;
    int32_t edit_y;

    bool operator==(const ballistics_render_context &) const = default;
};
static_assert(sizeof(ballistics_render_context) == 22 * sizeof(int32_t));

/** One cached drop: 100 m lives in slot 1, 200 m in slot 2, 300 m in slot 3, any other distance
 *  in slot 0. */
struct ballistics_drop_cache_entry {
    uint8_t valid;
    uint32_t distance_m;
    ballistics_solve_context context;
    impact_drop_data result;
};

inline constexpr int SMART_BALLISTICS_CACHE_SLOTS = 4;
inline constexpr int BDC_OVERLAY_ROWS = 3;

/** The drop rows' distances and their wind-mark pairs. */
inline constexpr uint32_t bdc_overlay_distances_m[BDC_OVERLAY_ROWS] = {100, 200, 300};
inline constexpr int bdc_overlay_wind_dots_each_side[BDC_OVERLAY_ROWS] = {1, 2, 3};

/** The drop cache, zero at start; slots are refilled or invalidated, never cleared as a whole.
 *  User-interface thread. */
extern ballistics_drop_cache_entry smart_ballistics_drop_cache[SMART_BALLISTICS_CACHE_SLOTS];

/** What the last full refresh drew, and how: 0 nothing (or must redraw), 1 cursor drawn, 2 the
 *  target's drop was unavailable. The refresh tick compares a fresh capture with the context.
 *  User-interface thread. */
extern ballistics_render_context smart_ballistics_rendered_context;
extern int32_t smart_ballistics_rendered_result;

/** The slope a solve of `profile` uses, in degrees: the compass pitch clamped to -90..90 when the
 *  profile's slope flag is set, else 0; 0 also when the compass read fails or answers no number.
 *  The impact table and the live solve both take it from here, so they never disagree. Reads the
 *  compass; user-interface thread. */
double start_menu_ballistics_slope_deg(const ballistic_profile &profile);

/** Captures the solve context of the current ballistic profile (its slope from
 *  start_menu_ballistics_slope_deg); optionally returns the profile and the unrounded slope in degrees.
 *  False only without a settings record. User-interface thread. */
bool start_menu_ballistics_solve_context_capture(ballistics_solve_context *context, const ballistic_profile **profile,
                                                 double *slope_deg);

/** True when all fifteen words are equal. */
bool start_menu_ballistics_solve_context_equal(const ballistics_solve_context *a, const ballistics_solve_context *b);

/** Zeroes `context`, captures the solve context (false on failure), then the seven further words.
 *  User-interface thread. */
bool start_menu_ballistics_render_context_capture(ballistics_render_context *context);

/** Drops at up to four distances (metres; 0 is skipped) through the cache: every miss is solved in
 *  one batch. ok[i] is 1 when results[i] was filled. Returns 0, the solver's code, or -1 (no
 *  context, bad arguments, or every distance 0). User-interface thread. */
int start_menu_ballistics_drop_realtime_batch(const uint32_t *distances_m, int count, impact_drop_data *results,
                                              uint8_t *ok);

/** The drop at one distance through the cache: 0 when `result` was filled, else non-zero (-1 for
 *  distance 0 or a null result). User-interface thread. */
int start_menu_ballistics_drop_realtime(uint32_t distance_m, impact_drop_data *result);

/** An angle in MOA as overlay pixels at the live view's magnification, rounded half away from zero
 *  and saturated to 16 bits (a non-finite angle gives the far edge of the range, off any screen);
 *  0 when the lens's field of view is not above 0.1 degrees. */
int16_t smart_ballistics_moa_to_px_x(double moa);
int16_t smart_ballistics_moa_to_px_y(double moa);

/** The impact point of `drop` for sensor point (x, y) on the zoomed overlay. False, outputs
 *  untouched, when the calculator is off, there is no target distance or `drop` is null; otherwise
 *  writes the outputs (either may be null) and returns true when the point lies inside the
 *  picture (1..1342 x 1..1078). User-interface thread. */
bool smart_ballistics_drop_point_osd_with_drop(int sensor_x, int sensor_y, const impact_drop_data *drop, int *out_x,
                                               int *out_y);

/** The full refresh: solves target and rows, draws cursor or warning, rows and information box, or
 *  hides them, and records what was drawn. User-interface thread. */
void start_menu_smart_ballistics_refresh_for_current_slope();

/** Hides the cursor picture, then runs the full refresh (true) or hides every smart-ballistics
 *  overlay (false). User-interface thread. */
void gui_smart_ballistic_cursor_set_visible(bool show);

/** Solves the drop at the target distance and draws the cursor for sensor point (x, y); hides every
 *  smart-ballistics overlay when the drop is unavailable. User-interface thread. */
void gui_smart_ballistics_cursor_move(int sensor_x, int sensor_y);

/** Draws the cursor for sensor point (x, y) and `drop` (null: none), or the off-screen warning.
 *  User-interface thread. */
void gui_smart_ballistics_cursor_move_with_drop(int sensor_x, int sensor_y, const impact_drop_data *drop);

/** Draws the 100, 200 and 300 m rows from three results; a row whose ok flag is 0 is hidden.
 *  Neither pointer may be null. User-interface thread. */
void bdc_overlay_refresh_for_current_slope(const impact_drop_data *results, const uint8_t *ok);

/** Shows (raising its line and label) or hides drop row 0..2; other rows are ignored.
 *  User-interface thread. */
void bdc_overlay_row_set_visible(int row, bool show);

/** Hides the cursor picture, dots and cross, the three rows and the off-screen warning.
 *  User-interface thread. */
void smart_ballistics_hide_all();

/** Everything of smart_ballistics_hide_all(), the inset's marks and the information box's drop,
 *  then restacks the overlays. User-interface thread. */
void start_menu_smart_ballistics_hide_overlays();

/** The off-screen warning label, or null before its first use (for the overlay order). */
lv_obj_t *smart_ballistics_offscreen_warning_obj();

/** Lays the information box out, then shows or hides it. User-interface thread. */
void gui_start_menu_configure_information_set_visible(bool show);

/** Writes the profile letter and the edited zeroing distance ("A-100m"), then the drop there.
 *  Normalises the stored profile index. User-interface thread. */
void gui_configure_with_distance_update();

/** The information box's drop for `distance_m` when `use_distance` is true and it is not 0, else
 *  for the edited zeroing distance; a failed solve shows a drop of 0. User-interface thread. */
void gui_configure_ballistic_info_update(bool use_distance, uint32_t distance_m);

/** Shows `drop` (centimetres) in the information box, or hides the drop line while the calculator
 *  is off or `drop` is null. User-interface thread. */
void configure_ballistic_info_set_values(const impact_drop_data *drop);

/** Empties and hides the information box's drop line. User-interface thread. */
void configure_ballistic_info_hide_drop();

/** Lays out the information box and creates its drop line when missing. User-interface thread. */
void configure_ballistic_info_ensure();
