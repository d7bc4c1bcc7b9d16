// The aiming reticle and overlay order: owns the main zoom's view and command centres, the
// sensor-to-overlay mappings every live-view mark goes through, the reticle drawing and the
// stacking of the floating overlays.
#include "aiming_reticle.h"

#include "live_view_marks.h"
#include "overlay_raise.h"
#include "pip.h"
#include "pip_overlay.h"
#include "smart_ballistics.h"
#include "start_menu.h"
#include "aiming/zeroing_axis.h"
#include "ballistics/ballistic_adapter.h"
#include "ballistics/reticle_pz3.h"
#include "core/distance_point.h"
#include "core/hidden_flag.h"
#include "core/overlay_owner.h"
#include "device/device_wrappers.h"
#include "device/ui_prop.h"
#include "rangefinder/lrf_dist_menu.h"
#include "screen/gui_guider.h"

#include <algorithm>
#include <cstdint>

int32_t main_zoom_view_center_x = 320;
int32_t main_zoom_view_center_y = 256;
uint8_t main_zoom_view_center_valid = 0;
int32_t main_zoom_command_center_x = 320;
int32_t main_zoom_command_center_y = 256;
uint8_t main_zoom_command_center_valid = 0;

namespace {

constexpr int SENSOR_W = 640;
constexpr int SENSOR_H = 512;
constexpr int OSD_W = 1344;
constexpr int OSD_H = 1080;
constexpr int ZOOM_1X = 10;

// Pending overlay-refresh reasons (bit numbers of the live view's reason mask).

// Keep-clear box around the impact marker, half width and half height.
constexpr int IMPACT_HALF_W = 16;
constexpr int IMPACT_HALF_H = 15;

// The picture-in-picture window (320 x 256) by `image_pip_position`; unknown positions use 0's.
struct pip_window {
    int x;
    int y;
};
constexpr pip_window PIP_WINDOWS[] = {{992, 96}, {32, 96}, {992, 728}, {32, 728}};
constexpr int PIP_WINDOW_W = 320;
constexpr int PIP_WINDOW_H = 256;

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return std::clamp(v, lo, hi); }

// Sensor to unzoomed overlay pixels, rounded to the nearest pixel, y flipped. Computed wide and
// clamped, so a point off the sensor lands on the nearest screen edge rather than wrapping round to
// the opposite one.
void sensor_to_osd(int sx, int sy, int *ox, int *oy)
{
    *ox = static_cast<int>(clamp64((int64_t{sx} * OSD_W + SENSOR_W / 2) / SENSOR_W, 0, OSD_W - 1));
    const int64_t scaled_y = int64_t{sy} * OSD_H + SENSOR_H / 2;
    // An arithmetic shift, as the row count is a power of two; floors for points below the sensor.
    *oy = static_cast<int>(clamp64(OSD_H - 1 - (scaled_y >> 9), 0, OSD_H - 1));
}

int zeroing_style_normalize(int style) { return style >= RETICLE_STYLE_OFF && style <= RETICLE_STYLE_PSO ? style : 0; }
int reticle_color_normalize(int color)
{
    return color >= RETICLE_COLOR_BLACK && color <= RETICLE_COLOR_AUTO ? color : RETICLE_COLOR_AUTO;
}

const zeroing_profile &current_zeroing_profile()
{
    return UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)];
}

bool live_view_may_draw() { return !zeroing_axis_page_active() && ui_overlay_owner_allows_main_reticle(); }

// The reticle is drawn only while no open menu or screen hides it (the zeroing screens, which
// own the overlay, among them).
bool reticle_may_draw() { return !live_view_mark_hidden(LIVE_VIEW_MARK_RETICLE); }

lv_obj_t *valid_or_null(lv_obj_t *obj) { return obj != nullptr && lv_obj_is_valid(obj) ? obj : nullptr; }

void hide_template_layer() { reticle_pz3_set_parent_visible(guider_ui.start_menu_cont, false); }

