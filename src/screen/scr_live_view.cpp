// The live-view layer: compass attitude overlay, aiming-reticle image, smart-ballistics cursor,
// configuration and recording boxes, hot-spot cursor, freeze icon, the three popups and seven toasts.
#include "screen_table.h"

namespace {

// Forty-nine rows, each naming a widget and then its parent. Every parent is either win or a
// widget named in an earlier row. The four numbers after the parent repeat the pixel sizes in the
// image names (15, 13 for _azimuth_angle_alpha_15x13), so they read as x, y, width, height inside
// the parent. Most groups centre on the 1344 x 1080 root: the heading container at 122 + 1100 / 2
// = 672, each popup at 455 + 440 / 2 = 675 across and 423 + 235 / 2 = 540.5 down. The heading
// ruler starts at x -517, so ruler pixels 517 to 790 fall over the 273-px window.
constexpr widget_row live_view_rows[] = {
    // the live-view layer and its own widgets
    W_CONT (start_menu_cont,                     win,                               0,    0,    1344, 1080, SHOWN,  nullptr,                                plain),
    // compass attitude overlay: heading tape, roll dial, pitch tape
    W_CONT (compass_angle_cont,                  start_menu_cont,                   0,    0,    1344, 1080, HIDDEN, nullptr,                                plain),
    W_CONT (compass_angle_heading_cont,          compass_angle_cont,                122,  100,  1100, 150,  SHOWN,  nullptr,                                plain),
    W_IMG  (compass_angle_heading_pointer_img,   compass_angle_heading_cont,        544,  87,   15,   13,   SHOWN,  &_azimuth_angle_alpha_15x13,       plain),
    W_CONT (compass_angle_heading_window_cont,   compass_angle_heading_cont,        415,  0,    273,  124,  SHOWN,  nullptr,                                plain),
    W_IMG  (compass_angle_heading_ruler_img,     compass_angle_heading_window_cont, -517, 0,    1301, 83,   SHOWN,  &_roll_ruler_alpha_1301x83,        plain),
    W_LABEL(compass_angle_heading_label,         compass_angle_heading_cont,        500,  106,  99,   30,   SHOWN,  "180.0",                    lv_font_MiSans_Normal_20,    CENTER, plain),
    W_CONT (compass_angle_roll_cont,             compass_angle_cont,                469,  976,  400,  100,  SHOWN,  nullptr,                                plain),
    W_IMG  (compass_angle_roll_pointer_img,      compass_angle_roll_cont,           188,  54,   23,   20,   SHOWN,  &_roll_angle_alpha_23x20,          plain),
    W_LABEL(compass_angle_roll_label,            compass_angle_roll_cont,           150,  16,   100,  30,   SHOWN,  "0.0",                      lv_font_MiSans_Normal_20,    CENTER, plain),
    W_IMG  (compass_angle_roll_line_img,         compass_angle_roll_cont,           64,   12,   272,  75,   SHOWN,  &_roll_line_alpha_272x75,          roll_line),
    W_CONT (compass_angle_pitch_cont,            compass_angle_cont,                1139, 413,  195,  286,  SHOWN,  nullptr,                                plain),
    W_IMG  (compass_angle_pitch_pointer_img,     compass_angle_pitch_cont,          119,  136,  11,   12,   SHOWN,  &_pitch_angle_alpha_11x12,         plain),
    W_LABEL(compass_angle_pitch_label,           compass_angle_pitch_cont,          5,    133,  107,  32,   SHOWN,  "0",                        lv_font_MiSans_Normal_20,    RIGHT,  tight_letters),
    W_IMG  (compass_angle_pitch_ruler_upper_img, compass_angle_pitch_cont,          130,  -700, 59,   900,  SHOWN,  &_pitch_img_1_alpha_59x900,        plain),
    W_IMG  (compass_angle_pitch_ruler_lower_img, compass_angle_pitch_cont,          130,  204,  59,   776,  SHOWN,  &_pitch_img_2_alpha_59x776,        plain),
    // the live-view layer and its own widgets (continued)
    W_IMG  (aiming_reticle_img,                  start_menu_cont,                   123,  314,  250,  138,  SHOWN,  nullptr,                           plain),
    W_IMG  (smart_ballistics_cursor_img,         start_menu_cont,                   602,  492,  73,   19,   HIDDEN, &_smart_ballistics_alpha_73x19,    green_recolour),
    W_CONT (configure_info_cont,                 start_menu_cont,                   1150, 92,   190,  70,   SHOWN,  &_dp_cali_coordinate_background_190x70, plain),
    W_LABEL(configure_info_label,                configure_info_cont,               8,    17,   179,  40,   SHOWN,  "A - 100m",                 lv_font_MiSans_Normal_30,    CENTER, plain),
    W_CONT (recording_cont,                      start_menu_cont,                   898,  92,   190,  70,   HIDDEN, &_dp_cali_coordinate_background_190x70, plain),
    W_LABEL(recording_time_label,                recording_cont,                    15,   17,   179,  40,   SHOWN,  "00:00",                    lv_font_MiSans_Normal_30,    CENTER, plain),
    W_IMG  (recording_dot_img,                   recording_cont,                    17,   22,   20,   20,   SHOWN,  &_recording_alpha_20x20,           plain),
    // low-battery popups and the power-off question
    W_CONT (low_battery_hint_cont,               start_menu_cont,                   455,  423,  440,  235,  HIDDEN, &_low_battery_background_440x235,       plain),
    W_LABEL(low_battery_hint_label,              low_battery_hint_cont,             23,   139,  394,  84,   SHOWN,  "low battery",              lv_font_MiSans_Normal_28,    CENTER, plain),
    W_IMG  (low_battery_hint_img,                low_battery_hint_cont,             198,  64,   48,   51,   SHOWN,  &_low_battery_warning_alpha_48x51, plain),
    W_CONT (low_battery_shutdown_cont,           start_menu_cont,                   455,  423,  440,  235,  HIDDEN, &_low_battery_background_440x235,       plain),
    W_LABEL(low_battery_shutdown_label,          low_battery_shutdown_cont,         23,   139,  394,  84,   SHOWN,  "shutdown after xs",        lv_font_MiSans_Normal_28,    CENTER, plain),
    W_IMG  (low_battery_shutdown_img,            low_battery_shutdown_cont,         198,  64,   48,   51,   SHOWN,  &_low_battery_warning_alpha_48x51, plain),
    W_CONT (power_off_query_cont,                start_menu_cont,                   455,  423,  438,  235,  HIDDEN, nullptr,                                plain),
    W_BTN  (power_off_yes_no_btn,                power_off_query_cont,              0,    0,    440,  235,  SHOWN,  &_popup_yes_alpha_440x235, &_popup_no_alpha_440x235, nullptr, plain),
    W_LABEL(power_off_query_label,               power_off_query_cont,              41,   96,   357,  100,  SHOWN,  "power off",                lv_font_montserratMedium_28, CENTER, plain),
    W_IMG  (power_off_query_img,                 power_off_query_cont,              198,  34,   48,   51,   SHOWN,  &_low_battery_warning_alpha_48x51, plain),
    // the live-view layer and its own widgets (continued)
    W_IMG  (hotspot_track_cursor_img,            start_menu_cont,                   199,  199,  43,   43,   HIDDEN, &_hottrack_img_alpha_43x43,        plain),
    // one-line toasts: photo, storage, video saved; the four upgrade toasts
    W_CONT (photo_success_cont,                  start_menu_cont,                   250,  900,  850,  70,   HIDDEN, &_dp_cali_coordinate_background_850x70, plain),
    W_LABEL(photo_success_label,                 photo_success_cont,                19,   20,   815,  36,   SHOWN,  "photo_success_label",      lv_font_MiSans_Normal_29,    CENTER, plain),
    W_CONT (storage_not_enough_cont,             start_menu_cont,                   250,  900,  850,  70,   HIDDEN, &_dp_cali_coordinate_background_850x70, plain),
    W_LABEL(storage_not_enough_label,            storage_not_enough_cont,           19,   20,   815,  36,   SHOWN,  "storage_not_enough_label", lv_font_MiSans_Normal_29,    CENTER, plain),
    W_CONT (recording_save_cont,                 start_menu_cont,                   250,  900,  850,  70,   HIDDEN, &_dp_cali_coordinate_background_850x70, plain),
    W_LABEL(recording_save_label,                recording_save_cont,               19,   20,   815,  36,   SHOWN,  "recording_save_label",     lv_font_MiSans_Normal_29,    CENTER, plain),
    W_CONT (system_updating_cont,                start_menu_cont,                   250,  834,  850,  96,   HIDDEN, &_dp_cali_coordinate_background_850x96, plain),
    W_LABEL(system_updating_label,               system_updating_cont,              19,   17,   815,  64,   SHOWN,  "system_updating_label",    lv_font_MiSans_Normal_29,    CENTER, plain),
    W_CONT (package_invalid_cont,                start_menu_cont,                   250,  834,  850,  96,   HIDDEN, &_dp_cali_coordinate_background_850x96, plain),
    W_LABEL(package_invalid_label,               package_invalid_cont,              19,   17,   815,  64,   SHOWN,  "package_invalid_label",    lv_font_MiSans_Normal_29,    CENTER, plain),
    W_CONT (check_package_cont,                  start_menu_cont,                   250,  834,  850,  96,   HIDDEN, &_dp_cali_coordinate_background_850x96, plain),
    W_LABEL(check_package_label,                 check_package_cont,                19,   17,   815,  64,   SHOWN,  "check_package_label",      lv_font_MiSans_Normal_29,    CENTER, plain),
    W_CONT (package_not_exist_cont,              start_menu_cont,                   250,  834,  850,  96,   HIDDEN, &_dp_cali_coordinate_background_850x96, plain),
    W_LABEL(package_not_exist_label,             package_not_exist_cont,            19,   17,   815,  64,   SHOWN,  "package_not_exist_label",  lv_font_MiSans_Normal_29,    CENTER, plain),
    // the live-view layer and its own widgets (continued)
    W_IMG  (lrf_freeze_img,                      start_menu_cont,                   25,   95,   67,   74,   HIDDEN, &_lrf_freeze_img_alpha_67x74,      plain),
};

}  // namespace

// Returns a view over all 49 rows in declared order, so the parent-before-child order reaches the
// caller unchanged. The array has static storage, so the span stays valid for the whole program.
// Because the array sits in an anonymous namespace, this function is the only way other files
// reach it. Inside the pitch container the two rulers meet with a 4-px gap: the upper one runs
// from -700 to 200, the lower one from 204 to 980. Both extend far past the container's 286-px
// height.
std::span<const widget_row> screen_rows_live_view() { return live_view_rows; }
