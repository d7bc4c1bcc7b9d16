// Low-battery protection and the power-off query.
#pragma once

#include "core/menu_node.h"

#include <mutex>

/** Seconds of the low-battery shutdown countdown. */
constexpr int LOW_BATTERY_COUNTDOWN_S = 30;

/** Low-battery bands: 1 while the 6..10 % and the 2..5 % band have been entered without charging,
 *  and while the 0..1 % countdown is armed. User-interface thread. */
extern int battery_less_10;
extern int battery_less_5;
extern int battery_less_1;
/** Seconds left of the low-battery shutdown countdown; 30 at start. User-interface thread. */
extern int countdown;
/** The power-off query's selection: 0 yes, 1 no. User-interface thread. */
extern int power_off;
/** Serialises the power-off request against the battery tick; taken before any preparation lock. */
extern std::mutex shutdown_refr_mutex;

/** The power-off query's yes and no nodes (each the other's neighbour, parent the live view). */
extern menu_node power_off_yes;
extern menu_node power_off_no;

/** The low-battery protection for a charge state (1 charging) and a level 0..100: the hint once
 *  per band entered, the 30 s countdown at 0..1 %, cancelled by charging. Called at start-up and
 *  by the battery tick with `shutdown_refr_mutex` held. User-interface thread. */
void device_low_battery_protect(int charging, int level);

/** Prepares a power-off as an exclusive operation: gates, recordings stopped, the cursor hidden,
 *  every setting saved with sync, Wi-Fi and the AV output off. True when prepared (also when it
 *  already was); false when refused, or when it only finished an earlier partial undo. Takes
 *  `shutdown_preparation_mutex`: never call with it held. User-interface thread. */
bool pre_operation_before_shutdown();
/** Undoes a preparation (nothing to do without one: true) and gives the gates back; false, with
 *  the gates held, when something could not be restored. User-interface thread. */
bool shutdown_preparation_end();
/** True while a preparation holds the gates (complete or partly undone). */
bool shutdown_preparation_is_active();
/** True while the countdown's timer exists. */
bool low_battery_countdown_running();

/** The query's yes: powers off (after the preparation), or enters the charging screen while the
 *  battery charges. False when the query must stay. Takes `shutdown_refr_mutex`. */
bool quit_power_off_query_yes();
/** Closes the power-off query as "no", undoing a preparation; false when it cannot be left. */
bool quit_power_off_query_no();
/** Key handler of the query's two nodes: PREV and NEXT switch, ENTER and BACK choose. */
void start_menu_value_adjust(int key);
/** The move hook of both nodes: flips the selection and its picture. */
void power_off_yes_no_switch();
/** Shows the query with yes selected, without making its node current. Nothing calls it. */
void goto_power_off_query_menu();

/** Shows or hides the low-battery hint (text 42). */
void gui_low_battery_hint_set_visible(int visible);
/** Writes the countdown popup's label: text 41 followed by the seconds as two digits. */
void gui_low_battery_shutdown_time_update(int seconds);
/** Shows (with the current `countdown` written) or hides the countdown popup. */
void gui_low_battery_shutdown_set_visible(bool visible);
/** Shows the power-off query popup (text 43) or hides it. */
void gui_power_off_query_set_visible(bool show);
/** Draws the query's button for 0 (yes) or 1 (no); other values do nothing. */
void gui_power_off_yes_no_set_value(int value);

/** Back to the power-on state: countdown timer deleted, bands clear, preparation forgotten and its
 *  gates given back, without touching the device (tests). User-interface thread. */
void power_off_reset();
