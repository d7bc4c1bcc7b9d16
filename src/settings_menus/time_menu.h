// The date and time editor: day, month, year, hour and minute (and AM / PM in the 12-hour format)
// over the general-settings menu; leaving it sets the device clock on a short-lived thread.
#pragma once

#include "core/menu_node.h"

#include <cstdint>

// Select nodes in ring order, then the value nodes.
extern menu_node am_select;
extern menu_node pm_select;
extern menu_node day_select;
extern menu_node month_select;
extern menu_node year_select;
extern menu_node hour_select;
extern menu_node min_select;
extern menu_node day_adjust;
extern menu_node month_adjust;
extern menu_node year_adjust;
extern menu_node hour_adjust;
extern menu_node min_adjust;

/** 0 AM, 1 PM: the half of the day confirmed in the 12-hour format. User-interface thread. */
extern uint8_t time_switch_am_pm;

/** The time row's entry hook: patches the ring for the time format, reads the clock (month, day,
 *  hour and minute clamped into range, a year outside 2000..2099 taken as 2000), fills the fields
 *  and makes the first field current. User-interface thread. */
void goto_time_set_menu();
/** Every field's `on_back` (BACK, and the walk to the live view): copies the edited time into
 *  `ui_date_time` under `time_refr_mutex`, starts the clock-setting thread with that copy, updates
 *  the status bar and hides the editor. The key handler then makes `time_menu` current. */
void quit_time_set_menu();

/** Key handlers of the fields, of AM / PM and of the value nodes. */
void time_menu_state_flow(int key);
void time_menu_am_pm_state_flow(int key);
void time_menu_value_adjust(int key);

/** Ring patch and first focus for the stored time format. */
void judge_display_12h_option_set_visible();
/** The day's maximum from the month and year properties; a larger day comes down to it. */
void sys_time_date_auto_adjust();
/** Starts the detached thread that writes the edited time (as given) to the device clock. */
void thread_set_time(int year, int month, int day, int hour, int minute, int second);
/** Number of clock-setting threads still running (tests wait for 0). Any thread. */
int time_menu_set_time_threads_running();

/** Focus 0 AM, 1 PM, 2..6 day, month, year, hour, minute; anything else: nothing focused. */
void gui_time_menu_nevigation_select(int focus);
void time_menu_select_AM();
void time_menu_select_PM();
void time_menu_select_day();
void time_menu_select_month();
void time_menu_select_year();
void time_menu_select_hour();
void time_menu_select_min();
void Confirm_selection_of_AM();
void Confirm_selection_of_PM();

// Field views: 0 focus, 1 unfocus, 2 arrows shown, 3 arrows hidden; other values do nothing.
void gui_time_menu_day_state_update(int view);
void gui_time_menu_month_state_update(int view);
void gui_time_menu_year_state_update(int view);
void gui_time_menu_hour_state_update(int view);
void gui_time_menu_min_state_update(int view);
/** Views 0 / 1 press or release the focus button, 2 / 3 the confirmation mark. */
void gui_time_menu_AM_state_update(int view);
void gui_time_menu_PM_state_update(int view);
void gui_time_menu_set_visible(bool visible);
void gui_time_menu_12h_set_visible(bool visible);
/** One value label each: "%d" for the year, "%02d" for the others. */
void gui_day_val_update(int day);
void gui_month_val_update(int month);
void gui_year_val_update(int year);
void gui_hour_val_update(int hour);
void gui_min_val_update(int minute);

// Steps of one with wrap-around; month and year steps clamp the day to the month's length.
void decrease_day_value();
void increase_day_value();
void decrease_month_value();
void increase_month_value();
void decrease_year_value();
void increase_year_value();
void decrease_hour_value();
void increase_hour_value();
void decrease_min_value();
void increase_min_value();
