// The status bar along the top of the live view (battery, clock and date, magnification, radio,
// compass, rangefinder and HD icons), the menus' title bar, the clock and battery ticks and the
// charge LED. User-interface thread unless a comment says otherwise.
#pragma once

#include <mutex>

/** A calendar time as the device clock gives it. */
struct date_time_fields {
    int seconds;
    int minutes;
    int hours;
    int day;
    int month;
    int year;
};

/** The clock as last read or written; guarded by `time_refr_mutex` (a leaf lock), which the date
 *  and time editor's clock-setting thread takes too. */
extern date_time_fields ui_date_time;
extern std::mutex time_refr_mutex;

void gui_state_bar_set_visible(bool show);
/** Each icon is shown when `on` is non-zero, else hidden. */
void gui_state_bar_wifi_update(int on);
void gui_state_bar_compass_update(int on);
void gui_state_bar_lrf_update(int on);
void gui_state_bar_hd_update(int on);
/** The magnification label for a zoom in tenths, through the lens profile ("2.7X", "10X"). */
void gui_state_bar_zoom_val_update(int zoom_x10);
/** The clock label (24- or 12-hour by the time-unit setting), also on the general menu. */
void gui_state_bar_time_update(int hour, int minute);
/** The date label "DD-MM-YYYY". */
void gui_state_bar_date_update(int year, int month, int day);
/** Reads the device clock at start-up. A clock that reads a year before 2000 is set to the
 *  default (2000-01-01 00:00:00); after a failed read the labels show that default and the device
 *  clock is left alone. */
void gui_state_bar_time_init();
/** The clock tick: reads the device clock on every fourth call. Takes `time_refr_mutex`. */
void time_hour_min_refresh();
/** The battery picture by level and the charging icon (charging below 100 %). */
void gui_state_bar_battery_value_update(int charging, int level);
/** Start-up: the battery picture and the low-battery protection. */
void gui_state_bar_battery_init();
/** The battery tick with the charge LED: the picture and the protection follow a change of the
 *  charge state at once and the level every 59 calls. Takes `shutdown_refr_mutex`. */
void battery_level_refresh();
/** Restores the clock and battery ticks' counters to process start. For tests. */
void status_bar_tick_state_reset();

void gui_menu_state_bar_set_visible(bool show);
/** The menu title; a single space for a NULL or empty text. */
void gui_menu_state_bar_zoom_val_update(const char *text);
