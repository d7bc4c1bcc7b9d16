// The value editors behind the system menu's items and the value texts the menu shows.
// placeholder: the editors change no value yet; leaving one only hides its arrows or releases its
// switch, so the item looks as it did before ENTER and the walk back to the live view can climb
// out of it.
#include "system_menu_values.h"

#include "system_menu.h"

#include "ballistics/ballistic_adapter.h"
#include "device/ui_prop.h"
#include "screen/gui_guider.h"

#include <cstdio>

namespace {

void value_step_placeholder() {}  // placeholder

void quit_oled_brightness_value_adjust() { gui_system_menu_oled_brightness_state_update(3); }
void quit_hd_value_adjust() { gui_system_menu_hd_state_update(3); }
void quit_pip_value_adjust() { gui_system_menu_pip_state_update(3); }
void quit_sharpness_value_adjust() { gui_system_menu_sharpness_state_update(3); }
void quit_scene_value_adjust() { gui_system_menu_scene_state_update(3); }
void quit_lrf_value_adjust() { gui_system_menu_lrf_state_update(3); }
void quit_zoom_value_adjust() { gui_system_menu_zoom_state_update(3); }
void quit_hot_track_value_adjust() { gui_system_menu_hot_track_state_update(3); }
void quit_pre_video_value_adjust() { gui_system_menu_pre_video_state_update(3); }
void quit_wifi_value_adjust() { gui_system_menu_wifi_state_update(3); }

}  // namespace

#define SYSTEM_MENU_VALUE_NODE(node, item, quit)                                                     \
    menu_node node = {&node, &node, &item, nullptr, system_menu_value_adjust, value_step_placeholder, \
                      value_step_placeholder, quit, nullptr}

SYSTEM_MENU_VALUE_NODE(oled_brightness_adjust, oled_brightness_menu, quit_oled_brightness_value_adjust);
SYSTEM_MENU_VALUE_NODE(hd_adjust, hd_menu, quit_hd_value_adjust);
SYSTEM_MENU_VALUE_NODE(pip_adjust, pip_menu, quit_pip_value_adjust);
SYSTEM_MENU_VALUE_NODE(sharpness_adjust, sharpness_menu, quit_sharpness_value_adjust);
SYSTEM_MENU_VALUE_NODE(scene_adjust, scene_menu, quit_scene_value_adjust);
SYSTEM_MENU_VALUE_NODE(lrf_adjust, lrf_menu, quit_lrf_value_adjust);
SYSTEM_MENU_VALUE_NODE(zoom_adjust, zoom_menu, quit_zoom_value_adjust);
SYSTEM_MENU_VALUE_NODE(hot_track_adjust, hot_track_menu, quit_hot_track_value_adjust);
SYSTEM_MENU_VALUE_NODE(pre_video_adjust, pre_video_menu, quit_pre_video_value_adjust);
SYSTEM_MENU_VALUE_NODE(wifi_adjust, wifi_menu, quit_wifi_value_adjust);

#undef SYSTEM_MENU_VALUE_NODE

void gui_zoom_val_update(unsigned zoom_x10)
{
    // Tenths of the digital zoom times the lens's base magnification (1.8x or 2.5x), in hundredths.
    const bool lens_50mm = ballistic_lens_profile_normalize(ui_ballistic_lens_profile_get()) == 1;
    const unsigned m = zoom_x10 * (lens_50mm ? 25u : 18u);
    char text[20];
    if ((m / 10) % 10 != 0)
        snprintf(text, sizeof text, "%u.%uX", m / 100, (m / 10) % 10);
    else
        snprintf(text, sizeof text, "%uX", m / 100);
    if (guider_ui.system_menu_zoom_value_label != nullptr) lv_label_set_text(guider_ui.system_menu_zoom_value_label, text);
}

void gui_audio_on_off_switch(int) {}  // placeholder
