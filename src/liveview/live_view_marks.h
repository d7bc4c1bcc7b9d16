// The live-view marks each menu or screen hides while it is open, in one table that the refresh
// tick, the reticle drawing, the smart-ballistics drawing, the distance screen and the overlay
// order all consult, so that no refresh brings back what an open menu hid.
#pragma once

#include "lvgl.h"

#include <cstdint>

enum live_view_mark : uint32_t {
    LIVE_VIEW_MARK_RETICLE = 1u << 0,     // the aiming reticle, whichever of its three layers
    LIVE_VIEW_MARK_BALLISTICS = 1u << 1,  // drop rows, impact cursor and its off-screen warning
    LIVE_VIEW_MARK_DISTANCE = 1u << 2,    // the distance screen's read-out and target frame
    LIVE_VIEW_MARK_HOTSPOT = 1u << 3,     // the hot-spot cursor
    LIVE_VIEW_MARK_COMPASS = 1u << 4,     // the compass read-out
};

/** The marks hidden by every menu or screen open now (a combination of `live_view_mark`); 0 on
 *  the live view. The zeroing screens count as open while they own the overlay. User-interface
 *  thread. */
uint32_t live_view_marks_hidden();

/** True while an open menu or screen hides `mark`. User-interface thread. */
bool live_view_mark_hidden(live_view_mark mark);

/** Hides every mark the open menus hide, brings back a mark that only this table hid (the
 *  hot-spot cursor, per its setting) once nothing hides it, and moves the distance screen's
 *  objects under the panels of the open menus. Nothing on the live view. Called at the end of
 *  the overlay-order refresh and by the refresh tick. User-interface thread. */
void live_view_marks_apply();

/** Moves `obj`, a mark on the screen object's level, to the front of its parent but under the
 *  panel of any open menu or screen in that parent; on the live view, to the front. Nothing for
 *  null. User-interface thread. */
void live_view_mark_to_front(lv_obj_t *obj);
