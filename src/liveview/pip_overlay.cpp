// The picture-in-picture overlay: owns the transparent layer over the inset and its marks (the
// plain red cross, eleven ballistic dots and the diagonal ballistic cross), created on first use,
// hidden and never deleted by the live view, forgotten when the toolkit deletes them.
#include "pip_overlay.h"

#include "overlay_raise.h"
#include "pip.h"
#include "smart_ballistics.h"
#include "ballistics/ballistic_adapter.h"
#include "ballistics/reticle_dynamic.h"
#include "core/distance_point.h"
#include "core/hidden_flag.h"
#include "device/ui_prop.h"
#include "screen/gui_guider.h"

#include <array>
#include <cmath>
#include <cstdint>

// Draws marks over the device's inset on a transparent 320 by 256 layer placed at the stored
// corner: a plain red cross when smart ballistics is off, otherwise a row of dots spaced 4 MOA
// apart, scaled by the inset zoom and the lens field of view, plus a diagonal cross. The ensure
// helpers create the layer and marks on demand; each starts hidden and is hidden rather than
// deleted, and a delete callback clears its reference so a later call recreates it.
// pip_overlay_refresh_with_drop decides what shows: marks appear only while the inset video is
// visible and an inset is configured or running.
uint8_t pip_overlay_video_visible = 0;
lv_obj_t *pip_overlay_layer = nullptr;

namespace {

constexpr int LAYER_W = 320;
constexpr int LAYER_H = 256;
constexpr uint32_t PLAIN_CROSS_COLOR = 0xFF0000;
constexpr int DOT_COUNT = 11;
constexpr int CENTRE_DOT = 5;
constexpr int DOT_SIZE = 3;
constexpr double DOT_SPACING_MOA = 4.0;
constexpr double MIN_FOV_DEG = 0.1;

struct corner_origin {
    int x;
    int y;
};
// The same origins pip.cpp sends for the device window, so the layer sits over the inset.
constexpr corner_origin CORNERS[] = {{992, 96}, {32, 96}, {992, 728}, {32, 728}};

// References to the marks; each is null until created and again after the toolkit deletes it.
struct overlay_objects {
    lv_obj_t *cross_h = nullptr;
    lv_obj_t *cross_v = nullptr;
    std::array<lv_obj_t *, DOT_COUNT> dots{};
    lv_obj_t *ballistic_h = nullptr;
    lv_obj_t *ballistic_v = nullptr;
};
overlay_objects objects;

// The lines keep pointers to these, so they live as long as the program.
lv_point_t ballistic_h_points[2] = {{150, 118}, {170, 138}};
lv_point_t ballistic_v_points[2] = {{150, 138}, {170, 118}};

bool valid(lv_obj_t *obj) { return obj != nullptr && lv_obj_is_valid(obj); }

void forget(lv_obj_t *obj)
{
    // Deleting the layer deletes its children, so every mark reference is cleared at once.
    if (obj == pip_overlay_layer) {
        pip_overlay_layer = nullptr;
        objects = overlay_objects{};
        return;
    }
    for (lv_obj_t **ref : {&objects.cross_h, &objects.cross_v, &objects.ballistic_h, &objects.ballistic_v})
        if (*ref == obj) *ref = nullptr;
    for (lv_obj_t *&dot : objects.dots)
        if (dot == obj) dot = nullptr;
}

void pip_overlay_delete_event_cb(lv_event_t *event) { forget(lv_event_get_target(event)); }

corner_origin current_corner()
{
    // Positions outside 0..3 use corner 0, as pip.cpp does.
    const int position = UI_REG->image_pip_position;
    return CORNERS[position >= 0 && position <= 3 ? position : 0];
}

void plain_flags(lv_obj_t *obj)
{
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    // Every object starts hidden and the refresh decides what shows; the delete callback keeps the
    // references from outliving the objects.
    lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_event_cb(obj, pip_overlay_delete_event_cb, LV_EVENT_DELETE, nullptr);
}

lv_obj_t *pip_overlay_create_rect()
{
    lv_obj_t *layer = pip_overlay_layer_ensure();
    if (layer == nullptr) return nullptr;
    lv_obj_t *rect = lv_obj_create(layer);
    if (rect == nullptr) return nullptr;
    // Default styles are removed so the rectangle is a plain filled block in the colour set later.
    lv_obj_remove_style_all(rect);
    lv_obj_set_style_border_width(rect, 0, 0);
    lv_obj_set_style_shadow_width(rect, 0, 0);
    lv_obj_set_style_bg_opa(rect, LV_OPA_COVER, 0);
    lv_obj_set_scrollbar_mode(rect, LV_SCROLLBAR_MODE_OFF);
    plain_flags(rect);
    return rect;
}

lv_obj_t *pip_overlay_create_line(lv_point_t *points)
{
    lv_obj_t *layer = pip_overlay_layer_ensure();
    if (layer == nullptr) return nullptr;
    lv_obj_t *line = lv_line_create(layer);
    if (line == nullptr) return nullptr;
    plain_flags(line);
    // Two points: each line is one diagonal.
    lv_line_set_points(line, points, 2);
    lv_obj_set_style_line_width(line, 1, 0);
    lv_obj_set_style_line_opa(line, LV_OPA_COVER, 0);
    lv_obj_set_style_line_rounded(line, false, 0);
    return line;
}

lv_obj_t *ensure_rect(lv_obj_t *&ref)
{
    if (!valid(ref)) ref = pip_overlay_create_rect();
    return ref;
}

lv_obj_t *ensure_line(lv_obj_t *&ref, lv_point_t *points)
{
    if (!valid(ref)) ref = pip_overlay_create_line(points);
    return ref;
}

void show_and_raise_layer()
{
    if (!valid(pip_overlay_layer)) return;
    lv_obj_clear_flag(pip_overlay_layer, LV_OBJ_FLAG_HIDDEN);
    overlay_raise(pip_overlay_layer);
}

void hide_ballistic_marks() { pip_overlay_points_set_visible(false); }

}  // namespace

