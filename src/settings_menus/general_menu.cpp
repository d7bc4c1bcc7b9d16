// The general-settings menu.
#include "general_menu.h"

bool quit_general_menu_checked() { return true; }  // placeholder
