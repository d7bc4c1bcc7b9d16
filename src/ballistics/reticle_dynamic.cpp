// The procedural reticles "CRS", "MIL" and "PSO": one layer with pooled lines and labels, scaled in
// minutes of angle through the view, clipped to the space around the centre and kept clear of the
// caller's regions; and the reticle colour and style helpers.
#include "reticle_dynamic.h"

#include "reticle_draw.h"

#include "device/ui_prop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr size_t LINE_POOL = 384;
constexpr size_t LABEL_POOL = 128;

constexpr lv_opa_t LINE_OPA = 229;
constexpr lv_opa_t LABEL_OPA = 204;
constexpr double GAP_MOA = 0.55;
constexpr double MOA_PER_MIL = 3.4377467708;
constexpr int32_t EDGE_MARGIN_PX = 10;
constexpr int SCALE_LIMIT_MOA = 300;

constexpr int32_t LABEL_W = 46;
constexpr int32_t LABEL_H = 20;
constexpr int32_t LABEL_BELOW_ARM_PX = 18;
constexpr int32_t LABEL_RIGHT_OF_ARM_PX = 28;

constexpr int32_t TICK_LABELLED_HALF_PX = 12;
constexpr int32_t TICK_HALF_PX = 6;

struct dynamic_state {
    lv_obj_t *layer = nullptr;
    reticle_pool<LINE_POOL, LABEL_POOL> pool;
    reticle_avoid_region avoid{};
};

dynamic_state s;

// One drawing: the scale, the centre, the stroke and the space the reticle may use.
struct drawing {
    reticle_scale scale;
    int32_t cx;
    int32_t cy;
    reticle_stroke stroke;
    reticle_label_style label_style;
    double left_moa;
    double right_moa;
    double up_moa;
    double down_moa;
    int32_t clip_left_px;
    int32_t clip_right_px;
    int32_t clip_up_px;
    int32_t clip_down_px;
};

// Clears the pointer and the pool's record of its objects without deleting anything, so it serves
// both after the layer is already gone and just before a new one is made.
void forget_layer()
{
    s.layer = nullptr;
    s.pool.forget();
}

// Registered on the layer; acts only when the deleted object is still the current layer, so the
// deletion of an older layer cannot wipe a newer one.
void on_layer_deleted(lv_event_t *e)
{
    if (lv_event_get_target(e) == s.layer) forget_layer();
}

lv_obj_t *create_layer(lv_obj_t *parent)
{
    lv_obj_t *layer = reticle_layer_create(parent, on_layer_deleted, nullptr);
    // The size is always the default width and height, whatever size the view gives.
    if (layer != nullptr) lv_obj_set_size(layer, RETICLE_DEFAULT_WIDTH_PX, RETICLE_DEFAULT_HEIGHT_PX);
    return layer;
}

// The layer for a drawing into `parent`, with its coordinates up to date; null when it cannot be
// made.
lv_obj_t *prepare_layer(lv_obj_t *parent)
{
    // A stale pointer is dropped, and a layer under a different parent is deleted so that a new
    // one is made under `parent`.
    if (s.layer != nullptr) {
        if (!lv_obj_is_valid(s.layer)) {
            forget_layer();
        } else if (lv_obj_get_parent(s.layer) != parent) {
            lv_obj_del(s.layer);  // the deletion callback forgets it
            forget_layer();
        }
    }
    if (s.layer == nullptr) s.layer = create_layer(parent);
    if (s.layer == nullptr) {
        // With no layer, the pool must not keep entries that point into a deleted one.
        s.pool.forget();
        return nullptr;
    }
    // A redraw clips what it repaints to the layer.
    lv_obj_update_layout(s.layer);
    return s.layer;
}

