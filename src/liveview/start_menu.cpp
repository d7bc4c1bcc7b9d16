// The live view screen and key map.
// placeholder: the live view is built by a later change; until then its node ignores keys and
// its helpers do nothing and report success.
#include "start_menu.h"

#include <cstdio>

namespace {
void start_menu_state_flow(int key)
{
    printf("user func *********%s.\n", __func__);
    (void)key;
}
}  // namespace

menu_node start_menu = {nullptr, nullptr, nullptr, nullptr, start_menu_state_flow,
                        nullptr, nullptr, nullptr, nullptr};

bool start_menu_refresh_timer_create() { return true; }  // placeholder
void start_menu_refresh_timer_delete() {}                // placeholder
void gui_compass_angle_set_visible(bool) {}               // placeholder
void gui_watermark_logo_restore() {}                      // placeholder
void gui_hotspot_track_cursor_set_visible(bool) {}        // placeholder
void compass_angle_init() {}                              // placeholder
void start_menu_overlay_refresh_request(uint32_t) {}       // placeholder
lv_obj_t *gui_shutter_protection_hint_obj() { return nullptr; }  // placeholder
lv_obj_t *start_menu_key_lock_icon_obj() { return nullptr; }     // placeholder
