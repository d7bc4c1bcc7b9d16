// The aiming reticle over the live view.
#pragma once

/** Redraws the aiming reticle of the current zeroing profile. */
void update_aiming_reticle();
void gui_cursor_set_visible(bool visible);
