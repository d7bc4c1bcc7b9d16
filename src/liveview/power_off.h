// Low-battery protection and the power-off query.
#pragma once

#include "core/menu_node.h"

#include <mutex>

/** Low-battery bands, 1 while the level is below 10 %, 5 % and 1 %. User-interface thread. */
extern int battery_less_10;
extern int battery_less_5;
extern int battery_less_1;
/** Seconds left of the low-battery shutdown countdown; 30 at start. User-interface thread. */
extern int countdown;
/** The power-off query's selection: 0 yes, 1 no. User-interface thread. */
extern int power_off;
/** Serialises the power-off request against the battery tick; taken before any preparation lock. */
extern std::mutex shutdown_refr_mutex;

/** The power-off query's yes and no nodes. */
extern menu_node power_off_yes;
extern menu_node power_off_no;

void gui_low_battery_hint_set_visible(int visible);
/** Closes the power-off query as "no"; false when it cannot be left. */
bool quit_power_off_query_no();
/** Shows or hides the power-off query popup. */
void gui_power_off_query_set_visible(bool show);
/** Draws the query's button for 0 (yes) or 1 (no); other values do nothing. */
void gui_power_off_yes_no_set_value(int value);
/** The low-battery protection for a charge state (1 charging) and a level 0..100. Called at
 *  start-up and by the battery tick with `shutdown_refr_mutex` held. */
void device_low_battery_protect(int charging, int level);
