// Widgets a menu creates at run time, beside the tree the screen builder makes: the reference that
// forgets its widget when the toolkit deletes it, and the hidden flag changed only when it changes.
#pragma once

#include "lvgl.h"

/** A widget created at run time. `adopt` keeps the reference; the toolkit's delete event (the
 *  widget alone, with its parent, or a whole rebuilt tree) clears it again, so a stale widget is
 *  never used and the owner creates it anew when next needed. The reference must outlive the
 *  widget or be cleared first (a static one). User-interface thread. */
struct runtime_widget {
    lv_obj_t *obj = nullptr;

    void adopt(lv_obj_t *created)
    {
        obj = created;
        lv_obj_add_event_cb(created, forget, LV_EVENT_DELETE, this);
    }
    /** Set and still known to the toolkit (it searches the toolkit's tree: not for every frame). */
    bool valid() const { return obj != nullptr && lv_obj_is_valid(obj); }

    static void forget(lv_event_t *event)
    {
        auto *self = static_cast<runtime_widget *>(lv_event_get_user_data(event));
        if (self->obj == lv_event_get_target(event)) self->obj = nullptr;
    }
};

/** Sets or clears the hidden flag of `obj` (null is ignored), touching the widget only when the
 *  flag changes, so that a focus step redraws only what it really changed. */
inline void ui_set_hidden(lv_obj_t *obj, bool hidden)
{
    if (obj == nullptr || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN) == hidden) return;
    if (hidden)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
}
