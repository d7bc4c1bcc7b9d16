// The main digital zoom.
#include "main_zoom.h"

void start_menu_decrease_zoom_value() {}  // placeholder
void start_menu_increase_zoom_value() {}  // placeholder
