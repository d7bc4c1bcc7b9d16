// The live view's status bar.
#pragma once

void gui_state_bar_battery_init();
void gui_state_bar_time_init();
void gui_state_bar_set_visible(bool visible);
void gui_state_bar_wifi_update(int on);
void gui_state_bar_compass_update(int on);
void gui_state_bar_lrf_update(int on);
void gui_state_bar_hd_update(int on);
void gui_state_bar_zoom_val_update(int zoom_x10);
/** Shows or hides the menus' title bar. */
void gui_menu_state_bar_set_visible(bool show);
/** The menu title. */
void gui_menu_state_bar_zoom_val_update(const char *text);
