// The aiming reticle and overlay order.
#include "aiming_reticle.h"

void update_aiming_reticle() {}                  // placeholder
void gui_cursor_set_visible(bool) {}             // placeholder
void start_menu_refresh_main_zoom_overlays() {}  // placeholder
