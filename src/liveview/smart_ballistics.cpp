// Smart-ballistics cursor, drop rows and information box: owns the drop cache, the rendered
// context the refresh tick compares against, and the marks it creates on the live-view layer.
#include "smart_ballistics.h"

#include "aiming_reticle.h"
#include "live_view_marks.h"
#include "overlay_raise.h"
#include "pip.h"
#include "pip_overlay.h"
#include "start_menu.h"
#include "core/distance_point.h"
#include "core/fonts.h"
#include "core/lang.h"
#include "core/menu_node.h"
#include "device/device_wrappers.h"
#include "device/value_props.h"
#include "screen/gui_guider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>

// Drop results kept between refreshes, one per slot from cache_slot. An entry is reused only when
// it is valid, its distance matches the request and its solve context equals the one captured now,
// so a change of any profile field or of the rounded slope turns every slot into a miss.
ballistics_drop_cache_entry smart_ballistics_drop_cache[SMART_BALLISTICS_CACHE_SLOTS] = {};
ballistics_render_context smart_ballistics_rendered_context = {};
// Outcome of the last refresh, kept with smart_ballistics_rendered_context: 0 when nothing is
// recorded, 1 when the target's cursor was drawn, 2 when the target's own solve failed.
int32_t smart_ballistics_rendered_result = 0;

