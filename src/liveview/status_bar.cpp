// The status bar.
// placeholder: built by a later change; until then these do nothing.
#include "status_bar.h"

void gui_state_bar_battery_init() {}
void gui_state_bar_time_init() {}
void gui_state_bar_set_visible(bool) {}
void gui_state_bar_wifi_update(int) {}
void gui_state_bar_compass_update(int) {}
void gui_state_bar_lrf_update(int) {}
void gui_state_bar_hd_update(int) {}
void gui_state_bar_zoom_val_update(int) {}
void gui_menu_state_bar_set_visible(bool) {}
void gui_menu_state_bar_zoom_val_update(const char *) {}
