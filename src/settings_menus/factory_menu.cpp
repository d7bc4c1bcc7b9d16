// The factory menu and the lens switch.
#include "factory_menu.h"

menu_node compass_cali_menu = {};          // placeholder
menu_node lens_switch_menu = {};           // placeholder
bool quit_factory_menu() { return true; }  // placeholder
