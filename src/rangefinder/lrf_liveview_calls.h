// The live-view operations the distance screen calls: the mapping of an overlay point onto the
// zoomed main view (the live view owns it).
#pragma once

/** Maps overlay point (x, y) of the unzoomed picture onto the zoomed main view; either output may
 *  be NULL. User-interface thread. */
void start_menu_osd_to_main_osd(int x, int y, int *out_x, int *out_y);
