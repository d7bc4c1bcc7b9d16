// Small widget helpers the live view's files share.
#pragma once

#include "lvgl.h"

/** Clears (show) or sets the hidden flag; does nothing for a NULL widget. */
inline void live_view_obj_set_visible(lv_obj_t *obj, bool show)
{
    if (obj == nullptr) return;
    if (show)
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
}
