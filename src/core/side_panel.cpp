// A side panel's motion and focus band: the slides with their fade, the band and the icon pop.
#include "side_panel.h"

namespace {

constexpr lv_style_selector_t MAIN = LV_PART_MAIN;

constexpr lv_opa_t BAND_OPA_DARK = 112;  // 44 %

// Strip `k` from the left: the dark edge's opacity falling evenly to none at the other edge.
constexpr lv_opa_t band_strip_opa(const side_panel_band_shape &shape, int k)
{
    // Worked example with 3 strips and the dark edge on the left: k = 0 gives 112 * 2 / 2 = 112, k
    // = 1 gives 56, k = 2 gives 0. The division needs at least 2 strips.
    const int from_clear_edge = shape.dark_right ? k : shape.strips - 1 - k;
    return lv_opa_t(BAND_OPA_DARK * from_clear_edge / (shape.strips - 1));
}
// Strip 0 being darkest and the last clear holds only when BAND_SHAPE keeps its dark edge on the
// left.
static_assert(band_strip_opa(side_panel::BAND_SHAPE, 0) == 112 &&
              band_strip_opa(side_panel::BAND_SHAPE, side_panel::BAND_STRIPS - 1) == 0);

// Only fills a descriptor; lv_anim_start copies it, so a local one is enough.
lv_anim_t anim_of(lv_obj_t *obj, lv_anim_exec_xcb_t exec, int32_t from, int32_t to, uint32_t time_ms,
                  lv_anim_path_cb_t path)
{
    lv_anim_t anim;
    lv_anim_init(&anim);
    lv_anim_set_var(&anim, obj);
    lv_anim_set_exec_cb(&anim, exec);
    lv_anim_set_values(&anim, from, to);
    lv_anim_set_time(&anim, time_ms);
    lv_anim_set_path_cb(&anim, path);
    return anim;
}

void start_anim(lv_obj_t *obj, lv_anim_exec_xcb_t exec, int32_t from, int32_t to, uint32_t time_ms,
                lv_anim_path_cb_t path, lv_anim_ready_cb_t ready = nullptr)
{
    lv_anim_t anim = anim_of(obj, exec, from, to, time_ms, path);
    if (ready != nullptr) lv_anim_set_ready_cb(&anim, ready);
    lv_anim_start(&anim);
}

// An icon's size. Icons are given fixed sizes, so the style says it without a layout pass (one
// created since the last pass has no laid-out size yet); anything else is laid out first.
lv_coord_t icon_extent(lv_obj_t *icon, lv_style_prop_t prop)
{
    // Percentages, LV_SIZE_CONTENT and negative sizes are not fixed pixel sizes and fall through
    // to the layout pass.
    const lv_coord_t size = lv_coord_t(lv_obj_get_style_prop(icon, MAIN, prop).num);
    if (size >= 0 && !LV_COORD_IS_SPEC(size)) return size;
    lv_obj_update_layout(icon);
    return prop == LV_STYLE_WIDTH ? lv_obj_get_width(icon) : lv_obj_get_height(icon);
}

// With all styles removed, the band and its strips draw only what is set on them; they are neither
// clickable nor scrollable.
lv_obj_t *bare_object(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_create(parent);
    lv_obj_remove_style_all(obj);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    return obj;
}

}  // namespace

void icon_pop_start(lv_obj_t *icon, lv_anim_exec_xcb_t set_zoom)
{
    // The overshoot path lets the icon swell past ICON_ZOOM_POP before settling, and playback
    // returns it to normal over ICON_POP_BACK_MS.
    lv_anim_t anim = anim_of(icon, set_zoom, ICON_ZOOM_NORMAL, ICON_ZOOM_POP, ICON_POP_OUT_MS, lv_anim_path_overshoot);
    lv_anim_set_playback_time(&anim, ICON_POP_BACK_MS);
    lv_anim_start(&anim);
}

lv_coord_t side_panel_icon_height(lv_obj_t *icon) { return icon_extent(icon, LV_STYLE_HEIGHT); }

lv_obj_t *side_panel_band_create(lv_obj_t *parent, const side_panel_band_shape &shape)
{
    lv_obj_t *band = bare_object(parent);
    // The band stays hidden until focus places it next to an icon.
    lv_obj_add_flag(band, LV_OBJ_FLAG_HIDDEN);
    for (int k = 0; k < shape.strips; ++k) {
        lv_obj_t *strip = bare_object(band);
        lv_obj_set_style_bg_color(strip, lv_color_black(), MAIN);
        lv_obj_set_style_bg_opa(strip, band_strip_opa(shape, k), MAIN);
        // Each edge comes from the running division, so the widths add up to exactly shape.width:
        // a width of 50 in 3 strips gives x = 0, 16, 33 and widths 16, 17, 17.
        const lv_coord_t x = lv_coord_t(shape.width * k / shape.strips);
        lv_obj_set_pos(strip, x, 0);
        lv_obj_set_size(strip, lv_coord_t(shape.width * (k + 1) / shape.strips - x), shape.height);
    }
    lv_obj_set_size(band, shape.width, shape.height);
    return band;
}

// The exec hooks take void * because an animation's target is untyped.
void side_panel_set_x(void *obj, int32_t value) { lv_obj_set_x(static_cast<lv_obj_t *>(obj), lv_coord_t(value)); }

