// Raising a live-view mark to the front of its parent without repainting the whole parent.
#pragma once

#include "lvgl.h"

/** Moves `obj` to the front of its parent's children and invalidates only its own area: a change
 *  of stacking alters no pixel outside the raised object, while the toolkit's own move repaints the
 *  whole parent (here the full-screen live-view layer). Nothing for null or an object already in
 *  front. User-interface thread. */
void overlay_raise(lv_obj_t *obj);
