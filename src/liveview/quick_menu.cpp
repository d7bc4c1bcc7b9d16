// The quick menu.
#include "quick_menu.h"

bool quick_menu_is_active() { return false; }  // placeholder
void quit_quick_menu() {}                      // placeholder
void goto_quick_menu() {}  // placeholder
