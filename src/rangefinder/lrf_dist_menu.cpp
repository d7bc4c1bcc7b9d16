// The distance screen.
#include "lrf_dist_menu.h"

void switch_lrf_state() {}                       // placeholder
bool whether_at_lrf_menu() { return false; }     // placeholder
void quit_lrf_dist_menu_async() {}               // placeholder
