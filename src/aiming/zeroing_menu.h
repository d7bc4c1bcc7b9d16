// The zeroing menu.
#pragma once

/** Leaves the zeroing menu; false when it refuses (it then stays open). */
bool quit_zeroing_menu_checked();
void gui_zeroing_zoom_val_update(int zoom_x10);
/** The live view's quick switch of the zeroing distance: 0 previous, 1 next. */
void zeroing_quick_switch_distance(int direction);
