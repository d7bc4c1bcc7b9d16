// The angular scale, the keep-clear splitting and the pooled objects shared by both reticle
// renderers.
#include "reticle_draw.h"

#include "ballistic_adapter.h"

#include "core/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Fields of view at or below this, and NaN ones, fall back to the lens defaults in
// reticle_scale_of.
constexpr double MIN_FOV_DEG = 0.1;

const lv_font_t *label_font() { return ui_font_i18n_24(); }

int32_t clamp_i32(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

// Cuts every piece by [c, d]; pieces beyond the limit are dropped.
struct interval {
    int32_t a;
    int32_t b;
};

// For example, a piece [0, 100] cut by [40, 60] becomes [0, 39] and [61, 100]. A piece lying
// wholly inside [c, d] leaves nothing, so the result can be empty.
int cut_pieces(interval (&pieces)[RETICLE_AVOID_MAX_PIECES], int count, int32_t c, int32_t d)
{
    // The kept pieces go to a side array because the pieces are still being read while the results
    // are written; each split adds at most one piece.
    interval kept[RETICLE_AVOID_MAX_PIECES];
    int n = 0;
    auto keep = [&](int32_t a, int32_t b) {
        if (n < RETICLE_AVOID_MAX_PIECES) kept[n++] = {a, b};
    };
    for (int i = 0; i < count; ++i) {
        const interval p = pieces[i];
        if (p.b < c || p.a > d) {
            keep(p.a, p.b);
            continue;
        }
        if (p.a < c) keep(p.a, c - 1);
        if (d < p.b) keep(d + 1, p.b);
    }
    std::copy(kept, kept + n, pieces);
    return n;
}

int64_t area_px(const lv_area_t &a)
{
    return static_cast<int64_t>(a.x2 - a.x1 + 1) * static_cast<int64_t>(a.y2 - a.y1 + 1);
}

// Pixels a rectangle around both areas holds beyond the two areas themselves.
int64_t waste(const lv_area_t &a, const lv_area_t &b)
{
    lv_area_t joined;
    _lv_area_join(&joined, &a, &b);
    lv_area_t common;
    const int64_t overlap = _lv_area_intersect(&common, &a, &b) ? area_px(common) : 0;
    // Inclusion and exclusion: areas at x 0..9 and 10..19, both at y 0..9, join to 200 pixels with
    // no waste. With the second at x 20..29, the join holds 300 pixels and the waste is 100. The
    // join holds their union, so the result is never below 0.
    return area_px(joined) - area_px(a) - area_px(b) + overlap;
}

// Places and sizes an object and applies it at once, so that a redraw can collect its area and the
// toolkit's later layout pass finds nothing to move (a move then would invalidate it on its own).
void set_geometry(lv_obj_t *obj, int32_t left, int32_t top, int32_t w, int32_t h)
{
    // Only values that differ are set, so an object drawn again at the same place and size is not
    // touched.
    const bool resized = lv_obj_get_style_width(obj, 0) != w || lv_obj_get_style_height(obj, 0) != h;
    const bool moved = lv_obj_get_style_x(obj, 0) != left || lv_obj_get_style_y(obj, 0) != top;
    if (resized) {
        lv_obj_set_size(obj, static_cast<lv_coord_t>(w), static_cast<lv_coord_t>(h));
        lv_obj_refr_size(obj);
    }
    if (moved) lv_obj_set_pos(obj, static_cast<lv_coord_t>(left), static_cast<lv_coord_t>(top));
    if (resized || moved) lv_obj_refr_pos(obj);
}

}  // namespace

lv_coord_t reticle_round_px(double value)
{
    if (!(value == value)) return 0;  // NaN
    const double rounded = std::round(value);  // halves away from zero
    const double lo = std::numeric_limits<lv_coord_t>::min();
    const double hi = std::numeric_limits<lv_coord_t>::max();
    // Saturates instead of wrapping: 1e9 becomes the largest coordinate, and -2.5 rounds to -3.
    return static_cast<lv_coord_t>(std::clamp(rounded, lo, hi));
}

double reticle_scale::h_moa(double px) const
{
    if (width_px <= 0 || !(zoom > 0)) return 0.0;
    // Inverse of h_px: with a 10 degree field, 1200 pixels and zoom 2, 100 pixels are 10·100·60 /
    // 2400 = 25 MOA. The negated zoom test also catches NaN.
    return hfov_deg * px * 60.0 / (width_px * zoom);
}