lv_obj_t *pip_overlay_layer_ensure()
{
    const corner_origin corner = current_corner();
    // An existing layer is moved and resized on each call, so it follows image_pip_position.
    if (valid(pip_overlay_layer)) {
        lv_obj_set_pos(pip_overlay_layer, corner.x, corner.y);
        lv_obj_set_size(pip_overlay_layer, LAYER_W, LAYER_H);
        return pip_overlay_layer;
    }
    pip_overlay_layer = nullptr;
    // A missing or deleted layer took its children with it, so the mark references are cleared
    // before a new layer is made.
    objects = overlay_objects{};
    // Without the live-view container nothing is created and callers get null.
    if (!valid(guider_ui.start_menu_cont)) return nullptr;
    lv_obj_t *layer = lv_obj_create(guider_ui.start_menu_cont);
    if (layer == nullptr) return nullptr;
    lv_obj_remove_style_all(layer);
    lv_obj_set_pos(layer, corner.x, corner.y);
    lv_obj_set_size(layer, LAYER_W, LAYER_H);
    lv_obj_set_style_border_width(layer, 0, 0);
    lv_obj_set_style_shadow_width(layer, 0, 0);
    lv_obj_set_style_bg_opa(layer, LV_OPA_TRANSP, 0);
    lv_obj_set_style_clip_corner(layer, true, 0);
    lv_obj_set_scrollbar_mode(layer, LV_SCROLLBAR_MODE_OFF);
    plain_flags(layer);
    pip_overlay_layer = layer;
    return layer;
}

void pip_overlay_refresh_with_drop(const impact_drop_data *drop)
{
    // The on transaction runs before its caller stores the mode, so an inset switched on now counts
    // as configured: its marks appear with it, not at some later refresh.
    const bool configured = UI_REG->module_pip != 0 || pip_runtime_enabled != 0;
    // Marks show only when the inset video is visible, an inset counts as configured and the
    // container exists; otherwise every mark and the layer are hidden.
    if (pip_overlay_video_visible != 0 && configured && valid(guider_ui.start_menu_cont)) {
        if (UI_REG->smart_ballistics_on != 0) {
            // The plain cross and the ballistic marks never show together.
            pip_overlay_cross_set_visible(false);
            impact_drop_data solved{};
            if (drop == nullptr) {
                // With no distance or no solution the ballistic marks are hidden, but the layer is
                // left visible.
                if (smart_ballistics.distance <= 0 ||
                    start_menu_ballistics_drop_realtime(static_cast<uint32_t>(smart_ballistics.distance), &solved) != 0) {
                    hide_ballistic_marks();
                    return;
                }
                drop = &solved;
            }
            pip_overlay_ballistics_refresh_with_drop(drop);
        } else {
            hide_ballistic_marks();
            pip_overlay_cross_set_visible(true);
        }
        return;
    }
    pip_overlay_cross_set_visible(false);
    hide_ballistic_marks();
    ui_set_hidden_if_live(pip_overlay_layer, true);
}

