// The template reticles: one drawing context per parent (at most four), each a layer with pooled
// lines and labels; templates are scaled through the lens and zoom, ticks keep their length, the
// aim point stays open and lines are kept clear of the caller's regions.
#include "reticle_pz3.h"

#include "reticle_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr size_t CONTEXTS = 4;
constexpr size_t LINE_POOL = 512;
constexpr size_t LABEL_POOL = 128;

constexpr double CENTRE_ZONE_UNITS = 12.0;  // replaced by the aim cross
constexpr double TICK_ZONE_UNITS = 16.0;    // short marks this close to an axis are ticks
constexpr int32_t TICK_MIN_HALF_PX = 3;
constexpr int32_t CENTRE_GAP_PX = 7;

constexpr int SCALE_MAX_MOA = 120;
constexpr int32_t SCALE_DETAIL_HALF_PX = 3;
constexpr int32_t SCALE_TICK_HALF_PX = 7;

constexpr lv_opa_t LABEL_OPA = 204;
constexpr int32_t LABEL_W = 34;
constexpr int32_t LABEL_H = 18;
constexpr int32_t LABEL_BELOW_AXIS_PX = 20;
constexpr int32_t LABEL_RIGHT_OF_AXIS_PX = 26;
constexpr double LABEL_MIN_OFFSET_PX = 40.0;
constexpr double LABEL_MIN_SPACING_PX = 84.0;
constexpr double LABEL_DOWN_MIN_OFFSET_PX = 18.0;
constexpr double LABEL_TICK_MIN_SHARE = 0.75;
constexpr size_t AXIS_TICKS_MAX = 128;

struct pz3_context {
    lv_obj_t *parent = nullptr;
    lv_obj_t *layer = nullptr;
    reticle_pool<LINE_POOL, LABEL_POOL> pool;
};

struct pz3_state {
    std::array<pz3_context, CONTEXTS> contexts;
    reticle_avoid_region avoid{};
};

pz3_state s;

// One drawing of one template into one context.
struct drawing {
    const reticle_pz3_template *tpl;
    pz3_context *ctx;
    reticle_scale scale;
    bool calibrated;
    double unit_px;  // pixels per template unit of a template that is not calibrated
    int32_t cx;
    int32_t cy;
    reticle_stroke stroke;
    reticle_label_style label_style;

    // Template units (offsets from the origin) to pixels, unrounded.
    double x_px(double units) const
    {
        return calibrated ? scale.h_px(units * tpl->moa_per_unit_x) : units * unit_px;
    }
    double y_px(double units) const
    {
        return calibrated ? scale.v_px(units * tpl->moa_per_unit_y) : units * unit_px;
    }
};

void free_context(pz3_context &c)
{
    c.parent = nullptr;
    c.layer = nullptr;
    c.pool.forget();
}

void on_layer_deleted(lv_event_t *e)
{
    auto *c = static_cast<pz3_context *>(lv_event_get_user_data(e));
    if (c != nullptr && c->layer == lv_event_get_target(e)) free_context(*c);
}

// The context drawing into `parent`; with `bind`, a free one is bound to a new parent. Contexts
// whose layer the toolkit deleted behind our back are freed on the way.
pz3_context *find_context(lv_obj_t *parent, bool bind)
{
    pz3_context *found = nullptr;
    for (pz3_context &c : s.contexts) {
        if (c.layer != nullptr && !lv_obj_is_valid(c.layer)) free_context(c);
        if (found == nullptr && c.parent == parent && c.layer != nullptr) found = &c;
    }
    if (found != nullptr || !bind) return found;
    for (pz3_context &c : s.contexts) {
        if (c.layer == nullptr) {
            free_context(c);
            c.parent = parent;
            return &c;
        }
    }
    return nullptr;
}

