// Picture-in-picture: owns the device inset's run state and the inset zoom's key limit, and the
// transactions that turn the inset on and off, suspend it for menus and the charging screen, and
// change its magnification, each undoing its device steps in reverse when one fails.
#include "pip.h"

#include "aiming_reticle.h"
#include "main_zoom.h"
#include "pip_overlay.h"
#include "smart_ballistics.h"
#include "status_bar.h"
#include "aiming/zeroing_menu.h"
#include "ballistics/ballistic_adapter.h"
#include "core/distance_point.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "settings_menus/system_menu.h"

#include "lvgl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns the device's picture-in-picture inset on and off and changes its zoom, corner and centre,
// keeping the main picture at 1.0x while the inset runs. Each transaction sends its device steps
// in order and, when one fails, undoes the earlier ones in reverse, printing a line on standard
// error where an undo itself fails. pip_runtime_enabled records whether the inset is on, while the
// configured mode module_pip is left to callers, so a menu can suspend the inset and later resume
// it from that mode. The centre follows the aim point or the smart-ballistics impact point,
// clamped to the magnified window's range on the sensor.
uint8_t pip_runtime_enabled = 0;
uint32_t pip_zoom_key_last_command_tick = 0;
uint8_t pip_zoom_key_command_marked = 0;

