// The zeroing aim-point page and the zeroing menu column with its adjust boxes and reticle preview.
#include "screen_table.h"

namespace {

// Rows of the axis page in creation order. Each parent row comes before its children, since
// build_row skips a row whose parent field is still null. Positions are relative to the parent:
// the X adjust box at (88, 24) in the panel at (7, 89) lands at (95, 113) on screen, and its up
// arrow lands at (136, 131). The adjust boxes and select markers start hidden. Their arrow rows
// are SHOWN but stay invisible until their box is shown. The cursor hangs off the root container
// rather than the panel, so hiding the panel leaves it in place.
constexpr widget_row zeroing_axis_rows[] = {
    W_CONT (zeroing_axis_cont,          win,                        0,   0,   1344, 1080, HIDDEN, nullptr,                   plain),
    W_CONT (zeroing_axis_panel_cont,    zeroing_axis_cont,          7,   89,  275,  282,  SHOWN,  &_axis_background_275x282, plain),
    W_LABEL(zeroing_axis_x_label,       zeroing_axis_panel_cont,    50,  62,  300,  36,   SHOWN,  "X : -47", lv_font_MiSans_Normal_34, LEFT, plain),
    W_LABEL(zeroing_axis_y_label,       zeroing_axis_panel_cont,    50,  170, 300,  36,   SHOWN,  "Y : -47", lv_font_MiSans_Normal_34, LEFT, plain),
    W_CONT (zeroing_axis_x_adjust_cont, zeroing_axis_panel_cont,    88,  24,  99,   120,  HIDDEN, nullptr,                   plain),
    W_BTN  (zeroing_axis_x_up_btn,      zeroing_axis_x_adjust_cont, 41,  18,  15,   8,    SHOWN,  &_up_blue_alpha_15x8,   nullptr, nullptr, arrow),
    W_BTN  (zeroing_axis_x_down_btn,    zeroing_axis_x_adjust_cont, 41,  90,  15,   8,    SHOWN,  &_down_blue_alpha_15x8, nullptr, nullptr, arrow),
    W_CONT (zeroing_axis_y_adjust_cont, zeroing_axis_panel_cont,    88,  129, 99,   120,  HIDDEN, nullptr,                   plain),
    W_BTN  (zeroing_axis_y_up_btn,      zeroing_axis_y_adjust_cont, 41,  18,  15,   8,    SHOWN,  &_up_blue_alpha_15x8,   nullptr, nullptr, arrow),
    W_BTN  (zeroing_axis_y_down_btn,    zeroing_axis_y_adjust_cont, 41,  90,  15,   8,    SHOWN,  &_down_blue_alpha_15x8, nullptr, nullptr, arrow),
    W_IMG  (zeroing_axis_x_select_img,  zeroing_axis_panel_cont,    215, 68,  15,   25,   HIDDEN, &_left_blue_alpha_15x25,         plain),
    W_IMG  (zeroing_axis_y_select_img,  zeroing_axis_panel_cont,    215, 176, 15,   25,   HIDDEN, &_left_blue_alpha_15x25,         plain),
    W_IMG  (zeroing_axis_cursor_img,    zeroing_axis_cont,          622, 490, 27,   27,   SHOWN,  &_target_set_cursor_alpha_27x27, plain),
};

// Rows of the zeroing menu column in creation order, which is also stacking order. The hidden
// adjust boxes come after the value labels they overlap, so when shown they draw above them. The
// item icons step down by 120 px (30, 150, … 870), with their arrows and values beside them. Each
// W_BTN row also names a `<name>_label` field for its inner label, so the record needs one per
// button. screen_row_find looks names up as strings, so renaming a row changes what callers find.
// The reticle preview has no source, so build_image leaves it empty.
constexpr widget_row zeroing_menu_rows[] = {
    W_CONT (zeroing_menu_cont,                  win,                                0,   0,   1344, 1080, HIDDEN, nullptr, plain),
    W_CONT (zeroing_menu_items_cont,            zeroing_menu_cont,                  10,  92,  270,  968,  SHOWN,  nullptr, plain),
    W_BTN  (zeroing_menu_configure_icon_btn,    zeroing_menu_items_cont,            23,  30,  64,   64,   SHOWN,  &_zeroing_configure_blue_alpha_64x64,  &_zeroing_configure_white_alpha_64x64, &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_configure_arrow_btn,   zeroing_menu_items_cont,            124, 55,  13,   23,   SHOWN,  &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23,      &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_distance_icon_btn,     zeroing_menu_items_cont,            23,  150, 64,   64,   SHOWN,  &_zero_distance_blue_alpha_64x64,      &_zero_distance_white_alpha_64x64,     &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_distance_arrow_btn,    zeroing_menu_items_cont,            124, 179, 13,   23,   SHOWN,  &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23,      &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_style_icon_btn,        zeroing_menu_items_cont,            23,  270, 64,   64,   SHOWN,  &_zeroing_style_blue_alpha_64x64,      &_zeroing_style_white_alpha_64x64,     &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_style_arrow_btn,       zeroing_menu_items_cont,            125, 298, 13,   23,   SHOWN,  &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23,      &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_color_icon_btn,        zeroing_menu_items_cont,            23,  390, 64,   64,   SHOWN,  &_zero_color_blue_alpha_64x64,         &_zero_color_white_alpha_64x64,        &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_color_arrow_btn,       zeroing_menu_items_cont,            125, 415, 13,   23,   SHOWN,  &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23,      &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_zoom_icon_btn,         zeroing_menu_items_cont,            23,  510, 64,   64,   SHOWN,  &_zero_zoom_blue_alpha_64x64,          &_zero_zoom_white_alpha_64x64,         &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_zoom_arrow_btn,        zeroing_menu_items_cont,            125, 535, 13,   23,   SHOWN,  &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23,      &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_frozen_icon_btn,       zeroing_menu_items_cont,            23,  630, 64,   64,   SHOWN,  &_freeze_blue_alpha_64x64,             &_freeze_white_alpha_64x64,            &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_frozen_arrow_btn,      zeroing_menu_items_cont,            124, 655, 13,   23,   SHOWN,  &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23,      &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_axis_icon_btn,         zeroing_menu_items_cont,            23,  750, 64,   64,   SHOWN,  &_zero_axis_blue_alpha_64x64,          &_zero_axis_white_alpha_64x64,         &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_axis_arrow_btn,        zeroing_menu_items_cont,            123, 771, 13,   23,   SHOWN,  &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23,      &lv_font_MiSans_Normal_12, plain),
    W_LABEL(zeroing_menu_configure_value_label, zeroing_menu_items_cont,            157, 50,  100,  36,   SHOWN,  "A",    lv_font_MiSans_Normal_34, LEFT, accent_text),
    W_LABEL(zeroing_menu_distance_value_label,  zeroing_menu_items_cont,            153, 175, 100,  36,   SHOWN,  "100",  lv_font_MiSans_Normal_34, LEFT, accent_text),
    W_LABEL(zeroing_menu_style_value_label,     zeroing_menu_items_cont,            161, 293, 100,  36,   SHOWN,  "A",    lv_font_MiSans_Normal_34, LEFT, accent_text),
    W_LABEL(zeroing_menu_zoom_value_label,      zeroing_menu_items_cont,            154, 529, 100,  36,   SHOWN,  "1.0x", lv_font_MiSans_Normal_34, LEFT, accent_text),
    W_IMG  (zeroing_menu_color_sample_img,      zeroing_menu_items_cont,            155, 410, 32,   32,   SHOWN,  &_zero_color_alpha_32x32, plain),
    W_BTN  (zeroing_menu_frozen_switch_btn,     zeroing_menu_items_cont,            152, 646, 94,   40,   SHOWN,  &_on_blue_alpha_94x40,                 &_off_blue_alpha_94x40,                &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_ballistic_icon_btn,    zeroing_menu_items_cont,            26,  870, 64,   64,   SHOWN,  &_ballistic_set_blue_alpha_64x64,      &_ballistic_set_white_alpha_64x64,     &lv_font_MiSans_Normal_12, plain),
    W_BTN  (zeroing_menu_ballistic_arrow_btn,   zeroing_menu_items_cont,            123, 895, 13,   23,   SHOWN,  &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23,      &lv_font_MiSans_Normal_12, plain),
    W_CONT (zeroing_menu_configure_adjust_cont, zeroing_menu_items_cont,            121, 9,   99,   120,  HIDDEN, nullptr, plain),
    W_BTN  (zeroing_menu_configure_up_btn,      zeroing_menu_configure_adjust_cont, 41,  18,  15,   8,    SHOWN,  &_up_white_alpha_15x8,                 nullptr,                               nullptr,                   arrow),
    W_BTN  (zeroing_menu_configure_down_btn,    zeroing_menu_configure_adjust_cont, 41,  90,  15,   8,    SHOWN,  &_down_white_alpha_15x8,               nullptr,                               nullptr,                   arrow),
    W_CONT (zeroing_menu_distance_adjust_cont,  zeroing_menu_items_cont,            138, 134, 99,   120,  HIDDEN, nullptr, plain),
    W_BTN  (zeroing_menu_distance_up_btn,       zeroing_menu_distance_adjust_cont,  41,  18,  15,   8,    SHOWN,  &_up_white_alpha_15x8,                 nullptr,                               nullptr,                   arrow),
    W_BTN  (zeroing_menu_distance_down_btn,     zeroing_menu_distance_adjust_cont,  41,  90,  15,   8,    SHOWN,  &_down_white_alpha_15x8,               nullptr,                               nullptr,                   arrow),
    W_CONT (zeroing_menu_style_adjust_cont,     zeroing_menu_items_cont,            121, 251, 99,   120,  HIDDEN, nullptr, plain),
    W_BTN  (zeroing_menu_style_up_btn,          zeroing_menu_style_adjust_cont,     41,  18,  15,   8,    SHOWN,  &_up_white_alpha_15x8,                 nullptr,                               nullptr,                   arrow),
    W_BTN  (zeroing_menu_style_down_btn,        zeroing_menu_style_adjust_cont,     41,  90,  15,   8,    SHOWN,  &_down_white_alpha_15x8,               nullptr,                               nullptr,                   arrow),
    W_CONT (zeroing_menu_color_adjust_cont,     zeroing_menu_items_cont,            123, 368, 99,   120,  HIDDEN, nullptr, plain),
    W_BTN  (zeroing_menu_color_up_btn,          zeroing_menu_color_adjust_cont,     41,  18,  15,   8,    SHOWN,  &_up_white_alpha_15x8,                 nullptr,                               nullptr,                   arrow),
    W_BTN  (zeroing_menu_color_down_btn,        zeroing_menu_color_adjust_cont,     41,  90,  15,   8,    SHOWN,  &_down_white_alpha_15x8,               nullptr,                               nullptr,                   arrow),
    W_CONT (zeroing_menu_zoom_adjust_cont,      zeroing_menu_items_cont,            134, 488, 99,   120,  HIDDEN, nullptr, plain),
    W_BTN  (zeroing_menu_zoom_up_btn,           zeroing_menu_zoom_adjust_cont,      41,  18,  15,   8,    SHOWN,  &_up_white_alpha_15x8,                 nullptr,                               nullptr,                   arrow),
    W_BTN  (zeroing_menu_zoom_down_btn,         zeroing_menu_zoom_adjust_cont,      41,  90,  15,   8,    SHOWN,  &_down_white_alpha_15x8,               nullptr,                               nullptr,                   arrow),
    W_IMG  (zeroing_reticle_preview_img,        zeroing_menu_cont,                  0,   0,   250,  138,  HIDDEN, nullptr,                  plain),
};

}  // namespace

// Each span views a namespace-scope constexpr array, which has static storage. The span and the
// row pointers that screen_row_find hands out therefore stay valid for the whole run. The table's
// length is the array's own, so adding or removing a row needs no count changed elsewhere.
std::span<const widget_row> screen_rows_zeroing_axis() { return zeroing_axis_rows; }
// build_order places this table right after the axis page's, so the menu column is created, and
// drawn, above the axis page's widgets. Both root containers are full-screen and hidden until
// shown.
std::span<const widget_row> screen_rows_zeroing_menu() { return zeroing_menu_rows; }
