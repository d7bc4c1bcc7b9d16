// The laser-cursor and defective-pixel calibrations, the factory menu and the compass calibration.
#include "screen_table.h"

namespace {

// Laser-cursor calibration: a hidden full-screen container holding a coordinate panel at 1104, 93
// with X and Y read-outs, a select arrow beside each and an adjust container per axis with up and
// down arrows; the two adjust containers are 140 x 123 at y 0 and y 60, so they overlap by 63
// rows, and both start hidden.
constexpr widget_row lrf_cali_rows[] = {
    W_CONT (lrf_cali_cont,          win,                    0,    0,   1344, 1080, HIDDEN, nullptr,                                 plain),
    W_CONT (lrf_cali_coor_cont,     lrf_cali_cont,          1104, 93,  210,  164,  SHOWN,  &_dp_cali_coordinate_background_210x164, plain),
    W_LABEL(lrf_cali_x_label,       lrf_cali_coor_cont,     39,   35,  398,  36,   SHOWN,  "X=-166", lv_font_MiSans_Normal_29, LEFT, plain),
    W_LABEL(lrf_cali_y_label,       lrf_cali_coor_cont,     39,   96,  298,  36,   SHOWN,  "y=-100", lv_font_MiSans_Normal_29, LEFT, plain),
    W_IMG  (lrf_cali_x_select_img,  lrf_cali_coor_cont,     179,  41,  15,   25,   HIDDEN, &_left_blue_alpha_15x25, plain),
    W_IMG  (lrf_cali_y_select_img,  lrf_cali_coor_cont,     179,  101, 15,   25,   HIDDEN, &_left_blue_alpha_15x25, plain),
    W_CONT (lrf_cali_x_adjust_cont, lrf_cali_coor_cont,     34,   0,   140,  123,  HIDDEN, nullptr,                                 plain),
    W_IMG  (lrf_cali_x_up_img,      lrf_cali_x_adjust_cont, 64,   15,  15,   8,    SHOWN,  &_up_blue_alpha_15x8,    plain),
    W_IMG  (lrf_cali_x_down_img,    lrf_cali_x_adjust_cont, 64,   78,  15,   8,    SHOWN,  &_down_blue_alpha_15x8,  plain),
    W_CONT (lrf_cali_y_adjust_cont, lrf_cali_coor_cont,     34,   60,  140,  123,  HIDDEN, nullptr,                                 plain),
    W_IMG  (lrf_cali_y_up_img,      lrf_cali_y_adjust_cont, 64,   15,  15,   8,    SHOWN,  &_up_blue_alpha_15x8,    plain),
    W_IMG  (lrf_cali_y_down_img,    lrf_cali_y_adjust_cont, 64,   78,  15,   8,    SHOWN,  &_down_blue_alpha_15x8,  plain),
};

// Defective-pixel calibration repeats that coordinate panel, one pixel wider (211) with its own
// background and with the select arrows at y 38 and 99 instead of 41 and 101; it adds an info
// panel spanning x 298 to 1044 near the bottom, and a hidden save query whose button row passes
// two images where image rows pass one, with the query label placed over the button in the same
// container.
constexpr widget_row dp_cali_rows[] = {
    W_CONT (dp_cali_cont,          win,                   0,    0,   1344, 1080, HIDDEN, nullptr,                                 plain),
    W_CONT (dp_cali_coor_cont,     dp_cali_cont,          1104, 93,  211,  164,  SHOWN,  &_dp_cali_coordinate_background_211x164, plain),
    W_LABEL(dp_cali_x_label,       dp_cali_coor_cont,     39,   35,  398,  36,   SHOWN,  "X=199",      lv_font_MiSans_Normal_29,    LEFT,   plain),
    W_LABEL(dp_cali_y_label,       dp_cali_coor_cont,     39,   96,  298,  36,   SHOWN,  "y=-100",     lv_font_MiSans_Normal_29,    LEFT,   plain),
    W_IMG  (dp_cali_x_select_img,  dp_cali_coor_cont,     179,  38,  15,   25,   HIDDEN, &_left_blue_alpha_15x25, plain),
    W_IMG  (dp_cali_y_select_img,  dp_cali_coor_cont,     179,  99,  15,   25,   HIDDEN, &_left_blue_alpha_15x25, plain),
    W_CONT (dp_cali_x_adjust_cont, dp_cali_coor_cont,     34,   0,   140,  123,  HIDDEN, nullptr,                                 plain),
    W_IMG  (dp_cali_x_up_img,      dp_cali_x_adjust_cont, 64,   15,  15,   8,    SHOWN,  &_up_blue_alpha_15x8,    plain),
    W_IMG  (dp_cali_x_down_img,    dp_cali_x_adjust_cont, 64,   78,  15,   8,    SHOWN,  &_down_blue_alpha_15x8,  plain),
    W_CONT (dp_cali_y_adjust_cont, dp_cali_coor_cont,     34,   60,  140,  123,  HIDDEN, nullptr,                                 plain),
    W_IMG  (dp_cali_y_up_img,      dp_cali_y_adjust_cont, 64,   15,  15,   8,    SHOWN,  &_up_blue_alpha_15x8,    plain),
    W_IMG  (dp_cali_y_down_img,    dp_cali_y_adjust_cont, 64,   78,  15,   8,    SHOWN,  &_down_blue_alpha_15x8,  plain),
    W_CONT (dp_cali_info_cont,     dp_cali_cont,          298,  900, 746,  104,  SHOWN,  &_dp_cali_coordinate_background_746x104, plain),
    W_LABEL(dp_cali_info_label,    dp_cali_info_cont,     19,   20,  714,  73,   SHOWN,  "X=-1666.00", lv_font_MiSans_Normal_29,    CENTER, plain),
    W_CONT (dp_save_query_cont,    dp_cali_cont,          443,  423, 438,  235,  HIDDEN, nullptr,                                 plain),
    W_BTN  (dp_save_yes_no_btn,    dp_save_query_cont,    0,    0,   440,  235,  SHOWN,  &_popup_yes_alpha_440x235, &_popup_no_alpha_440x235, nullptr, plain),
    W_LABEL(dp_save_query_label,   dp_save_query_cont,    30,   30,  380,  110,  SHOWN,  "是否保存盲元标定数据", lv_font_montserratMedium_25, CENTER, plain),
};

// Factory menu: a single entry whose background spans x 36 to 1300, with the icon at 42, the
// caption at 102 and the right arrow at 1213, all placed as rows under that 1264-wide entry.
constexpr widget_row factory_menu_rows[] = {
    W_CONT (factory_menu_cont,                   win,                            0,    0,   1344, 1080, HIDDEN, nullptr,                          plain),
    W_CONT (factory_menu_compass_cali_cont,      factory_menu_cont,              36,   109, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (factory_menu_compass_cali_icon_img,  factory_menu_compass_cali_cont, 42,   40,  44,   44,   SHOWN,  &_compass_cali_alpha_44x44,       plain),
    W_LABEL(factory_menu_compass_cali_label,     factory_menu_compass_cali_cont, 102,  48,  796,  36,   SHOWN,  "COMPASS CALIBRATION", lv_font_MiSans_Normal_29, LEFT, plain),
    W_IMG  (factory_menu_compass_cali_arrow_img, factory_menu_compass_cali_cont, 1213, 51,  13,   22,   SHOWN,  &_right_guide_symble_alpha_13x22, plain),
};

// Compass calibration: the figure-eight container fills the screen inside the hidden outer one,
// while the level hint hangs on the outer container, so hiding the figure-eight container leaves
// the hint's visibility to its own flag; the hint and the figure-eight caption are both centred,
// 272 + 800 + 272 = 1344.
constexpr widget_row compass_cali_rows[] = {
    W_CONT (compass_cali_cont,             win,                       0,   0,   1344, 1080, HIDDEN, nullptr, plain),
    W_CONT (compass_cali_figure8_cont,     compass_cali_cont,         0,   0,   1344, 1080, SHOWN,  nullptr, plain),
    W_LABEL(compass_cali_figure8_label,    compass_cali_figure8_cont, 272, 873, 800,  84,   SHOWN,  "8-character calibration",                             lv_font_MiSans_Normal_29, CENTER, plain),
    W_IMG  (compass_cali_figure8_img,      compass_cali_figure8_cont, 305, 330, 800,  411,  SHOWN,  &_compass_cali8_alpha_800x411, plain),
    W_LABEL(compass_cali_level_hint_label, compass_cali_cont,         272, 500, 800,  94,   HIDDEN, "Place the scope on a flat surface and keep it still", lv_font_MiSans_Normal_29, CENTER, plain),
};

}  // namespace

// As with the bar tables, each getter spans its whole static table, so the rows outlive every
// caller.
std::span<const widget_row> screen_rows_lrf_cali() { return lrf_cali_rows; }
std::span<const widget_row> screen_rows_dp_cali() { return dp_cali_rows; }
std::span<const widget_row> screen_rows_factory_menu() { return factory_menu_rows; }
std::span<const widget_row> screen_rows_compass_cali() { return compass_cali_rows; }
