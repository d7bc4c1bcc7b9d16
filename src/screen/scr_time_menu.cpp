// The date and time editor page inside the general-settings panel: frame, AM/PM row, five fields
// and their hidden adjust arrows.
#include "screen_table.h"

namespace {

// Forty rows. time_menu_cont is a hidden full-screen child of general_menu_cont, whose row lives
// in scr_settings' table. Each hidden 210-wide adjust container is centred over its field button:
// day at 58 + 105 = 163 against 99 + 64.5 = 163.5, year at 527 + 105 = 632 against 517 + 114 =
// 631. Its arrows at y 21 and 230 land at 456 and 665, above the button's top at 506 and below its
// bottom at 646. The AM/PM separator at 636 lies between the AM button ending at 625 and the PM
// button starting at 654.
constexpr widget_row time_menu_rows[] = {
    W_CONT (time_menu_cont,                general_menu_cont,           0,    0,   1344, 1080, HIDDEN, nullptr, time_page),
    W_CONT (time_menu_frame_cont,          time_menu_cont,              36,   107, 1270, 934,  SHOWN,  nullptr, time_frame),
    W_CONT (time_menu_12h_cont,            time_menu_cont,              42,   114, 995,  200,  SHOWN,  nullptr, plain),
    W_BTN  (time_menu_am_btn,              time_menu_12h_cont,          434,  51,  191,  105,  SHOWN,  &_time_day_unselect_alpha_191x105, &_time_day_select_alpha_191x105, nullptr, plain),
    W_BTN  (time_menu_pm_btn,              time_menu_12h_cont,          654,  51,  191,  105,  SHOWN,  &_time_day_unselect_alpha_191x105, &_time_day_select_alpha_191x105, nullptr, plain),
    W_LABEL(time_menu_am_label,            time_menu_12h_cont,          459,  89,  119,  40,   SHOWN,  "AM",   lv_font_MiSans_Normal_39, LEFT,   plain),
    W_BTN  (time_menu_am_check_btn,        time_menu_12h_cont,          536,  79,  49,   49,   SHOWN,  &_checkmark_unselect_alpha_49x49,  &_checkmark_select_alpha_49x49,  nullptr, plain),
    W_IMG  (time_menu_am_pm_separator_img, time_menu_12h_cont,          636,  73,  3,    62,   SHOWN,  &_time_unit_interval_alpha_3x62, plain),
    W_LABEL(time_menu_pm_label,            time_menu_12h_cont,          686,  89,  119,  40,   SHOWN,  "PM",   lv_font_MiSans_Normal_39, LEFT,   plain),
    W_BTN  (time_menu_pm_check_btn,        time_menu_12h_cont,          760,  79,  49,   49,   SHOWN,  &_checkmark_unselect_alpha_49x49,  &_checkmark_select_alpha_49x49,  nullptr, plain),
    W_BTN  (time_menu_day_btn,             time_menu_cont,              99,   506, 129,  140,  SHOWN,  &_time_day_unselect_alpha_129x140, &_time_day_select_alpha_129x140, nullptr, plain),
    W_LABEL(time_menu_day_caption_label,   time_menu_cont,              248,  561, 39,   39,   SHOWN,  "D",    lv_font_MiSans_Normal_39, LEFT,   plain),
    W_LABEL(time_menu_day_value_label,     time_menu_cont,              127,  546, 80,   60,   SHOWN,  "88",   lv_font_MiSans_Normal_57, CENTER, plain),
    W_BTN  (time_menu_month_btn,           time_menu_cont,              308,  506, 129,  140,  SHOWN,  &_time_day_unselect_alpha_129x140, &_time_day_select_alpha_129x140, nullptr, plain),
    W_LABEL(time_menu_month_caption_label, time_menu_cont,              460,  561, 39,   39,   SHOWN,  "M",    lv_font_MiSans_Normal_39, LEFT,   plain),
    W_LABEL(time_menu_month_value_label,   time_menu_cont,              334,  546, 80,   60,   SHOWN,  "88",   lv_font_MiSans_Normal_57, CENTER, plain),
    W_BTN  (time_menu_year_btn,            time_menu_cont,              517,  506, 228,  140,  SHOWN,  &_time_day_unselect_alpha_228x140, &_time_day_select_alpha_228x140, nullptr, plain),
    W_LABEL(time_menu_year_caption_label,  time_menu_cont,              768,  561, 39,   39,   SHOWN,  "Y",    lv_font_MiSans_Normal_39, LEFT,   plain),
    W_LABEL(time_menu_year_value_label,    time_menu_cont,              555,  546, 159,  60,   SHOWN,  "2024", lv_font_MiSans_Normal_57, CENTER, plain),
    W_BTN  (time_menu_hour_btn,            time_menu_cont,              836,  506, 129,  140,  SHOWN,  &_time_day_unselect_alpha_129x140, &_time_day_select_alpha_129x140, nullptr, plain),
    W_LABEL(time_menu_hour_caption_label,  time_menu_cont,              985,  561, 39,   39,   SHOWN,  "H",    lv_font_MiSans_Normal_39, LEFT,   plain),
    W_LABEL(time_menu_hour_value_label,    time_menu_cont,              860,  546, 80,   60,   SHOWN,  "01",   lv_font_MiSans_Normal_57, CENTER, plain),
    W_BTN  (time_menu_min_btn,             time_menu_cont,              1045, 506, 129,  140,  SHOWN,  &_time_day_unselect_alpha_129x140, &_time_day_select_alpha_129x140, nullptr, plain),
    W_LABEL(time_menu_min_caption_label,   time_menu_cont,              1193, 561, 99,   40,   SHOWN,  "MIN",  lv_font_MiSans_Normal_39, LEFT,   plain),
    W_LABEL(time_menu_min_value_label,     time_menu_cont,              1070, 546, 80,   60,   SHOWN,  "01",   lv_font_MiSans_Normal_57, CENTER, plain),
    W_CONT (time_menu_day_adjust_cont,     time_menu_cont,              58,   435, 210,  291,  HIDDEN, nullptr, plain),
    W_IMG  (time_menu_day_up_img,          time_menu_day_adjust_cont,   82,   21,  44,   25,   SHOWN,  &_time_up_alpha_44x25,           plain),
    W_IMG  (time_menu_day_down_img,        time_menu_day_adjust_cont,   82,   230, 44,   25,   SHOWN,  &_time_down_alpha_44x25,         plain),
    W_CONT (time_menu_month_adjust_cont,   time_menu_cont,              268,  435, 210,  291,  HIDDEN, nullptr, plain),
    W_IMG  (time_menu_month_up_img,        time_menu_month_adjust_cont, 82,   21,  44,   25,   SHOWN,  &_time_up_alpha_44x25,           plain),
    W_IMG  (time_menu_month_down_img,      time_menu_month_adjust_cont, 82,   230, 44,   25,   SHOWN,  &_time_down_alpha_44x25,         plain),
    W_CONT (time_menu_year_adjust_cont,    time_menu_cont,              527,  435, 210,  291,  HIDDEN, nullptr, plain),
    W_IMG  (time_menu_year_up_img,         time_menu_year_adjust_cont,  82,   21,  44,   25,   SHOWN,  &_time_up_alpha_44x25,           plain),
    W_IMG  (time_menu_year_down_img,       time_menu_year_adjust_cont,  82,   230, 44,   25,   SHOWN,  &_time_down_alpha_44x25,         plain),
    W_CONT (time_menu_hour_adjust_cont,    time_menu_cont,              796,  435, 210,  291,  HIDDEN, nullptr, plain),
    W_IMG  (time_menu_hour_up_img,         time_menu_hour_adjust_cont,  82,   21,  44,   25,   SHOWN,  &_time_up_alpha_44x25,           plain),
    W_IMG  (time_menu_hour_down_img,       time_menu_hour_adjust_cont,  82,   230, 44,   25,   SHOWN,  &_time_down_alpha_44x25,         plain),
    W_CONT (time_menu_min_adjust_cont,     time_menu_cont,              1005, 435, 210,  291,  HIDDEN, nullptr, plain),
    W_IMG  (time_menu_min_up_img,          time_menu_min_adjust_cont,   82,   21,  44,   25,   SHOWN,  &_time_up_alpha_44x25,           plain),
    W_IMG  (time_menu_min_down_img,        time_menu_min_adjust_cont,   82,   230, 44,   25,   SHOWN,  &_time_down_alpha_44x25,         plain),
};

}  // namespace

// Returns the 40 time-menu rows; the first row's parent is declared in another file's table.
std::span<const widget_row> screen_rows_time_menu() { return time_menu_rows; }