// Raises `obj` when it exists, is valid and shown; true when it was raised.
bool raise_if_shown(lv_obj_t *obj)
{
    if (valid_or_null(obj) == nullptr || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return false;
    overlay_raise(obj);
    return true;
}

// The keep-clear region for a drawing: the impact marker of the smart-ballistics target and the
// picture-in-picture window, whichever are on screen.
reticle_avoid_region keep_clear_region()
{
    reticle_avoid_region region{};
    impact_drop_data drop{};
    if (smart_ballistics.distance > 0 &&
        start_menu_ballistics_drop_realtime(static_cast<uint32_t>(smart_ballistics.distance), &drop) == 0) {
        int ix = 0;
        int iy = 0;
        if (smart_ballistics_drop_point_osd_with_drop(smart_ballistics.x, smart_ballistics.y, &drop, &ix, &iy))
            start_menu_reticle_avoid_region_add(&region, ix - IMPACT_HALF_W, iy - IMPACT_HALF_H, ix + IMPACT_HALF_W,
                                                iy + IMPACT_HALF_H);
    }
    if (pip_overlay_video_visible != 0) {
        const int position = UI_REG->image_pip_position;
        const pip_window w = position >= 0 && position <= 3 ? PIP_WINDOWS[position] : PIP_WINDOWS[0];
        start_menu_reticle_avoid_region_add(&region, w.x, w.y, w.x + PIP_WINDOW_W - 1, w.y + PIP_WINDOW_H - 1);
    }
    return region;
}

}  // namespace

void start_menu_main_zoom_clamp_center_sensor(int zoom_x10, int x, int y, int *out_x, int *out_y)
{
    int64_t cx = x;
    int64_t cy = y;
    if (zoom_x10 > ZOOM_1X) {
        const int64_t hx = 6400 / (2 * int64_t{zoom_x10});
        const int64_t hy = 5120 / (2 * int64_t{zoom_x10});
        cx = cx < hx ? hx : std::min<int64_t>(cx, SENSOR_W - 1 - hx);
        cy = cy < hy ? hy : std::min<int64_t>(cy, SENSOR_H - 1 - hy);
    }
    *out_x = static_cast<int>(clamp64(cx, 0, SENSOR_W - 1));
    *out_y = static_cast<int>(clamp64(cy, 0, SENSOR_H - 1));
}

void start_menu_main_zoom_view_center_sensor(int zoom_x10, int *out_x, int *out_y)
{
    if (main_zoom_view_center_valid != 0)
        start_menu_main_zoom_clamp_center_sensor(zoom_x10, main_zoom_view_center_x, main_zoom_view_center_y, out_x,
                                                 out_y);
    else
        start_menu_main_zoom_clamp_center_sensor(zoom_x10, target_point.x, target_point.y, out_x, out_y);
}

void start_menu_osd_to_main_osd(int x, int y, int *out_x, int *out_y)
{
    int64_t mx = clamp64(x, 0, OSD_W - 1);
    int64_t my = clamp64(y, 0, OSD_H - 1);
    const int zoom = UI_REG->image_zoom;
    if (UI_REG->module_pip == 0 && zoom > 0 && zoom != ZOOM_1X) {
        int vx = 0;
        int vy = 0;
        start_menu_main_zoom_view_center_sensor(zoom, &vx, &vy);
        int ocx = 0;
        int ocy = 0;
        sensor_to_osd(vx, vy, &ocx, &ocy);
        // Division truncates toward zero on both sides of the centre.
        mx = clamp64(OSD_W / 2 + (mx - ocx) * zoom / ZOOM_1X, 0, OSD_W - 1);
        my = clamp64(OSD_H / 2 + (my - ocy) * zoom / ZOOM_1X, 0, OSD_H - 1);
    }
    if (out_x != nullptr) *out_x = static_cast<int>(mx);
    if (out_y != nullptr) *out_y = static_cast<int>(my);
}

void start_menu_sensor_to_main_osd(int sensor_x, int sensor_y, int *out_x, int *out_y)
{
    int ox = 0;
    int oy = 0;
    sensor_to_osd(sensor_x, sensor_y, &ox, &oy);
    start_menu_osd_to_main_osd(ox, oy, out_x, out_y);
}

