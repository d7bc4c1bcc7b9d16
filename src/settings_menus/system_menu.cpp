// The system menu carousel.
// placeholder: item nodes without handlers until the system menu is built.
#include "system_menu.h"

int main_menu_select = 0;

menu_node function_menu = {};
menu_node general_menu = {};
menu_node wifi_menu = {};
menu_node audio_menu = {};
menu_node hot_track_menu = {};
menu_node pre_video_menu = {};
menu_node lrf_menu = {};
menu_node zoom_menu = {};
menu_node zeroing_menu = {};
menu_node smart_ballistic_menu = {};
menu_node zero_configuration_menu = {};
menu_node scene_menu = {};
menu_node sharpness_menu = {};
menu_node pip_menu = {};
menu_node brightness_menu = {};
menu_node contrast_menu = {};
menu_node hd_menu = {};
menu_node oled_brightness_menu = {};

void quit_system_menu() {}
void gui_zoom_val_update(int) {}
void goto_system_menu() {}  // placeholder
