// The panels above every menu: the menu title bar, the distance read-out, the status bar, the
// recoil-video toast and the charging screen (topmost).
#include "screen_table.h"

namespace {

// Menu title bar, hidden at start; it takes the same 1344 x 72 place at the screen's top-left with
// the same background image as the status bar below, with the back arrow at x 29 and the title
// starting at x 64.
constexpr widget_row menu_state_bar_rows[] = {
    W_CONT (menu_state_bar_cont,        win,                 0,  0,  1344, 72, HIDDEN, &_state_bar_1344x72, plain),
    W_LABEL(menu_state_bar_title_label, menu_state_bar_cont, 64, 19, 1169, 36, SHOWN,  "Function Settings", lv_font_MiSans_Normal_32, LEFT, plain),
    W_IMG  (menu_state_bar_back_img,    menu_state_bar_cont, 29, 24, 13,   22, SHOWN,  &_left_guide_symbol_alpha_13x22, plain),
};

// Distance read-out; the rangefinder tests read this label's text, which starts as "----", and
// count this container's visibility as part of the screen being shown.
constexpr widget_row lrf_dist_rows[] = {
    W_CONT (lrf_dist_cont,     win,           96, 414, 298, 200, HIDDEN, nullptr, plain),
    W_IMG  (lrf_dist_icon_img, lrf_dist_cont, 0,  0,   20,  20,  SHOWN,  &_lrf_cali_icon_alpha_20x20, plain),
    W_LABEL(lrf_dist_label,    lrf_dist_cont, 29, 0,   398, 36,  SHOWN,  "----", lv_font_MiSans_Normal_27, LEFT, plain),
};

// Status bar, the only top-level container in this file that starts shown; the low-battery image
// at x 1243 overlaps the battery image's span of 1224 to 1286 and starts hidden, as do the HD
// image and the palette label.
constexpr widget_row state_bar_rows[] = {
    W_CONT (state_bar_cont,            win,            0,    0,  1344, 72, SHOWN,  &_state_bar_1344x72, plain),
    W_IMG  (state_bar_zoom_img,        state_bar_cont, 29,   14, 44,   44, SHOWN,  &_bar_zoom_img_alpha_44x44,     plain),
    W_LABEL(state_bar_zoom_label,      state_bar_cont, 91,   22, 77,   30, SHOWN,  "16.0x",      lv_font_MiSans_Normal_25, CENTER, plain),
    W_LABEL(state_bar_time_label,      state_bar_cont, 715,  22, 129,  30, SHOWN,  "03:30",      lv_font_MiSans_Normal_24, CENTER, plain),
    W_IMG  (state_bar_compass_img,     state_bar_cont, 1073, 14, 43,   43, SHOWN,  &_bar_compass_alpha_43x43,      plain),
    W_IMG  (state_bar_lrf_img,         state_bar_cont, 1148, 14, 43,   43, SHOWN,  &_bar_lrf_alpha_43x43,          plain),
    W_IMG  (state_bar_battery_img,     state_bar_cont, 1224, 18, 62,   36, SHOWN,  &_battery5_10_alpha_62x36,      plain),
    W_IMG  (state_bar_charging_img,    state_bar_cont, 1293, 20, 20,   32, SHOWN,  &_battery_charging_alpha_20x32, plain),
    W_LABEL(state_bar_date_label,      state_bar_cont, 537,  22, 179,  30, SHOWN,  "3-12-2024 ", lv_font_MiSans_Normal_24, CENTER, plain),
    W_IMG  (state_bar_wifi_img,        state_bar_cont, 997,  14, 43,   43, SHOWN,  &_bar_wifi_alpha_43x43,         plain),
    W_IMG  (state_bar_battery_low_img, state_bar_cont, 1243, 22, 62,   36, HIDDEN, &_battery10_20_alpha_62x36,     plain),
    W_IMG  (state_bar_hd_img,          state_bar_cont, 916,  14, 43,   43, HIDDEN, &_hd_alpha_43x43,               plain),
    W_LABEL(state_bar_palette_label,   state_bar_cont, 196,  22, 270,  30, HIDDEN, "白热",         lv_font_MiSans_Normal_25, LEFT,   plain),
};

// Recoil-video toast, 750 wide at x 297, which leaves 297 on each side of the 1344-wide screen;
// the label's initial text is its own field name.
constexpr widget_row recoil_video_tip_rows[] = {
    W_CONT (recoil_video_start_cont,  win,                     297, 750, 750, 70, HIDDEN, &_dp_cali_coordinate_background_750x70, plain),
    W_LABEL(recoil_video_start_label, recoil_video_start_cont, 19,  20,  714, 36, SHOWN,  "recoil_video_start_label", lv_font_MiSans_Normal_29, CENTER, plain),
};

// Charging screen: a black 1344 x 1080 container over the whole screen with six battery images in
// a three-by-two grid (x 200, 600, 1000; y 100, 700), of which only battery0 starts shown.
constexpr widget_row charge_menu_rows[] = {
    W_CONT (charge_menu_cont,         win,              0,    0,   1344, 1080, HIDDEN, nullptr, black),
    W_IMG  (charge_menu_battery0_img, charge_menu_cont, 200,  100, 143,  242,  SHOWN,  &_battery0_alpha_143x242, plain),
    W_IMG  (charge_menu_battery1_img, charge_menu_cont, 600,  100, 143,  242,  HIDDEN, &_battery1_alpha_143x242, plain),
    W_IMG  (charge_menu_battery2_img, charge_menu_cont, 1000, 100, 143,  242,  HIDDEN, &_battery2_alpha_143x242, plain),
    W_IMG  (charge_menu_battery3_img, charge_menu_cont, 200,  700, 143,  242,  HIDDEN, &_battery3_alpha_143x242, plain),
    W_IMG  (charge_menu_battery4_img, charge_menu_cont, 600,  700, 143,  242,  HIDDEN, &_battery4_alpha_143x242, plain),
    W_IMG  (charge_menu_battery5_img, charge_menu_cont, 1000, 700, 143,  242,  HIDDEN, &_battery5_alpha_143x242, plain),
};

}  // namespace

// Each getter returns a span over a whole table, with its size deduced from the array; the tables
// have static storage, so the spans stay valid for the whole program.
std::span<const widget_row> screen_rows_menu_state_bar() { return menu_state_bar_rows; }
std::span<const widget_row> screen_rows_lrf_dist() { return lrf_dist_rows; }
std::span<const widget_row> screen_rows_state_bar() { return state_bar_rows; }
std::span<const widget_row> screen_rows_recoil_video_tip() { return recoil_video_tip_rows; }
std::span<const widget_row> screen_rows_charge_menu() { return charge_menu_rows; }
