// Laser-cursor calibration: its row and value nodes, the marker and coordinate panel, and the
// entry and exit that hold the rangefinder in continuous measurement at 1.0x.
#include "lrf_cali.h"

#include "lrf.h"
#include "lrf_dist_menu.h"

#include "core/distance_point.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/aiming_reticle.h"
#include "liveview/smart_ballistics.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"
#include "settings_menus/function_menu.h"
#include "settings_menus/settings_widgets.h"

#include <cstdio>

namespace {

// Stored y counts up from the bottom edge, so the screen row is 1079 minus it: y 0 lands on row
// 1079 and y 1079 on row 0.
constexpr int SCREEN_MAX_Y = 1079;
// Subtracting this from the point gives the box's top-left corner, so a point at (320, 500) puts
// the box at (310, 490).
constexpr int MARKER_HALF = 10;  // the read-out's 20 x 20 icon is centred on the point
constexpr int SENSOR_CENTRE_X = 320;
constexpr int SENSOR_CENTRE_Y = 256;
// This value stands for the 1.0x zoom that the entry names.
constexpr int ZOOM_1X = 10;

// The only place the stored y is flipped into a screen row before the marker moves; every step
// handler goes through it.
void move_marker_to_point() { gui_lrf_cali_cursor_move(UI_REG->lrf_x, SCREEN_MAX_Y - UI_REG->lrf_y); }

// The row views are 0 for the highlighted row and 1 for the other row. Entering an editor passes
// 2, and leaving one passes 3.
void lrf_cali_menu_select_x() { gui_update_lrf_cali_menu(0); }
void lrf_cali_menu_select_y() { gui_update_lrf_cali_menu(1); }
void goto_lrf_coor_x_adjust() { gui_lrf_cali_menu_x_state_update(2); }
void goto_lrf_coor_y_adjust() { gui_lrf_cali_menu_y_state_update(2); }
void quit_lrf_coor_x_adjust() { gui_lrf_cali_menu_x_state_update(3); }
void quit_lrf_coor_y_adjust() { gui_lrf_cali_menu_y_state_update(3); }

// Each step changes the word in memory only; the exit saves it.
void lrf_coor_move_left()
{
    // The label and the marker are both redrawn from the stepped word, so they always show the
    // value the exit will save.
    settings_word_step_wrap(ui_v_lrf_x, UI_REG->lrf_x, VALUE_STEP_DOWN);
    gui_lrf_coor_x_set_number(UI_REG->lrf_x);
    move_marker_to_point();
}
void lrf_coor_move_right()
{
    settings_word_step_wrap(ui_v_lrf_x, UI_REG->lrf_x, VALUE_STEP_UP);
    gui_lrf_coor_x_set_number(UI_REG->lrf_x);
    move_marker_to_point();
}
// y counts upward, so "up" raises the word and moves the marker up the screen.
void lrf_coor_move_down()
{
    // A lower y gives a larger screen row (1079 minus y), so the marker moves down.
    settings_word_step_wrap(ui_v_lrf_y, UI_REG->lrf_y, VALUE_STEP_DOWN);
    gui_lrf_coor_y_set_number(UI_REG->lrf_y);
    move_marker_to_point();
}
void lrf_coor_move_up()
{
    settings_word_step_wrap(ui_v_lrf_y, UI_REG->lrf_y, VALUE_STEP_UP);
    gui_lrf_coor_y_set_number(UI_REG->lrf_y);
    move_marker_to_point();
}

}  // namespace

// ---- nodes ----

menu_node lrf_x_select_menu = {&lrf_y_select_menu, &lrf_y_select_menu, &lrf_cali_menu, &lrf_x_adjust,
                               lrf_set_menu_state_flow, lrf_cali_menu_select_y, lrf_cali_menu_select_y,
                               nullptr, goto_lrf_coor_x_adjust};
// Each row names the other in both neighbour slots and highlights the other in both move slots, so
// either direction lands on the other row.
menu_node lrf_y_select_menu = {&lrf_x_select_menu, &lrf_x_select_menu, &lrf_cali_menu, &lrf_y_adjust,
                               lrf_set_menu_state_flow, lrf_cali_menu_select_x, lrf_cali_menu_select_x,
                               nullptr, goto_lrf_coor_y_adjust};
// An editor's neighbours are itself, so the move keys step the value instead of leaving it. Its
// parent is its own row, and leaving the editor runs the view-3 update.
menu_node lrf_x_adjust = {&lrf_x_adjust, &lrf_x_adjust, &lrf_x_select_menu, nullptr, lrf_set_menu_value_adjust,
                          lrf_coor_move_left, lrf_coor_move_right, quit_lrf_coor_x_adjust, nullptr};
menu_node lrf_y_adjust = {&lrf_y_adjust, &lrf_y_adjust, &lrf_y_select_menu, nullptr, lrf_set_menu_value_adjust,
                          lrf_coor_move_down, lrf_coor_move_up, quit_lrf_coor_y_adjust, nullptr};

// ---- entry and exit ----

