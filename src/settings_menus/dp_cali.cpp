// Defective-pixel calibration: its rows, editors and save query, the module cursor and marks, and
// the entry and exit over the live picture at 1.0x with hot-spot tracking paused.
#include "dp_cali.h"

#include "function_menu.h"
#include "settings_widgets.h"

#include "core/distance_point.h"
#include "core/lang.h"
#include "core/ui_keys.h"
#include "device/module_cmd.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/aiming_reticle.h"
#include "liveview/hotspot_pause.h"
#include "liveview/smart_ballistics.h"
#include "liveview/start_menu.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"

#include <cstdio>

namespace {

// Sensor size in pixels. Entry zooms about its center, (320, 256).
constexpr int SENSOR_W = 640;
constexpr int SENSOR_H = 512;
// Zoom is kept in tenths, so 10 is 1.0x.
constexpr int ZOOM_1X = 10;
constexpr int TEXT_HOLD_RANGE = 34;
constexpr int TEXT_SAVE_QUERY = 35;

struct dp_cali_state {
    bool hotspot_paused = false;  // this screen owes one hotspot_track_resume()
};

dp_cali_state state;

// The module counts rows from the opposite edge to the user's Y, so the cursor's row goes through
// dp_cali_module_row.
void move_module_cursor() { dp_reticle_coor_move(UI_REG->dpcali_x, dp_cali_module_row(UI_REG->dpcali_y)); }

// One wrapping step; the word changes in memory only until the screen is left.
void step(int_value_prop &prop, prop_word &word, int direction)
{
    settings_word_step_wrap(prop, word, direction);
    move_module_cursor();
}

// Views passed to the row updaters: 1 clears focus from both rows, then 0 focuses the chosen row,
// as in gui_update_dp_cali_menu. Entering an editor passes 2 and leaving it passes 3.
void dp_cali_menu_select_x() { gui_update_dp_cali_menu(0); }
void dp_cali_menu_select_y() { gui_update_dp_cali_menu(1); }
void goto_dp_coor_x_adjust() { gui_dp_cali_menu_x_state_update(2); }
void goto_dp_coor_y_adjust() { gui_dp_cali_menu_y_state_update(2); }

void dp_move_left()
{
    step(ui_v_dp_x, UI_REG->dpcali_x, VALUE_STEP_DOWN);
    gui_dp_coor_x_set_number(UI_REG->dpcali_x);
}
void dp_move_right()
{
    step(ui_v_dp_x, UI_REG->dpcali_x, VALUE_STEP_UP);
    gui_dp_coor_x_set_number(UI_REG->dpcali_x);
}
void dp_move_down()
{
    step(ui_v_dp_y, UI_REG->dpcali_y, VALUE_STEP_DOWN);
    gui_dp_coor_y_set_number(UI_REG->dpcali_y);
}
void dp_move_up()
{
    step(ui_v_dp_y, UI_REG->dpcali_y, VALUE_STEP_UP);
    gui_dp_coor_y_set_number(UI_REG->dpcali_y);
}

// Entered as the back handler of a coordinate row. It hides the module cursor (state 0) and shows
// the query with "yes" preset.
void goto_dp_save_query_menu()
{
    dp_reticle_state_set(0);
    if (guider_ui.dp_save_query_label != nullptr)
        lv_label_set_text_static(guider_ui.dp_save_query_label, multi_lang_text_match(TEXT_SAVE_QUERY));
    gui_dp_query_set_visible(true);
    gui_dp_save_yes_no_set_value(1);
}

void query_switch_to_yes() { gui_dp_save_yes_no_set_value(1); }
void query_switch_to_no() { gui_dp_save_yes_no_set_value(0); }

// Shared exit for confirm and cancel; `list_command` is save_dp_list or recover_dp_list. The
// coordinates are stored on both paths. Hot-spot tracking resumes only if this screen paused it.
void leave(const char *name, int (*list_command)())
{
    printf("*********%s.\n", name);
    gui_dp_query_set_visible(false);
    gui_dp_cali_menu_set_visible(false);
    gui_dp_cali_menu_x_state_update(3);
    gui_dp_cali_menu_y_state_update(3);
    gui_func_set_menu_set_visible(true);
    gui_menu_state_bar_set_visible(UI_REG->osd != 0);
    gui_start_menu_configure_information_set_visible(true);

    // With an inset configured the main picture stays at 1.0x; the inset carries the zoom.
    if (UI_REG->module_pip == 0) {
        start_menu_command_main_zoom_about_sensor(UI_REG->image_zoom, target_point.x, target_point.y);
        start_menu_refresh_main_zoom_overlays();
    }
    gui_compass_angle_set_visible(UI_REG->module_compass != 0);
    gui_func_menu_dp_cali_value_update();

    // Each module command here and on entry is preceded and followed by module_command_check.
    module_command_check();
    list_command();
    module_command_check();

    app_conf_set_paras("dpcali.x", UI_REG->dpcali_x);
    app_conf_set_paras("dpcali.y", UI_REG->dpcali_y);

    if (state.hotspot_paused) {
        // Cleared before resuming, so a second leave cannot resume twice.
        state.hotspot_paused = false;
        puts("Resume hotspot tracking!!");
        hotspot_track_resume();
    }
}

}  // namespace