void start_menu_main_zoom_command_center_for_sensor(int sensor_x, int sensor_y, int *out_x, int *out_y)
{
    *out_x = static_cast<int>(clamp64(sensor_x, 0, SENSOR_W - 1));
    *out_y = static_cast<int>(clamp64(int64_t{SENSOR_H} - sensor_y, 0, SENSOR_H - 1));
}

int start_menu_command_main_zoom_about_sensor(int zoom_x10, int sensor_x, int sensor_y)
{
    int vx = 0;
    int vy = 0;
    start_menu_main_zoom_clamp_center_sensor(zoom_x10, sensor_x, sensor_y, &vx, &vy);
    int cx = 0;
    int cy = 0;
    start_menu_main_zoom_command_center_for_sensor(vx, vy, &cx, &cy);
    if (image_zoom_adjust(zoom_x10, cx, cy) != 0) return -1;
    if (zoom_x10 > ZOOM_1X) {
        main_zoom_view_center_x = vx;
        main_zoom_view_center_y = vy;
        main_zoom_view_center_valid = 1;
        main_zoom_command_center_x = cx;
        main_zoom_command_center_y = cy;
        main_zoom_command_center_valid = 1;
    } else {
        // At 1.0x the whole sensor is shown; the next zoom-in picks its centre afresh.
        main_zoom_view_center_x = SENSOR_W / 2;
        main_zoom_view_center_y = SENSOR_H / 2;
        main_zoom_view_center_valid = 0;
        main_zoom_command_center_x = SENSOR_W / 2;
        main_zoom_command_center_y = SENSOR_H / 2;
        main_zoom_command_center_valid = 0;
    }
    return 0;
}

void start_menu_reticle_view_get(reticle_view *out)
{
    if (out == nullptr) return;
    const int lens = ui_ballistic_lens_profile_get();
    const int zoom = UI_REG->image_zoom;
    out->hfov_deg = ballistic_lens_hfov_deg(lens);
    out->vfov_deg = ballistic_lens_vfov_deg(lens);
    out->width_px = OSD_W;
    out->height_px = OSD_H;
    out->zoom_x10 = UI_REG->module_pip != 0 || zoom <= 0 ? ZOOM_1X : static_cast<uint32_t>(zoom);
    out->zoom2_x10 = ZOOM_1X;
}

void start_menu_reticle_avoid_region_add(reticle_avoid_region *region, int x_min, int y_min, int x_max, int y_max)
{
    if (region == nullptr) return;
    x_min = std::clamp(x_min, 0, OSD_W - 1);
    x_max = std::clamp(x_max, 0, OSD_W - 1);
    y_min = std::clamp(y_min, 0, OSD_H - 1);
    y_max = std::clamp(y_max, 0, OSD_H - 1);
    if (x_max < x_min || y_max < y_min) return;
    if (region->rect_count <= 2) {
        region->rects[region->rect_count] = {1, x_min, x_max, y_min, y_max};
        ++region->rect_count;
    }
    region->bounds.enabled = region->rect_count != 0 ? 1 : 0;
    if (region->bounds.enabled != 0) {
        region->bounds.x_min = region->rects[0].x_min;
        region->bounds.x_max = region->rects[0].x_max;
        region->bounds.y_min = region->rects[0].y_min;
        region->bounds.y_max = region->rects[0].y_max;
    }
}

void start_menu_hide_aiming_reticle_layers()
{
    ui_set_hidden_if_live(guider_ui.aiming_reticle_img, true);
    reticle_dynamic_set_visible(false);
    hide_template_layer();
}

