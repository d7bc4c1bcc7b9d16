// Smart-ballistics cursor, drop rows and information box.
#include "smart_ballistics.h"

ballistics_render_context smart_ballistics_rendered_context{};
int32_t smart_ballistics_rendered_result = 0;

void gui_configure_with_distance_update() {}          // placeholder
void gui_smart_ballistic_cursor_set_visible(bool) {}  // placeholder

// placeholder
bool start_menu_ballistics_render_context_capture(ballistics_render_context *out)
{
    if (out != nullptr) *out = {};
    return true;
}

void start_menu_smart_ballistics_refresh_for_current_slope() {}  // placeholder