// ---- nodes ----

menu_node dp_x_select_menu = {&dp_y_select_menu, &dp_y_select_menu, &dp_save_yes,           &dp_x_adjust,
                              dp_cali_menu_state_flow, dp_cali_menu_select_y, dp_cali_menu_select_y,
                              goto_dp_save_query_menu, goto_dp_coor_x_adjust};
// BACK on either coordinate row runs goto_dp_save_query_menu and then moves to the parent,
// dp_save_yes. Either direction key selects the other row, and the child is that row's editor.
menu_node dp_y_select_menu = {&dp_x_select_menu, &dp_x_select_menu, &dp_save_yes,           &dp_y_adjust,
                              dp_cali_menu_state_flow, dp_cali_menu_select_x, dp_cali_menu_select_x,
                              goto_dp_save_query_menu, goto_dp_coor_y_adjust};
// Editors: direction keys step the coordinate with wrap, and the node stays current. BACK ends
// editing through quit_dp_coor_x_adjust / quit_dp_coor_y_adjust and returns to the select row.
menu_node dp_x_adjust = {&dp_x_adjust, &dp_x_adjust, &dp_x_select_menu, nullptr, dp_cali_menu_value_adjust_x,
                         dp_move_left, dp_move_right, quit_dp_coor_x_adjust, nullptr};
menu_node dp_y_adjust = {&dp_y_adjust, &dp_y_adjust, &dp_y_select_menu, nullptr, dp_cali_menu_value_adjust_y,
                         dp_move_down, dp_move_up, quit_dp_coor_y_adjust, nullptr};
// The two answer nodes swap with each other on either direction key and update the pressed button.
// "yes" carries confirm_corrected_dp and "no" carries cancel_corrected_dp.
menu_node dp_save_yes = {&dp_save_no, &dp_save_no, &dp_cali_menu, nullptr, dp_save_query_menu_yes_no_adjust,
                         query_switch_to_no, query_switch_to_no, confirm_corrected_dp, nullptr};
menu_node dp_save_no = {&dp_save_yes, &dp_save_yes, &dp_cali_menu, nullptr, dp_save_query_menu_yes_no_adjust,
                        query_switch_to_yes, query_switch_to_yes, cancel_corrected_dp, nullptr};

// ---- entry and exit ----

