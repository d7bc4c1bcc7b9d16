// Defective-pixel calibration.
#pragma once

#include "core/menu_node.h"

extern menu_node dp_x_select_menu;
extern menu_node dp_y_select_menu;
extern menu_node dp_save_yes;
extern menu_node dp_save_no;
extern menu_node dp_x_adjust;
extern menu_node dp_y_adjust;

void quit_dp_coor_x_adjust();
void quit_dp_coor_y_adjust();
/** Leaves the calibration without saving it. */
void cancel_corrected_dp();
/** Opens the calibration screen; the function-settings row then moves to `dp_x_select_menu`. */
void goto_dp_cali_menu();
