// Doubles of the menus and device state used by the key path and the walk back.
#include "menu_doubles.h"

#include "aiming/zeroing_menu.h"
#include "liveview/charge_menu.h"
#include "liveview/live_view_marks.h"
#include "liveview/power_off.h"
#include "liveview/quick_menu.h"
#include "liveview/sleep_wake.h"
#include "liveview/start_menu.h"
#include "rangefinder/lrf_cali.h"
#include "settings_menus/compass_cali.h"
#include "settings_menus/dp_cali.h"
#include "settings_menus/factory_menu.h"
#include "settings_menus/format_reset.h"
#include "settings_menus/function_menu.h"
#include "settings_menus/general_menu.h"
#include "settings_menus/system_menu.h"
#include "upgrade/upgrade_worker.h"

#include <map>

// The one state object the doubles log to and read their knobs from; tests inspect and set it
// directly.
menu_doubles_state doubles;

namespace {

// Built on first use inside a function, so registering a node works even from code that runs
// before this file's globals are set up.
std::map<const menu_node *, std::string> &names()
{
    static std::map<const menu_node *, std::string> table;
    return table;
}

void log(const std::string &call) { doubles.calls.push_back(call); }

// Handlers for the two nodes whose names are hard-wired in menu_doubles_name.
void start_menu_key(int key) { menu_doubles_log_key("start_menu", key); }
void charge_menu_key(int key) { menu_doubles_log_key("charge_menu", key); }

}  // namespace

// ---- state of later subsystems ----
int battery_less_10 = 0;
int battery_less_5 = 0;
int battery_less_1 = 0;
// These are atomics, yet the tests assign them like plain ints.
std::atomic<int> updating{0};
std::atomic<int> formatting{0};
// The sleep state comes from the knob, so a test picks the device state with one assignment.
int device_sleep_state_get() { return doubles.sleep_state; }
void gui_low_battery_hint_set_visible(int visible) { log("gui_low_battery_hint_set_visible:" + std::to_string(visible)); }
void live_view_marks_apply() {}

// ---- nodes ----
menu_node start_menu = {nullptr, nullptr, nullptr, nullptr, start_menu_key, nullptr, nullptr, nullptr, nullptr};
// Its third link points back at itself, unlike start_menu's nullptr. The walk tests expect HOME to
// leave this screen as it is.
menu_node charge_menu = {nullptr, nullptr, &charge_menu, nullptr, charge_menu_key, nullptr, nullptr, nullptr, nullptr};
// Nodes with every field null, handler included, so a key sent to one of them finds no handler.
menu_node power_off_yes = {}, power_off_no = {};
menu_node restore_menu = {}, restore_yes = {}, restore_no = {};
menu_node reset_menu = {}, reset_yes = {}, reset_no = {};
menu_node dp_cali_menu = {}, dp_x_select_menu = {}, dp_y_select_menu = {}, dp_save_yes = {}, dp_save_no = {},
          dp_x_adjust = {}, dp_y_adjust = {};
menu_node lrf_cali_menu = {}, lrf_x_select_menu = {}, lrf_y_select_menu = {}, lrf_x_adjust = {}, lrf_y_adjust = {};
menu_node compass_cali = {}, compass_cali_menu = {}, lens_switch_menu = {};
menu_node function_menu = {}, general_menu = {}, wifi_menu = {}, audio_menu = {}, hot_track_menu = {},
          pre_video_menu = {}, lrf_menu = {}, zoom_menu = {}, zeroing_menu = {}, smart_ballistic_menu = {},
          zero_configuration_menu = {}, scene_menu = {}, sharpness_menu = {}, pip_menu = {}, brightness_menu = {},
          contrast_menu = {}, hd_menu = {}, oled_brightness_menu = {};

// ---- leave operations ----
bool quick_menu_is_active() { return doubles.quick_menu_active; }
// On success it clears the flag and makes start_menu current itself; on refusal the current node
// is left unchanged.
bool quit_quick_menu()
{
    log("quit_quick_menu");
    if (doubles.refuse_quick_menu) return false;
    doubles.quick_menu_active = false;
    menu_item = &start_menu;
    return true;
}
// Only reports the knob's answer and leaves menu_item alone, yet the walk tests still expect
// start_menu afterwards.
bool quit_power_off_query_no()
{
    log("quit_power_off_query_no");
    return !doubles.refuse_power_off_no;
}
void gui_restore_menu_set_visible(int visible) { log("gui_restore_menu_set_visible:" + std::to_string(visible)); }
void gui_reset_menu_set_visible(int visible) { log("gui_reset_menu_set_visible:" + std::to_string(visible)); }
void quit_dp_coor_x_adjust() { log("quit_dp_coor_x_adjust"); }
void quit_dp_coor_y_adjust() { log("quit_dp_coor_y_adjust"); }
void cancel_corrected_dp() { log("cancel_corrected_dp"); }
// This and the other boolean leave doubles log first and return false only when their refuse knob
// is set, so the log shows refused calls too.
bool quit_lrf_set_menu()
{
    log("quit_lrf_set_menu");
    return !doubles.refuse_lrf_set_menu;
}
bool quit_zeroing_menu_checked()
{
    log("quit_zeroing_menu_checked");
    return !doubles.refuse_zeroing;
}
bool quit_func_set_menu_checked()
{
    log("quit_func_set_menu_checked");
    return !doubles.refuse_function;
}
bool quit_general_menu_checked()
{
    log("quit_general_menu_checked");
    return !doubles.refuse_general;
}
void quit_system_menu() { log("quit_system_menu"); }
void quit_compass_cali() { log("quit_compass_cali"); }
bool quit_factory_menu()
{
    log("quit_factory_menu");
    return !doubles.refuse_factory;
}

// ---- helpers ----
void menu_doubles_reset()
{
    // Replacing the whole struct clears the log and all knobs. The table of node names is not
    // cleared and persists across tests.
    doubles = menu_doubles_state{};
    battery_less_10 = battery_less_5 = battery_less_1 = 0;
    updating = 0;
    formatting = 0;
    // Tests must set a current node after the reset; nullptr is the "no current node" case.
    menu_item = nullptr;
}

void menu_doubles_log_key(const char *node_name, int key)
{
    log(std::string("key:") + node_name + ":" + std::to_string(key));
}

// Registering a node again replaces its old name.
void menu_doubles_name_node(const menu_node *node, const char *name) { names()[node] = name; }

std::string menu_doubles_name(const menu_node *node)
{
    // Checked before the table, so these two names hold whatever is registered.
    if (node == &start_menu) return "start_menu";
    if (node == &charge_menu) return "charge_menu";
    const auto it = names().find(node);
    // Any unknown node, nullptr included, is named "?".
    return it != names().end() ? it->second : "?";
}
