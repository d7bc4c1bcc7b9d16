// The main digital zoom: owns the zoom keys' rate limit and the transaction that picks the view
// and command centres, commands the camera and, once it accepted, stores, shows and saves the zoom.
#include "main_zoom.h"

#include "aiming_reticle.h"
#include "pip.h"
#include "status_bar.h"
#include "aiming/zeroing_menu.h"
#include "core/distance_point.h"
#include "device/device_wrappers.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"

#include "lvgl.h"

#include <algorithm>
#include <cstdio>

uint32_t main_zoom_key_last_command_tick = 0;
uint8_t main_zoom_key_command_marked = 0;

namespace {

constexpr unsigned ZOOM_MIN_X10 = 10;
constexpr unsigned ZOOM_MAX_X10 = 80;
constexpr unsigned ZOOM_STEP_X10 = 10;
constexpr unsigned ZOOM_STEPS = 7;  // step indices 0..7 for 1.0x..8.0x
constexpr uint32_t KEY_INTERVAL_MS = 120;
constexpr int PIP_KEY_STEP_X10 = 5;

unsigned normalize(unsigned zoom_x10)
{
    if (zoom_x10 < ZOOM_MIN_X10) return ZOOM_MIN_X10;
    if (zoom_x10 > ZOOM_MAX_X10) return ZOOM_MAX_X10;
    return (zoom_x10 + ZOOM_STEP_X10 - 1) / ZOOM_STEP_X10 * ZOOM_STEP_X10;
}

bool key_within_interval(bool marked, uint32_t last_tick)
{
    return marked && lv_tick_elaps(last_tick) < KEY_INTERVAL_MS;
}

int pip_key_step(int direction_sign)
{
    return start_menu_apply_pip_zoom_key(ui_pip_zoom_normalize(UI_REG->image_pip_zoom) + direction_sign * PIP_KEY_STEP_X10);
}

}  // namespace

unsigned start_menu_zoom_step(unsigned zoom_x10, int direction, unsigned step_x10)
{
    const unsigned steps = (step_x10 + 9) / 10;
    unsigned index = 0;
    if (zoom_x10 > ZOOM_MAX_X10)
        index = ZOOM_STEPS;
    else if (zoom_x10 >= ZOOM_MIN_X10)
        index = (normalize(zoom_x10) - ZOOM_MIN_X10) / ZOOM_STEP_X10;
    if (direction == 1) return (std::min(index + steps, ZOOM_STEPS) + 1) * ZOOM_STEP_X10;
    return steps <= index ? (index - steps + 1) * ZOOM_STEP_X10 : ZOOM_MIN_X10;
}

int start_menu_apply_main_zoom(unsigned zoom_x10, bool from_key)
{
    const unsigned z = normalize(zoom_x10);
    const int old = UI_REG->image_zoom;
    if (static_cast<int>(z) == old) return 0;
    if (from_key && key_within_interval(main_zoom_key_command_marked != 0, main_zoom_key_last_command_tick)) return 1;

    const int zoom = static_cast<int>(z);
    int result = -1;
    if (zoom == static_cast<int>(ZOOM_MIN_X10) || old <= static_cast<int>(ZOOM_MIN_X10) || main_zoom_view_center_valid == 0) {
        // A fresh centre from the aim point of this moment (at 1.0x both centres are forgotten).
        int vx = 320;
        int vy = 256;
        if (zoom > static_cast<int>(ZOOM_MIN_X10))
            start_menu_main_zoom_clamp_center_sensor(zoom, target_point.x, target_point.y, &vx, &vy);
        int cx = 0;
        int cy = 0;
        start_menu_main_zoom_command_center_for_sensor(zoom > static_cast<int>(ZOOM_MIN_X10) ? vx : target_point.x,
                                                       zoom > static_cast<int>(ZOOM_MIN_X10) ? vy : target_point.y, &cx, &cy);
        printf("*********main_zoom_command_center:%d,view=%d,%d,cmd=%d,%d,enter=%d\n", zoom, vx, vy, cx, cy,
               old <= static_cast<int>(ZOOM_MIN_X10) ? 1 : 0);
        result = start_menu_command_main_zoom_about_sensor(zoom, target_point.x, target_point.y);
    } else {
        // Stepping between magnifications keeps the stored view centre, so the picture does not
        // follow a later change of the aim point; the command is always the view centre's own
        // point, so the camera and the overlay agree on what lies at the screen centre.
        int vx = 0;
        int vy = 0;
        start_menu_main_zoom_view_center_sensor(zoom, &vx, &vy);
        int cx = 0;
        int cy = 0;
        start_menu_main_zoom_command_center_for_sensor(vx, vy, &cx, &cy);
        printf("*********main_zoom_command_center:%d,view=%d,%d,cmd=%d,%d,enter=0\n", zoom, vx, vy, cx, cy);
        result = image_zoom_adjust(zoom, cx, cy);
        if (result == 0) {
            main_zoom_command_center_x = cx;
            main_zoom_command_center_y = cy;
            main_zoom_command_center_valid = 1;
        }
    }
    if (result != 0) return -1;

    ui_v_image_zoom.current = zoom / 5;
    UI_REG->image_zoom = zoom;
    if (from_key) {
        main_zoom_key_last_command_tick = lv_tick_get();
        main_zoom_key_command_marked = 1;
    }
    gui_zeroing_zoom_val_update(zoom);
    gui_state_bar_zoom_val_update(zoom);
    start_menu_refresh_main_zoom_overlays();
    app_conf_set_paras("image.zoom", zoom);
    return 0;
}

int start_menu_increase_zoom_value()
{
    if (UI_REG->module_pip != 0) return pip_key_step(1);
    return start_menu_apply_main_zoom(start_menu_zoom_step(static_cast<unsigned>(std::max(0, int{UI_REG->image_zoom})), 1, ZOOM_STEP_X10), true);
}

int start_menu_decrease_zoom_value()
{
    if (UI_REG->module_pip != 0) return pip_key_step(-1);
    return start_menu_apply_main_zoom(start_menu_zoom_step(static_cast<unsigned>(std::max(0, int{UI_REG->image_zoom})), 0, ZOOM_STEP_X10), true);
}

int start_menu_restore_configured_main_zoom_hardware()
{
    const int zoom = UI_REG->image_zoom;
    int sx = target_point.x;
    int sy = target_point.y;
    if (zoom > static_cast<int>(ZOOM_MIN_X10)) start_menu_main_zoom_view_center_sensor(zoom, &sx, &sy);
    int cx = 0;
    int cy = 0;
    start_menu_main_zoom_command_center_for_sensor(sx, sy, &cx, &cy);
    return image_zoom_adjust(zoom > static_cast<int>(ZOOM_MIN_X10) ? zoom : static_cast<int>(ZOOM_MIN_X10), cx, cy);
}