// Each clip extent is the pixel room from the centre to the layer edge less the margin, capped at
// a third of the dimension; for example, w = 1344 and cx = 100 give left = clamp(90, 0, 448) = 90
// and right = clamp(1223, 0, 448) = 448, and a centre at cx = -5 gives a left extent of 0.
drawing make_drawing(const reticle_view *view, int32_t cx, int32_t cy, int color)
{
    drawing d{};
    d.scale = reticle_scale_of(view);
    d.cx = cx;
    d.cy = cy;
    // The automatic colour becomes black or white here, and reticle_line_width_for_color then
    // narrows it to 1 pixel.
    const uint32_t hex = reticle_color_to_hex(reticle_color_effective(color));
    d.stroke = {hex, reticle_line_width_for_color(2, color), LINE_OPA, RETICLE_DEFAULT_WIDTH_PX,
                RETICLE_DEFAULT_HEIGHT_PX};
    d.label_style = {hex, LABEL_OPA};

    const int32_t w = d.scale.width_px;
    const int32_t h = d.scale.height_px;
    // 64-bit arithmetic keeps extreme centres from overflowing before the clamp.
    auto space = [](int64_t px, int32_t max_px) {
        return static_cast<int32_t>(std::clamp<int64_t>(px, 0, max_px));
    };
    d.clip_left_px = space(int64_t{cx} - EDGE_MARGIN_PX, w / 3);
    d.clip_right_px = space(int64_t{w} - 1 - cx - EDGE_MARGIN_PX, w / 3);
    d.clip_up_px = space(int64_t{cy} - EDGE_MARGIN_PX, h / 3);
    d.clip_down_px = space(int64_t{h} - 1 - cy - EDGE_MARGIN_PX, h / 3);
    d.left_moa = d.scale.h_moa(d.clip_left_px);
    d.right_moa = d.scale.h_moa(d.clip_right_px);
    d.up_moa = d.scale.v_moa(d.clip_up_px);
    d.down_moa = d.scale.v_moa(d.clip_down_px);
    return d;
}

// Minutes of angle to a rounded pixel offset from the centre.
int32_t hpx(const drawing &d, double moa) { return reticle_round_px(d.scale.h_px(moa)); }
int32_t vpx(const drawing &d, double moa) { return reticle_round_px(d.scale.v_px(moa)); }

void draw_direct(const reticle_stroke &stroke, const reticle_line &line)
{
    s.pool.draw_line(s.layer, stroke, line);
}

// A reticle stroke: clipped to the box around the centre, then kept clear of the avoid regions.
void place_line(const drawing &d, reticle_line line)
{
    const int32_t box_x1 = d.cx - d.clip_left_px;
    const int32_t box_x2 = d.cx + d.clip_right_px;
    const int32_t box_y1 = d.cy - d.clip_up_px;
    const int32_t box_y2 = d.cy + d.clip_down_px;
    // A line wholly outside the clip box is dropped rather than clamped into a stray dot on the
    // box edge.
    if (std::max(line.x1, line.x2) < box_x1 || std::min(line.x1, line.x2) > box_x2 ||
        std::max(line.y1, line.y2) < box_y1 || std::min(line.y1, line.y2) > box_y2)
        return;
    line.x1 = std::clamp(line.x1, box_x1, box_x2);
    line.x2 = std::clamp(line.x2, box_x1, box_x2);
    line.y1 = std::clamp(line.y1, box_y1, box_y2);
    line.y2 = std::clamp(line.y2, box_y1, box_y2);

    reticle_line pieces[RETICLE_AVOID_MAX_PIECES];
    // The split may yield no pieces, when the whole line lies inside an avoid region.
    const int n = reticle_avoid_split(s.avoid, line, pieces);
    for (int i = 0; i < n; ++i) draw_direct(d.stroke, pieces[i]);
}

// A vertical tick at x = moa, half-length n pixels.
void vtick(const drawing &d, double moa, int32_t n)
{
    const int32_t x = d.cx + hpx(d, moa);
    place_line(d, {x, d.cy - n, x, d.cy + n});
}

// A horizontal tick at y = moa, half-length n pixels.
void htick(const drawing &d, double moa, int32_t n)
{
    const int32_t y = d.cy + vpx(d, moa);
    place_line(d, {d.cx - n, y, d.cx + n, y});
}

void hline_moa(const drawing &d, double from_moa, double to_moa)
{
    place_line(d, {d.cx + hpx(d, from_moa), d.cy, d.cx + hpx(d, to_moa), d.cy});
}

void vline_moa(const drawing &d, double from_moa, double to_moa)
{
    place_line(d, {d.cx, d.cy + vpx(d, from_moa), d.cx, d.cy + vpx(d, to_moa)});
}

// A scale number centred on (x, y), only when its whole box lies inside the clip box.
void place_label(const drawing &d, int value, int32_t x, int32_t y)
{
    // With LABEL_W = 46, the box spans x - 23 .. x + 22; the >= tests keep it strictly inside the
    // right and bottom edges.
    const int32_t left = x - LABEL_W / 2;
    const int32_t right = x + LABEL_W / 2 - 1;
    const int32_t top = y - LABEL_H / 2;
    const int32_t bottom = y + LABEL_H / 2 - 1;
    if (left < d.cx - d.clip_left_px || top < d.cy - d.clip_up_px || right >= d.cx + d.clip_right_px ||
        bottom >= d.cy + d.clip_down_px)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    s.pool.draw_label(s.layer, text, d.label_style, std::clamp(left, -60, 1404), std::clamp(top, -30, 1110), LABEL_W,
                      LABEL_H);
}

