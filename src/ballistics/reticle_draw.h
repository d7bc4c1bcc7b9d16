// What the procedural and template reticle renderers share: the angular scale of a view, the
// keep-clear splitting of lines, and the pools of line and label objects on a layer.
#pragma once

#include "reticle_dynamic.h"

#include "lvgl.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t RETICLE_DEFAULT_WIDTH_PX = 1344;
inline constexpr int32_t RETICLE_DEFAULT_HEIGHT_PX = 1080;
inline constexpr uint32_t RETICLE_AIM_CROSS_HEX = 0xFF0000;
inline constexpr int32_t RETICLE_AIM_CROSS_HALF_PX = 5;

/** Rounds half away from zero and saturates into the toolkit's 16-bit coordinates. */
lv_coord_t reticle_round_px(double value);

/** A view with its defaults filled in. */
struct reticle_scale {
    int32_t width_px;
    int32_t height_px;
    double zoom;  // total magnification, both zoom factors
    double hfov_deg;
    double vfov_deg;

    /** Minutes of angle to pixels, unrounded; positive is right or down. */
    double h_px(double moa) const { return width_px * moa * zoom / (hfov_deg * 60.0); }
    double v_px(double moa) const { return height_px * moa * zoom / (vfov_deg * 60.0); }
    /** Pixels to minutes of angle; 0 when the size or the zoom is not above 0. */
    double h_moa(double px) const;
    double v_moa(double px) const;
};

/** The view with 0 sizes, 0 zooms and fields of view not above 0.1 degrees replaced by their
 *  defaults; a null view gives every default (1.0x). */
reticle_scale reticle_scale_of(const reticle_view *view);

/** The lens fields of view the renderers fall back on (the 35 mm lens). */
double reticle_default_hfov_deg();
double reticle_default_vfov_deg();

/** Tick step and labelled step of a minute-of-angle scale, in whole MOA, for a magnification. */
struct reticle_scale_steps {
    int step_moa;
    int label_moa;
};
reticle_scale_steps reticle_scale_steps_for_zoom(double zoom);

/** A line between two absolute points, overlay pixels. */
struct reticle_line {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

inline constexpr int RETICLE_AVOID_MAX_PIECES = 4;

/** Cuts a horizontal or vertical line around each keep-clear rectangle of an enabled region and
 *  writes the pieces that remain (at most 4) to `out`; returns their count. A line of another
 *  slope, or any line while the region is off, is returned whole. */
int reticle_avoid_split(const reticle_avoid_region &region, const reticle_line &line,
                        reticle_line (&out)[RETICLE_AVOID_MAX_PIECES]);

/** Takes a caller's region into a renderer's copy: a copy of the region, or, for null or a region
 *  switched off, only the copy's enabled byte cleared. */
void reticle_avoid_region_store(reticle_avoid_region &stored, const reticle_avoid_region *region);

/** How a pooled line is drawn: its colour, width and opacity, and the layer size it spans (its
 *  points are clamped to one layer size beyond each edge). */
struct reticle_stroke {
    uint32_t color_hex;
    uint8_t width;
    lv_opa_t opa;
    int32_t layer_w;
    int32_t layer_h;
};

/** How a pooled label is drawn: its text colour and opacity. */
struct reticle_label_style {
    uint32_t color_hex;
    lv_opa_t opa;
};

/** Brings a pooled line into its state for one drawing: placed and sized to its end points (clamped),
 *  width, colour, opacity, square ends, shown. `points` must outlive the line object (the toolkit
 *  keeps the address); they are relative to the object. */
void reticle_line_show(lv_obj_t *line, lv_point_t (&points)[2], const reticle_stroke &stroke, const reticle_line &at);
/** A new line object on `layer`, or null. */
lv_obj_t *reticle_line_create(lv_obj_t *layer);

/** A new transparent layer at (0, 0) of `parent` for a renderer's lines and labels (not clickable
 *  or scrollable), calling `on_deleted` with `user_data` when the toolkit deletes it; or null. */
lv_obj_t *reticle_layer_create(lv_obj_t *parent, lv_event_cb_t on_deleted, void *user_data);

/** A new label object on `layer` (text clipped, not clickable or scrollable), or null. */
lv_obj_t *reticle_label_create(lv_obj_t *layer);
/** Sets the text, font, colour and opacity of a pooled label, sizes it to the box `w` x `h` at
 *  (`left`, `top`) grown about its centre as far as the text needs so that it is never cut,
 *  and shows it. */
void reticle_label_show(lv_obj_t *label, const char *text, const reticle_label_style &style, int32_t left,
                        int32_t top, int32_t w, int32_t h);

/** A few screen rectangles that together cover every area added to them: an area joins the
 *  rectangle it wastes the fewest pixels with once all are in use, so that the hundreds of objects
 *  of a drawing come down to a handful of areas to repaint. */
struct reticle_cover {
    static constexpr int MAX_RECTS = 6;
    std::array<lv_area_t, MAX_RECTS> rects{};
    int count = 0;

