// Small widget helpers the settings menus share: each changes a flag or state only when the widget
// exists, so a menu can call them before its run-time widgets are built.
#pragma once

#include "core/fonts.h"
#include "core/hidden_flag.h"
#include "core/lang.h"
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

/** How a settings row built at run time looks: where it lies on its list, its icon (drawn at the
 *  picture's size) and its name (36 pixels high, white in the 28-pixel font, left-aligned, text
 *  `text_id` of the current language). */
struct settings_row_look {
    lv_point_t pos;
    const lv_img_dsc_t *icon;
    lv_point_t icon_pos;
    lv_point_t label_pos;
    lv_coord_t label_width;
    lv_label_long_mode_t label_long_mode;
    lv_coord_t label_letter_space;
    int text_id;
};

/** A run-time row's container (settings_row_cont_create), icon and name, in that order among the
 *  container's children, each forgotten when the toolkit deletes it. */
struct settings_runtime_row {
    runtime_widget cont;
    runtime_widget icon;
    runtime_widget label;
};

/** Builds the row as `look` says on `menu` into `row` unless its container stands (a row the
 *  toolkit deleted in part is built again whole). Returns the container when it was built now, for
 *  the caller to add its value, switch or arrow to; null when it stood already or while `menu` is
 *  null or deleted. `row` must be static (runtime_widget). User-interface thread. */
inline lv_obj_t *settings_runtime_row_ensure(settings_runtime_row &row, lv_obj_t *menu, const settings_row_look &look)
{
    constexpr lv_style_selector_t MAIN = LV_PART_MAIN;
    if (row.cont.valid()) return nullptr;
    row = {};
    if (menu == nullptr || !lv_obj_is_valid(menu)) return nullptr;
    lv_obj_t *cont = settings_row_cont_create(menu, look.pos.x, look.pos.y);
    row.cont.adopt(cont);

    lv_obj_t *icon = lv_img_create(cont);
    lv_img_set_src(icon, look.icon);
    lv_obj_set_pos(icon, look.icon_pos.x, look.icon_pos.y);
    lv_obj_set_size(icon, lv_coord_t(look.icon->header.w), lv_coord_t(look.icon->header.h));
    lv_obj_set_style_img_recolor_opa(icon, LV_OPA_TRANSP, MAIN);
    lv_obj_set_style_img_opa(icon, LV_OPA_COVER, MAIN);
    row.icon.adopt(icon);

    lv_obj_t *label = lv_label_create(cont);
    lv_obj_set_pos(label, look.label_pos.x, look.label_pos.y);
    lv_obj_set_size(label, look.label_width, 36);
    lv_label_set_long_mode(label, look.label_long_mode);
    lv_obj_set_style_text_color(label, lv_color_white(), MAIN);
    lv_obj_set_style_text_font(label, ui_font_i18n_28(), MAIN);
    lv_obj_set_style_text_letter_space(label, look.label_letter_space, MAIN);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_LEFT, MAIN);
    lv_obj_set_style_bg_opa(label, LV_OPA_TRANSP, MAIN);
    lv_label_set_text_static(label, multi_lang_text_match(look.text_id));
    row.label.adopt(label);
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
