// The function-settings and general-settings lists (with the general menu's mask, popups and
// formatting toast) and the device-information popup.
#include "screen_table.h"

namespace {

// Twenty-seven rows: the hidden full-screen panel, then six 1264 x 121 setting rows at x 39 and y
// 109, 248, 383, 518, 653, 788. That is a 139-px step first, then 135 each. Switch buttons carry
// only the off image, with both other image slots nullptr. Value labels start at x 804 and are 390
// wide, so right-aligned text ends at 1194, just left of the arrow at 1213. Each title label is
// 796 wide from x 102, so it overlaps the value label's area from 804 to 898.
constexpr widget_row func_menu_rows[] = {
    W_CONT (func_menu_cont,                    win,                         0,    0,   1344, 1080, HIDDEN, nullptr,                          plain),
    W_CONT (func_menu_burn_protect_cont,       func_menu_cont,              39,   109, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (func_menu_burn_protect_icon_img,   func_menu_burn_protect_cont, 42,   39,  40,   40,   SHOWN,  &_anti_burn_img_alpha_40x40,      plain),
    W_LABEL(func_menu_burn_protect_label,      func_menu_burn_protect_cont, 104,  44,  398,  36,   SHOWN,  "Burning Prevention",        lv_font_MiSans_Normal_29, LEFT,  plain),
    W_BTN  (func_menu_burn_protect_switch_btn, func_menu_burn_protect_cont, 1133, 40,  94,   40,   SHOWN,  &_off_blue_alpha_94x40, nullptr, nullptr, plain),
    W_CONT (func_menu_dp_cali_cont,            func_menu_cont,              39,   248, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (func_menu_dp_cali_icon_img,        func_menu_dp_cali_cont,      42,   39,  40,   40,   SHOWN,  &_dp_cali_img_alpha_40x40,        plain),
    W_LABEL(func_menu_dp_cali_label,           func_menu_dp_cali_cont,      102,  44,  796,  36,   SHOWN,  "Defective Pixel Correct ",  lv_font_MiSans_Normal_29, LEFT,  plain),
    W_LABEL(func_menu_dp_cali_value_label,     func_menu_dp_cali_cont,      804,  44,  390,  36,   SHOWN,  "X:1    Y:3",                lv_font_MiSans_Normal_29, RIGHT, plain),
    W_IMG  (func_menu_dp_cali_arrow_img,       func_menu_dp_cali_cont,      1213, 50,  13,   22,   SHOWN,  &_right_guide_symble_alpha_13x22, plain),
    W_CONT (func_menu_osd_cont,                func_menu_cont,              39,   383, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (func_menu_osd_icon_img,            func_menu_osd_cont,          42,   39,  39,   38,   SHOWN,  &_osd_img_alpha_39x38,            plain),
    W_LABEL(func_menu_osd_label,               func_menu_osd_cont,          102,  44,  796,  36,   SHOWN,  "OSD",                       lv_font_MiSans_Normal_29, LEFT,  plain),
    W_BTN  (func_menu_osd_switch_btn,          func_menu_osd_cont,          1133, 40,  94,   40,   SHOWN,  &_off_blue_alpha_94x40, nullptr, nullptr, plain),
    W_CONT (func_menu_shutter_cont,            func_menu_cont,              39,   518, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (func_menu_shutter_icon_img,        func_menu_shutter_cont,      42,   39,  40,   40,   SHOWN,  &_shutter_mode_img_alpha_40x40,   plain),
    W_LABEL(func_menu_shutter_label,           func_menu_shutter_cont,      102,  42,  796,  36,   SHOWN,  "Shutter mode selection",    lv_font_MiSans_Normal_29, LEFT,  plain),
    W_BTN  (func_menu_shutter_switch_btn,      func_menu_shutter_cont,      1133, 40,  94,   40,   SHOWN,  &_off_blue_alpha_94x40, nullptr, nullptr, plain),
    W_CONT (func_menu_compass_cont,            func_menu_cont,              39,   653, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (func_menu_compass_icon_img,        func_menu_compass_cont,      42,   40,  44,   44,   SHOWN,  &_compass_cali_alpha_44x44,       plain),
    W_LABEL(func_menu_compass_label,           func_menu_compass_cont,      102,  44,  796,  36,   SHOWN,  "Electronic compass switch", lv_font_MiSans_Normal_29, LEFT,  plain),
    W_BTN  (func_menu_compass_switch_btn,      func_menu_compass_cont,      1133, 40,  94,   40,   SHOWN,  &_off_blue_alpha_94x40, nullptr, nullptr, plain),
    W_CONT (func_menu_lrf_cali_cont,           func_menu_cont,              39,   788, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (func_menu_lrf_cali_icon_img,       func_menu_lrf_cali_cont,     42,   41,  40,   40,   SHOWN,  &_crf_cali_img_alpha_40x40,       plain),
    W_LABEL(func_menu_lrf_cali_label,          func_menu_lrf_cali_cont,     102,  45,  796,  36,   SHOWN,  "Shutter mode selection",    lv_font_MiSans_Normal_29, LEFT,  plain),
    W_LABEL(func_menu_lrf_cali_value_label,    func_menu_lrf_cali_cont,     804,  44,  390,  36,   SHOWN,  "1",                         lv_font_MiSans_Normal_29, RIGHT, plain),
    W_IMG  (func_menu_lrf_cali_arrow_img,      func_menu_lrf_cali_cont,     1213, 50,  13,   22,   SHOWN,  &_right_guide_symble_alpha_13x22, plain),
};

// Forty-nine rows: the same six-row grid (third row at y 381), then a full-screen mask and three
// hidden popups, all children of general_menu_cont. Restore and reset rows have no value label. In
// the language popup each 31 x 31 check button, holding unselect then select images, sits 4 px
// above its label (30 against 34) and about 73 px below the previous one. Its centre is 439 + 440
// / 2 = 659 across and 352 + 385 / 2 = 544.5 down. The time-unit popup reuses the first two slots
// in a 160-px box.
constexpr widget_row general_menu_rows[] = {
    W_CONT (general_menu_cont,                           win,                                  0,    0,   1344, 1080, HIDDEN, nullptr,                          plain),
    W_CONT (general_menu_language_cont,                  general_menu_cont,                    39,   109, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (general_menu_language_icon_img,              general_menu_language_cont,           42,   39,  40,   40,   SHOWN,  &_language_img_alpha_40x40,           plain),
    W_LABEL(general_menu_language_label,                 general_menu_language_cont,           102,  43,  928,  36,   SHOWN,  "Language",           lv_font_MiSans_Normal_29,    LEFT,   plain),
    W_LABEL(general_menu_language_value_label,           general_menu_language_cont,           804,  44,  390,  36,   SHOWN,  "English",            lv_font_MiSans_Normal_27,    RIGHT,  plain),
    W_IMG  (general_menu_language_arrow_img,             general_menu_language_cont,           1213, 50,  13,   22,   SHOWN,  &_right_guide_symble_alpha_13x22,     plain),
    W_CONT (general_menu_time_cont,                      general_menu_cont,                    39,   248, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (general_menu_time_icon_img,                  general_menu_time_cont,               42,   37,  40,   40,   SHOWN,  &_time_img_alpha_40x40,               plain),
    W_LABEL(general_menu_time_label,                     general_menu_time_cont,               102,  42,  796,  36,   SHOWN,  "Time",               lv_font_MiSans_Normal_29,    LEFT,   plain),
    W_LABEL(general_menu_time_value_label,               general_menu_time_cont,               804,  44,  390,  36,   SHOWN,  "X:1    Y:3",         lv_font_MiSans_Normal_29,    RIGHT,  plain),
    W_IMG  (general_menu_time_arrow_img,                 general_menu_time_cont,               1213, 50,  13,   22,   SHOWN,  &_right_guide_symble_alpha_13x22,     plain),
    W_CONT (general_menu_time_unit_cont,                 general_menu_cont,                    39,   381, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (general_menu_time_unit_icon_img,             general_menu_time_unit_cont,          41,   36,  40,   40,   SHOWN,  &_time_unit_img_alpha_40x40,          plain),
    W_LABEL(general_menu_time_unit_label,                general_menu_time_unit_cont,          102,  42,  796,  36,   SHOWN,  "Time Unit",          lv_font_MiSans_Normal_29,    LEFT,   plain),
    W_LABEL(general_menu_time_unit_value_label,          general_menu_time_unit_cont,          804,  44,  390,  36,   SHOWN,  "X:1    Y:3",         lv_font_MiSans_Normal_29,    RIGHT,  plain),
    W_IMG  (general_menu_time_unit_arrow_img,            general_menu_time_unit_cont,          1213, 50,  13,   22,   SHOWN,  &_right_guide_symble_alpha_13x22,     plain),
    W_CONT (general_menu_device_information_cont,        general_menu_cont,                    39,   518, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (general_menu_device_information_icon_img,    general_menu_device_information_cont, 42,   39,  40,   40,   SHOWN,  &_device_information_img_alpha_40x40, plain),
    W_LABEL(general_menu_device_information_label,       general_menu_device_information_cont, 102,  43,  796,  36,   SHOWN,  "Device Information", lv_font_MiSans_Normal_29,    LEFT,   plain),
    W_LABEL(general_menu_device_information_value_label, general_menu_device_information_cont, 804,  44,  390,  36,   SHOWN,  "X:1    Y:3",         lv_font_MiSans_Normal_29,    RIGHT,  plain),
    W_IMG  (general_menu_device_information_arrow_img,   general_menu_device_information_cont, 1213, 50,  13,   22,   SHOWN,  &_right_guide_symble_alpha_13x22,     plain),
    W_CONT (general_menu_restore_cont,                   general_menu_cont,                    39,   653, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (general_menu_restore_icon_img,               general_menu_restore_cont,            42,   37,  42,   43,   SHOWN,  &_restore_img_alpha_42x43,            plain),
    W_LABEL(general_menu_restore_label,                  general_menu_restore_cont,            102,  45,  796,  36,   SHOWN,  "Restore",            lv_font_MiSans_Normal_29,    LEFT,   plain),
    W_IMG  (general_menu_restore_arrow_img,              general_menu_restore_cont,            1213, 50,  13,   22,   SHOWN,  &_right_guide_symble_alpha_13x22,     plain),
    W_CONT (general_menu_reset_cont,                     general_menu_cont,                    39,   788, 1264, 121,  SHOWN,  &_func_set_sub_back_img_1264x121, plain),
    W_IMG  (general_menu_reset_icon_img,                 general_menu_reset_cont,              42,   37,  40,   39,   SHOWN,  &_reset_img_alpha_40x39,              plain),
    W_LABEL(general_menu_reset_label,                    general_menu_reset_cont,              102,  44,  796,  36,   SHOWN,  "Reset",              lv_font_MiSans_Normal_29,    LEFT,   plain),
    W_IMG  (general_menu_reset_arrow_img,                general_menu_reset_cont,              1213, 50,  13,   22,   SHOWN,  &_right_guide_symble_alpha_13x22,     plain),
    W_CONT (general_menu_popup_mask_cont,                general_menu_cont,                    0,    0,   1344, 1080, HIDDEN, nullptr,                          dim_mask),
    W_CONT (language_popup_cont,                         general_menu_cont,                    439,  352, 440,  385,  HIDDEN, nullptr,                          choice_popup),
    W_LABEL(language_popup_zh_label,                     language_popup_cont,                  49,   34,  306,  36,   SHOWN,  "中文",                 lv_font_MiSans_Normal_27,    LEFT,   plain),
    W_LABEL(language_popup_en_label,                     language_popup_cont,                  49,   109, 306,  36,   SHOWN,  "English",            lv_font_MiSans_Normal_27,    LEFT,   plain),
    W_LABEL(language_popup_de_label,                     language_popup_cont,                  49,   182, 306,  36,   SHOWN,  "Deutsch",            lv_font_MiSans_Normal_27,    LEFT,   plain),
    W_LABEL(language_popup_fr_label,                     language_popup_cont,                  49,   252, 306,  36,   SHOWN,  "Français",           lv_font_MiSans_Normal_27,    LEFT,   plain),
    W_LABEL(language_popup_ru_label,                     language_popup_cont,                  49,   326, 306,  36,   SHOWN,  "Русский",            lv_font_MiSans_Normal_27,    LEFT,   plain),
    W_BTN  (language_popup_zh_check_btn,                 language_popup_cont,                  356,  30,  31,   31,   SHOWN,  &_checkmark_unselect_alpha_31x31, &_checkmark_select_alpha_31x31, nullptr, plain),
    W_BTN  (language_popup_en_check_btn,                 language_popup_cont,                  356,  103, 31,   31,   SHOWN,  &_checkmark_unselect_alpha_31x31, &_checkmark_select_alpha_31x31, nullptr, plain),
    W_BTN  (language_popup_de_check_btn,                 language_popup_cont,                  356,  176, 31,   31,   SHOWN,  &_checkmark_unselect_alpha_31x31, &_checkmark_select_alpha_31x31, nullptr, plain),
    W_BTN  (language_popup_fr_check_btn,                 language_popup_cont,                  356,  249, 31,   31,   SHOWN,  &_checkmark_unselect_alpha_31x31, &_checkmark_select_alpha_31x31, nullptr, plain),
    W_BTN  (language_popup_ru_check_btn,                 language_popup_cont,                  356,  322, 31,   31,   SHOWN,  &_checkmark_unselect_alpha_31x31, &_checkmark_select_alpha_31x31, nullptr, plain),
    W_CONT (restore_query_cont,                          general_menu_cont,                    443,  423, 438,  235,  HIDDEN, nullptr,                          plain),
    W_BTN  (restore_yes_no_btn,                          restore_query_cont,                   0,    0,   440,  235,  SHOWN,  &_popup_yes_alpha_440x235,        &_popup_no_alpha_440x235,       nullptr, plain),
    W_LABEL(restore_query_label,                         restore_query_cont,                   30,   30,  380,  110,  SHOWN,  "是否恢复系统数据",           lv_font_montserratMedium_25, CENTER, plain),
    W_CONT (time_unit_popup_cont,                        general_menu_cont,                    440,  444, 440,  160,  HIDDEN, nullptr,                          choice_popup),
    W_LABEL(time_unit_popup_24h_label,                   time_unit_popup_cont,                 49,   34,  306,  36,   SHOWN,  "24h",                lv_font_MiSans_Normal_27,    LEFT,   plain),
    W_LABEL(time_unit_popup_12h_label,                   time_unit_popup_cont,                 49,   109, 306,  36,   SHOWN,  "12h",                lv_font_MiSans_Normal_27,    LEFT,   plain),
    W_BTN  (time_unit_popup_24h_check_btn,               time_unit_popup_cont,                 356,  30,  31,   31,   SHOWN,  &_checkmark_unselect_alpha_31x31, &_checkmark_select_alpha_31x31, nullptr, plain),
    W_BTN  (time_unit_popup_12h_check_btn,               time_unit_popup_cont,                 356,  103, 31,   31,   SHOWN,  &_checkmark_unselect_alpha_31x31, &_checkmark_select_alpha_31x31, nullptr, plain),
};

// Two rows whose container's parent, general_menu_cont, is declared in general_menu_rows and not
// in this table. The box is centred at 297 + 750 / 2 = 672. The label leaves 19 px on the left and
// 750 - 19 - 714 = 17 px on the right. It starts hidden, 860 px down.
constexpr widget_row format_progress_rows[] = {
    W_CONT (format_progress_cont,  general_menu_cont,    297, 860, 750, 70, HIDDEN, &_dp_cali_coordinate_background_750x70, plain),
    W_LABEL(format_progress_label, format_progress_cont, 19,  20,  714, 36, SHOWN,  "formatting...", lv_font_MiSans_Normal_29, CENTER, plain),
};

// Ten rows parented to win rather than to general_menu_cont, so this popup's visibility does not
// follow the general menu's. The box centre is 413 + 250 = 663, 351 + 201 = 552. Each caption
// shares its value's y to within 2 px: SW 100, SD 169, SSID 243 and 242, password 311 and 313.
// Every right-aligned value ends at x 467 (177 + 290, or 97 + 370), inside the 500-wide box.
constexpr widget_row device_information_rows[] = {
    W_CONT (device_information_cont,                   win,                     413, 351, 500, 402, HIDDEN, &_device_information_background_500x402, plain),
    W_LABEL(device_information_title_label,            device_information_cont, 6,   14,  488, 54,  SHOWN,  "系统信息",        lv_font_montserratMedium_25, CENTER, plain),
    W_LABEL(device_information_sw_caption_label,       device_information_cont, 29,  100, 290, 31,  SHOWN,  "SW:",         lv_font_MiSans_Normal_24,    LEFT,   plain),
    W_LABEL(device_information_sd_caption_label,       device_information_cont, 26,  169, 290, 31,  SHOWN,  "SD卡剩余空间:",    lv_font_MiSans_Normal_24,    LEFT,   plain),
    W_LABEL(device_information_ssid_caption_label,     device_information_cont, 27,  243, 290, 31,  SHOWN,  "WiFi SSID:",  lv_font_MiSans_Normal_24,    LEFT,   plain),
    W_LABEL(device_information_ssid_label,             device_information_cont, 177, 242, 290, 31,  SHOWN,  "RASK-6FD912", lv_font_MiSans_Normal_24,    RIGHT,  plain),
    W_LABEL(device_information_storage_label,          device_information_cont, 177, 169, 290, 31,  SHOWN,  "31.5GB/32GB", lv_font_MiSans_Normal_24,    RIGHT,  plain),
    // Wider to the left than the other values: "SW_<version> GUI_<version>" needs about 300 px and
    // would otherwise wrap into the line's clipped second row.
    W_LABEL(device_information_version_label,          device_information_cont, 97,  100, 370, 31,  SHOWN,  "20231214",    lv_font_MiSans_Normal_24,    RIGHT,  plain),
    W_LABEL(device_information_password_caption_label, device_information_cont, 28,  311, 290, 33,  SHOWN,  "Password:",   lv_font_MiSans_Normal_24,    LEFT,   plain),
    W_LABEL(device_information_password_label,         device_information_cont, 177, 313, 290, 31,  SHOWN,  "12345678",    lv_font_MiSans_Normal_24,    RIGHT,  plain),
};

}  // namespace

// Returns all 27 function-menu rows; the static array keeps the span valid for the whole program.
std::span<const widget_row> screen_rows_func_menu() { return func_menu_rows; }
// Returns all 49 general-menu rows, including the mask, the three popups and their check buttons.
std::span<const widget_row> screen_rows_general_menu() { return general_menu_rows; }
// Returns the two progress rows; their container's parent comes from the table returned by
// screen_rows_general_menu.
std::span<const widget_row> screen_rows_format_progress() { return format_progress_rows; }
// Returns the ten device-information rows, whose container hangs directly off win.
std::span<const widget_row> screen_rows_device_information() { return device_information_rows; }
