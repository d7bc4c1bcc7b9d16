// The aiming reticle over the live view.
#pragma once

/** Redraws the aiming reticle of the current zeroing profile. */
void update_aiming_reticle();
void gui_cursor_set_visible(bool visible);
/** Re-places everything that depends on magnification or aim; the reticle follows at the next
 *  refresh tick. */
void start_menu_refresh_main_zoom_overlays();