// Drawn with draw_direct, so the aim cross ignores the clip box and the avoid regions and always
// appears whole.
void aim_cross(const drawing &d)
{
    const reticle_stroke red{RETICLE_AIM_CROSS_HEX, 1, LV_OPA_COVER, RETICLE_DEFAULT_WIDTH_PX,
                             RETICLE_DEFAULT_HEIGHT_PX};
    draw_direct(red, {d.cx - RETICLE_AIM_CROSS_HALF_PX, d.cy, d.cx + RETICLE_AIM_CROSS_HALF_PX, d.cy});
    draw_direct(red, {d.cx, d.cy - RETICLE_AIM_CROSS_HALF_PX, d.cx, d.cy + RETICLE_AIM_CROSS_HALF_PX});
}

// Each arm runs from the gap to the clip extent; for example, the left arm covers -left_moa ..
// -0.55 MOA.
void cross(const drawing &d)
{
    hline_moa(d, -d.left_moa, -GAP_MOA);
    hline_moa(d, GAP_MOA, d.right_moa);
    vline_moa(d, -d.up_moa, -GAP_MOA);
    vline_moa(d, GAP_MOA, d.down_moa);
}

// The tick step and the label interval depend on the zoom; ticks run to the edge of the clip box
// on both horizontal sides and both vertical sides.
void moa_scale(const drawing &d)
{
    const reticle_scale_steps steps = reticle_scale_steps_for_zoom(d.scale.zoom);
    const int st = steps.step_moa;
    const int m = steps.label_moa;
    // Whole steps within an extent, at most the scale's limit (also for an extent a field of view
    // of infinity made infinite or not a number).
    auto reach = [st](double moa) {
        // Rounds towards zero to a whole step; for example, st = 2 and moa = 9.7 give 2 *
        // trunc(4.85) = 8. A NaN fails the >= test and yields 0, and an infinite extent is capped
        // at 300.
        const double v = st * std::trunc(moa / st);
        return v >= 0.0 ? static_cast<int>(std::min<double>(v, SCALE_LIMIT_MOA)) : 0;
    };
    const int left = -reach(d.left_moa);
    const int right = reach(d.right_moa);
    const int top = -reach(d.up_moa);
    const int bottom = reach(d.down_moa);

    // `left` is a multiple of `st`, so the loop meets 0, which is skipped because the cross
    // already covers it.
    for (int v = left; v <= right; v += st) {
        if (v == 0) continue;
        // For example, with st = 2 and m = 10, v = 10 gets a long labelled tick and v = 4 gets a
        // short one; labels show the magnitude on both sides.
        if (std::abs(v) % m == 0) {
            vtick(d, v, TICK_LABELLED_HALF_PX);
            place_label(d, std::abs(v), d.cx + hpx(d, v), d.cy + LABEL_BELOW_ARM_PX);
        } else {
            vtick(d, v, TICK_HALF_PX);
        }
    }
    for (int v = top; v <= bottom; v += st) {
        if (v == 0) continue;
        if (std::abs(v) % m == 0) {
            htick(d, v, TICK_LABELLED_HALF_PX);
            // Vertical numbers appear only below the centre.
            if (v > 0) place_label(d, v, d.cx + LABEL_RIGHT_OF_ARM_PX, d.cy + vpx(d, v));
        } else {
            htick(d, v, TICK_HALF_PX);
        }
    }
}

// Whole mils ±1..±5 on both axes, with even mils 10 pixels long and odd mils 7.
void mil_marks(const drawing &d)
{
    for (int k = -5; k <= 5; ++k) {
        if (k == 0) continue;
        const int32_t n = k % 2 == 0 ? 10 : 7;
        vtick(d, k * MOA_PER_MIL, n);
        htick(d, k * MOA_PER_MIL, n);
    }
    for (int k = -9; k <= 9; k += 2) {  // the half mils -4.5 .. 4.5
        // For example, k = -9 gives -4.5 mil, which is about -15.47 MOA.
        vtick(d, k * 0.5 * MOA_PER_MIL, 7);
        htick(d, k * 0.5 * MOA_PER_MIL, 7);
    }
}

// The cross opens 2.2 MOA around the centre, and there is no upper arm.
void pso(const drawing &d)
{
    constexpr double OPEN_MOA = 2.2;
    hline_moa(d, -d.left_moa, -OPEN_MOA);
    hline_moa(d, OPEN_MOA, d.right_moa);
    vline_moa(d, OPEN_MOA, d.down_moa);
    constexpr int32_t LADDER_HALF_PX[] = {10, 15, 10, 15, 10, 15};
    // Below the centre, horizontal ticks mark 1..6 mils, with half-lengths alternating 10 and 15
    // pixels.
    for (int k = 1; k <= 6; ++k) htick(d, k * MOA_PER_MIL, LADDER_HALF_PX[k - 1]);
    for (int k = 2; k <= 5; ++k) {
        vtick(d, -k * MOA_PER_MIL, 10);
        vtick(d, k * MOA_PER_MIL, 10);
    }
    // The minute-of-angle scale is laid over the mil marks.
    moa_scale(d);
}

}  // namespace

