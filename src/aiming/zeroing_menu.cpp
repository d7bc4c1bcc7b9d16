// The zeroing menu.
#include "zeroing_menu.h"

bool quit_zeroing_menu_checked() { return true; }  // placeholder
void gui_zeroing_zoom_val_update(int) {}           // placeholder
void zeroing_quick_switch_distance(int) {}  // placeholder
