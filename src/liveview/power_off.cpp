// Low-battery protection and the power-off query.
#include "power_off.h"

int battery_less_10 = 0;
int battery_less_5 = 0;
int battery_less_1 = 0;

menu_node power_off_yes = {};  // placeholder
menu_node power_off_no = {};   // placeholder

void gui_low_battery_hint_set_visible(int) {}       // placeholder
bool quit_power_off_query_no() { return true; }     // placeholder
