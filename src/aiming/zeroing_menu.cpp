// The zeroing menu.
#include "zeroing_menu.h"

menu_node zeroing_configure_menu = {};  // placeholder

// placeholder: the menu is not built yet, so it is never entered and the system menu stays current.
bool goto_zeroing_menu_checked() { return false; }
void goto_zeroing_menu() { goto_zeroing_menu_checked(); }

bool quit_zeroing_menu_checked() { return true; }  // placeholder
void gui_zeroing_zoom_val_update(int) {}           // placeholder
void zeroing_reticle_live_refresh() {}             // placeholder
void zeroing_quick_switch_distance(int) {}  // placeholder