double reticle_scale::v_moa(double px) const
{
    if (height_px <= 0 || !(zoom > 0)) return 0.0;
    // Same as h_moa, over the vertical field and height.
    return vfov_deg * px * 60.0 / (height_px * zoom);
}

double reticle_default_hfov_deg() { return ballistic_lens_hfov_deg(0); }
double reticle_default_vfov_deg() { return ballistic_lens_vfov_deg(0); }

reticle_scale reticle_scale_of(const reticle_view *view)
{
    // Starts from every default, so a null view, or any field left at 0, keeps it.
    reticle_scale s{RETICLE_DEFAULT_WIDTH_PX, RETICLE_DEFAULT_HEIGHT_PX, 1.0, reticle_default_hfov_deg(),
                    reticle_default_vfov_deg()};
    if (view == nullptr) return s;
    // Sizes beyond the toolkit's coordinates would wrap; they fall back like 0.
    if (view->width_px != 0 && view->width_px <= 16384) s.width_px = static_cast<int32_t>(view->width_px);
    if (view->height_px != 0 && view->height_px <= 16384) s.height_px = static_cast<int32_t>(view->height_px);
    // Zooms are in tenths and multiply: 25 and 20 give 2.5 × 2.0 = 5.0, and a 0 factor counts as
    // 1.0.
    const double z1 = view->zoom_x10 != 0 ? view->zoom_x10 / 10.0 : 1.0;
    const double z2 = view->zoom2_x10 != 0 ? view->zoom2_x10 / 10.0 : 1.0;
    s.zoom = z1 * z2;
    // A NaN field of view fails the comparison and keeps the default too.
    if (view->hfov_deg > MIN_FOV_DEG) s.hfov_deg = view->hfov_deg;
    if (view->vfov_deg > MIN_FOV_DEG) s.vfov_deg = view->vfov_deg;
    return s;
}

reticle_scale_steps reticle_scale_steps_for_zoom(double zoom)
{
    // Checked from the highest magnification down: 4.5 gives ticks and labels every 5 MOA, and
    // anything under 2, NaN included, gives every 30.
    if (zoom >= 5.0) return {1, 5};
    if (zoom >= 4.0) return {5, 5};
    if (zoom >= 3.0) return {10, 10};
    if (zoom >= 2.0) return {20, 20};
    return {30, 30};
}

int reticle_avoid_split(const reticle_avoid_region &region, const reticle_line &line,
                        reticle_line (&out)[RETICLE_AVOID_MAX_PIECES])
{
    const int32_t dx = std::abs(line.x2 - line.x1);
    const int32_t dy = std::abs(line.y2 - line.y1);
    // Only axis-aligned lines are cut; spans of 2 or more both ways make a diagonal. A line
    // spanning under 2 pixels both ways is treated as horizontal below.
    if (region.bounds.enabled == 0 || (dx >= 2 && dy >= 2)) {
        out[0] = line;
        return 1;
    }

    const bool vertical = dy >= 2;
    interval pieces[RETICLE_AVOID_MAX_PIECES];
    pieces[0] = vertical ? interval{std::min(line.y1, line.y2), std::max(line.y1, line.y2)}
                         : interval{std::min(line.x1, line.x2), std::max(line.x1, line.x2)};
    int count = 1;
    bool cut = false;

    auto apply = [&](const reticle_avoid_rect &r) {
        if (vertical) {
            // A rectangle only matters when the line's fixed coordinate lies in it. A vertical
            // line uses x1 and has its y span cut by the rectangle's y range.
            if (line.x1 < r.x_min || line.x1 > r.x_max) return;
            count = cut_pieces(pieces, count, r.y_min, r.y_max);
        } else {
            if (line.y1 < r.y_min || line.y1 > r.y_max) return;
            count = cut_pieces(pieces, count, r.x_min, r.x_max);
        }
        // Marked even when the span misses the rectangle; the only effect is that the output is
        // rebuilt from the sorted pieces.
        cut = true;
    };
    // With no listed rectangles, the bounds themselves are the one keep-clear rectangle. Otherwise
    // the enabled ones among the first three are used, and since each cut adds at most one piece,
    // four pieces suffice.
    if (region.rect_count == 0) {
        apply(region.bounds);
    } else {
        const uint32_t n = std::min<uint32_t>(region.rect_count, 3);
        for (uint32_t i = 0; i < n; ++i)
            if (region.rects[i].enabled != 0) apply(region.rects[i]);
    }

    if (!cut) {
        out[0] = line;
        return 1;
    }
    // Example: a horizontal line from x 0 to 200 at y 50 and a rectangle at x 80..120, y 40..60
    // give [0, 79] and [121, 200]. Pieces come out low to high whatever the line's direction, and
    // a line wholly inside a rectangle gives 0 pieces.
    int written = 0;
    for (int i = 0; i < count; ++i) {
        if (pieces[i].a > pieces[i].b) continue;
        out[written++] = vertical ? reticle_line{line.x1, pieces[i].a, line.x1, pieces[i].b}
                                  : reticle_line{pieces[i].a, line.y1, pieces[i].b, line.y1};
    }
    return written;
}

