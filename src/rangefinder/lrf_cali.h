// Laser-cursor calibration: the user moves a marker onto the spot the laser hits while live
// distances show beside it; the point is kept as "lrf.x" / "lrf.y" for the distance screen's frame.
#pragma once

#include "core/menu_node.h"

extern menu_node lrf_x_select_menu;
extern menu_node lrf_y_select_menu;
extern menu_node lrf_x_adjust;
extern menu_node lrf_y_adjust;

/** Opens the calibration from the function-settings row: takes the rangefinder's calibration hold
 *  (with its continuous worker) and sets the main zoom to 1.0x about the sensor centre. False when
 *  the hold is refused; nothing then changes. User-interface thread. */
bool goto_lrf_set_menu();
/** Leaves the calibration: ends the hold, saves "lrf.x" and "lrf.y" (every exit saves) and, with
 *  picture-in-picture off, restores the main zoom. False while the worker is still stopping; the
 *  calibration then stays open. User-interface thread. */
bool quit_lrf_set_menu();

/** Key handler of the X and Y rows: PREV / NEXT reach the other row, ENTER its value editor, BACK
 *  leaves. */
void lrf_set_menu_state_flow(int key);
/** Key handler of the two value editors: PREV / NEXT step by one pixel with wrap-around, ENTER
 *  returns to the row; BACK does nothing. */
void lrf_set_menu_value_adjust(int key);

/** Row views: 0 label green, 1 label white, 2 show the row's marker picture, 3 hide it; other
 *  values do nothing. */
void gui_lrf_cali_menu_x_state_update(int view);
void gui_lrf_cali_menu_y_state_update(int view);
/** Both labels white, then row `row` (0 X, 1 Y) green. */
void gui_update_lrf_cali_menu(int row);
/** Write "X=%d" and "Y=%d". */
void gui_lrf_coor_x_set_number(int x);
void gui_lrf_coor_y_set_number(int y);
/** Shows or hides the coordinate panel. */
void gui_lrf_cali_view_set_visible(bool visible);
/** Places the marker (the distance read-out's 20 x 20 icon) centred on overlay point (x, y from
 *  the top), in the calibration layout. */
void gui_lrf_cali_cursor_move(int x, int y);
/** Shows or hides the distance read-out the calibration and the distance screen share. While the
 *  distance screen is open it is placed by that screen's rule, else in the calibration layout.
 *  User-interface thread. */
void gui_lrf_set_icon_with_distance_set_visible(bool visible);
