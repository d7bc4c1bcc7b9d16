// Defective-pixel calibration: the camera module shows a cursor over the whole thermal picture; the
// user moves it pixel by pixel, marks defective pixels and saves or discards the marked list.
#pragma once

#include "core/menu_node.h"

extern menu_node dp_x_select_menu;
extern menu_node dp_y_select_menu;
extern menu_node dp_save_yes;
extern menu_node dp_save_no;
extern menu_node dp_x_adjust;
extern menu_node dp_y_adjust;

/** Opens the calibration screen (on_enter of the function-settings row, which then moves to
 *  `dp_x_select_menu`): pauses hot-spot tracking, zooms to 1.0x about the sensor centre and shows
 *  the module's cursor at the stored point. Never refuses. User-interface thread. */
void goto_dp_cali_menu();

/** Key handler of the X and Y rows: 4 marks the pixel under the cursor, PREV / NEXT reach the other
 *  row, ENTER its editor, BACK opens the save query. */
void dp_cali_menu_state_flow(int key);
/** Key handlers of the editors: 4 marks, PREV / NEXT step one pixel with wrap-around, ENTER
 *  returns to the row, BACK does nothing. */
void dp_cali_menu_value_adjust_x(int key);
void dp_cali_menu_value_adjust_y(int key);
/** Key handler of the save query: PREV / NEXT switch the answer, ENTER applies it, BACK discards
 *  the marks whichever answer is shown. */
void dp_save_query_menu_yes_no_adjust(int key);

/** Leave hooks of the two editors: hide the row's arrow. */
void quit_dp_coor_x_adjust();
void quit_dp_coor_y_adjust();
/** Leave the calibration, the module saving the marked list (confirm) or restoring the previous
 *  one (cancel); both save the cursor as "dpcali.x" / "dpcali.y", restore the zoom while no
 *  picture-in-picture is configured and resume hot-spot tracking if this screen paused it. */
void confirm_corrected_dp();
void cancel_corrected_dp();
/** Marks the pixel under the cursor, as key 4 does. */
void mark_selected_pixel();

/** Both row labels white, then row `row` (0 X, 1 Y) green. */
void gui_update_dp_cali_menu(int row);
/** Row views: 0 label green, 1 label white, 2 show the row's arrow, 3 hide it. */
void gui_dp_cali_menu_x_state_update(int view);
void gui_dp_cali_menu_y_state_update(int view);
/** Write "X=%d" and "Y=%d". */
void gui_dp_coor_x_set_number(int x);
void gui_dp_coor_y_set_number(int y);
/** Show or hide the screen, the save query. */
void gui_dp_cali_menu_set_visible(bool visible);
void gui_dp_query_set_visible(bool visible);
/** The query's picture: 1 Yes, 0 No. */
void gui_dp_save_yes_no_set_value(int yes);

/** The camera module's row for a cursor y counted upward: 511 - y. */
int dp_cali_module_row(int y);