namespace {

// Overlay size in pixels; every invalidated area and every placement test is bounded by it.
constexpr int OSD_W = 1344;
constexpr int OSD_H = 1080;
constexpr int SENSOR_HEIGHT_ROWS = 512;

// Eleven dots spaced DOT_STEP_MOA apart with index DOT_CENTRE on the drop point, so dot i sits (i
// - 5) * 4 MOA away: from -20 MOA at i = 0 to +20 MOA at i = 10.
constexpr int DOT_COUNT = 11;
constexpr int DOT_CENTRE = 5;  // created with the others, never shown: the cross marks the centre
constexpr double DOT_STEP_MOA = 4.0;
constexpr int CROSS_HALF_PX = 10;
// At most three wind marks on each side of a drop row; row_draw gives mark j step j / 2 + 1, on
// the left for even j and on the right for odd j.
constexpr int WIND_MARKS = 6;
constexpr int ROW_LABEL_W = 72;
constexpr int ROW_LABEL_H = 30;

constexpr int TEXT_DROP_CM = 97;
constexpr int TEXT_IMPACT_OFF_SCREEN = 98;

constexpr uint32_t WARNING_HEX = 0xFF0000;
constexpr int DROP_COLOR_DEFAULT = 4;  // green, as the settings load repairs it

// The marks this module creates on `start_menu_cont`; a delete event clears whichever reference
// names the deleted object, and the next use builds it again.
struct marks {
    std::array<lv_obj_t *, DOT_COUNT> dots{};
    lv_obj_t *cross_h = nullptr;
    lv_obj_t *cross_v = nullptr;
    // The toolkit's line object keeps a pointer to its point array rather than a copy, so each
    // line's two points live here for as long as the line does.
    lv_point_t cross_h_points[2]{};
    lv_point_t cross_v_points[2]{};
    lv_obj_t *warning = nullptr;
    std::array<lv_obj_t *, BDC_OVERLAY_ROWS> row_lines{};
    // Point pairs for the row lines, kept here for the same reason as the cross points.
    lv_point_t row_points[BDC_OVERLAY_ROWS][2]{};
    std::array<lv_obj_t *, BDC_OVERLAY_ROWS> row_labels{};
    std::array<std::array<lv_obj_t *, WIND_MARKS>, BDC_OVERLAY_ROWS> wind{};
    lv_obj_t *cm_label = nullptr;
};
// The module's single set of marks. Every entry is null until first built, and becomes null again
// when forget_deleted or live finds its object gone.
marks m;

// Where a group of marks (the cursor, one drop row) was last drawn, padded for the toolkit's extra
// drawing area around each object.
struct group_area {
    // False before the group's first placement and after it is hidden, so group_invalidate has no
    // old area to repaint.
    bool set = false;
    lv_area_t area{};
};
group_area cursor_area;
std::array<group_area, BDC_OVERLAY_ROWS> row_areas;
// Margin added on every side of a group's box; it covers the extra drawing area the toolkit gives
// each object.
constexpr int GROUP_PAD_PX = 16;

// Delete callback attached by watch to each object this module creates. It clears only the
// matching reference, so the next ensure or row_objects_ensure rebuilds that one object.
void forget_deleted(lv_event_t *e)
{
    const lv_obj_t *gone = lv_event_get_target(e);
    auto clear = [gone](lv_obj_t *&ref) {
        if (ref == gone) ref = nullptr;
    };
    for (lv_obj_t *&dot : m.dots) clear(dot);
    clear(m.cross_h);
    clear(m.cross_v);
    clear(m.warning);
    for (lv_obj_t *&line : m.row_lines) clear(line);
    for (lv_obj_t *&label : m.row_labels) clear(label);
    for (auto &row : m.wind)
        for (lv_obj_t *&mark : row) clear(mark);
    clear(m.cm_label);
}

// The reference, or null (and cleared) when the object is no longer valid.
lv_obj_t *live(lv_obj_t *&ref)
{
    // Catches objects deleted without the callback running, such as those built before watch was
    // attached.
    if (ref != nullptr && !lv_obj_is_valid(ref)) ref = nullptr;
    return ref;
}

// A widget of the built screen, or null when it is missing or no longer valid (the record itself
// is left as it is: the screen layout owns it).
lv_obj_t *widget(lv_obj_t *obj) { return obj != nullptr && lv_obj_is_valid(obj) ? obj : nullptr; }

// Parent of every mark; null when the screen's container is missing or deleted, and then nothing
// is built.
lv_obj_t *live_view_layer() { return widget(guider_ui.start_menu_cont); }

void hide_widget(lv_obj_t *obj)
{
    if (widget(obj) != nullptr) lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
}

void hide(lv_obj_t *&ref)
{
    if (live(ref) != nullptr) lv_obj_add_flag(ref, LV_OBJ_FLAG_HIDDEN);
}

void show_raised(lv_obj_t *obj)
{
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
    overlay_raise(obj);
}

// Invalidates a group's old place and its new one (null: the group is being hidden) before its
// objects change. Each object's own invalidation then falls inside one of the two areas and is
// dropped, instead of filling the toolkit's short list of areas, whose overflow repaints the
// whole screen.
void group_invalidate(group_area &group, const lv_area_t *now)
{
    // Example: a group now at (100, 200)-(150, 220) is stored as (84, 184)-(166, 236), while a box
    // touching the left edge at x1 = 5 is clamped to x1 = 0. The old area is repainted before it
    // is overwritten, so a move clears both places.
    lv_obj_t *layer = guider_ui.start_menu_cont;
    if (layer == nullptr || !lv_obj_is_valid(layer)) return;
    if (group.set) lv_obj_invalidate_area(layer, &group.area);
    group.set = now != nullptr;
    if (now == nullptr) return;
    group.area = {static_cast<lv_coord_t>(std::max(now->x1 - GROUP_PAD_PX, 0)),
                  static_cast<lv_coord_t>(std::max(now->y1 - GROUP_PAD_PX, 0)),
                  static_cast<lv_coord_t>(std::min(now->x2 + GROUP_PAD_PX, OSD_W - 1)),
                  static_cast<lv_coord_t>(std::min(now->y2 + GROUP_PAD_PX, OSD_H - 1))};
    lv_obj_invalidate_area(layer, &group.area);
}

// Clamps each corner separately into the overlay, so a box partly off screen keeps only its
// visible part.
lv_area_t area_of(int x1, int y1, int x2, int y2)
{
    return {static_cast<lv_coord_t>(std::clamp(x1, 0, OSD_W - 1)), static_cast<lv_coord_t>(std::clamp(y1, 0, OSD_H - 1)),
            static_cast<lv_coord_t>(std::clamp(x2, 0, OSD_W - 1)), static_cast<lv_coord_t>(std::clamp(y2, 0, OSD_H - 1))};
}

// Every object created here goes through this call, which keeps the references in `m` in step with
// deletions.
void watch(lv_obj_t *obj) { lv_obj_add_event_cb(obj, forget_deleted, LV_EVENT_DELETE, nullptr); }

// A 3 x 3 round dot of the live-view layer, hidden.
lv_obj_t *dot_create(lv_obj_t *parent)
{
    // Style is stripped and then set again so that only the 3 x 3 filled circle is drawn. The dot
    // starts hidden and is shown later by dot_place.
    lv_obj_t *dot = lv_obj_create(parent);
    if (dot == nullptr) return nullptr;
    lv_obj_remove_style_all(dot);
    lv_obj_set_size(dot, 3, 3);
    lv_obj_set_style_radius(dot, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_border_width(dot, 0, 0);
    lv_obj_set_style_shadow_width(dot, 0, 0);
    lv_obj_set_style_bg_opa(dot, LV_OPA_COVER, 0);
    lv_obj_set_scrollbar_mode(dot, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(dot, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(dot, LV_OBJ_FLAG_HIDDEN);
    watch(dot);
    return dot;
}

lv_obj_t *line_create(lv_obj_t *parent)
{
    lv_obj_t *line = lv_line_create(parent);
    if (line == nullptr) return nullptr;
    lv_obj_clear_flag(line, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(line, LV_OBJ_FLAG_HIDDEN);
    lv_obj_set_style_line_width(line, 1, 0);
    lv_obj_set_style_line_opa(line, LV_OPA_COVER, 0);
    lv_obj_set_style_line_rounded(line, false, 0);
    watch(line);
    return line;
}

// Returns the existing object while it is valid. Otherwise it builds a new one on the live-view
// layer and stores it. The result is null when the layer is gone or creation failed, and then
// `ref` stays null and the next call tries again.
lv_obj_t *ensure(lv_obj_t *&ref, lv_obj_t *(*create)(lv_obj_t *))
{
    if (live(ref) != nullptr) return ref;
    lv_obj_t *parent = live_view_layer();
    if (parent == nullptr) return nullptr;
    ref = create(parent);
    return ref;
}

// Clamps into the coordinate type, so far-off values such as a saturated 32767 from moa_to_px do
// not wrap.
lv_coord_t to_coord(int v)
{
    return static_cast<lv_coord_t>(
        std::clamp<int>(v, std::numeric_limits<lv_coord_t>::min(), std::numeric_limits<lv_coord_t>::max()));
}

// Places a line from (x1, y1) to (x2, y2) in overlay pixels. The object sits at the line's top-left
// corner with points relative to it, so a move repaints the line's own box, not the screen's.
void line_place(lv_obj_t *line, lv_point_t (&points)[2], int x1, int y1, int x2, int y2, uint32_t color_hex)
{
    // Example: a line from (110, 210) to (90, 190) is placed at (90, 190) with points (20, 20) and
    // (0, 0).
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    points[0] = {to_coord(x1 - left), to_coord(y1 - top)};
    points[1] = {to_coord(x2 - left), to_coord(y2 - top)};
    lv_obj_set_pos(line, to_coord(left), to_coord(top));
    lv_line_set_points(line, points, 2);
    lv_obj_set_style_line_color(line, lv_color_hex(color_hex), 0);
}

void dot_place(lv_obj_t *dot, int left, int top, uint32_t color_hex)
{
    // Sets colour and position before show_raised, so the dot first appears already at its new
    // place and in its new colour.
    lv_obj_set_style_bg_color(dot, lv_color_hex(color_hex), 0);
    lv_obj_set_pos(dot, to_coord(left), to_coord(top));
    show_raised(dot);
}

const ballistic_profile &current_ballistic_profile()
{
    // The stored index is normalized before use, so a bad setting cannot index past the profile
    // array.
    return UI_REG->ballistic[ui_ballistic_index_normalize(UI_REG->ballistic_index)];
}

const zeroing_profile &current_zeroing_profile()
{
    return UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)];
}

const zeroing_mcurve_point &edited_zeroing_point()
{
    // An edit index outside the used points falls back to point 0.
    const int index = ui_v_edit_distance_index.current;
    return current_zeroing_profile().mcurve[index >= 0 && index < ZEROING_POINTS_USED ? index : 0];
}

int drop_color_index()
{
    // Colours outside black..yellow fall back to DROP_COLOR_DEFAULT; the zeroing colour below also
    // admits RETICLE_COLOR_AUTO and falls back to it.
    const int color = current_ballistic_profile().drop_color;
    return color >= RETICLE_COLOR_BLACK && color <= RETICLE_COLOR_YELLOW ? color : DROP_COLOR_DEFAULT;
}

int zeroing_color_index()
{
    const int color = current_zeroing_profile().color;
    return color >= RETICLE_COLOR_BLACK && color <= RETICLE_COLOR_AUTO ? color : RETICLE_COLOR_AUTO;
}

bool zeroing_reticle_on()
{
    // Drop rows are drawn only for reticle styles above OFF and up to PSO.
    const int style = current_zeroing_profile().style;
    return style > RETICLE_STYLE_OFF && style <= RETICLE_STYLE_PSO;
}

bool calculator_on() { return UI_REG->smart_ballistics_on != 0; }

// The marks are drawn only while no open menu or screen hides them (the zeroing screens, which
// own the overlay, among them).
bool live_view_may_draw() { return !live_view_mark_hidden(LIVE_VIEW_MARK_BALLISTICS); }

// A distance is cached in a fixed slot, so the drop rows never evict one another.
int cache_slot(uint32_t distance_m)
{
    // Only 100, 200 and 300 m get their own slots; every other distance shares slot 0. For
    // example, a target at 250 m and then one at 400 m evict each other, and a lookup still checks
    // the stored distance, so the evicted value is never returned for the wrong range.
    switch (distance_m) {
    case 100: return 1;
    case 200: return 2;
    case 300: return 3;
    default: return 0;
    }
}

// Zero and negative distances both become 0, which the batch skips as not requested.
uint32_t target_distance_m() { return smart_ballistics.distance > 0 ? static_cast<uint32_t>(smart_ballistics.distance) : 0; }

// Rounds half away from zero and saturates; NaN goes to the top of the range, off any screen.
int16_t saturate_px(double px)
{
    // Examples: 2.5 gives 3, -2.5 gives -3, and 40000.0 gives 32767.
    if (std::isnan(px)) return std::numeric_limits<int16_t>::max();
    const double r = std::round(px);
    if (r >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (r <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(r);
}

int16_t moa_to_px(double moa, uint32_t pixels, double fov_deg, uint32_t zoom_x10)
{
    // The negated test also catches a NaN field of view, returning 0. Example: 1344 px, 4 MOA,
    // zoom_x10 = 20 and a 20 degree field give 1344 * 4 * 2 / 1200 = 8.96, which becomes 9 px.
    if (!(fov_deg > 0.1)) return 0;
    return saturate_px(pixels * moa * (zoom_x10 / 10.0) / (fov_deg * 60.0));
}

void offscreen_warning_show()
{
    lv_obj_t *layer = live_view_layer();
    if (layer == nullptr) return;
    // Built once and reused. Position, size, font and text are set again on every call, so a
    // language change shows the next time the warning appears.
    if (live(m.warning) == nullptr) {
        m.warning = lv_label_create(layer);
        if (m.warning == nullptr) return;
        lv_obj_clear_flag(m.warning, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
        lv_label_set_long_mode(m.warning, LV_LABEL_LONG_DOT);
        lv_obj_set_style_text_color(m.warning, lv_color_hex(WARNING_HEX), 0);
        lv_obj_set_style_text_align(m.warning, LV_TEXT_ALIGN_CENTER, 0);
        lv_obj_set_style_text_letter_space(m.warning, 0, 0);
        lv_obj_set_style_bg_opa(m.warning, LV_OPA_TRANSP, 0);
        watch(m.warning);
    }
    lv_obj_set_pos(m.warning, 362, 420);
    lv_obj_set_size(m.warning, 620, 56);
    lv_obj_set_style_text_font(m.warning, ui_font_i18n_28(), 0);
    lv_label_set_text(m.warning, multi_lang_text_match(TEXT_IMPACT_OFF_SCREEN));
    show_raised(m.warning);
}

void row_objects_ensure(int row)
{
    // Builds any missing line, label or wind mark of one row. Labels start hidden like the other
    // marks; row_draw and bdc_overlay_row_set_visible show them.
    lv_obj_t *layer = live_view_layer();
    if (layer == nullptr) return;
    ensure(m.row_lines[row], line_create);
    if (live(m.row_labels[row]) == nullptr) {
        lv_obj_t *label = lv_label_create(layer);
        if (label != nullptr) {
            lv_obj_set_size(label, ROW_LABEL_W, ROW_LABEL_H);
            lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
            lv_obj_set_style_text_font(label, ui_font_i18n_24(), 0);
            lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_LEFT, 0);
            lv_obj_set_style_text_letter_space(label, 0, 0);
            lv_obj_set_style_bg_opa(label, LV_OPA_TRANSP, 0);
            lv_obj_clear_flag(label, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
            lv_obj_add_flag(label, LV_OBJ_FLAG_HIDDEN);
            watch(label);
            m.row_labels[row] = label;
        }
    }
    for (lv_obj_t *&mark : m.wind[row]) ensure(mark, dot_create);
}

void rows_hide()
{
    for (int row = 0; row < BDC_OVERLAY_ROWS; ++row) bdc_overlay_row_set_visible(row, false);
}

// Draws row `row` at overlay row `y` below aim column `x0`; false when it cannot be placed.
void row_draw(int row, int x0, int y, int half_len, uint32_t color_hex)
{
    // The group box spans the line, the farthest wind mark on either side and the label, so the
    // one invalidation of group_invalidate covers every object of the row.
    const int wind_px = std::abs(smart_ballistics_moa_to_px_x(bdc_overlay_wind_dots_each_side[row] * DOT_STEP_MOA));
    // The label sits 8 px right of the line and is pulled back to x = 1272 (1344 - 72) at most;
    // vertically it is centred on the row and kept between 0 and 1050.
    const int label_x = std::min(x0 + half_len + 8, OSD_W - ROW_LABEL_W);
    const int label_y = std::clamp(y - 15, 0, OSD_H - ROW_LABEL_H);
    const lv_area_t now = area_of(std::min(x0 - half_len, x0 - wind_px - 1), std::min(y - 1, label_y),
                                  std::max(label_x + ROW_LABEL_W, x0 + wind_px + 2), std::max(y + 2, label_y + ROW_LABEL_H));
    group_invalidate(row_areas[row], &now);
    // The toolkit leaves out a horizontal line's last pixel: the end point lies one past the row's
    // last column so that both ends are painted.
    if (live(m.row_lines[row]) != nullptr)
        line_place(m.row_lines[row], m.row_points[row], std::max(x0 - half_len, 0), y,
                   std::min(x0 + half_len, OSD_W - 1) + 1, y, color_hex);
    // Example for the line above: with x0 = 100 and half_len = 7, the line runs from 93 to 108 and
    // paints columns 93 to 107.
    if (live(m.row_labels[row]) != nullptr) {
        lv_obj_t *label = m.row_labels[row];
        lv_obj_set_pos(label, label_x, label_y);
        lv_obj_set_style_text_color(label, lv_color_hex(color_hex), 0);
        lv_label_set_text_fmt(label, "%um", static_cast<unsigned>(bdc_overlay_distances_m[row]));
    }
    for (int j = 0; j < WIND_MARKS; ++j) {
        lv_obj_t *mark = live(m.wind[row][j]);
        if (mark == nullptr) continue;
        // Example with 4 MOA = 9 px: mark j = 3 is step 2 on the right, at x0 + 18 - 1. It is
        // shown only when the row allows at least two marks a side and the whole 3-pixel dot fits
        // on screen.
        const int step = j / 2 + 1;
        const int side = j % 2 == 0 ? -1 : 1;
        const int x = x0 + side * smart_ballistics_moa_to_px_x(step * DOT_STEP_MOA) - 1;
        lv_obj_set_style_bg_color(mark, lv_color_hex(color_hex), 0);
        if (step <= bdc_overlay_wind_dots_each_side[row] && x >= 0 && x <= OSD_W - 3)
            dot_place(mark, x, y - 1, color_hex);
        else
            lv_obj_add_flag(mark, LV_OBJ_FLAG_HIDDEN);
    }
    // Wind marks are already shown or hidden above; this shows the line and the label.
    bdc_overlay_row_set_visible(row, true);
}

unsigned drop_cm_shown(double drop_cm)
{
    // Rounds the magnitude half up: -12.4 shows 12 and 12.5 shows 13. NaN or infinity shows 0, and
    // very large values stop at the largest unsigned.
    const double v = std::fabs(drop_cm) + 0.5;
    if (!std::isfinite(v)) return 0;
    return v >= static_cast<double>(std::numeric_limits<unsigned>::max()) ? std::numeric_limits<unsigned>::max()
                                                                            : static_cast<unsigned>(v);
}

}  // namespace

// ---- solving ----

double start_menu_ballistics_slope_deg(const ballistic_profile &profile)
{
    // With the profile's slope switch off, the slope is 0 and the compass is not read.
    if (profile.slope == 0) return 0.0;
    int heading = 0;
    float pitch = 0.0f;
    float roll = 0.0f;
    int spare = 0;
    // A reading that is not a number counts as a failed read; a pitch beyond vertical cannot be a
    // shot's slope.
    if (compass_angle_get(&heading, &pitch, &roll, &spare) != 0 || !std::isfinite(pitch)) return 0.0;
    // A finite pitch is clamped to -90..90 degrees.
    return std::clamp(static_cast<double>(pitch), -90.0, 90.0);
}

bool start_menu_ballistics_solve_context_capture(ballistics_solve_context *context, const ballistic_profile **profile,
                                                 double *slope_deg)
{
    if (context == nullptr) return false;
    // The context copies every profile field the solver uses, plus the lens profile and the slope
    // in rounded tenths of a degree. For example, 12.34 and 12.36 degrees both store 123, so
    // jitter below half a tenth keeps the cache valid.
    const int index = ui_ballistic_index_normalize(UI_REG->ballistic_index);
    const ballistic_profile &p = UI_REG->ballistic[index];
    const double slope = start_menu_ballistics_slope_deg(p);
    *context = {index,      ui_ballistic_lens_profile_get(),
                p.v0,       p.bc,
                p.zero_dis, p.base_h,
                p.pressure, p.temp,
                p.bullet,   p.bullet_unit,
                p.humidity, p.atmosphere,
                p.drag_model, p.slope,
                static_cast<int32_t>(std::round(slope / 0.1))};
    if (profile != nullptr) *profile = &p;
    if (slope_deg != nullptr) *slope_deg = slope;
    return true;
}

bool start_menu_ballistics_solve_context_equal(const ballistics_solve_context *a, const ballistics_solve_context *b)
{
    // Two null pointers compare unequal, so a missing context never matches.
    return a != nullptr && b != nullptr && *a == *b;
}

bool start_menu_ballistics_render_context_capture(ballistics_render_context *context)
{
    if (context == nullptr) return false;
    *context = {};
    // The render context starts zeroed and then adds to the solve context the target, the aim
    // point and the edited zeroing point, so a change in any of them makes the refresh tick see a
    // new context.
    if (!start_menu_ballistics_solve_context_capture(&context->solve, nullptr, nullptr)) return false;
    const zeroing_mcurve_point &edited = edited_zeroing_point();
    context->target_distance = smart_ballistics.distance;
    context->target_x = smart_ballistics.x;
    context->target_y = smart_ballistics.y;
    context->aim_x = target_point.x;
    context->aim_y = target_point.y;
    context->edit_x = edited.x;
    context->edit_y = edited.y;
    return true;
}

int start_menu_ballistics_drop_realtime_batch(const uint32_t *distances_m, int count, impact_drop_data *results,
                                              uint8_t *ok)
{
    // Bad arguments or more distances than the batch holds return -1 before any flag is written.
    if (distances_m == nullptr || results == nullptr || ok == nullptr || count < 0 || count > BALLISTIC_BATCH_MAX)
        return -1;
    ballistics_solve_context context{};
    const ballistic_profile *profile = nullptr;
    double slope_deg = 0.0;
    if (!start_menu_ballistics_solve_context_capture(&context, &profile, &slope_deg)) return -1;

    double miss_distances[BALLISTIC_BATCH_MAX] = {};
    int miss_index[BALLISTIC_BATCH_MAX] = {};
    int misses = 0;
    bool hit = false;
    // Every ok flag starts at 0. Zero distances stay unsolved and count neither as hit nor as
    // miss; cached answers are copied out and the rest are queued with their positions.
    for (int i = 0; i < count; ++i) {
        ok[i] = 0;
        if (distances_m[i] == 0) continue;
        const ballistics_drop_cache_entry &entry = smart_ballistics_drop_cache[cache_slot(distances_m[i])];
        if (entry.valid != 0 && entry.distance_m == distances_m[i] && entry.context == context) {
            results[i] = entry.result;
            ok[i] = 1;
            hit = true;
        } else {
            miss_distances[misses] = distances_m[i];
            miss_index[misses] = i;
            ++misses;
        }
    }
    // When nothing needed solving, 0 means at least one cached answer was served; -1 means every
    // distance was 0.
    if (misses == 0) return hit ? 0 : -1;

    // The captured lens profile is applied before solving, so the solve uses the same lens as the
    // context that keys the cache.
    ui_ballistic_lens_profile_apply_all(context.lens_profile);
    const ballistic_profile &p = *profile;
    impact_drop_data solved[BALLISTIC_BATCH_MAX] = {};
    uint8_t valid[BALLISTIC_BATCH_MAX] = {};
    // Only the misses are solved. Ballistic coefficient, base height and pressure are passed
    // divided by 1000, 1000 and 10 from their stored integers.
    const int code = calculate_impact_drop_data_realtime_batch(
        SENSOR_HEIGHT_ROWS, p.atmosphere != 0, p.drag_model, miss_distances, misses, solved, valid, p.v0,
        p.bc / 1000.0, p.zero_dis, ballistic_lens_vfov_deg(context.lens_profile), p.base_h / 1000.0,
        p.pressure / 10.0, p.temp, ui_ballistic_bullet_weight_g(&p), p.humidity, slope_deg);
    // Each solved answer fills its caller position and its slot. A failed one only invalidates the
    // slot, so the earlier answer for that slot is not served again under the new context.
    for (int k = 0; k < misses; ++k) {
        const int i = miss_index[k];
        ballistics_drop_cache_entry &entry = smart_ballistics_drop_cache[cache_slot(distances_m[i])];
        if (valid[k] != 0) {
            results[i] = solved[k];
            ok[i] = 1;
            entry = {1, distances_m[i], context, solved[k]};
        } else {
            entry.valid = 0;
        }
    }
    // The solver's code is returned as is; callers still check each ok flag.
    return code;
}

int start_menu_ballistics_drop_realtime(uint32_t distance_m, impact_drop_data *result)
{
    if (distance_m == 0 || result == nullptr) return -1;
    uint8_t ok = 0;
    // A nonzero solver code is passed through; otherwise the distance's own ok flag decides
    // between 0 and -1.
    const int code = start_menu_ballistics_drop_realtime_batch(&distance_m, 1, result, &ok);
    if (code != 0) return code;
    return ok != 0 ? 0 : -1;
}

// ---- screen geometry ----

int16_t smart_ballistics_moa_to_px_x(double moa)
{
    // The reticle view is read on every call, so zoom and field-of-view changes apply at once.
    reticle_view view{};
    start_menu_reticle_view_get(&view);
    return moa_to_px(moa, view.width_px, view.hfov_deg, view.zoom_x10);
}

int16_t smart_ballistics_moa_to_px_y(double moa)
{
    reticle_view view{};
    start_menu_reticle_view_get(&view);
    return moa_to_px(moa, view.height_px, view.vfov_deg, view.zoom_x10);
}

bool smart_ballistics_drop_point_osd_with_drop(int sensor_x, int sensor_y, const impact_drop_data *drop, int *out_x,
                                               int *out_y)
{
    // Only with the calculator on, a nonzero target distance and a drop. The horizontal offset is
    // read from reserved[2] and the vertical one from drop_moa, and both are added to the sensor
    // point mapped onto the overlay.
    if (!calculator_on() || smart_ballistics.distance == 0 || drop == nullptr) return false;
    const int dx = smart_ballistics_moa_to_px_x(drop->reserved[2]);
    const int dy = smart_ballistics_moa_to_px_y(drop->drop_moa);
    int ox = 0;
    int oy = 0;
    start_menu_sensor_to_main_osd(sensor_x, sensor_y, &ox, &oy);
    const int x = ox + dx;
    const int y = oy + dy;
    if (out_x != nullptr) *out_x = x;
    if (out_y != nullptr) *out_y = y;
    // The computed point is written out even when it falls outside; inside means at least one
    // pixel from every edge.
    return x >= 1 && x <= OSD_W - 2 && y >= 1 && y <= OSD_H - 2;
}

// ---- drawing ----

void gui_smart_ballistics_cursor_move_with_drop(int sensor_x, int sensor_y, const impact_drop_data *drop)
{
    // While the marks must stay hidden, everything is hidden, including rows and warning.
    if (!live_view_may_draw()) {
        smart_ballistics_hide_all();
        return;
    }
    const uint32_t color = reticle_color_to_hex(drop_color_index());
    int x = 0;
    int y = 0;
    const bool inside = smart_ballistics_drop_point_osd_with_drop(sensor_x, sensor_y, drop, &x, &y);
    // The screen's cursor image always stays hidden; the dots and cross drawn here replace it.
    hide_widget(guider_ui.smart_ballistics_cursor_img);
    for (lv_obj_t *&dot : m.dots) ensure(dot, dot_create);

    if (inside) {
        // The group box must hold the outermost dots at ±20 MOA plus the dot width, or the cross.
        // Example: with 4 MOA = 9 px, 20 MOA = 45 px, so reach = 47.
        const int reach = std::max<int>(std::abs(smart_ballistics_moa_to_px_x(DOT_CENTRE * DOT_STEP_MOA)) + 2, CROSS_HALF_PX);
        const lv_area_t now = area_of(x - reach, y - CROSS_HALF_PX, x + reach, y + CROSS_HALF_PX);
        group_invalidate(cursor_area, &now);
    } else {
        group_invalidate(cursor_area, nullptr);
    }
    if (!inside) {
        for (lv_obj_t *&dot : m.dots) hide(dot);
        hide(m.cross_h);
        hide(m.cross_v);
        // The off-screen warning appears only when there was a target to place; otherwise the
        // cursor simply disappears.
        if (calculator_on() && smart_ballistics.distance != 0)
            offscreen_warning_show();
        else
            hide(m.warning);
        return;
    }

    hide(m.warning);
    for (int i = 0; i < DOT_COUNT; ++i) {
        if (i == DOT_CENTRE || live(m.dots[i]) == nullptr) continue;
        const int left = x + smart_ballistics_moa_to_px_x((i - DOT_CENTRE) * DOT_STEP_MOA) - 1;
        lv_obj_set_style_bg_color(m.dots[i], lv_color_hex(color), 0);
        lv_obj_set_style_bg_opa(m.dots[i], LV_OPA_COVER, 0);
        // Each dot is 3 px wide and placed at one less than its centre; one that would not fit
        // wholly on screen is hidden while the rest stay.
        if (left >= 0 && left <= OSD_W - 3 && y - 1 >= 0 && y - 1 <= OSD_H - 3)
            dot_place(m.dots[i], left, y - 1, color);
        else
            lv_obj_add_flag(m.dots[i], LV_OBJ_FLAG_HIDDEN);
    }
    // If either line cannot be built, the cross is not drawn, while the dots drawn above stay.
    if (ensure(m.cross_h, line_create) == nullptr || ensure(m.cross_v, line_create) == nullptr) return;
    // The two lines form an X of diagonals through the drop point, each 20 px on a side.
    line_place(m.cross_h, m.cross_h_points, x - CROSS_HALF_PX, y - CROSS_HALF_PX, x + CROSS_HALF_PX,
               y + CROSS_HALF_PX, color);
    line_place(m.cross_v, m.cross_v_points, x - CROSS_HALF_PX, y + CROSS_HALF_PX, x + CROSS_HALF_PX,
               y - CROSS_HALF_PX, color);
    show_raised(m.cross_h);
    show_raised(m.cross_v);
}

void gui_smart_ballistics_cursor_move(int sensor_x, int sensor_y)
{
    impact_drop_data drop{};
    if (start_menu_ballistics_drop_realtime(target_distance_m(), &drop) != 0) {
        smart_ballistics_hide_all();
        return;
    }
    gui_smart_ballistics_cursor_move_with_drop(sensor_x, sensor_y, &drop);
}

void bdc_overlay_refresh_for_current_slope(const impact_drop_data *results, const uint8_t *ok)
{
    const uint32_t color = reticle_color_to_hex(zeroing_color_index());
    const int p4 = smart_ballistics_moa_to_px_x(DOT_STEP_MOA);
    // Rows are drawn only on the live view itself, with the calculator on, a zeroing reticle shown
    // and both arrays present.
    if (results == nullptr || ok == nullptr || live_view_layer() == nullptr || menu_item != &start_menu ||
        !live_view_may_draw() || !calculator_on() || !zeroing_reticle_on()) {
        rows_hide();
        return;
    }
    int x0 = 0;
    int y0 = 0;
    start_menu_sensor_to_main_osd(target_point.x, target_point.y, &x0, &y0);
    // Half the line length is half of 4 MOA, capped at 7 px, and 3 px when 4 MOA is 5 px or less.
    // Examples: 9 px gives 4, 20 px gives 7, 4 px gives 3.
    const int half_len = std::abs(p4) > 5 ? std::min(std::abs(p4) / 2, 7) : 3;
    for (int row = 0; row < BDC_OVERLAY_ROWS; ++row) {
        row_objects_ensure(row);
        // A row whose solve failed has no drop to show; drawing it at 0 would put a false mark on
        // the aim point.
        if (ok[row] == 0) {
            bdc_overlay_row_set_visible(row, false);
            continue;
        }
        // Rows hang from the aim point's column, moved down by each distance's drop.
        const int y = y0 + smart_ballistics_moa_to_px_y(results[row].drop_moa);
        // The same one-pixel margin as the cursor applies; a row outside it is hidden.
        if (x0 < 1 || x0 > OSD_W - 2 || y < 1 || y > OSD_H - 2) {
            bdc_overlay_row_set_visible(row, false);
            continue;
        }
        row_draw(row, x0, y, half_len, color);
    }
}

void bdc_overlay_row_set_visible(int row, bool show)
{
    // Rows outside 0..BDC_OVERLAY_ROWS - 1 are ignored.
    if (row < 0 || row >= BDC_OVERLAY_ROWS) return;
    if (show) {
        if (live(m.row_lines[row]) != nullptr) show_raised(m.row_lines[row]);
        if (live(m.row_labels[row]) != nullptr) show_raised(m.row_labels[row]);
        return;
    }
    // The row's old area is repainted before its objects are hidden, so the hide itself adds no
    // invalidations of its own.
    group_invalidate(row_areas[row], nullptr);
    hide(m.row_lines[row]);
    hide(m.row_labels[row]);
    for (lv_obj_t *&mark : m.wind[row]) hide(mark);
}

void smart_ballistics_hide_all()
{
    hide_widget(guider_ui.smart_ballistics_cursor_img);
    group_invalidate(cursor_area, nullptr);
    for (lv_obj_t *&dot : m.dots) hide(dot);
    hide(m.cross_h);
    hide(m.cross_v);
    rows_hide();
    hide(m.warning);
}

// Besides the marks, this hides the picture-in-picture cross and points and the drop line of the
// information box, then asks for the overlay order to be refreshed.
void start_menu_smart_ballistics_hide_overlays()
{
    smart_ballistics_hide_all();
    pip_overlay_cross_set_visible(false);
    pip_overlay_points_set_visible(false);
    configure_ballistic_info_hide_drop();
    start_menu_overlay_zorder_refresh();
}

lv_obj_t *smart_ballistics_offscreen_warning_obj() { return live(m.warning); }

void start_menu_smart_ballistics_refresh_for_current_slope()
{
    // Slot 0 is the target and slots 1 to 3 are the drop rows, so rows read results[1..] and
    // ok[1..].
    const uint32_t distances[BALLISTIC_BATCH_MAX] = {target_distance_m(), bdc_overlay_distances_m[0],
                                                     bdc_overlay_distances_m[1], bdc_overlay_distances_m[2]};
    impact_drop_data results[BALLISTIC_BATCH_MAX] = {};
    uint8_t ok[BALLISTIC_BATCH_MAX] = {};

    // When the ballistics marks must be hidden, the recorded outcome is cleared; the reticle
    // layers are hidden as well only when that mark is also masked.
    if (const uint32_t hidden = live_view_marks_hidden(); (hidden & LIVE_VIEW_MARK_BALLISTICS) != 0) {
        smart_ballistics_rendered_result = 0;
        smart_ballistics_hide_all();
        if ((hidden & LIVE_VIEW_MARK_RETICLE) != 0) start_menu_hide_aiming_reticle_layers();
        start_menu_overlay_zorder_refresh();
        return;
    }
    // With the calculator off, the outcome is cleared and everything is hidden; only a refresh of
    // the overlay is requested.
    if (!calculator_on()) {
        smart_ballistics_rendered_result = 0;
        smart_ballistics_hide_all();
        configure_ballistic_info_hide_drop();
        rows_hide();
        start_menu_overlay_refresh_request(OVERLAY_REFRESH_SMART_BALLISTICS);
        return;
    }
    // Cleared before any early return below, so a failed capture or a failed batch leaves nothing
    // recorded.
    smart_ballistics_rendered_result = 0;
    ballistics_render_context context{};
    if (!start_menu_ballistics_render_context_capture(&context)) {
        smart_ballistics_hide_all();
        return;
    }
    // A nonzero batch code hides everything, even if some entries solved.
    if (start_menu_ballistics_drop_realtime_batch(distances, BALLISTIC_BATCH_MAX, results, ok) != 0) {
        smart_ballistics_hide_all();
        return;
    }
    // Without a target distance only the rows are drawn.
    if (distances[0] == 0) {
        // Rows only: nothing is recorded as rendered, so the tick does not count the overlay active.
        smart_ballistics_hide_all();
        configure_ballistic_info_hide_drop();
        bdc_overlay_refresh_for_current_slope(&results[1], &ok[1]);
        start_menu_overlay_refresh_request(OVERLAY_REFRESH_SMART_BALLISTICS);
        start_menu_overlay_zorder_refresh();
        return;
    }
    // A drawn target records both the context and outcome 1.
    if (ok[0] != 0) {
        gui_smart_ballistics_cursor_move_with_drop(context.target_x, context.target_y, &results[0]);
        bdc_overlay_refresh_for_current_slope(&results[1], &ok[1]);
        configure_ballistic_info_set_values(&results[0]);
        pip_refresh_center_with_drop(&results[0]);
        start_menu_overlay_refresh_request(OVERLAY_REFRESH_SMART_BALLISTICS);
        start_menu_overlay_zorder_refresh();
        smart_ballistics_rendered_context = context;
        smart_ballistics_rendered_result = 1;
        return;
    }
    // The target's own drop failed: remember it, so the tick does not retry until something changes.
    smart_ballistics_hide_all();
    configure_ballistic_info_hide_drop();
    // Recorded like a success, but with outcome 2.
    smart_ballistics_rendered_context = context;
    smart_ballistics_rendered_result = 2;
}

void gui_smart_ballistic_cursor_set_visible(bool show)
{
    // Showing does not unhide the cursor directly: it runs a full refresh, which decides what may
    // be drawn.
    hide_widget(guider_ui.smart_ballistics_cursor_img);
    if (show)
        start_menu_smart_ballistics_refresh_for_current_slope();
    else
        smart_ballistics_hide_all();
}

// ---- information box ----

void configure_ballistic_info_ensure()
{
    // Layout is applied again on every call, so a container rebuilt by the screen gets it back.
    lv_obj_t *cont = widget(guider_ui.configure_info_cont);
    if (cont == nullptr) return;
    lv_obj_add_flag(cont, LV_OBJ_FLAG_OVERFLOW_VISIBLE);
    lv_obj_set_pos(cont, 1150, 92);
    lv_obj_set_size(cont, 190, 108);
    lv_obj_set_style_bg_color(cont, lv_color_hex(0x000000), 0);
    lv_obj_set_style_bg_opa(cont, 115, 0);
    lv_obj_set_style_bg_img_opa(cont, LV_OPA_TRANSP, 0);
    lv_obj_set_style_radius(cont, 10, 0);
    lv_obj_set_style_clip_corner(cont, true, 0);

    if (lv_obj_t *label = widget(guider_ui.configure_info_label); label != nullptr) {
        lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
        lv_obj_set_pos(label, 10, 6);
        lv_obj_set_size(label, 170, 30);
        lv_obj_set_style_text_font(label, ui_font_i18n_24(), 0);
        lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_LEFT, 0);
        lv_obj_set_style_text_letter_space(label, 0, 0);
    }

    // The drop label is a child of the container; it is built once and rebuilt after deletion.
    if (live(m.cm_label) == nullptr) {
        lv_obj_t *label = lv_label_create(cont);
        if (label == nullptr) return;
        lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
        lv_obj_set_style_border_width(label, 0, 0);
        lv_obj_set_style_radius(label, 0, 0);
        lv_obj_set_style_bg_opa(label, LV_OPA_TRANSP, 0);
        lv_obj_set_style_text_color(label, lv_color_hex(0xFFFFFF), 0);
        lv_obj_set_style_text_opa(label, LV_OPA_COVER, 0);
        lv_obj_set_style_text_font(label, ui_font_i18n_24(), 0);
        lv_obj_set_style_text_letter_space(label, 0, 0);
        lv_obj_set_style_text_line_space(label, 0, 0);
        lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_LEFT, 0);
        lv_obj_set_style_pad_all(label, 0, 0);
        lv_obj_set_style_shadow_width(label, 0, 0);
        watch(label);
        m.cm_label = label;
    }
    lv_obj_set_pos(m.cm_label, 10, 72);
    lv_obj_set_size(m.cm_label, 170, 30);
    // Its visibility follows the calculator switch, so a later call to
    // configure_ballistic_info_set_values only has to fill in the text.
    if (calculator_on())
        lv_obj_clear_flag(m.cm_label, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_add_flag(m.cm_label, LV_OBJ_FLAG_HIDDEN);
}

void configure_ballistic_info_hide_drop()
{
    configure_ballistic_info_ensure();
    if (live(m.cm_label) != nullptr) {
        // The text is emptied as well as hidden, so no stale value shows when it is unhidden.
        lv_label_set_text(m.cm_label, "");
        lv_obj_add_flag(m.cm_label, LV_OBJ_FLAG_HIDDEN);
    }
    if (widget(guider_ui.configure_info_cont) != nullptr) overlay_raise(guider_ui.configure_info_cont);
}

void configure_ballistic_info_set_values(const impact_drop_data *drop)
{
    if (!calculator_on() || drop == nullptr) {
        configure_ballistic_info_hide_drop();
        return;
    }
    configure_ballistic_info_ensure();
    if (live(m.cm_label) == nullptr) return;
    char text[64];
    // The format comes from the language table and receives the rounded magnitude from
    // drop_cm_shown.
    std::snprintf(text, sizeof text, multi_lang_text_match(TEXT_DROP_CM), drop_cm_shown(drop->drop_cm));
    lv_label_set_text(m.cm_label, text);
    lv_obj_clear_flag(m.cm_label, LV_OBJ_FLAG_HIDDEN);
    overlay_raise(guider_ui.configure_info_cont);
}

void gui_configure_ballistic_info_update(bool use_distance, uint32_t distance_m)
{
    if (!calculator_on()) {
        configure_ballistic_info_hide_drop();
        return;
    }
    uint32_t distance = distance_m;
    // Without a usable distance, the edited zeroing point's distance is used; a non-positive one
    // becomes 0, whose solve fails.
    if (!use_distance || distance == 0) {
        const int zero_m = edited_zeroing_point().distance;
        distance = zero_m > 0 ? static_cast<uint32_t>(zero_m) : 0;
    }
    impact_drop_data drop{};
    // A failed solve shows a zeroed drop rather than hiding the line.
    if (start_menu_ballistics_drop_realtime(distance, &drop) != 0) drop = impact_drop_data{};
    configure_ballistic_info_set_values(&drop);
}

void gui_configure_with_distance_update()
{
    const int index = ui_profile_index_normalize(UI_REG->profile_index);
    // The normalized index is written back, so the stored setting is repaired here.
    UI_REG->profile_index = index;
    configure_ballistic_info_ensure();
    if (lv_obj_t *label = widget(guider_ui.configure_info_label); label != nullptr) {
        // Example: index 0 with a 50 m point shows "A-050m".
        const char letter[2] = {static_cast<char>('A' + index), '\0'};
        char text[32];
        std::snprintf(text, sizeof text, "%s-%03dm", letter, static_cast<int>(edited_zeroing_point().distance));
        lv_label_set_text(label, text);
    }
    gui_configure_ballistic_info_update(false, 0);
}

void gui_start_menu_configure_information_set_visible(bool show)
{
    // The layout is applied before the container is shown or hidden.
    configure_ballistic_info_ensure();
    lv_obj_t *cont = widget(guider_ui.configure_info_cont);
    if (cont == nullptr) return;
    if (show)
        lv_obj_clear_flag(cont, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_add_flag(cont, LV_OBJ_FLAG_HIDDEN);
}