void reticle_avoid_region_store(reticle_avoid_region &stored, const reticle_avoid_region *region)
{
    // The rest of the copy may stay stale, because reticle_avoid_split returns every line whole
    // while bounds.enabled is 0.
    if (region == nullptr || region->bounds.enabled == 0) {
        stored.bounds.enabled = 0;
        return;
    }
    stored = *region;
}

lv_obj_t *reticle_layer_create(lv_obj_t *parent, lv_event_cb_t on_deleted, void *user_data)
{
    lv_obj_t *layer = lv_obj_create(parent);
    if (layer == nullptr) return nullptr;
    // Removing every style leaves the layer without background, border or padding, so it draws
    // nothing itself.
    lv_obj_remove_style_all(layer);
    lv_obj_set_pos(layer, 0, 0);
    lv_obj_clear_flag(layer, static_cast<lv_obj_flag_t>(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE));
    lv_obj_set_scrollbar_mode(layer, LV_SCROLLBAR_MODE_OFF);
    // The delete callback lets the owner drop its pooled references, as reticle_pool::forget does,
    // when the toolkit deletes the layer with its children.
    lv_obj_add_event_cb(layer, on_deleted, LV_EVENT_DELETE, user_data);
    return layer;
}

lv_obj_t *reticle_line_create(lv_obj_t *layer)
{
    lv_obj_t *line = lv_line_create(layer);
    if (line == nullptr) return nullptr;
    lv_obj_remove_style_all(line);
    lv_obj_set_pos(line, 0, 0);
    lv_obj_clear_flag(line, static_cast<lv_obj_flag_t>(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE));
    // Hidden until reticle_line_show first places it, so a new object never appears at 0, 0
    // without points.
    lv_obj_add_flag(line, LV_OBJ_FLAG_HIDDEN);
    lv_obj_set_style_line_rounded(line, false, 0);
    return line;
}

