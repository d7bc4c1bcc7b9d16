// The function-settings menu.
#include "function_menu.h"

menu_node burn_protect_menu = {};  // placeholder

// placeholder: the menu is not built yet, so it is never entered and the system menu stays current.
bool goto_func_set_menu_checked() { return false; }
void goto_func_set_menu() { goto_func_set_menu_checked(); }

bool quit_func_set_menu_checked() { return true; }  // placeholder