namespace {

constexpr int SENSOR_W = 640;
constexpr int SENSOR_H = 512;
constexpr int ZOOM_1X = 10;
constexpr uint32_t KEY_INTERVAL_MS = 120;
// Fields of view at or below this are not used to convert a drop into pixels, which keeps the
// divisions away from zero.
constexpr double MIN_FOV_DEG = 0.1;

struct corner_origin {
    uint16_t x;
    uint16_t y;
};
// Window origins in overlay pixels by corner: top right, top left, bottom right, bottom left.
constexpr corner_origin CORNERS[] = {{992, 96}, {32, 96}, {992, 728}, {32, 728}};

// Out-of-range corners fall back to 0, so CORNERS is never indexed outside its four entries.
int corner_normalize(int corner) { return corner >= 0 && corner <= 3 ? corner : 0; }

// Mode 1 sits in corner 0, mode 2 in corner 1, mode 3 in corner 2.
int corner_of_mode(int mode) { return mode == 2 ? 1 : mode == 3 ? 2 : 0; }

int stored_pip_zoom() { return ui_pip_zoom_normalize(UI_REG->image_pip_zoom); }

// The main picture to 1.0x about the aim point, sent by the main zoom's one centre rule; the main
// zoom's stored magnification and centres wait for the inset to go off.
int main_picture_to_1x()
{
    int cx = 0;
    int cy = 0;
    start_menu_main_zoom_command_center_for_sensor(target_point.x, target_point.y, &cx, &cy);
    return image_zoom_adjust(ZOOM_1X, cx, cy);
}

void move_layer_to(int corner)
{
    if (pip_overlay_layer == nullptr || !lv_obj_is_valid(pip_overlay_layer)) return;
    const corner_origin &o = CORNERS[corner_normalize(corner)];
    lv_obj_set_pos(pip_overlay_layer, o.x, o.y);
}

// Window, switch, reticle off, zoom and centre. `partial` tells whether the device's inset may be
// left switched on by a failure.
int enable_hardware(int corner, int zoom_x10, bool &partial)
{
    partial = false;
    const corner_origin &o = CORNERS[corner_normalize(corner)];
    if (pip_display_pos_set(o.x, o.y) != 0) return -1;
    if (pip_state_set(1) != 0) return -1;
    partial = true;
    int cx = 0;
    int cy = 0;
    // The centre is computed for the new zoom, because the clamp range narrows as the zoom grows.
    start_menu_pip_center_sensor_with_drop(&cx, &cy, zoom_x10, nullptr);
    if (pip_reticle_state_set(0) == 0 && pip_zoom_set(zoom_x10) == 0 && pip_center_set(cx, cy) == 0) return 0;
    // After a later step fails, the inset is switched off here; partial stays true only if that
    // also fails, and the caller then tries once more.
    if (pip_state_set(0) == 0) partial = false;
    return -1;
}

int turn_on(int mode)
{
    const int previous_mode = ui_pip_mode_normalize(UI_REG->module_pip);
    // Used only to bring back a running inset after a failure; previous_running requires a mode,
    // so that case takes the mode's corner.
    const int previous_corner = previous_mode != 0 ? corner_of_mode(previous_mode) : corner_normalize(UI_REG->image_pip_position);
    const int zoom = stored_pip_zoom();
    const bool previous_running = previous_mode != 0 && pip_runtime_enabled != 0;
    const int corner = corner_of_mode(mode);

    bool main_changed = false;
    // The inset needs the main picture at 1.0x; when the stored main zoom is already 1.0x no
    // command is sent, and main_changed tells the undo whether to restore it.
    if (UI_REG->image_zoom != ZOOM_1X) {
        if (main_picture_to_1x() != 0) return -1;
        main_changed = true;
    }
    bool partial = false;
    if (enable_hardware(corner, zoom, partial) != 0) {
        // enable_hardware has already tried to switch off; this second try runs only when partial
        // shows that it failed.
        if (partial && pip_state_set(0) != 0) fputs("failed to disable PIP after enable transaction failure\n", stderr);
        pip_runtime_enabled = 0;
        // A previously running inset is brought back at its old corner with the stored zoom; the
        // main picture stays at 1.0x for it.
        if (previous_running) {
            bool previous_partial = false;
            if (enable_hardware(previous_corner, zoom, previous_partial) == 0) {
                pip_runtime_enabled = 1;
            } else {
                if (previous_partial && pip_state_set(0) != 0) fputs("failed to disable partial previous PIP restore\n", stderr);
                fputs("failed to restore previous PIP mode after transition failure\n", stderr);
                // With no inset restored, the refresh below hides the overlay.
                pip_overlay_video_visible = 0;
            }
            pip_overlay_refresh_with_drop(nullptr);
        } else if (main_changed && start_menu_restore_configured_main_zoom_hardware() != 0) {
            fputs("failed to restore main zoom after PIP enable failure\n", stderr);
        }
        return -1;
    }
    pip_runtime_enabled = 1;
    // The normalised zoom is written back and the corner follows the mode; module_pip is left to
    // the caller and nothing is saved here.
    UI_REG->image_pip_zoom = zoom;
    UI_REG->image_pip_position = corner;
    move_layer_to(corner);
    pip_overlay_video_visible = 1;
    pip_overlay_refresh_with_drop(nullptr);
    gui_state_bar_zoom_val_update(UI_REG->image_pip_zoom);
    return 0;
}

int turn_off()
{
    // Reticle, then switch; a failure here returns before any state changes.
    if (pip_reticle_state_set(0) != 0 || pip_state_set(0) != 0) return -1;
    pip_runtime_enabled = 0;
    // A stored main zoom of 1.0x needs no command, since the main picture already runs at 1.0x
    // under the inset.
    if (UI_REG->image_zoom != ZOOM_1X && start_menu_restore_configured_main_zoom_hardware() != 0) {
        // The main picture cannot show its magnification again: bring the inset back as it was.
        if (main_picture_to_1x() == 0) {
            bool partial = false;
            if (enable_hardware(corner_of_mode(ui_pip_mode_normalize(UI_REG->module_pip)), stored_pip_zoom(), partial) == 0) {
                pip_runtime_enabled = 1;
                // Returns -1 even though the inset is back, so the caller keeps its old mode.
                return -1;
            }
            if (partial && pip_state_set(0) != 0) fputs("failed to disable partial PIP rollback state\n", stderr);
            pip_runtime_enabled = 0;
        }
        // Reached when the main picture could not go to 1.0x or the inset could not be re-enabled;
        // the overlay is hidden and the call fails.
        fputs("failed to restore PIP after main zoom rollback failure\n", stderr);
        pip_overlay_video_visible = 0;
        pip_overlay_refresh_with_drop(nullptr);
        return -1;
    }
    pip_overlay_video_visible = 0;
    pip_overlay_refresh_with_drop(nullptr);
    gui_state_bar_zoom_val_update(UI_REG->image_zoom);
    return 0;
}

}  // namespace

int start_menu_apply_pip_runtime_state(unsigned mode)
{
    // Modes above 3 mean off; e.g. 7 turns the inset off, and 2 turns it on in corner 1.
    const int wanted = mode > 3 ? 0 : ui_pip_mode_normalize(static_cast<int>(mode));
    const int result = wanted != 0 ? turn_on(wanted) : turn_off();
    if (result != 0) return -1;
    // Main-zoom overlays are re-placed only after a successful transaction.
    start_menu_refresh_main_zoom_overlays();
    return 0;
}

int start_menu_set_pip_runtime_state(unsigned mode) { return start_menu_apply_pip_runtime_state(mode); }

int pip_on_off_zoom(int mode)
{
    const unsigned m = mode < 0 ? 0u : static_cast<unsigned>(mode);
    if (start_menu_apply_pip_runtime_state(m) == 0) return 0;
    fprintf(stderr, "failed to apply PIP runtime mode %u\n", m);
    return -1;
}

