// The picture-in-picture overlay: the live view's own marks laid over the inset window.
#pragma once

#include "lvgl.h"

#include <cstdint>

/** 1 while the inset window is on screen; set and cleared by the picture-in-picture transactions.
 *  User-interface thread. */
extern uint8_t pip_overlay_video_visible;

/** The transparent layer over the inset, or null before its first use. User-interface thread. */
extern lv_obj_t *pip_overlay_layer;

/** Shows or hides the plain red cross at the inset centre. User-interface thread. */
void pip_overlay_cross_set_visible(bool show);

/** Hides (false) the eleven ballistic dots, then the ballistic cross. User-interface thread. */
void pip_overlay_points_set_visible(bool show);