// The context's layer, sized, with its coordinates up to date; false when it cannot be created
// (the context is freed).
bool prepare_layer(pz3_context &c, int32_t w, int32_t h)
{
    if (c.layer == nullptr) {
        c.pool.forget();
        c.layer = reticle_layer_create(c.parent, on_layer_deleted, &c);
        if (c.layer == nullptr) {
            free_context(c);
            return false;
        }
    }
    if (lv_obj_get_style_width(c.layer, 0) != w || lv_obj_get_style_height(c.layer, 0) != h)
        lv_obj_set_size(c.layer, static_cast<lv_coord_t>(w), static_cast<lv_coord_t>(h));
    // A redraw clips what it repaints to the layer.
    lv_obj_update_layout(c.layer);
    return true;
}

const reticle_pz3_template *find_template(int style)
{
    uint32_t count = 0;
    const reticle_pz3_template *templates = reticle_pz3_templates(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (templates[i].id == style) return &templates[i];
    return nullptr;
}

void draw_direct(const drawing &d, const reticle_stroke &stroke, const reticle_line &line)
{
    d.ctx->pool.draw_line(d.ctx->layer, stroke, line);
}

void draw_avoiding(const drawing &d, const reticle_line &line)
{
    reticle_line pieces[RETICLE_AVOID_MAX_PIECES];
    const int n = reticle_avoid_split(s.avoid, line, pieces);
    for (int i = 0; i < n; ++i) draw_direct(d, d.stroke, pieces[i]);
}

// A line through the aim point is opened around the aim cross.
void draw_with_centre_gap(const drawing &d, const reticle_line &line)
{
    const int32_t x_lo = std::min(line.x1, line.x2);
    const int32_t x_hi = std::max(line.x1, line.x2);
    const int32_t y_lo = std::min(line.y1, line.y2);
    const int32_t y_hi = std::max(line.y1, line.y2);
    if (std::abs(line.y1 - d.cy) <= 1 && std::abs(line.y2 - d.cy) <= 1 && x_lo < d.cx - CENTRE_GAP_PX &&
        x_hi > d.cx + CENTRE_GAP_PX) {
        draw_avoiding(d, {x_lo, d.cy, d.cx - CENTRE_GAP_PX, d.cy});
        draw_avoiding(d, {d.cx + CENTRE_GAP_PX, d.cy, x_hi, d.cy});
    } else if (std::abs(line.x1 - d.cx) <= 1 && std::abs(line.x2 - d.cx) <= 1 && y_lo < d.cy - CENTRE_GAP_PX &&
               y_hi > d.cy + CENTRE_GAP_PX) {
        draw_avoiding(d, {d.cx, y_lo, d.cx, d.cy - CENTRE_GAP_PX});
        draw_avoiding(d, {d.cx, d.cy + CENTRE_GAP_PX, d.cx, y_hi});
    } else {
        draw_avoiding(d, line);
    }
}

bool within(double v, double limit) { return std::fabs(v) <= limit; }

// A segment's end points in template units from the template's origin.
struct segment_offsets {
    double dx1, dy1, dx2, dy2;
};

segment_offsets from_origin(const reticle_pz3_template &t, const reticle_pz3_segment &seg)
{
    return {double{seg.x1} - t.origin_x, double{seg.y1} - t.origin_y, double{seg.x2} - t.origin_x,
            double{seg.y2} - t.origin_y};
}

void draw_segments(const drawing &d)
{
    const reticle_pz3_template &t = *d.tpl;
    for (uint32_t i = 0; i < t.segment_count; ++i) {
        const auto [dx1, dy1, dx2, dy2] = from_origin(t, t.segments[i]);
        const double span_x = std::fabs(dx2 - dx1);
        const double span_y = std::fabs(dy2 - dy1);

        // The aim cross replaces whatever the template draws at its centre, dots excepted.
        const bool in_centre = within(dx1, CENTRE_ZONE_UNITS) && within(dy1, CENTRE_ZONE_UNITS) &&
                               within(dx2, CENTRE_ZONE_UNITS) && within(dy2, CENTRE_ZONE_UNITS);
        if (in_centre && !(span_x <= 1.0 && span_y <= 1.0)) continue;

        reticle_line line{d.cx + reticle_round_px(d.x_px(dx1)), d.cy + reticle_round_px(d.y_px(dy1)),
                          d.cx + reticle_round_px(d.x_px(dx2)), d.cy + reticle_round_px(d.y_px(dy2))};

        // On a calibrated template the tick spacing follows the zoom but the tick length does not.
        if (d.calibrated) {
            if (span_x < 2.0 && within(dy1, TICK_ZONE_UNITS) && within(dy2, TICK_ZONE_UNITS)) {
                const int32_t x = d.cx + reticle_round_px(d.x_px((dx1 + dx2) / 2));
                const int32_t y = d.cy + reticle_round_px(d.y_px((dy1 + dy2) / 2));
                const int32_t half = std::max<int32_t>(reticle_round_px(span_y / 2), TICK_MIN_HALF_PX);
                line = {x, y - half, x, y + half};
            } else if (span_y < 2.0 && within(dx1, TICK_ZONE_UNITS) && within(dx2, TICK_ZONE_UNITS)) {
                const int32_t x = d.cx + reticle_round_px(d.x_px((dx1 + dx2) / 2));
                const int32_t y = d.cy + reticle_round_px(d.y_px((dy1 + dy2) / 2));
                const int32_t half = std::max<int32_t>(reticle_round_px(span_x / 2), TICK_MIN_HALF_PX);
                line = {x - half, y, x + half, y};
            }
        }
        draw_with_centre_gap(d, line);
    }
}

// A label centred on (x, y); kept on the layer's edge rather than lost beyond it.
void place_label(const drawing &d, const char *text, int32_t x, int32_t y)
{
    const int32_t left = std::clamp(x - LABEL_W / 2, -LABEL_W, d.scale.width_px);
    const int32_t top = std::clamp(y - LABEL_H / 2, -LABEL_H, d.scale.height_px);
    d.ctx->pool.draw_label(d.ctx->layer, text, d.label_style, left, top, LABEL_W, LABEL_H);
}

void place_number(const drawing &d, int value, int32_t x, int32_t y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    place_label(d, text, x, y);
}

// The minute-of-angle scale of a calibrated template, beside and below the centre.
void draw_moa_scale(const drawing &d)
{
    const double p = std::fabs(d.scale.h_px(1.0));
    const double q = std::fabs(d.scale.v_px(1.0));
    auto reach = [](int32_t space_px, double px_per_moa) {
        if (!(px_per_moa > 0.1)) return 0;
        const double moa = std::trunc(std::max(space_px, 0) / px_per_moa) + 2;
        return static_cast<int>(std::min<double>(moa, SCALE_MAX_MOA));
    };
    const int left = reach(d.cx, p);
    const int right = reach(d.scale.width_px - 1 - d.cx, p);
    const int down = reach(d.scale.height_px - 1 - d.cy, q);
    const reticle_scale_steps steps = reticle_scale_steps_for_zoom(d.scale.zoom);
    const int st = steps.step_moa;
    const int m = steps.label_moa;

    // Every 10 MOA the template carries its own tick: only the number is added there.
    auto mark = [&](int v, auto &&tick, auto &&label) {
        const bool labelled = v % m == 0;
        const bool tens = v % 10 == 0;
        if (!labelled && !tens) tick(SCALE_DETAIL_HALF_PX);
        if (labelled && !tens) tick(SCALE_TICK_HALF_PX);
        if (labelled) label();
    };
    for (int sign : {-1, 1}) {
        const int limit = sign < 0 ? left : right;
        for (int v = st; v <= limit; v += st) {
            const int32_t x = d.cx + reticle_round_px(d.scale.h_px(sign * v));
            mark(
                v, [&](int32_t n) { draw_direct(d, d.stroke, {x, d.cy - n, x, d.cy + n}); },
                [&] { place_number(d, v, x, d.cy + LABEL_BELOW_AXIS_PX); });
        }
    }
    for (int v = st; v <= down; v += st) {
        const int32_t y = d.cy + reticle_round_px(d.scale.v_px(v));
        mark(
            v, [&](int32_t n) { draw_direct(d, d.stroke, {d.cx - n, y, d.cx + n, y}); },
            [&] { place_number(d, v, d.cx + LABEL_RIGHT_OF_AXIS_PX, y); });
    }
}

struct axis_tick {
    double offset_px;
    double length_units;
};

struct axis_ticks {
    std::array<axis_tick, AXIS_TICKS_MAX> ticks;
    size_t count = 0;
    void add(double offset_px, double length_units)
    {
        if (count < ticks.size()) ticks[count++] = {offset_px, length_units};
    }
};

// Numbers the long ticks of one axis outward, leaving at least `spacing_px` between numbers.
template <typename Place>
void label_axis(axis_ticks &list, double min_offset_px, double spacing_px, int label_mode, Place &&place)
{
    auto *first = list.ticks.data();
    std::stable_sort(first, first + list.count,
                     [](const axis_tick &a, const axis_tick &b) { return a.offset_px < b.offset_px; });
    double longest = 0.0;
    for (size_t i = 0; i < list.count; ++i) longest = std::max(longest, list.ticks[i].length_units);

    unsigned n = 0;
    bool any = false;
    double last = 0.0;
    for (size_t i = 0; i < list.count; ++i) {
        const axis_tick &t = list.ticks[i];
        if (t.length_units < LABEL_TICK_MIN_SHARE * longest || t.offset_px < min_offset_px) continue;
        ++n;
        if (t.offset_px < LABEL_MIN_OFFSET_PX || (any && t.offset_px < last + spacing_px)) continue;
        char text[24];
        if (label_mode == 2)
            std::snprintf(text, sizeof text, "%u.%u", n, 0u);
        else
            std::snprintf(text, sizeof text, "%u", n);
        place(text, reticle_round_px(t.offset_px));
        any = true;
        last = t.offset_px;
    }
}

// Numbers on the ticks of a template that is not calibrated in minutes of angle.
void draw_axis_labels(const drawing &d)
{
    double spacing = std::max(std::fabs(d.x_px(TICK_ZONE_UNITS)), std::fabs(d.y_px(TICK_ZONE_UNITS)));
    if (!(spacing > 0.0) || !std::isfinite(spacing)) spacing = LABEL_MIN_SPACING_PX;
    while (spacing < LABEL_MIN_SPACING_PX) spacing *= 2;

    axis_ticks left, right, down;
    const reticle_pz3_template &t = *d.tpl;
    for (uint32_t i = 0; i < t.segment_count; ++i) {
        const auto [dx1, dy1, dx2, dy2] = from_origin(t, t.segments[i]);
        if (std::fabs(dx2 - dx1) < 2.0 && within(dy1, TICK_ZONE_UNITS) && within(dy2, TICK_ZONE_UNITS)) {
            const double p = d.x_px((dx1 + dx2) / 2);
            const double length = std::fabs(dy2 - dy1);
            if (p < -1.0) left.add(-p, length);
            if (p > 1.0) right.add(p, length);
        }
        if (std::fabs(dy2 - dy1) < 2.0 && within(dx1, TICK_ZONE_UNITS) && within(dx2, TICK_ZONE_UNITS)) {
            const double q = d.y_px((dy1 + dy2) / 2);
            if (q > 1.0) down.add(q, std::fabs(dx2 - dx1));
        }
    }
    label_axis(left, 0.0, spacing, t.label_mode,
               [&](const char *text, int32_t off) { place_label(d, text, d.cx - off, d.cy + LABEL_BELOW_AXIS_PX); });
    label_axis(right, 0.0, spacing, t.label_mode,
               [&](const char *text, int32_t off) { place_label(d, text, d.cx + off, d.cy + LABEL_BELOW_AXIS_PX); });
    label_axis(down, LABEL_DOWN_MIN_OFFSET_PX, spacing, t.label_mode,
               [&](const char *text, int32_t off) { place_label(d, text, d.cx + LABEL_RIGHT_OF_AXIS_PX, d.cy + off); });
}

void draw_aim_cross(const drawing &d)
{
    const reticle_stroke red{RETICLE_AIM_CROSS_HEX, 1, LV_OPA_COVER, d.scale.width_px, d.scale.height_px};
    draw_direct(d, red, {d.cx - RETICLE_AIM_CROSS_HALF_PX, d.cy, d.cx + RETICLE_AIM_CROSS_HALF_PX, d.cy});
    draw_direct(d, red, {d.cx, d.cy - RETICLE_AIM_CROSS_HALF_PX, d.cx, d.cy + RETICLE_AIM_CROSS_HALF_PX});
}

}  // namespace

