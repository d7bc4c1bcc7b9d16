// Smart-ballistics cursor, drop rows and information box.
#include "smart_ballistics.h"

void gui_configure_with_distance_update() {}          // placeholder
void gui_smart_ballistic_cursor_set_visible(bool) {}  // placeholder
