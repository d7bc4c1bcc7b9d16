// The live-view marks each menu or screen hides while it is open, in one table that the refresh
// tick, the reticle drawing, the smart-ballistics drawing, the distance screen and the overlay
// order all consult, so that no refresh brings back what an open menu hid.
#pragma once

#include "lvgl.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum live_view_mark : uint32_t {
    LIVE_VIEW_MARK_RETICLE = 1u << 0,     // the aiming reticle, whichever of its three layers
    LIVE_VIEW_MARK_BALLISTICS = 1u << 1,  // drop rows, impact cursor and its off-screen warning
    LIVE_VIEW_MARK_DISTANCE = 1u << 2,    // the distance screen's read-out and target frame
    LIVE_VIEW_MARK_HOTSPOT = 1u << 3,     // the hot-spot cursor
    LIVE_VIEW_MARK_COMPASS = 1u << 4,     // the compass read-out
};

inline constexpr std::size_t LIVE_VIEW_LAYER_MESSAGES = 10;

/** The toasts and popups on the live view's layer, in the order they are raised above its marks:
 *  the photo, storage, video and upgrade toasts, then the low-battery hint, the shutdown countdown
 *  and the power-off question. Entries are null before the screen is built. */
std::array<lv_obj_t *, LIVE_VIEW_LAYER_MESSAGES> live_view_layer_messages();

/** The marks hidden by every menu or screen open now (a combination of `live_view_mark`); 0 on
 *  the live view. The zeroing screens count as open while they own the overlay. User-interface
 *  thread. */
uint32_t live_view_marks_hidden();

/** True while an open menu or screen hides `mark`. User-interface thread. */
bool live_view_mark_hidden(live_view_mark mark);

/** Hides every mark the open menus hide, brings back a mark that only this table hid (the
 *  hot-spot cursor, per its setting) once nothing hides it, and moves the distance screen's
 *  objects under the panels of the open menus and under the live view's toasts and popups while
 *  one shows, and back to the front when the last of those goes. Nothing on the live view with
 *  no message. Called at the end of the overlay-order refresh, by the refresh tick and as a toast
 *  shows or goes. User-interface thread. */
void live_view_marks_apply();

/** Moves `obj`, a mark on the screen object's level, to the front of its parent but under the
 *  panel of any open menu or screen, and any shown toast or popup of the live view, in that
 *  parent; on the live view with no message, to the front. Nothing for null. User-interface
 *  thread. */
void live_view_mark_to_front(lv_obj_t *obj);
