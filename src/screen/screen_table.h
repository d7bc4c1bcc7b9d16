// The screen's widget table: one constant row per widget, in creation order, split into the tables
// of the panel files; `setup_scr_win` walks them. A row names only what differs from the
// conventions of its kind (see setup_scr_win.cpp).
#pragma once

#include "gui_guider.h"
#include "fonts/ui_fonts.h"
#include "images/ui_images.h"

#include <cstdint>
#include <span>

enum class widget_kind : uint8_t { cont, label, img, btn };

// Local styles beyond a kind's conventions: one value per design that the panels use.
enum class widget_look : uint8_t {
    plain,
    arrow,           // image button: its image turns #2195f6 in the pressed state
    green_recolour,  // image drawn wholly in the accent green
    roll_line,       // image turned by 15 degrees about (136, 37)
    tight_letters,   // label with letter spacing 0
    dim_mask,        // black at opacity 122
    choice_popup,    // #191919, 1 px accent-green border, radius 15
    time_page,       // opaque #454444
    time_frame,      // opaque #1a1a1a, 1 px accent-green border, radius 20
    black,           // opaque black
    accent_text,     // text #00eb37
    list_text,       // text #d8d8d8
    list_pill,       // switch value: text #555555 on #d0d0d0 at opacity 210, radius 18
    focus_text,      // text #00ff52
    focus_pill,      // focused value: text #00ff52 on #00eb37 at opacity 150, radius 18
    separator,       // opaque accent green
};

using widget_field = lv_obj_t *guider_ui_widgets::*;

struct widget_row {
    const char *name;  // the record field's name
    widget_field field;
    widget_field parent;
    widget_field inner;  // image button: the field of its inner label; else nullptr
    widget_kind kind;
    int16_t x, y, w, h;
    bool hidden;
    const char *text;              // label: initial text, exactly
    const lv_img_dsc_t *image;     // image source, container background, button released image
    const lv_img_dsc_t *pressed;   // button pressed image; nullptr: the released one shows
    const lv_font_t *font;         // label font; button: nullptr for the buttons' usual font
    lv_text_align_t align;         // label
    widget_look look;
};

inline constexpr bool SHOWN = false;
inline constexpr bool HIDDEN = true;

// Row makers for the panel tables. Fields and parents are record field names; images are pointers
// (nullptr for none); fonts are font names; alignments LEFT, CENTER or RIGHT.
#define W_FIELD_(n) #n, &guider_ui_widgets::n
#define W_CONT(n, parent, x, y, w, h, hidden, background, look)                                              \
    widget_row{W_FIELD_(n), &guider_ui_widgets::parent, nullptr, widget_kind::cont, x, y, w, h, hidden,   \
               nullptr, background, nullptr, nullptr, LV_TEXT_ALIGN_LEFT, widget_look::look}
#define W_LABEL(n, parent, x, y, w, h, hidden, text, font, align, look)                                      \
    widget_row{W_FIELD_(n), &guider_ui_widgets::parent, nullptr, widget_kind::label, x, y, w, h, hidden,  \
               text, nullptr, nullptr, &font, LV_TEXT_ALIGN_##align, widget_look::look}
#define W_IMG(n, parent, x, y, w, h, hidden, source, look)                                                   \
    widget_row{W_FIELD_(n), &guider_ui_widgets::parent, nullptr, widget_kind::img, x, y, w, h, hidden,    \
               nullptr, source, nullptr, nullptr, LV_TEXT_ALIGN_LEFT, widget_look::look}
#define W_BTN(n, parent, x, y, w, h, hidden, released, pressed, font, look)                                  \
    widget_row{W_FIELD_(n), &guider_ui_widgets::parent, &guider_ui_widgets::n##_label, widget_kind::btn,  \
               x, y, w, h, hidden, nullptr, released, pressed, font, LV_TEXT_ALIGN_CENTER,                \
               widget_look::look}

// The tables, each in creation order; `screen_build_order` lists them in the order they are built.
std::span<const widget_row> screen_rows_live_view();
std::span<const widget_row> screen_rows_system_menu();
std::span<const widget_row> screen_rows_func_menu();
std::span<const widget_row> screen_rows_lrf_cali();
std::span<const widget_row> screen_rows_dp_cali();
std::span<const widget_row> screen_rows_general_menu();
std::span<const widget_row> screen_rows_time_menu();
std::span<const widget_row> screen_rows_format_progress();
std::span<const widget_row> screen_rows_device_information();
std::span<const widget_row> screen_rows_zeroing_axis();
std::span<const widget_row> screen_rows_zeroing_menu();
std::span<const widget_row> screen_rows_ballistic_set();
std::span<const widget_row> screen_rows_factory_menu();
std::span<const widget_row> screen_rows_compass_cali();
std::span<const widget_row> screen_rows_menu_state_bar();
std::span<const widget_row> screen_rows_lrf_dist();
std::span<const widget_row> screen_rows_state_bar();
std::span<const widget_row> screen_rows_recoil_video_tip();
std::span<const widget_row> screen_rows_charge_menu();

/** Every table, in the order the builder walks them. */
std::span<const std::span<const widget_row>> screen_build_order();

/** The row of the widget whose field is called `name`; nullptr when there is none. */
const widget_row *screen_row_find(const char *name);