int reticle_pz3_render(lv_obj_t *parent, int32_t cx, int32_t cy, int style, int color, const reticle_view *view)
{
    const reticle_pz3_template *tpl = find_template(style);
    if (tpl == nullptr || parent == nullptr || tpl->segment_count > LINE_POOL) return 0;
    pz3_context *ctx = find_context(parent, true);
    if (ctx == nullptr) return 0;

    drawing d{};
    d.tpl = tpl;
    d.ctx = ctx;
    d.scale = reticle_scale_of(view);
    d.calibrated = tpl->moa_per_unit_x > 0.0 && tpl->moa_per_unit_y > 0.0;
    d.unit_px = 1.0;
    if (view != nullptr)
        d.unit_px = view->hfov_deg > 0.1 ? d.scale.zoom * (reticle_default_hfov_deg() / view->hfov_deg) : d.scale.zoom;
    d.cx = cx;
    d.cy = cy;
    d.stroke = {reticle_color_to_hex(color), reticle_line_width_for_color(2, color), LV_OPA_COVER, d.scale.width_px,
                d.scale.height_px};
    d.label_style = {reticle_color_to_hex(color), LABEL_OPA};

    if (!prepare_layer(*ctx, d.scale.width_px, d.scale.height_px)) return 0;
    const reticle_redraw redraw(ctx->pool, ctx->layer);
    lv_obj_move_foreground(ctx->layer);
    lv_obj_clear_flag(ctx->layer, LV_OBJ_FLAG_HIDDEN);
    draw_segments(d);
    if (d.calibrated && tpl->label_mode == 1)
        draw_moa_scale(d);
    else if (tpl->label_mode == 1 || tpl->label_mode == 2)
        draw_axis_labels(d);
    draw_aim_cross(d);
    return 1;
}

