// Menu-node framework: the two handler shapes and the walk back to the live view.
#include "menu_node.h"

#include "ui_keys.h"
#include "aiming/zeroing_menu.h"
#include "liveview/charge_menu.h"
#include "liveview/power_off.h"
#include "liveview/quick_menu.h"
#include "liveview/start_menu.h"
#include "rangefinder/lrf_cali.h"
#include "settings_menus/compass_cali.h"
#include "settings_menus/dp_cali.h"
#include "settings_menus/factory_menu.h"
#include "settings_menus/format_reset.h"
#include "settings_menus/function_menu.h"
#include "settings_menus/general_menu.h"
#include "settings_menus/system_menu.h"

#include <algorithm>
#include <array>

menu_node *menu_item = nullptr;

namespace {

constexpr int MAX_CLIMB_STEPS = 16;

// Runs a hook of the current node, then follows a link of the node that is current after the
// hook: a hook may redirect the move by setting `menu_item` itself.
void run_hook_then_follow(void (*menu_node::*hook)(), menu_node *menu_node::*link)
{
    (menu_item->*hook)();
    menu_item = menu_item->*link;
}

template <size_t N>
bool is_one_of(const menu_node *node, const std::array<const menu_node *, N> &nodes)
{
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

bool is_factory_stop(const menu_node *node)
{
    return node == &compass_cali || node == &lens_switch_menu || node == &compass_cali_menu;
}

// Leaves the level of `node` on the climb. The three settings menus below the system menu have
// leave operations that may refuse; every other level leaves through the node's own `on_back`.
bool leave_level(menu_node *node)
{
    if (node->parent == &zeroing_menu) return quit_zeroing_menu_checked();
    if (node->parent == &function_menu) return quit_func_set_menu_checked();
    if (node->parent == &general_menu) return quit_general_menu_checked();
    node->on_back();
    return true;
}

// Menus whose nodes cannot simply be climbed: closes them and returns the node the climb starts
// from, or NULL when the walk has finished (or been refused) here.
menu_node *close_special_menus(menu_node *current)
{
    if (current == &power_off_yes || current == &power_off_no) {
        if (quit_power_off_query_no()) menu_item = &start_menu;
        return nullptr;
    }
    if (current == &restore_yes || current == &restore_no) {
        gui_restore_menu_set_visible(0);
        return menu_item = &restore_menu;
    }
    if (current == &reset_yes || current == &reset_no) {
        gui_reset_menu_set_visible(0);
        return menu_item = &reset_menu;
    }
    const std::array<const menu_node *, 6> dp_nodes{&dp_x_select_menu, &dp_y_select_menu, &dp_save_yes,
                                                    &dp_save_no,       &dp_x_adjust,      &dp_y_adjust};
    if (is_one_of(current, dp_nodes)) {
        if (current == &dp_x_adjust) quit_dp_coor_x_adjust();
        if (current == &dp_y_adjust) quit_dp_coor_y_adjust();
        cancel_corrected_dp();  // the walk never confirms a calibration
        return menu_item = &dp_cali_menu;
    }
    const std::array<const menu_node *, 4> lrf_nodes{&lrf_x_select_menu, &lrf_y_select_menu, &lrf_x_adjust,
                                                     &lrf_y_adjust};
    if (is_one_of(current, lrf_nodes)) {
        if (!quit_lrf_set_menu()) return nullptr;
        return menu_item = &lrf_cali_menu;
    }
    return current;
}

}  // namespace

void menu_list_handle_key(int key, void (*leave)())
{
    switch (key) {
    case UI_KEY_PREV: run_hook_then_follow(&menu_node::on_prev, &menu_node::prev); break;
    case UI_KEY_NEXT: run_hook_then_follow(&menu_node::on_next, &menu_node::next); break;
    case UI_KEY_ENTER: run_hook_then_follow(&menu_node::on_enter, &menu_node::child); break;
    case UI_KEY_BACK: leave(); break;
    default: break;
    }
}

void menu_value_handle_key(int key, void (*leave)())
{
    switch (key) {
    case UI_KEY_PREV: run_hook_then_follow(&menu_node::on_prev, &menu_node::prev); break;
    case UI_KEY_NEXT: run_hook_then_follow(&menu_node::on_next, &menu_node::next); break;
    case UI_KEY_ENTER: run_hook_then_follow(&menu_node::on_back, &menu_node::parent); break;
    case UI_KEY_BACK: leave(); break;
    default: break;
    }
}

bool ui_menu_node_is_system_root(const menu_node *node)
{
    const std::array<const menu_node *, 18> roots{
        &function_menu,   &general_menu,   &wifi_menu,   &audio_menu,    &hot_track_menu,
        &pre_video_menu,  &lrf_menu,       &zoom_menu,   &zeroing_menu,  &smart_ballistic_menu,
        &zero_configuration_menu, &scene_menu, &sharpness_menu, &pip_menu, &brightness_menu,
        &contrast_menu,   &hd_menu,        &oled_brightness_menu};
    return node != nullptr && is_one_of(node, roots);
}

void ui_exit_to_start_menu()
{
    menu_node *current = menu_item;
    if (current == nullptr || current == &start_menu || current == &charge_menu) return;

    if (quick_menu_is_active()) {
        quit_quick_menu();  // moves menu_item itself, or leaves the quick menu open when it refuses
        return;
    }
    current = close_special_menus(current);
    if (current == nullptr) return;

    for (int step = 0; step < MAX_CLIMB_STEPS && current != &start_menu; ++step) {
        if (ui_menu_node_is_system_root(current) || is_factory_stop(current)) break;
        if (current->parent == nullptr || current->on_back == nullptr) break;
        if (!leave_level(current)) return;  // the refusing menu stays open and current
        current = current->parent;
        menu_item = current;
        if (current == nullptr || current == &start_menu) break;
    }

    if (ui_menu_node_is_system_root(current)) {
        quit_system_menu();
        menu_item = &start_menu;
        return;
    }
    if (is_factory_stop(current)) {
        if (current == &compass_cali) {
            // The calibration is abandoned and the factory menu shown again, so a refused exit
            // below leaves its compass row current, not the closed calibration screen.
            quit_compass_cali();
            menu_item = &compass_cali_menu;
        }
        if (!quit_factory_menu()) return;
    }
    menu_item = &start_menu;
}