void reticle_line_show(lv_obj_t *line, lv_point_t (&points)[2], const reticle_stroke &stroke, const reticle_line &at)
{
    // Points are clamped to one layer size beyond each edge; with a 1344-pixel layer, x stays
    // within -1344..2688.
    const int32_t x1 = clamp_i32(at.x1, -stroke.layer_w, 2 * stroke.layer_w);
    const int32_t y1 = clamp_i32(at.y1, -stroke.layer_h, 2 * stroke.layer_h);
    const int32_t x2 = clamp_i32(at.x2, -stroke.layer_w, 2 * stroke.layer_w);
    const int32_t y2 = clamp_i32(at.y2, -stroke.layer_h, 2 * stroke.layer_h);
    // The object spans its end points only; the toolkit draws the stroke up to half its width
    // beyond them and gives a line the width as drawing margin, so nothing is cut.
    const int32_t left = std::min(x1, x2);
    const int32_t top = std::min(y1, y2);
    // For (100, 50) to (100, 300), the object sits at (100, 50), 1 by 251 pixels, with points (0,
    // 0) and (0, 250).
    set_geometry(line, left, top, std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
    points[0].x = static_cast<lv_coord_t>(x1 - left);
    points[0].y = static_cast<lv_coord_t>(y1 - top);
    points[1].x = static_cast<lv_coord_t>(x2 - left);
    points[1].y = static_cast<lv_coord_t>(y2 - top);
    // The array passed is the pool's slot for this line, since the toolkit reads it again at every
    // redraw.
    lv_line_set_points(line, points, 2);
    // Style changes refresh the object and, for the width, its drawing margin: only set what
    // differs from the previous drawing.
    if (lv_obj_get_style_line_width(line, 0) != stroke.width) lv_obj_set_style_line_width(line, stroke.width, 0);
    const lv_color_t color = lv_color_hex(stroke.color_hex);
    if (lv_obj_get_style_line_color(line, 0).full != color.full) lv_obj_set_style_line_color(line, color, 0);
    if (lv_obj_get_style_line_opa(line, 0) != stroke.opa) lv_obj_set_style_line_opa(line, stroke.opa, 0);
    lv_obj_clear_flag(line, LV_OBJ_FLAG_HIDDEN);
}

lv_obj_t *reticle_label_create(lv_obj_t *layer)
{
    lv_obj_t *label = lv_label_create(layer);
    if (label == nullptr) return nullptr;
    lv_obj_remove_style_all(label);
    lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
    lv_obj_clear_flag(label, static_cast<lv_obj_flag_t>(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE));
    lv_obj_add_flag(label, LV_OBJ_FLAG_HIDDEN);
    lv_obj_set_style_text_font(label, label_font(), 0);
    lv_obj_set_style_text_letter_space(label, 0, 0);
    lv_obj_set_style_text_line_space(label, 0, 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    return label;
}

void reticle_label_show(lv_obj_t *label, const char *text, const reticle_label_style &style, int32_t left,
                        int32_t top, int32_t w, int32_t h)
{
    // Text and styles are only set when they differ from what the label already has.
    if (std::strcmp(lv_label_get_text(label), text) != 0) lv_label_set_text(label, text);
    const lv_color_t color = lv_color_hex(style.color_hex);
    if (lv_obj_get_style_text_color(label, 0).full != color.full) lv_obj_set_style_text_color(label, color, 0);
    if (lv_obj_get_style_text_opa(label, 0) != style.opa) lv_obj_set_style_text_opa(label, style.opa, 0);

    // A box narrower or lower than the text would wrap or cut it ("120" in 34 pixels); grow it
    // about the same centre instead.
    lv_point_t text_size;
    lv_txt_get_size(&text_size, text, label_font(), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    const int32_t box_w = std::max<int32_t>(w, text_size.x);
    const int32_t box_h = std::max<int32_t>(h, text_size.y);
    // Growth is split across both sides: a 34-pixel box for 48-pixel text becomes 48 wide and
    // moves 7 to the left. An odd growth puts the extra pixel on the right.
    left -= (box_w - w) / 2;
    top -= (box_h - h) / 2;

    set_geometry(label, left, top, box_w, box_h);
    lv_obj_clear_flag(label, LV_OBJ_FLAG_HIDDEN);
}

void reticle_cover::add(const lv_area_t &area)
{
    // An inverted area covers nothing.
    if (area.x2 < area.x1 || area.y2 < area.y1) return;
    int best = -1;
    int64_t best_waste = 0;
    for (int i = 0; i < count; ++i) {
        // An area already inside a rectangle changes nothing.
        if (_lv_area_is_in(&area, &rects[i], 0)) return;
        const int64_t w = waste(rects[i], area);
        if (best < 0 || w < best_waste) {
            best = i;
            best_waste = w;
        }
    }
    // A new rectangle is used while there is room and no existing one can take the area without
    // waste. Otherwise the area joins the least wasteful rectangle, even if that grows it over
    // pixels nothing drew.
    if (count < MAX_RECTS && (best < 0 || best_waste > 0)) {
        rects[count++] = area;
        return;
    }
    _lv_area_join(&rects[best], &rects[best], &area);
    // A grown rectangle may now hold others as well as they hold themselves.
    for (int i = 0; i < count;) {
        if (i != best && waste(rects[best], rects[i]) <= 0) {
            _lv_area_join(&rects[best], &rects[best], &rects[i]);
            // Removal moves the last rectangle into slot i, and when that was best, best follows
            // it there. Scanning restarts because best has grown and may now absorb a rectangle
            // already passed.
            rects[i] = rects[count - 1];
            if (best == count - 1) best = i;
            --count;
            i = 0;
        } else {
            ++i;
        }
    }
}

void reticle_cover_objects(reticle_cover &cover, lv_obj_t *layer, lv_obj_t *const *objs, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const lv_obj_t *obj = objs[i];
        if (obj == nullptr || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) continue;
        lv_area_t a = obj->coords;
        // The drawing margin holds what is painted outside the coordinates, such as half of a
        // thick line's width.
        const lv_coord_t margin = _lv_obj_get_ext_draw_size(obj);
        lv_area_increase(&a, margin, margin);
        // The intersection is written back into a, so only the part inside the layer is added, and
        // an object wholly outside it adds nothing.
        if (_lv_area_intersect(&a, &a, &layer->coords)) cover.add(a);
    }
}

void reticle_cover_invalidate(const reticle_cover &cover, lv_obj_t *layer)
{
    // One invalidation per rectangle, so at most MAX_RECTS of them.
    for (int i = 0; i < cover.count; ++i) lv_obj_invalidate_area(layer, &cover.rects[i]);
}
