// The factory menu and the lens switch.
#pragma once

#include "core/menu_node.h"

extern menu_node compass_cali_menu;
extern menu_node lens_switch_menu;

/** Leaves the factory menu; false when it refuses. */
bool quit_factory_menu();
