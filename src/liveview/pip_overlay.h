// The picture-in-picture overlay: the live view's own marks laid over the inset window, a red
// centre cross, or the ballistic marks when the calculator has a target.
#pragma once

#include "lvgl.h"

#include <cstdint>

struct impact_drop_data;

/** 1 while the inset window is on screen; set and cleared by the picture-in-picture transactions.
 *  User-interface thread. */
extern uint8_t pip_overlay_video_visible;

/** The transparent 320 x 256 layer over the inset, or null before its first use (cleared when the
 *  toolkit deletes it). User-interface thread. */
extern lv_obj_t *pip_overlay_layer;

/** Brings the overlay in line with the inset and the calculator: the red cross, the ballistic
 *  marks for `drop` (null: solved at the target's distance), or everything hidden while the inset
 *  is off. User-interface thread. */
void pip_overlay_refresh_with_drop(const impact_drop_data *drop);

/** The layer, created when missing, else moved to the current corner and sized again; null
 *  without `start_menu_cont`. User-interface thread. */
lv_obj_t *pip_overlay_layer_ensure();

/** Shows (creating it, and showing and raising the layer) or hides the plain red cross at the
 *  inset centre. User-interface thread. */
void pip_overlay_cross_set_visible(bool show);

/** Draws the ten ballistic dots and the diagonal cross for `drop`, or hides them when the
 *  calculator is off, has no target or `drop` is null. User-interface thread. */
void pip_overlay_ballistics_refresh_with_drop(const impact_drop_data *drop);

/** Hides (false) the eleven ballistic dots, then the ballistic cross. User-interface thread. */
void pip_overlay_points_set_visible(bool show);

/** Shows or hides both lines of the ballistic cross (without raising them). */
void pip_overlay_ballistics_center_cross_set_visible(bool show);

/** Sets `pip_overlay_video_visible` and refreshes the overlay. */
void pip_overlay_video_set_visible(bool visible);
