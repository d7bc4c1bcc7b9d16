// Defective-pixel calibration.
// placeholder: nodes without handlers until the calibration is built.
#include "dp_cali.h"

menu_node dp_x_select_menu = {};
menu_node dp_y_select_menu = {};
menu_node dp_save_yes = {};
menu_node dp_save_no = {};
menu_node dp_x_adjust = {};
menu_node dp_y_adjust = {};

void quit_dp_coor_x_adjust() {}
void quit_dp_coor_y_adjust() {}
void cancel_corrected_dp() {}
void goto_dp_cali_menu() {}  // placeholder
