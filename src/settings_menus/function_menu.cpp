// The function-settings menu.
#include "function_menu.h"

bool quit_func_set_menu_checked() { return true; }  // placeholder
