// Small widget helpers the settings menus share: each changes a flag or state only when the widget
// exists, so a menu can call them before its run-time widgets are built.
#pragma once

#include "lvgl.h"

/** The list rows' focus colour and its opacity on a focused row. */
inline constexpr lv_color_t SETTINGS_FOCUS_COLOR = LV_COLOR_MAKE(0x00, 0xEB, 0x37);
inline constexpr lv_opa_t SETTINGS_FOCUS_OPA = 130;

/** Sets or clears the hidden flag; touches the widget only when the flag changes. */
inline void settings_set_hidden(lv_obj_t *obj, bool hidden)
{
    if (obj == nullptr || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN) == hidden) return;
    if (hidden)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
}

/** An image button's pressed (true) or released picture. */
inline void settings_set_pressed(lv_obj_t *button, bool pressed)
{
    if (button != nullptr) lv_imgbtn_set_state(button, pressed ? LV_IMGBTN_STATE_PRESSED : LV_IMGBTN_STATE_RELEASED);
}

/** A row's background: the focus colour, opaque enough to show when focused, else transparent. */
inline void settings_set_row_focus(lv_obj_t *row, bool focused)
{
    if (row == nullptr) return;
    lv_obj_set_style_bg_color(row, SETTINGS_FOCUS_COLOR, LV_PART_MAIN);
    lv_obj_set_style_bg_opa(row, focused ? SETTINGS_FOCUS_OPA : lv_opa_t(LV_OPA_TRANSP), LV_PART_MAIN);
}

/** A key the node ignores (for the handler shapes' BACK). */
inline void settings_ignore_key() {}
