// The general-settings menu.
#pragma once

#include "core/menu_node.h"

/** The menu's first row, entered from the system menu's general-settings item. */
extern menu_node language_menu;

/** Opens the menu from the system menu; false when it refuses (nothing then changes). */
bool goto_general_menu_checked();
/** The system-menu item's stored entry hook: only calls goto_general_menu_checked(). */
void goto_general_menu();
/** Leaves the general-settings menu; false when it refuses. */
bool quit_general_menu_checked();
