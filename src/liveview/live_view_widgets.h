// Small widget helpers the live view's files share.
#pragma once

#include "live_view_marks.h"
#include "overlay_raise.h"
#include "core/hidden_flag.h"
#include "core/lang.h"

#include "lvgl.h"

#include <cstring>

// The refresh tick re-applies the same layouts, texts and flags several times a second; the toolkit
// repaints an object on every such set, so these helpers change only what differs.

/** Shows a toast with its label set to text `text_id` of the current language, raised above the
 *  live view's marks, or hides it; does nothing for a NULL container. */
inline void live_view_toast_set_visible(lv_obj_t *cont, lv_obj_t *label, int text_id, bool show)
{
    if (show && cont != nullptr && label != nullptr) lv_label_set_text(label, multi_lang_text_match(text_id));
    ui_set_hidden(cont, !show);
    if (show) overlay_raise(cont);
    // The distance screen lies over the live-view layer: under the toast from its first frame, and
    // back over the live view as soon as the toast goes.
    live_view_marks_apply();
}

/** Sets the label's text when it differs; does nothing for a NULL label. */
inline void live_view_label_set_text(lv_obj_t *label, const char *text)
{
    if (label == nullptr) return;
    const char *current = lv_label_get_text(label);
    if (current != nullptr && std::strcmp(current, text) == 0) return;
    lv_label_set_text(label, text);
}

/** Moves the object when its position differs. */
inline void live_view_obj_place(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    if (obj == nullptr) return;
    if (lv_obj_get_style_x(obj, LV_PART_MAIN) != x || lv_obj_get_style_y(obj, LV_PART_MAIN) != y) lv_obj_set_pos(obj, x, y);
}

/** Resizes the object when its size differs. */
inline void live_view_obj_resize(lv_obj_t *obj, lv_coord_t w, lv_coord_t h)
{
    if (obj == nullptr) return;
    if (lv_obj_get_style_width(obj, LV_PART_MAIN) != w || lv_obj_get_style_height(obj, LV_PART_MAIN) != h)
        lv_obj_set_size(obj, w, h);
}

/** Centres the label's text without letter spacing, when it is not so already. */
inline void live_view_label_centre_text(lv_obj_t *label)
{
    if (label == nullptr) return;
    if (lv_obj_get_style_text_align(label, LV_PART_MAIN) != LV_TEXT_ALIGN_CENTER)
        lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    if (lv_obj_get_style_text_letter_space(label, LV_PART_MAIN) != 0) lv_obj_set_style_text_letter_space(label, 0, 0);
}
