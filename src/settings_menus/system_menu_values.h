// The value editors behind the system menu's items: one value node per editable item.
#pragma once

#include "core/menu_node.h"

// Value nodes: PREV / NEXT step the item's value, ENTER returns to the item node.
extern menu_node oled_brightness_adjust;
extern menu_node hd_adjust;
extern menu_node pip_adjust;
extern menu_node sharpness_adjust;
extern menu_node scene_adjust;
extern menu_node lrf_adjust;
extern menu_node zoom_adjust;
extern menu_node hot_track_adjust;
extern menu_node pre_video_adjust;
extern menu_node wifi_adjust;

/** Sets the audio item's switch images for `value` (1 on, else off). User-interface thread. */
void gui_audio_on_off_switch(int value);
