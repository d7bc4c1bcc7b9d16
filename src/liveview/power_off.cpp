// Low-battery protection and the power-off query.
#include "power_off.h"

#include "start_menu.h"

int battery_less_10 = 0;
int battery_less_5 = 0;
int battery_less_1 = 0;
int countdown = 30;
int power_off = 0;
std::mutex shutdown_refr_mutex;

namespace {
// placeholder: until the query is built, its nodes hand every key straight back to the live view,
// so opening the (invisible) query leaves the keys working as before.
void power_off_query_state_flow(int key)
{
    menu_item = &start_menu;
    start_menu.state_flow(key);
}
}  // namespace

menu_node power_off_yes = {nullptr, nullptr, nullptr, nullptr, power_off_query_state_flow,
                           nullptr, nullptr, nullptr, nullptr};  // placeholder
menu_node power_off_no = {nullptr, nullptr, nullptr, nullptr, power_off_query_state_flow,
                          nullptr, nullptr, nullptr, nullptr};  // placeholder

void gui_low_battery_hint_set_visible(int) {}       // placeholder
bool quit_power_off_query_no() { return true; }     // placeholder
void gui_power_off_query_set_visible(bool) {}       // placeholder
void gui_power_off_yes_no_set_value(int) {}         // placeholder
void device_low_battery_protect(int, int) {}        // placeholder
