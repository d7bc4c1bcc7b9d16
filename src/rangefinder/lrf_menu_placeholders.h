// Rangefinder helpers the settings menus call that the rangefinder does not offer yet.
#pragma once

#include <atomic>

/** True while the distance screen is shown. Read anywhere without a lock. */
extern std::atomic<bool> at_lrf_menu;

/** Shows or hides the rangefinder's distance box. User-interface thread. */
void gui_lrf_set_icon_with_distance_set_visible(bool visible);
/** Re-applies the distance read-out's layout after a language change. User-interface thread. */
void gui_lrf_distance_layout_restore();
