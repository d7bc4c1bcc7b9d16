// Widgets a menu creates at run time, beside the tree the screen builder makes: the reference that
// forgets its widget when the toolkit deletes it.
#pragma once

#include "lvgl.h"

/** The delete event's hook of `ui_widget_adopt`: clears the slot that still holds the widget. */
inline void ui_widget_forget(lv_event_t *event)
{
    auto *slot = static_cast<lv_obj_t **>(lv_event_get_user_data(event));
    if (*slot == lv_event_get_target(event)) *slot = nullptr;
}

/** Keeps `created` in `*slot` until the toolkit deletes it (the widget alone, with its parent, or a
 *  whole rebuilt tree), then clears the slot, so that a stale widget is never used (nor a later
 *  one at the same address taken for it) and its owner creates it anew when next needed. The slot
 *  must outlive the widget (a static one): the delete hook keeps the slot's address, and clearing
 *  the slot does not remove the hook. User-interface thread. */
inline void ui_widget_adopt(lv_obj_t **slot, lv_obj_t *created)
{
    *slot = created;
    lv_obj_add_event_cb(created, ui_widget_forget, LV_EVENT_DELETE, slot);
}

/** A widget created at run time, kept by `ui_widget_adopt`: `obj` is null or a live widget. */
struct runtime_widget {
    lv_obj_t *obj = nullptr;

    void adopt(lv_obj_t *created) { ui_widget_adopt(&obj, created); }
    /** Set and still known to the toolkit (it searches the toolkit's tree: not for every frame). */
    bool valid() const { return obj != nullptr && lv_obj_is_valid(obj); }
};
