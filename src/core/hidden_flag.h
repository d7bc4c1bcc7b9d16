// A widget's hidden flag, changed only when it changes: how the product shows and hides its widgets.
#pragma once

#include "lvgl.h"

/** Sets or clears the hidden flag of `obj` (null is ignored), touching the widget only when the
 *  flag changes, so that a focus step or a refresh tick redraws only what it really changed. The
 *  widget must be live: a caller holding a pointer the toolkit may have deleted checks it first.
 *  User-interface thread. */
inline void ui_set_hidden(lv_obj_t *obj, bool hidden)
{
    if (obj == nullptr || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN) == hidden) return;
    if (hidden)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
}

/** ui_set_hidden for a widget the toolkit may have deleted behind a cached pointer: a pointer that
 *  no longer names a live widget is ignored. User-interface thread. */
inline void ui_set_hidden_if_live(lv_obj_t *obj, bool hidden)
{
    if (obj != nullptr && lv_obj_is_valid(obj)) ui_set_hidden(obj, hidden);
}
