// Laser-cursor calibration.
#pragma once

#include "core/menu_node.h"

extern menu_node lrf_x_select_menu;
extern menu_node lrf_y_select_menu;
extern menu_node lrf_x_adjust;
extern menu_node lrf_y_adjust;

/** Leaves the calibration; false when it cannot be left. */
bool quit_lrf_set_menu();
/** Opens the calibration from the function-settings row; false when it refuses (nothing then
 *  changes). */
bool goto_lrf_set_menu();
/** Shows or hides the distance box the calibration and the distance screen share. User-interface
 *  thread. */
void gui_lrf_set_icon_with_distance_set_visible(bool visible);
