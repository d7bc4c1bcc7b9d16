// The system menu: a two-page carousel of icon items.
#pragma once

#include "core/menu_node.h"

// The system menu's item nodes.
extern menu_node function_menu;
extern menu_node general_menu;
extern menu_node wifi_menu;
extern menu_node audio_menu;
extern menu_node hot_track_menu;
extern menu_node pre_video_menu;
extern menu_node lrf_menu;
extern menu_node zoom_menu;
extern menu_node zeroing_menu;
extern menu_node smart_ballistic_menu;
extern menu_node zero_configuration_menu;
extern menu_node scene_menu;
extern menu_node sharpness_menu;
extern menu_node pip_menu;
extern menu_node brightness_menu;
extern menu_node contrast_menu;
extern menu_node hd_menu;
extern menu_node oled_brightness_menu;

/** The id (not the position) of the focused system-menu item; the factory reset sets it to 0.
 *  User-interface thread. */
extern int main_menu_select;

/** Closes the system menu (back to the live view). */
void quit_system_menu();
void gui_zoom_val_update(int zoom_x10);
/** Opens the system menu from the live view. */
void goto_system_menu();
