// Smart-ballistics cursor, drop rows and information box.
#pragma once

#include <cstdint>

/** What a drop solve depends on: fifteen words (profile, lens, the profile's values, slope). */
struct ballistics_solve_context {
    int32_t words[15];
};
/** What a drawing depends on: the solve context, the target and the aim points. */
struct ballistics_render_context {
    ballistics_solve_context solve;
    int32_t words[7];
};

/** What the last full refresh drew, and its result: 0 nothing (redraw), 1 cursor drawn, 2 the
 *  target's drop unavailable. User-interface thread. */
extern ballistics_render_context smart_ballistics_rendered_context;
extern int32_t smart_ballistics_rendered_result;

/** Writes the profile letter and distance, then the drop. */
void gui_configure_with_distance_update();
void gui_smart_ballistic_cursor_set_visible(bool visible);
/** Captures the current render context; false without a settings record. */
bool start_menu_ballistics_render_context_capture(ballistics_render_context *out);
/** The full refresh of the cursor, the drop rows and the information box. */
void start_menu_smart_ballistics_refresh_for_current_slope();
