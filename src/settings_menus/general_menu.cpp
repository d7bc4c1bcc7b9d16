// The general-settings menu.
#include "general_menu.h"

menu_node language_menu = {};  // placeholder

// placeholder: the menu is not built yet, so it is never entered and the system menu stays current.
bool goto_general_menu_checked() { return false; }
void goto_general_menu() { goto_general_menu_checked(); }

bool quit_general_menu_checked() { return true; }  // placeholder
