// Low-battery protection and the power-off query.
#pragma once

#include "core/menu_node.h"

/** Low-battery bands, 1 while the level is below 10 %, 5 % and 1 %. User-interface thread. */
extern int battery_less_10;
extern int battery_less_5;
extern int battery_less_1;

/** The power-off query's yes and no nodes. */
extern menu_node power_off_yes;
extern menu_node power_off_no;

void gui_low_battery_hint_set_visible(int visible);
/** Closes the power-off query as "no"; false when it cannot be left. */
bool quit_power_off_query_no();