int start_menu_suspend_pip_for_menu()
{
    // module_pip is left untouched, so the resume below knows which mode to start again.
    return pip_runtime_enabled != 0 ? start_menu_apply_pip_runtime_state(0) : 0;
}

int start_menu_resume_pip_after_menu()
{
    // Nothing to do when no mode is configured or the inset already runs, e.g. after a menu opened
    // with the inset off.
    if (UI_REG->module_pip == 0 || pip_runtime_enabled != 0) return 0;
    return start_menu_apply_pip_runtime_state(static_cast<unsigned>(ui_pip_mode_normalize(UI_REG->module_pip)));
}

int start_menu_suspend_for_charge() { return start_menu_suspend_pip_for_menu(); }

int start_menu_restore_after_charge()
{
    // The main picture goes to 1.0x at the sensor centre (320, 256), not about the aim point,
    // before the module check.
    if (image_zoom_adjust(ZOOM_1X, SENSOR_W / 2, SENSOR_H / 2) != 0) return -1;
    if (module_command_check() != 0) {
        // On a failed check the stored main zoom is commanded again, and the call fails with the
        // stored values unchanged.
        if (start_menu_restore_configured_main_zoom_hardware() != 0)
            fputs("failed to restore main zoom after charge command check failure\n", stderr);
        return -1;
    }
    // The inset transaction still reads the old stored main zoom, so when that was not 1.0x it
    // sends the 1.0x command again, this time about the aim point.
    if (UI_REG->module_pip != 0 &&
        start_menu_apply_pip_runtime_state(static_cast<unsigned>(ui_pip_mode_normalize(UI_REG->module_pip))) != 0)
        return -1;
    // The stored main zoom becomes 1.0x only after every device step has succeeded; it is not
    // saved here.
    UI_REG->image_zoom = ZOOM_1X;
    ui_v_image_zoom.current = 2;
    gui_zeroing_zoom_val_update(ZOOM_1X);
    gui_state_bar_zoom_val_update(UI_REG->module_pip != 0 ? UI_REG->image_pip_zoom : UI_REG->image_zoom);
    gui_zoom_val_update(static_cast<unsigned>(int{UI_REG->image_zoom}));
    start_menu_refresh_main_zoom_overlays();
    return 0;
}

int start_menu_apply_pip_zoom(int zoom_x10)
{
    const int old = stored_pip_zoom();
    // Validity is checked before the comparison, so an invalid value fails even when it equals
    // nothing new.
    if (!ui_pip_zoom_is_valid(zoom_x10)) return -1;
    if (zoom_x10 == old) return 0;
    // Zoom first, because the centre sent next is clamped for the zoom it goes with.
    if (pip_zoom_set(zoom_x10) != 0) return -1;
    int cx = 0;
    int cy = 0;
    start_menu_pip_center_sensor_with_drop(&cx, &cy, zoom_x10, nullptr);
    if (pip_center_set(cx, cy) != 0) {
        // Rollback: the old zoom, then the centre clamped for the old zoom; failures are only
        // printed and the call fails.
        if (pip_zoom_set(old) != 0) fputs("failed to roll back PIP zoom after center failure\n", stderr);
        start_menu_pip_center_sensor_with_drop(&cx, &cy, old, nullptr);
        if (pip_center_set(cx, cy) != 0) fputs("failed to roll back PIP center after zoom failure\n", stderr);
        return -1;
    }
    UI_REG->image_pip_zoom = zoom_x10;
    pip_overlay_refresh_with_drop(nullptr);
    gui_zeroing_zoom_val_update(zoom_x10);
    gui_state_bar_zoom_val_update(zoom_x10);
    gui_zoom_val_update(static_cast<unsigned>(zoom_x10));
    start_menu_refresh_main_zoom_overlays();
    app_conf_set_paras("image.pip_zoom", zoom_x10);
    return 0;
}

int start_menu_apply_pip_zoom_key(int zoom_x10)
{
    // The window starts only from an accepted step, so a refused step never blocks the next key;
    // lv_tick_elaps copes with the tick wrapping.
    if (pip_zoom_key_command_marked != 0 && lv_tick_elaps(pip_zoom_key_last_command_tick) < KEY_INTERVAL_MS) return 1;
    const int result = start_menu_apply_pip_zoom(zoom_x10);
    if (result == 0) {
        pip_zoom_key_last_command_tick = lv_tick_get();
        pip_zoom_key_command_marked = 1;
    }
    return result;
}

