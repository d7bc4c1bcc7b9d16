// The function-settings menu.
#pragma once

#include "core/menu_node.h"

/** The menu's first row, entered from the system menu's function-settings item. */
extern menu_node burn_protect_menu;

/** Opens the menu from the system menu; false when it refuses (nothing then changes). */
bool goto_func_set_menu_checked();
/** The system-menu item's stored entry hook: only calls goto_func_set_menu_checked(). */
void goto_func_set_menu();
/** Leaves the function-settings menu; false when it refuses. */
bool quit_func_set_menu_checked();