    void add(const lv_area_t &area);
    void clear() { count = 0; }
};

/** The screen area the visible objects among `objs` draw into (their coordinates with the drawing
 *  margin), clipped to `layer`, added to `cover`. */
void reticle_cover_objects(reticle_cover &cover, lv_obj_t *layer, lv_obj_t *const *objs, size_t count);

/** Invalidates the rectangles of `cover` on `layer` (each clipped to the layer and its parents). */
void reticle_cover_invalidate(const reticle_cover &cover, lv_obj_t *layer);

/** A layer's pooled lines and labels: created on first use, hidden between drawings, never
 *  deleted by the renderer (the toolkit deletes them with their layer). */
template <size_t LINES, size_t LABELS>
struct reticle_pool {
    std::array<lv_obj_t *, LINES> lines{};
    std::array<lv_point_t[2], LINES> points{};
    uint32_t line_count = 0;
    std::array<lv_obj_t *, LABELS> labels{};
    uint32_t label_count = 0;
    // What the current drawing covers on screen while its layer is shown.
    reticle_cover shown;

    /** Drops every reference (after the toolkit deleted the objects with their layer). */
    void forget()
    {
        lines.fill(nullptr);
        labels.fill(nullptr);
        line_count = 0;
        label_count = 0;
        shown.clear();
    }

    /** Hides every pooled object: the drawing is emptied, its objects stay pooled. */
    void hide_all()
    {
        for (lv_obj_t *obj : lines)
            if (obj != nullptr) lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
        for (lv_obj_t *obj : labels)
            if (obj != nullptr) lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
        line_count = 0;
        label_count = 0;
        shown.clear();
    }

    /** Draws one line with the next pooled object; beyond the pool's size, or when the object
     *  cannot be created, nothing. */
    void draw_line(lv_obj_t *layer, const reticle_stroke &stroke, const reticle_line &at)
    {
        if (layer == nullptr || line_count >= LINES) return;
        lv_obj_t *&obj = lines[line_count];
        if (obj == nullptr) obj = reticle_line_create(layer);
        if (obj == nullptr) return;
        reticle_line_show(obj, points[line_count], stroke, at);
        ++line_count;
    }

    /** Draws one label with the next pooled object; beyond the pool's size, or when the object
     *  cannot be created, nothing. */
    void draw_label(lv_obj_t *layer, const char *text, const reticle_label_style &style, int32_t left, int32_t top,
                    int32_t w, int32_t h)
    {
        if (layer == nullptr || label_count >= LABELS) return;
        lv_obj_t *&obj = labels[label_count];
        if (obj == nullptr) obj = reticle_label_create(layer);
        if (obj == nullptr) return;
        reticle_label_show(obj, text, style, left, top, w, h);
        ++label_count;
    }
};

/** One drawing into a layer's pool, from construction to destruction. Every object update
 *  invalidates that object's area; one per line and label overflows the toolkit's 32 areas, and it
 *  then repaints the whole screen. So while a redraw lives the display's invalidation is held back
 *  (only the pool's objects and the layer change meanwhile), objects apply their geometry at once,
 *  and at the end the objects the new drawing did not reuse are hidden and only the old drawing's
 *  cover (when its layer was shown) and the new one's are invalidated. Pooled objects in use stay
 *  shown from one drawing to the next instead of being hidden and shown again. */
template <size_t LINES, size_t LABELS>
class reticle_redraw {
public:
    reticle_redraw(reticle_pool<LINES, LABELS> &pool, lv_obj_t *layer)
        : pool_(pool), layer_(layer), disp_(lv_obj_get_disp(layer)), old_(pool.shown),
          old_shown_(!lv_obj_has_flag(layer, LV_OBJ_FLAG_HIDDEN)), old_lines_(pool.line_count),
          old_labels_(pool.label_count)
    {
        pool_.line_count = 0;
        pool_.label_count = 0;
        lv_disp_enable_invalidation(disp_, false);
    }

    ~reticle_redraw()
    {
        for (uint32_t i = pool_.line_count; i < old_lines_; ++i)
            if (pool_.lines[i] != nullptr) lv_obj_add_flag(pool_.lines[i], LV_OBJ_FLAG_HIDDEN);
        for (uint32_t i = pool_.label_count; i < old_labels_; ++i)
            if (pool_.labels[i] != nullptr) lv_obj_add_flag(pool_.labels[i], LV_OBJ_FLAG_HIDDEN);
        pool_.shown.clear();
        reticle_cover_objects(pool_.shown, layer_, pool_.lines.data(), pool_.line_count);
        reticle_cover_objects(pool_.shown, layer_, pool_.labels.data(), pool_.label_count);
        lv_disp_enable_invalidation(disp_, true);
        if (old_shown_) reticle_cover_invalidate(old_, layer_);
        reticle_cover_invalidate(pool_.shown, layer_);
    }

    reticle_redraw(const reticle_redraw &) = delete;
    reticle_redraw &operator=(const reticle_redraw &) = delete;

private:
    reticle_pool<LINES, LABELS> &pool_;
    lv_obj_t *layer_;
    lv_disp_t *disp_;
    reticle_cover old_;
    bool old_shown_;
    uint32_t old_lines_;
    uint32_t old_labels_;
};
