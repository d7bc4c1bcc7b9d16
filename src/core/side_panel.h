// A side panel's motion and focus band: the slide-in and slide-out with their fade, the gradient
// band behind the focused icon and the icon's pop. The system menu and the zeroing menu each own
// one; what differs between them is in their `side_panel_config`. The quick menu, which does not
// slide, builds the same band in its own shape.
#pragma once

#include "hidden_flag.h"
#include "runtime_widget.h"

#include "lvgl.h"

#include <cstdint>

// The focus pop: an icon grows to 1.2 times its size and springs back.
inline constexpr int32_t ICON_ZOOM_NORMAL = 256;  // transform zoom 1.0
inline constexpr int32_t ICON_ZOOM_POP = 307;
inline constexpr uint32_t ICON_POP_OUT_MS = 70;
inline constexpr uint32_t ICON_POP_BACK_MS = 110;

/** Starts the pop on `icon` through `set_zoom` (the caller's zoom setter, by which its animation
 *  is found again to stop it): 256 to 307 in 70 ms along the overshoot path, played back to 256 in
 *  110 ms. The caller stops a running pop and sets the pivot and the starting zoom first. */
void icon_pop_start(lv_obj_t *icon, lv_anim_exec_xcb_t set_zoom);

/** An icon's height, laid out or not: the style's fixed height, else the laid-out one (an icon
 *  created since the last layout pass has none yet). */
lv_coord_t side_panel_icon_height(lv_obj_t *icon);

/** A focus band's shape: `strips` black strips side by side across `width` x `height` pixels, from
 *  44 % opacity at the dark edge to none at the other. */
struct side_panel_band_shape {
    int strips;  // at least 2
    lv_coord_t width;
    lv_coord_t height;
    bool dark_right;  // the dark edge on the right, for a panel on the screen's right side
};

/** Creates a band of `shape` at (0, 0) of `parent` (which must exist: a null parent would make a
 *  screen), hidden; its strips are its children and go with it. User-interface thread. */
lv_obj_t *side_panel_band_create(lv_obj_t *parent, const side_panel_band_shape &shape);

/** Animation setters, for the panels' named setters to forward to. */
void side_panel_set_x(void *obj, int32_t value);
void side_panel_set_opa(void *obj, int32_t value);
void side_panel_set_zoom(void *obj, int32_t value);

/** What one panel is and how it moves. The slots are read at every call: the screen may be
 *  rebuilt. Constant for the program's run. */
struct side_panel_config {
    lv_obj_t *const *panel;      // the panel, 680 pixels wide, resting at x 0
    lv_obj_t *const *band_home;  // where the band is created (it then moves to the focused icon's column)
    uint32_t band_index;         // the band's place among its column's children (drawn behind the icons above it)
    lv_anim_exec_xcb_t set_x;    // the panel's own setters (forwarding to side_panel_set_*)
    lv_anim_exec_xcb_t set_opa;
    lv_anim_exec_xcb_t set_zoom;
    // End of the slide-in: calls `slide_in_ended`. When set, the panel counts as opening (no pop)
    // until the slide-in ends; when null, only while the slide-in is being set up.
    lv_anim_ready_cb_t slid_in;
    lv_anim_ready_cb_t slid_out;  // end of the slide-out: calls `slide_out_ended`
};

/** The motion and focus band of one side panel. Static storage only (the toolkit keeps its
 *  address in the band's delete event); user-interface thread, the animation hooks included. */
class side_panel {
public:
    static constexpr lv_coord_t OFF_X = -680;  // just off the screen's left edge
    static constexpr uint32_t SLIDE_IN_MS = 210;
    static constexpr uint32_t FADE_IN_MS = 120;
    static constexpr uint32_t SLIDE_OUT_MS = 160;
    // The band: 32 black strips of 4 or 5 pixels, from 44 % opacity on the left to none.
    static constexpr int BAND_STRIPS = 32;
    static constexpr lv_coord_t BAND_WIDTH = 140;
    static constexpr lv_coord_t BAND_HEIGHT = 90;
    static constexpr side_panel_band_shape BAND_SHAPE = {BAND_STRIPS, BAND_WIDTH, BAND_HEIGHT, false};

    explicit constexpr side_panel(const side_panel_config &config) : config_(config) {}
    side_panel(const side_panel &) = delete;
    side_panel &operator=(const side_panel &) = delete;

    /** Slides the panel in from x -680 to 0 in 210 ms (overshoot) while it fades in over 120 ms;
     *  shows it and raises it first. Drops a pending slide-out with its end. Nothing without the
     *  panel. */
    void slide_in();
    /** Slides the panel from where it is to x -680 in 160 ms (ease-in) while it fades out; hides
     *  the band. At the end the panel is hidden at x 0, opaque. Nothing without the panel. */
    void slide_out();
    /** For the `slid_in` hook: the panel no longer counts as opening. */
    void slide_in_ended() { opening_ = false; }
    /** For the `slid_out` hook, with its animation: hides the panel at x 0 and full opacity. */
    void slide_out_ended(lv_anim_t *anim);
    /** An opening that starts while the slide-out runs: the band may be placed again. */
    void clear_closing() { closing_ = false; }

    /** Puts the band behind `icon`, whose top is at `icon_y` in its column, and pops the icon
     *  unless the panel is sliding. Nothing while the panel slides out, without the panel or
     *  without the icon, nor while the band does not exist and its home does not either. Creates
     *  the band when it does not exist. */
    void focus(lv_obj_t *icon, lv_coord_t icon_y);
    /** Stops the icon's pop and sets its zoom back to 1.0 (null is ignored). */
    void settle_icon(lv_obj_t *icon) const;
    /** Hides the band if it exists. */
    void hide_band() { ui_set_hidden(band_.obj, true); }
    /** The band, or null while it does not exist. */
    lv_obj_t *band() const { return band_.valid() ? band_.obj : nullptr; }

    bool opening() const { return opening_; }
    bool closing() const { return closing_; }

private:
    lv_obj_t *band_ensure();
    void pop(lv_obj_t *icon) const;

    side_panel_config config_;
    bool opening_ = false;
    bool closing_ = false;  // from the slide-out's start until its end: no band, no pop
    runtime_widget band_;
};