void reticle_dynamic_render(lv_obj_t *parent, int32_t cx, int32_t cy, int style, int color, const reticle_view *view)
{
    if (parent == nullptr || view == nullptr || !reticle_style_is_dynamic(style)) {
        reticle_dynamic_set_visible(false);
        return;
    }
    lv_obj_t *layer = prepare_layer(parent);
    if (layer == nullptr) return;

    // The drawing is made only after the layer exists, so a failed layer costs nothing more.
    const drawing d = make_drawing(view, cx, cy, color);
    const reticle_redraw redraw(s.pool, layer);
    // The layer is raised and shown before drawing, so a layer hidden earlier appears again with
    // the new marks.
    lv_obj_move_foreground(layer);
    lv_obj_clear_flag(layer, LV_OBJ_FLAG_HIDDEN);
    switch (style) {
    case RETICLE_STYLE_CRS:
        cross(d);
        moa_scale(d);
        break;
    case RETICLE_STYLE_MIL:
        cross(d);
        moa_scale(d);
        mil_marks(d);
        break;
    // Only PSO reaches this case, since the guard above admits just the three styles.
    default:
        pso(d);
        break;
    }
    // Last, so that no mark near the centre covers it (the half-mil marks lie 3 pixels from the
    // centre at 1.0x).
    aim_cross(d);
}

void reticle_dynamic_set_visible(bool visible)
{
    // Without a layer there is nothing to show; a layer deleted elsewhere is only forgotten.
    if (s.layer == nullptr) return;
    if (!lv_obj_is_valid(s.layer)) {
        forget_layer();
        return;
    }
    if (visible) {
        lv_obj_clear_flag(s.layer, LV_OBJ_FLAG_HIDDEN);
        lv_obj_move_foreground(s.layer);
    } else {
        lv_obj_add_flag(s.layer, LV_OBJ_FLAG_HIDDEN);
    }
}

void reticle_dynamic_set_avoid_region(const reticle_avoid_region *region) { reticle_avoid_region_store(s.avoid, region); }

void reticle_dynamic_destroy()
{
    // The deletion callback forgets the layer too; forget_layer also runs when the layer was
    // already invalid.
    if (s.layer != nullptr && lv_obj_is_valid(s.layer)) lv_obj_del(s.layer);
    forget_layer();
}

bool reticle_style_is_dynamic(int style)
{
    return style == RETICLE_STYLE_CRS || style == RETICLE_STYLE_MIL || style == RETICLE_STYLE_PSO;
}

const char *reticle_dynamic_style_name(int style)
{
    switch (style) {
    case RETICLE_STYLE_CRS: return "CRS";
    case RETICLE_STYLE_MIL: return "MIL";
    case RETICLE_STYLE_PSO: return "PSO";
    default: return nullptr;
    }
}

uint32_t reticle_color_to_hex(int color)
{
    switch (color) {
    case RETICLE_COLOR_BLACK: return 0x000000;
    case RETICLE_COLOR_WHITE: return 0xFFFFFF;
    case RETICLE_COLOR_RED: return 0xFF0000;
    case RETICLE_COLOR_GREEN: return 0x00EB37;
    case RETICLE_COLOR_BLUE: return 0x008CFF;
    case RETICLE_COLOR_YELLOW: return 0xFFF500;
    // reticle_color_effective returns black or white for the automatic colour, so this gives
    // 0x000000 or 0xFFFFFF.
    case RETICLE_COLOR_AUTO: return reticle_color_effective(color) == RETICLE_COLOR_BLACK ? 0x000000 : 0xFFFFFF;
    // Unknown indices fall back to white.
    default: return 0xFFFFFF;
    }
}

int reticle_color_effective(int color)
{
    if (color != RETICLE_COLOR_AUTO) return color;
    // Palette 0 of the settings record counts as White Hot; without a settings record, the
    // automatic colour is white.
    const bool white_hot = UI_REG != nullptr && UI_REG->image_palette == 0;
    return white_hot ? RETICLE_COLOR_BLACK : RETICLE_COLOR_WHITE;
}

bool reticle_color_is_auto(int color) { return color == RETICLE_COLOR_AUTO; }

uint8_t reticle_line_width_for_color(uint8_t width, int color)
{
    // A width of 0 or 1 passes through unchanged.
    return color == RETICLE_COLOR_AUTO && width > 1 ? uint8_t{1} : width;
}