void pip_overlay_cross_set_visible(bool show)
{
    if (!show) {
        ui_set_hidden_if_live(objects.cross_h, true);
        ui_set_hidden_if_live(objects.cross_v, true);
        return;
    }
    if (pip_overlay_layer_ensure() == nullptr) return;
    lv_obj_t *h = ensure_rect(objects.cross_h);
    lv_obj_t *v = ensure_rect(objects.cross_v);
    // Creation can fail; nothing is shown then.
    if (h == nullptr || v == nullptr) return;
    // An 18-pixel bar each way, both crossing at (160, 128), the layer's centre.
    lv_obj_set_pos(h, 151, 128);
    lv_obj_set_size(h, 18, 1);
    lv_obj_set_pos(v, 160, 119);
    lv_obj_set_size(v, 1, 18);
    for (lv_obj_t *bar : {h, v}) {
        lv_obj_set_style_bg_color(bar, lv_color_hex(PLAIN_CROSS_COLOR), 0);
        ui_set_hidden_if_live(bar, false);
    }
    // Raised so the layer stays above live-view objects created after it.
    show_and_raise_layer();
}

void pip_overlay_ballistics_refresh_with_drop(const impact_drop_data *drop)
{
    // The dots and the diagonal cross take the drop colour of the selected ballistic profile.
    const ballistic_profile &profile = UI_REG->ballistic[ui_ballistic_index_normalize(UI_REG->ballistic_index)];
    const int drop_color = profile.drop_color;
    const lv_color_t color = lv_color_hex(reticle_color_to_hex(drop_color));
    // With no smart ballistics, no distance or no drop, the marks are only hidden.
    if (UI_REG->smart_ballistics_on == 0 || smart_ballistics.distance == 0 || drop == nullptr) {
        hide_ballistic_marks();
        return;
    }
    if (valid(guider_ui.start_menu_cont)) {
        // Dots are created only while the container exists; a dot whose creation fails is skipped.
        for (lv_obj_t *&dot : objects.dots) {
            if (ensure_rect(dot) == nullptr) continue;
            lv_obj_set_size(dot, DOT_SIZE, DOT_SIZE);
            lv_obj_set_style_radius(dot, LV_RADIUS_CIRCLE, 0);
        }
    }
    show_and_raise_layer();

    const double hfov = ballistic_lens_hfov_deg(ui_ballistic_lens_profile_get());
    const int zoom = ui_pip_zoom_normalize(UI_REG->image_pip_zoom);
    for (int k = 0; k < DOT_COUNT; ++k) {
        lv_obj_t *dot = objects.dots[static_cast<size_t>(k)];
        if (!valid(dot)) continue;
        // The centre dot stays hidden; the diagonal cross marks that point.
        if (k == CENTRE_DOT) {
            ui_set_hidden_if_live(dot, true);
            continue;
        }
        int dx = 0;
        if (hfov > MIN_FOV_DEG) {
            // Offset of (k - 5) times 4 MOA, taking the layer's 320 pixels as hfov*60 arc minutes
            // divided by the zoom factor; e.g. hfov 10 and zoom 20: k 6 gives 4*320*2/600 = 4.27,
            // so dx is 4.
            const double px = (k - CENTRE_DOT) * DOT_SPACING_MOA * LAYER_W * (zoom / 10.0) / (hfov * 60.0);
            dx = static_cast<int16_t>(std::lround(px));
        }
        lv_obj_set_style_bg_color(dot, color, 0);
        // 159 and 127 centre the 3-pixel dot on (160, 128); x 0..317 keeps it inside the 320-pixel
        // layer, and a dot outside that range is hidden.
        if (dx + 159 >= 0 && dx + 159 <= 317) {
            lv_obj_set_pos(dot, dx + 159, 127);
            ui_set_hidden_if_live(dot, false);
        } else {
            ui_set_hidden_if_live(dot, true);
        }
    }

    lv_obj_t *h = ensure_line(objects.ballistic_h, ballistic_h_points);
    lv_obj_t *v = ensure_line(objects.ballistic_v, ballistic_v_points);
    if (h == nullptr || v == nullptr) return;
    const lv_coord_t width = reticle_line_width_for_color(2, drop_color);
    for (lv_obj_t *line : {h, v}) {
        // At 0, 0 the point arrays are layer coordinates, so both diagonals cross at (160, 128).
        lv_obj_set_pos(line, 0, 0);
        lv_obj_set_style_line_color(line, color, 0);
        lv_obj_set_style_line_width(line, width, 0);
    }
    pip_overlay_ballistics_center_cross_set_visible(true);
}

void pip_overlay_points_set_visible(bool show)
{
    for (lv_obj_t *dot : objects.dots) ui_set_hidden_if_live(dot, !show);
    // The diagonal cross shows and hides with the dots as one set.
    pip_overlay_ballistics_center_cross_set_visible(show);
}

void pip_overlay_ballistics_center_cross_set_visible(bool show)
{
    ui_set_hidden_if_live(objects.ballistic_h, !show);
    ui_set_hidden_if_live(objects.ballistic_v, !show);
}

void pip_overlay_video_set_visible(bool visible)
{
    // Only the flag changes here; the refresh applies it to every mark.
    pip_overlay_video_visible = visible ? 1 : 0;
    pip_overlay_refresh_with_drop(nullptr);
}
