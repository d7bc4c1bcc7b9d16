// placeholder: rangefinder helpers for the settings menus, until the rangefinder lands.
#include "lrf_menu_placeholders.h"

std::atomic<bool> at_lrf_menu{false};

void gui_lrf_set_icon_with_distance_set_visible(bool) {}  // placeholder
void gui_lrf_distance_layout_restore() {}                 // placeholder
