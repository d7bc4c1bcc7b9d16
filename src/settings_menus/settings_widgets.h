// Small widget helpers the settings menus share: each changes a flag or state only when the widget
// exists, so a menu can call them before its run-time widgets are built.
#pragma once

#include "core/hidden_flag.h"
#include "core/runtime_widget.h"
#include "device/value_props.h"
#include "device/ui_prop.h"
#include "screen/images/ui_images.h"

#include "lvgl.h"

#include <cstdio>

/** The list rows' focus colour and its opacity on a focused row. */
inline constexpr lv_color_t SETTINGS_FOCUS_COLOR = LV_COLOR_MAKE(0x00, 0xEB, 0x37);
inline constexpr lv_opa_t SETTINGS_FOCUS_OPA = 130;

/** A settings-list row built at run time: 1264 x 121 at (x, y) on `parent`, with the list's row
 *  background picture, no padding, border or shadow, transparent until focused. */
inline lv_obj_t *settings_row_cont_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y)
{
    constexpr lv_style_selector_t MAIN = LV_PART_MAIN;
    lv_obj_t *cont = lv_obj_create(parent);
    lv_obj_set_pos(cont, x, y);
    lv_obj_set_size(cont, 1264, 121);
    lv_obj_set_scrollbar_mode(cont, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(cont, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_border_width(cont, 0, MAIN);
    lv_obj_set_style_radius(cont, 0, MAIN);
    lv_obj_set_style_bg_color(cont, SETTINGS_FOCUS_COLOR, MAIN);
    lv_obj_set_style_bg_opa(cont, LV_OPA_TRANSP, MAIN);
    lv_obj_set_style_bg_img_src(cont, &_func_set_sub_back_img_1264x121, MAIN);
    lv_obj_set_style_bg_img_opa(cont, LV_OPA_COVER, MAIN);
    lv_obj_set_style_bg_img_recolor_opa(cont, LV_OPA_TRANSP, MAIN);
    lv_obj_set_style_pad_all(cont, 0, MAIN);
    lv_obj_set_style_shadow_width(cont, 0, MAIN);
    return cont;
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

/** A widget a menu builds at run time (core/runtime_widget.h). */
using settings_runtime_widget = runtime_widget;

/** A calibration's coordinate row: views 0 label green, 1 label white, 2 show the row's marker,
 *  3 hide it; other values do nothing. */
inline void settings_coordinate_row_view(lv_obj_t *label, lv_obj_t *marker, int view)
{
    switch (view) {
    case 0:
    case 1:
        if (label != nullptr)
            lv_obj_set_style_text_color(label, view == 0 ? SETTINGS_FOCUS_COLOR : lv_color_white(), LV_PART_MAIN);
        break;
    case 2: ui_set_hidden(marker, false); break;
    case 3: ui_set_hidden(marker, true); break;
    default: break;
    }
}

/** Writes `value` through a format with one %d ("X=%d"). */
inline void settings_label_set_number(lv_obj_t *label, const char *format, int value)
{
    if (label == nullptr) return;
    char text[24] = {};
    snprintf(text, sizeof text, format, value);
    lv_label_set_text(label, text);
}

/** One step of a settings word through its value property (VALUE_STEP_DOWN or VALUE_STEP_UP by 1,
 *  wrapping at the bounds); the word changes in memory only. */
inline void settings_word_step_wrap(int_value_prop &prop, prop_word &word, int direction)
{
    prop.current = word;
    int_value_prop_value_change(&prop, 1, direction, VALUE_MODE_WRAP);
    word = prop.current;
}
