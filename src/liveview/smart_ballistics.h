// Smart-ballistics cursor, drop rows and information box.
#pragma once

/** Writes the profile letter and distance, then the drop. */
void gui_configure_with_distance_update();
void gui_smart_ballistic_cursor_set_visible(bool visible);