bool reticle_pz3_style_supported(int style) { return find_template(style) != nullptr; }

void reticle_pz3_set_avoid_region(const reticle_avoid_region *region) { reticle_avoid_region_store(s.avoid, region); }

void reticle_pz3_set_parent_visible(lv_obj_t *parent, bool visible)
{
    if (parent == nullptr) return;
    pz3_context *ctx = find_context(parent, false);
    if (ctx == nullptr) return;
    // The layer spans the screen: repaint it only when it really appears or disappears.
    if (lv_obj_has_flag(ctx->layer, LV_OBJ_FLAG_HIDDEN) == !visible) return;
    if (visible)
        lv_obj_clear_flag(ctx->layer, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_add_flag(ctx->layer, LV_OBJ_FLAG_HIDDEN);
    lv_obj_invalidate(ctx->layer);
}

void reticle_pz3_clear_parent(lv_obj_t *parent)
{
    if (parent == nullptr) return;
    pz3_context *ctx = find_context(parent, false);
    if (ctx == nullptr) return;
    // The layer first: one invalidation of it, and none for each object hidden behind it.
    lv_obj_add_flag(ctx->layer, LV_OBJ_FLAG_HIDDEN);
    ctx->pool.hide_all();
}

void reticle_pz3_set_visible(bool visible)
{
    for (pz3_context &c : s.contexts) {
        if (c.layer == nullptr) continue;
        if (!lv_obj_is_valid(c.layer)) {
            free_context(c);
            continue;
        }
        if (visible)
            lv_obj_clear_flag(c.layer, LV_OBJ_FLAG_HIDDEN);
        else
            lv_obj_add_flag(c.layer, LV_OBJ_FLAG_HIDDEN);
    }
}

void reticle_pz3_destroy()
{
    for (pz3_context &c : s.contexts) {
        if (c.layer != nullptr && lv_obj_is_valid(c.layer)) lv_obj_del(c.layer);  // frees the context
        free_context(c);
    }
}