int pip_adjust_zoom(int direction, int steps)
{
    // Each step is half a magnification, 5 tenths; e.g. 20 up 2 steps gives 30, and 20 down 3
    // steps gives 5, which fails the validity check.
    return start_menu_apply_pip_zoom(stored_pip_zoom() + steps * (direction == 1 ? 5 : -5));
}

int pip_active_zoom_x10() { return stored_pip_zoom(); }

void start_menu_pip_center_sensor_with_drop(int *out_x, int *out_y, int zoom_x10, const impact_drop_data *drop)
{
    int64_t x = target_point.x;
    int64_t y = target_point.y;
    const int lens = ui_ballistic_lens_profile_get();
    const double hfov = ballistic_lens_hfov_deg(lens);
    const double vfov = ballistic_lens_vfov_deg(lens);
    // The impact point replaces the aim point only with smart ballistics on, a nonzero distance
    // and usable fields of view.
    if (UI_REG->smart_ballistics_on != 0 && smart_ballistics.distance != 0 && hfov > MIN_FOV_DEG && vfov > MIN_FOV_DEG) {
        x = smart_ballistics.x;
        y = smart_ballistics.y;
        impact_drop_data solved{};
        // A drop is solved only when none was given and the distance is positive; with a negative
        // distance the smart-ballistics point is used uncorrected.
        if (drop == nullptr && smart_ballistics.distance > 0 &&
            start_menu_ballistics_drop_realtime(static_cast<uint32_t>(smart_ballistics.distance), &solved) == 0)
            drop = &solved;
        if (drop != nullptr) {
            // std::lround rounds halves away from zero; y counts upward, so a drop lowers it.
            x += std::lround(drop->reserved[2] * SENSOR_W / (hfov * 60.0));
            y -= std::lround(drop->drop_moa * SENSOR_H / (vfov * 60.0));
        }
    }
    const int z = std::max(zoom_x10, 1);
    // Half the magnified window in sensor pixels, SENSOR_W*10/(2*z); at 2.0x (z 20) it is 160, so
    // x is clamped to 160..479.
    const int64_t hx = std::clamp(6400 / (2 * z), 0, SENSOR_W / 2);
    const int64_t hy = std::clamp(5120 / (2 * z), 0, SENSOR_H / 2);
    // When the window covers the whole sensor the range is empty and the sensor centre is used; at
    // 1.0x, hx 320 and hy 256 give (320, 256).
    x = SENSOR_W - 1 - hx >= hx ? std::clamp<int64_t>(x, hx, SENSOR_W - 1 - hx) : SENSOR_W / 2;
    y = SENSOR_H - 1 - hy >= hy ? std::clamp<int64_t>(y, hy, SENSOR_H - 1 - hy) : SENSOR_H / 2;
    *out_x = static_cast<int>(x);
    *out_y = static_cast<int>(y);
}

int pip_refresh_center_with_drop(const impact_drop_data *drop)
{
    // The device centre is sent only while an inset is configured or running and its video shows;
    // the overlay is redrawn either way.
    if ((UI_REG->module_pip != 0 || pip_runtime_enabled != 0) && pip_overlay_video_visible != 0) {
        int cx = 0;
        int cy = 0;
        start_menu_pip_center_sensor_with_drop(&cx, &cy, stored_pip_zoom(), drop);
        if (pip_center_set(cx, cy) != 0) return -1;
    }
    pip_overlay_refresh_with_drop(drop);
    return 0;
}

int pip_refresh_center() { return pip_refresh_center_with_drop(nullptr); }

int pip_apply_display_position()
{
    // The device window moves first; the overlay follows only when the device accepted the move.
    const int corner = corner_normalize(UI_REG->image_pip_position);
    const corner_origin &o = CORNERS[corner];
    if (pip_display_pos_set(o.x, o.y) != 0) return -1;
    move_layer_to(corner);
    pip_overlay_refresh_with_drop(nullptr);
    start_menu_refresh_main_zoom_overlays();
    return 0;
}

int pip_position_step(int direction)
{
    const int old = corner_normalize(UI_REG->image_pip_position);
    // Backward adds 3, which is -1 modulo 4: corner 0 back gives 3, and corner 3 forward gives 0.
    const int next = (old + (direction == 1 ? 1 : 3)) % 4;
    // Written before the apply because pip_apply_display_position reads it; put back on failure
    // and saved only on success.
    UI_REG->image_pip_position = next;
    if (pip_apply_display_position() != 0) {
        UI_REG->image_pip_position = old;
        return -1;
    }
    app_conf_set_paras("image.pip_position", next);
    return 0;
}