bool goto_lrf_set_menu()
{
    // The hold comes first: when it is refused, the screen has not been touched yet, so nothing
    // needs undoing.
    if (!lrf_calibration_operation_begin()) {
        puts("[WARN] LRF calibration entry deferred by the lifecycle gate");
        return false;
    }
    gui_func_set_menu_set_visible(false);
    gui_lrf_coor_x_set_number(UI_REG->lrf_x);
    gui_lrf_coor_y_set_number(UI_REG->lrf_y);
    gui_update_lrf_cali_menu(0);
    gui_menu_state_bar_set_visible(false);

    // The shared read-out box takes the calibration's size and style before the marker positions
    // it on the stored point.
    gui_lrf_distance_layout_cali_cursor();
    move_marker_to_point();
    ui_set_hidden(guider_ui.lrf_dist_cont, false);
    gui_lrf_cali_view_set_visible(true);
    gui_start_menu_configure_information_set_visible(false);

    // The whole sensor at 1.0x, so an overlay pixel is where the laser's spot is.
    start_menu_command_main_zoom_about_sensor(ZOOM_1X, SENSOR_CENTRE_X, SENSOR_CENTRE_Y);
    return true;
}

bool quit_lrf_set_menu()
{
    // On false every widget stays up and the caller keeps the menu, so BACK can be pressed again
    // once the worker has stopped.
    if (!lrf_calibration_operation_end()) {
        puts("[WARN] LRF calibration exit deferred while the worker is stopping");
        return false;
    }
    gui_lrf_distance_layout_cali_cursor();
    ui_set_hidden(guider_ui.lrf_dist_cont, true);
    gui_lrf_cali_view_set_visible(false);
    // Both rows drop their highlight so that the next entry starts from a clean view.
    gui_lrf_cali_menu_x_state_update(3);
    gui_lrf_cali_menu_y_state_update(3);
    gui_func_set_menu_set_visible(true);

    // The stepped coordinates reach the settings store only here.
    app_conf_set_paras("lrf.x", UI_REG->lrf_x);
    app_conf_set_paras("lrf.y", UI_REG->lrf_y);

    // With an inset configured the main picture stays at 1.0x; the inset carries the zoom.
    if (UI_REG->module_pip == 0) {
        // Without an inset, the user's zoom is restored about the target point.
        start_menu_command_main_zoom_about_sensor(UI_REG->image_zoom, target_point.x, target_point.y);
        start_menu_refresh_main_zoom_overlays();
    }
    // The state bar comes back only when the on-screen display setting is non-zero.
    gui_menu_state_bar_set_visible(UI_REG->osd != 0);
    gui_func_menu_lrf_cali_value_update();
    gui_start_menu_configure_information_set_visible(true);
    return true;
}

// ---- keys ----

void lrf_set_menu_state_flow(int key)
{
    menu_list_handle_key(key, [] {
        // The menu moves to its parent only when the quit succeeded; a deferred quit leaves the
        // calibration current.
        if (quit_lrf_set_menu()) menu_item = menu_item->parent;
    });
}

void lrf_set_menu_value_adjust(int key)
{
    menu_value_handle_key(key, [] {});  // an editor is left with ENTER; BACK does nothing
}

// ---- widgets ----

void gui_lrf_cali_menu_x_state_update(int view)
{
    settings_coordinate_row_view(guider_ui.lrf_cali_x_label, guider_ui.lrf_cali_x_select_img, view);
}

void gui_lrf_cali_menu_y_state_update(int view)
{
    settings_coordinate_row_view(guider_ui.lrf_cali_y_label, guider_ui.lrf_cali_y_select_img, view);
}

void gui_update_lrf_cali_menu(int row)
{
    gui_lrf_cali_menu_x_state_update(1);
    gui_lrf_cali_menu_y_state_update(1);
    // Both rows are cleared first, then only row 0 or row 1 is highlighted. Any other value leaves
    // neither highlighted.
    if (row == 0) gui_lrf_cali_menu_x_state_update(0);
    if (row == 1) gui_lrf_cali_menu_y_state_update(0);
}

void gui_lrf_coor_x_set_number(int x) { settings_label_set_number(guider_ui.lrf_cali_x_label, "X=%d", x); }
void gui_lrf_coor_y_set_number(int y) { settings_label_set_number(guider_ui.lrf_cali_y_label, "Y=%d", y); }

void gui_lrf_cali_view_set_visible(bool visible) { ui_set_hidden(guider_ui.lrf_cali_cont, !visible); }

void gui_lrf_cali_cursor_move(int x, int y)
{
    printf("lrf_x=%d,lrf_y=%d\n", x, y);
    // The calibration layout is reapplied before the move, in case the distance screen has
    // reshaped the box.
    gui_lrf_distance_layout_cali_cursor();
    if (guider_ui.lrf_dist_cont == nullptr) return;
    lv_obj_set_pos(guider_ui.lrf_dist_cont, static_cast<lv_coord_t>(x - MARKER_HALF),
                   static_cast<lv_coord_t>(y - MARKER_HALF));
}

void gui_lrf_set_icon_with_distance_set_visible(bool visible)
{
    // Only a visible box on an open distance screen follows the target frame. Hiding always puts
    // the box back in the calibration layout.
    if (visible && at_lrf_menu.load(std::memory_order_acquire)) {
        // The distance screen is open: the read-out belongs beside its target frame.
        gui_update_lrf_cursor();
    } else {
        gui_lrf_distance_layout_cali_cursor();
    }
    ui_set_hidden(guider_ui.lrf_dist_cont, !visible);
}
