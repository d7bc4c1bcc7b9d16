// placeholder: the status bar's clock, date and menu title bar, until the status bar lands; the
// shared clock record and its lock are real so the date and time editor can rely on them.
#include "status_bar.h"

date_time_fields ui_date_time = {0, 0, 0, 1, 1, 2000};
std::mutex time_refr_mutex;

void gui_state_bar_time_update(int, int) {}           // placeholder
void gui_state_bar_date_update(int, int, int) {}      // placeholder
void time_hour_min_refresh()                          // placeholder: takes the lock as the real tick does
{
    std::lock_guard<std::mutex> lock(time_refr_mutex);
}
void gui_state_bar_battery_value_update(int, int) {}  // placeholder
void battery_level_refresh() {}                       // placeholder
void status_bar_tick_state_reset() {}                 // placeholder

void gui_menu_state_bar_set_visible(bool) {}                  // placeholder
void gui_menu_state_bar_zoom_val_update(const char *) {}      // placeholder