void side_panel_set_opa(void *obj, int32_t value)
{
    lv_obj_set_style_opa(static_cast<lv_obj_t *>(obj), lv_opa_t(value), MAIN);
}

void side_panel_set_zoom(void *obj, int32_t value)
{
    lv_obj_set_style_transform_zoom(static_cast<lv_obj_t *>(obj), lv_coord_t(value), MAIN);
}

// ---- motion ----

void side_panel::slide_in()
{
    lv_obj_t *panel = *config_.panel;
    if (panel == nullptr) return;
    closing_ = false;
    opening_ = true;
    lv_anim_del(panel, nullptr);  // also drops a pending slide-out and its end hook
    ui_set_hidden(panel, false);
    lv_obj_move_foreground(panel);
    lv_obj_set_x(panel, OFF_X);
    lv_obj_set_style_opa(panel, LV_OPA_TRANSP, MAIN);
    // The end hook, when there is one, goes on the slide only, not on the fade.
    start_anim(panel, config_.set_x, OFF_X, 0, SLIDE_IN_MS, lv_anim_path_overshoot, config_.slid_in);
    start_anim(panel, config_.set_opa, LV_OPA_TRANSP, LV_OPA_COVER, FADE_IN_MS, lv_anim_path_ease_out);
    // With no end hook, opening_ is cleared at once so focus does not hold back the icon pop.
    if (config_.slid_in == nullptr) opening_ = false;
}

void side_panel::slide_out()
{
    lv_obj_t *panel = *config_.panel;
    if (panel == nullptr) return;
    opening_ = false;
    closing_ = true;
    lv_anim_del(panel, nullptr);
    hide_band();
    // Starting from the current x lets a slide-out that interrupts a slide-in move on from
    // wherever the panel is.
    start_anim(panel, config_.set_x, lv_obj_get_x(panel), OFF_X, SLIDE_OUT_MS, lv_anim_path_ease_in, config_.slid_out);
    start_anim(panel, config_.set_opa, LV_OPA_COVER, LV_OPA_TRANSP, SLIDE_OUT_MS, lv_anim_path_ease_out);
}

void side_panel::slide_out_ended(lv_anim_t *anim)
{
    auto *panel = static_cast<lv_obj_t *>(anim->var);
    closing_ = false;
    // The fade ends on the same tick; it must not leave the resting panel transparent.
    lv_anim_del(panel, config_.set_opa);
    ui_set_hidden(panel, true);
    // The hidden panel is left at its resting x and fully opaque.
    lv_obj_set_x(panel, 0);
    lv_obj_set_style_opa(panel, LV_OPA_COVER, MAIN);
}

// ---- the band and the pop ----

void side_panel::focus(lv_obj_t *icon, lv_coord_t icon_y)
{
    // A closing panel takes no focus; slide_out has already hidden the band.
    if (closing_ || *config_.panel == nullptr || icon == nullptr) return;
    lv_obj_t *band = band_ensure();
    if (band == nullptr) return;
    lv_obj_t *column = lv_obj_get_parent(icon);
    if (lv_obj_get_parent(band) != column) lv_obj_set_parent(band, column);
    // The band is centred on the icon: with icon_y 40, an icon height of 48 and a BAND_HEIGHT of
    // 56 it sits at 40 + (48 - 56) / 2 = 36.
    lv_obj_set_pos(band, 0, lv_coord_t(icon_y + (icon_extent(icon, LV_STYLE_HEIGHT) - BAND_HEIGHT) / 2));
    ui_set_hidden(band, false);
    // Reparenting and earlier moves can change the band's place among the column's children, so
    // the configured index is set again on each focus.
    lv_obj_move_to_index(band, int32_t(config_.band_index));
    // The pop waits until no slide is running.
    if (!opening_ && !closing_) pop(icon);
}

void side_panel::settle_icon(lv_obj_t *icon) const
{
    if (icon == nullptr) return;
    lv_anim_del(icon, config_.set_zoom);
    // The zoom is written only when it differs, so a settled icon is left untouched.
    if (lv_obj_get_style_transform_zoom(icon, MAIN) != ICON_ZOOM_NORMAL)
        lv_obj_set_style_transform_zoom(icon, ICON_ZOOM_NORMAL, MAIN);
}

void side_panel::pop(lv_obj_t *icon) const
{
    lv_anim_del(icon, config_.set_zoom);
    // A centred pivot makes the icon swell about its middle.
    lv_obj_set_style_transform_pivot_x(icon, lv_coord_t(icon_extent(icon, LV_STYLE_WIDTH) / 2), MAIN);
    lv_obj_set_style_transform_pivot_y(icon, lv_coord_t(icon_extent(icon, LV_STYLE_HEIGHT) / 2), MAIN);
    lv_obj_set_style_transform_zoom(icon, ICON_ZOOM_NORMAL, MAIN);
    icon_pop_start(icon, config_.set_zoom);
}

lv_obj_t *side_panel::band_ensure()
{
    // band_ is cleared when the toolkit deletes the band, so the next focus builds a fresh one in
    // band_home. With no band_home the result is null and focus does nothing.
    if (band_.valid()) return band_.obj;
    if (*config_.band_home == nullptr) return nullptr;
    lv_obj_t *band = side_panel_band_create(*config_.band_home, BAND_SHAPE);
    band_.adopt(band);
    return band;
}