void goto_dp_cali_menu()
{
    // The run-time pause, never the stored setting: a whole-record save meanwhile keeps the choice.
    if (hotspot_track_pause()) {
        // Set only when hotspot_track_pause reports a pause, so leave resumes only a pause this
        // screen made.
        state.hotspot_paused = true;
        puts("Turn off hotspot tracking!!");
    }
    // 1.0x about the sensor center, (320, 256), so picture and module coordinates line up while
    // marking.
    start_menu_command_main_zoom_about_sensor(ZOOM_1X, SENSOR_W / 2, SENSOR_H / 2);

    if (guider_ui.dp_cali_info_label != nullptr)
        lv_label_set_text_static(guider_ui.dp_cali_info_label, multi_lang_text_match(TEXT_HOLD_RANGE));
    gui_func_set_menu_set_visible(false);
    gui_state_bar_set_visible(false);
    gui_menu_state_bar_set_visible(false);
    gui_compass_angle_set_visible(false);
    gui_start_menu_configure_information_set_visible(false);

    // Opens with the X row focused and both rows showing the stored coordinates.
    gui_update_dp_cali_menu(0);
    gui_dp_coor_x_set_number(UI_REG->dpcali_x);
    gui_dp_coor_y_set_number(UI_REG->dpcali_y);

    module_command_check();
    move_module_cursor();
    module_command_check();
    // Cursor state 1 shows it; the save query sets 0.
    dp_reticle_state_set(1);
    module_command_check();

    gui_dp_query_set_visible(false);
    gui_dp_cali_menu_set_visible(true);
}

void confirm_corrected_dp() { leave(__func__, save_dp_list); }
void cancel_corrected_dp() { leave(__func__, recover_dp_list); }

void quit_dp_coor_x_adjust() { gui_dp_cali_menu_x_state_update(3); }
void quit_dp_coor_y_adjust() { gui_dp_cali_menu_y_state_update(3); }

void mark_selected_pixel() { mark_pixel(UI_REG->dpcali_x, dp_cali_module_row(UI_REG->dpcali_y)); }

// Flips the vertical axis: y = 0 gives row 511 and y = 511 gives row 0.
int dp_cali_module_row(int y) { return SENSOR_H - 1 - y; }

// ---- keys ----

void dp_cali_menu_state_flow(int key)
{
    // RECORD marks the pixel under the cursor from either row. Other keys go to the list handler,
    // whose BACK callback runs the node's back handler and then moves to its parent.
    if (key == UI_KEY_RECORD) {
        mark_selected_pixel();
        return;
    }
    menu_list_handle_key(key, [] {
        menu_item->on_back();
        menu_item = menu_item->parent;
    });
}

void dp_cali_menu_value_adjust_x(int key)
{
    if (key == UI_KEY_RECORD) {
        mark_selected_pixel();
        return;
    }
    menu_value_handle_key(key, settings_ignore_key);
}

// The Y editor handles keys exactly as the X editor does; only the node's handlers differ.
void dp_cali_menu_value_adjust_y(int key) { dp_cali_menu_value_adjust_x(key); }

void dp_save_query_menu_yes_no_adjust(int key)
{
    menu_value_handle_key(key, [] {
        cancel_corrected_dp();  // BACK discards the marks whichever answer is shown
        // The node left current on BACK, whichever answer was shown.
        menu_item = &dp_cali_menu;
    });
}

// ---- widgets ----

void gui_update_dp_cali_menu(int row)
{
    gui_dp_cali_menu_x_state_update(1);
    gui_dp_cali_menu_y_state_update(1);
    if (row == 0) gui_dp_cali_menu_x_state_update(0);
    if (row == 1) gui_dp_cali_menu_y_state_update(0);
}

void gui_dp_cali_menu_x_state_update(int view)
{
    settings_coordinate_row_view(guider_ui.dp_cali_x_label, guider_ui.dp_cali_x_select_img, view);
}

void gui_dp_cali_menu_y_state_update(int view)
{
    settings_coordinate_row_view(guider_ui.dp_cali_y_label, guider_ui.dp_cali_y_select_img, view);
}

void gui_dp_coor_x_set_number(int x) { settings_label_set_number(guider_ui.dp_cali_x_label, "X=%d", x); }
void gui_dp_coor_y_set_number(int y) { settings_label_set_number(guider_ui.dp_cali_y_label, "Y=%d", y); }

void gui_dp_cali_menu_set_visible(bool visible) { ui_set_hidden(guider_ui.dp_cali_cont, !visible); }
void gui_dp_query_set_visible(bool visible) { ui_set_hidden(guider_ui.dp_save_query_cont, !visible); }
// The button is shown pressed when `yes` is 0, that is, when "no" is the current answer.
void gui_dp_save_yes_no_set_value(int yes) { settings_set_pressed(guider_ui.dp_save_yes_no_btn, yes == 0); }
