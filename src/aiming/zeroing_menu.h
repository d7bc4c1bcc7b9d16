// The zeroing menu: eight rows over the magnified live image (profile, distance, reticle style,
// colour, zoom, freeze, coordinates, ballistic calculator), the active aim point the whole system
// aims by, and the apply and commit that move the zoom centre and rebuild the impact table.
// Everything here runs on the user-interface thread.
#pragma once

#include "core/menu_node.h"

#include "lvgl.h"

#include <cstdint>

struct reticle_view;

// ---- the rows and their value nodes ----

extern menu_node zeroing_configure_menu;
extern menu_node zeroing_distance_menu;
extern menu_node zeroing_reticle_style_menu;
extern menu_node zeroing_reticle_color_menu;
extern menu_node zeroing_zoom_menu;
extern menu_node frozen_menu;
extern menu_node zeroing_axis_menu;
extern menu_node ballistic_set;

extern menu_node zeroing_configure_adjust;
extern menu_node zeroing_distance_adjust;
extern menu_node zeroing_reticle_style_adjust;
extern menu_node zeroing_reticle_color_adjust;
extern menu_node zeroing_zoom_adjust;
extern menu_node frozen_adjust;

// ---- shared state ----

/** Which of the current profile's four points is active (0..3). The same word as
 *  `ui_v_edit_distance_index.current`; not saved. */
extern int32_t &edit_distance_index;
/** 1 while the picture is frozen; 0 at process start. Not saved; outlives the menu. */
extern int freeze;
/** 1 while this menu holds a pause of hot-spot tracking (given back when it closes). */
extern uint8_t flag;

// ---- opening and closing ----

/** Opens the menu from the system menu: picture-in-picture suspended, overlay owner 1, the picture
 *  at 1x around the active point, hot-spot tracking paused. False, with nothing changed, when
 *  picture-in-picture cannot be suspended. The caller makes `zeroing_configure_menu` current. */
bool goto_zeroing_menu_checked();
/** The system-menu item's stored entry hook: only calls goto_zeroing_menu_checked(). */
void goto_zeroing_menu();
/** Closes the menu back to the system menu: the magnification from before the opening restored
 *  (the freeze lifted around the command), the point committed, tracking resumed. False, with the
 *  menu still open and as it was, when picture-in-picture or the zoom cannot be restored. The
 *  caller makes `zeroing_menu` current. */
bool quit_zeroing_menu_checked();
/** The rows' stored leave hook: only calls quit_zeroing_menu_checked(). */
void quit_zeroing_menu();
/** Slides the panel in (true) or out (false) and nothing else. */
void gui_zeroing_menu_set_visible(bool visible);

// ---- keys ----

/** Key handler of the eight rows: PREV / NEXT move the focus round the ring, ENTER edits the row
 *  (the coordinates and ballistic rows open their pages), BACK closes the menu
 *  unless it refuses. Other keys do nothing. */
void zeroing_menu_state_flow(int key);
/** Key handler of the value nodes: PREV / NEXT step, ENTER confirms and returns to the row, the
 *  fast keys take a larger step (zeroing_menu_fast_adjust); BACK does nothing. */
void zeroing_menu_value_adjust(int key);
/** A fast key on the current value node: 0 for FAST_PREV, 1 for FAST_NEXT. */
void zeroing_menu_fast_adjust(int direction);

// ---- operations the rest of the system calls ----

/** The live view's quick switch: makes the previous (0) or next (1) of the four points active,
 *  wrapping round, moves the zoom centre there and rebuilds the impact table. Writes nothing to
 *  the store. Does nothing before the settings record exists. */
void zeroing_quick_switch_distance(int direction);
/** Applies a `profile_index` another menu has set: the active point's distance (saved with the
 *  zero distance when `save`), the centres, the labels and the previews. */
void zeroing_profile_change_apply(bool save);
/** Redraws whichever reticle belongs to the current screen (the menu's preview, or the live
 *  view's reticle while the menu is closed) for the current profile. */
void zeroing_reticle_live_refresh();
/** Writes the zoom row's magnification for `zoom_x10` as the eye sees it through the fitted lens
 *  (35 mm: 10 reads "1.8X"; 50 mm: "2.5X"). */
void gui_zeroing_zoom_val_update(unsigned zoom_x10);
/** Toggles the picture freeze; a call within 249 ms of the last accepted toggle is ignored. */
void freeze_unfreeze_screen();
/** Ends a freeze, if any (nothing in the system calls it). */
void auto_freeze_screen();
/** Makes the active point the aim point and rebuilds the impact table (start-up's builder). */
void user_profile_state_commit();
/** Moves the zoom and picture-in-picture centres to the active point, then commits. False when
 *  the device refused either centre: the aim point and both centres are then as before and
 *  nothing is committed. */
bool user_profile_apply();
/** Shows the active point's distance, shares it as zero distance (saved when `save`) and applies
 *  the point (user_profile_apply). */
void zeroing_refresh_current_distance(bool save);
/** Writes `distance` (clamped to 10..500 m) into the active point and the current ballistic
 *  profile's zero distance; with `save` both keys are written. */
void zeroing_sync_current_distance_from_ballistic(int distance, bool save);
/** Writes only the current ballistic profile's zero distance (clamped to 10..500 m). */
void zeroing_sync_ballistic_zero_distance(int distance, bool save);
/** Quantises `zoom_x10` onto the ring 1x, 2x, 4x, 8x and magnifies the picture around the active
 *  point (the freeze lifted around the command). The device's answer is not checked: the labels
 *  and `image_zoom` follow the ring. No key is written. */
void zeroing_apply_image_zoom(unsigned zoom_x10);

// ---- reticle layers ----

/** Hides the live view's reticle (image and both renderers' layers). */
void zeroing_hide_main_reticle();
/** Hides the menu's preview (its template layer and the preview image). */
void zeroing_hide_zeroing_preview_reticle();
/** Both of the above, and clears the template layers of the menu, the aim-point page and the live
 *  view. */
void zeroing_clear_reticle_layers_for_zoom();
/** The view the renderers scale by: the current lens, 1344 x 1080, `image_zoom` (10 when 0).
 *  A null `out` is ignored. */
void zeroing_reticle_view_get(reticle_view *out);

// ---- for tests and benchmarks ----

/** True from the start of the panel's slide-in until it ends, and from the start of the slide-out
 *  until the panel is hidden. */
bool zeroing_menu_sliding();
/** The gradient band behind the focused row, or null while it does not exist. */
lv_obj_t *zeroing_menu_highlight_obj();
/** Forgets the freeze debounce and the held observation zoom (process start). */
void zeroing_menu_state_reset();
