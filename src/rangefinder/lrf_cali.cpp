// Laser-cursor calibration.
// placeholder: nodes without handlers until the calibration is built.
#include "lrf_cali.h"

menu_node lrf_x_select_menu = {};
menu_node lrf_y_select_menu = {};
menu_node lrf_x_adjust = {};
menu_node lrf_y_adjust = {};

bool quit_lrf_set_menu() { return true; }
bool goto_lrf_set_menu() { return false; }  // placeholder: the screen is not built, the row stays current
void gui_lrf_set_icon_with_distance_set_visible(bool) {}  // placeholder
