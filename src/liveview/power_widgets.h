// The one widget helper the power screens share.
#pragma once

#include "lvgl.h"

/** Shows or hides `obj` with the hidden flag; a null object (not built) is left alone. */
inline void power_obj_set_visible(lv_obj_t *obj, bool visible)
{
    if (obj == nullptr) return;
    if (visible)
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
}