void update_aiming_reticle()
{
    lv_obj_t *cont = valid_or_null(guider_ui.start_menu_cont);
    if (cont == nullptr || valid_or_null(guider_ui.aiming_reticle_img) == nullptr) return;
    if (!reticle_may_draw()) {
        start_menu_hide_aiming_reticle_layers();
        return;
    }
    int ox = 0;
    int oy = 0;
    start_menu_sensor_to_main_osd(target_point.x, target_point.y, &ox, &oy);

    const zeroing_profile &profile = current_zeroing_profile();
    const int style = zeroing_style_normalize(profile.style);
    const int color = reticle_color_normalize(profile.color);
    pip_reticle_color_set(reticle_color_effective(color));  // a missing entry point must not stop the drawing

    const reticle_avoid_region region = keep_clear_region();
    const reticle_avoid_region *avoid = region.bounds.enabled != 0 ? &region : nullptr;
    reticle_pz3_set_avoid_region(avoid);
    reticle_dynamic_set_avoid_region(avoid);

    lv_obj_add_flag(guider_ui.aiming_reticle_img, LV_OBJ_FLAG_HIDDEN);
    if (style != RETICLE_STYLE_OFF && reticle_pz3_style_supported(style)) {
        reticle_view view{};
        start_menu_reticle_view_get(&view);
        reticle_dynamic_set_visible(false);
        reticle_pz3_render(cont, ox, oy, style, color, &view);
    } else if (style != RETICLE_STYLE_OFF && reticle_style_is_dynamic(style)) {
        reticle_view view{};
        start_menu_reticle_view_get(&view);
        hide_template_layer();
        reticle_dynamic_render(cont, ox, oy, style, color, &view);
    } else {
        reticle_dynamic_set_visible(false);
        hide_template_layer();
    }
    start_menu_overlay_zorder_refresh();
}

namespace {

void gui_cursor_set_visible_only(bool show)
{
    if (!reticle_may_draw() || valid_or_null(guider_ui.aiming_reticle_img) == nullptr) {
        start_menu_hide_aiming_reticle_layers();
        return;
    }
    const int style = zeroing_style_normalize(current_zeroing_profile().style);
    if (style != RETICLE_STYLE_OFF && reticle_pz3_style_supported(style)) {
        lv_obj_add_flag(guider_ui.aiming_reticle_img, LV_OBJ_FLAG_HIDDEN);
        reticle_dynamic_set_visible(false);
        reticle_pz3_set_parent_visible(guider_ui.start_menu_cont, show);
        if (show) start_menu_overlay_refresh_request(OVERLAY_REFRESH_RETICLE_SHOWN);
    } else if (style != RETICLE_STYLE_OFF && reticle_style_is_dynamic(style)) {
        lv_obj_add_flag(guider_ui.aiming_reticle_img, LV_OBJ_FLAG_HIDDEN);
        hide_template_layer();
        if (show) start_menu_overlay_refresh_request(OVERLAY_REFRESH_RETICLE_SHOWN);
        reticle_dynamic_set_visible(show);
    } else {
        reticle_dynamic_set_visible(false);
        hide_template_layer();
        ui_set_hidden_if_live(guider_ui.aiming_reticle_img, !show);
    }
}

}  // namespace

void gui_cursor_set_visible(bool show)
{
    // Menus show or hide the reticle as they open and close: the other marks they hide settle
    // at the same moment.
    gui_cursor_set_visible_only(show);
    live_view_marks_apply();
}

void start_menu_refresh_main_zoom_overlays()
{
    if (!live_view_may_draw()) {
        start_menu_hide_aiming_reticle_layers();
        smart_ballistics_hide_all();
    } else {
        start_menu_smart_ballistics_refresh_for_current_slope();
        start_menu_overlay_refresh_request(OVERLAY_REFRESH_MAIN_ZOOM);
        gui_lrf_cursor_refresh_position();
        pip_refresh_center_with_drop(nullptr);
    }
    start_menu_overlay_zorder_refresh();
}

void start_menu_overlay_zorder_refresh()
{
    raise_if_shown(pip_overlay_layer);
    raise_if_shown(smart_ballistics_offscreen_warning_obj());
    if (raise_if_shown(guider_ui.zeroing_menu_cont)) raise_if_shown(guider_ui.ballistic_set_cont);
    // The toasts and popups share the layer with the reticle and the drop rows, which are raised at
    // every redraw: a line must not cross a message or a question put to the user.
    for (lv_obj_t *message : live_view_layer_messages()) raise_if_shown(message);
    raise_if_shown(gui_shutter_protection_hint_obj());  // on the toolkit's top layer, above them all
    raise_if_shown(start_menu_key_lock_icon_obj());
    live_view_marks_apply();
}
