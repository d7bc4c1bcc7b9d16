// The procedural reticles "CRS", "MIL" and "PSO" on one transparent full-screen layer, and the view,
// keep-clear region, colour and style helpers that every reticle and ballistic overlay shares.
#pragma once

#include "lvgl.h"

#include <cstdint>

/** What the renderers scale by; 0 in a size or zoom field, or a field of view not above 0.1
 *  degrees, stands for the default (1344 x 1080, 1.0x, the 35 mm lens). */
struct reticle_view {
    double hfov_deg;     // horizontal field of view of the lens, degrees
    double vfov_deg;     // vertical field of view, degrees
    uint32_t width_px;   // drawing area, 1344
    uint32_t height_px;  // drawing area, 1080
    uint32_t zoom_x10;   // image magnification in tenths
    uint32_t zoom2_x10;  // second magnification in tenths, multiplied with the first
};

/** A rectangle in overlay pixels, all bounds inclusive. */
struct reticle_avoid_rect {
    uint8_t enabled;
    int32_t x_min;
    int32_t x_max;
    int32_t y_min;
    int32_t y_max;
};

/** Screen regions that horizontal and vertical reticle lines must not cross. `bounds.enabled`
 *  switches the whole region; with `rect_count` 0 `bounds` itself is kept clear, otherwise the
 *  enabled ones among the first `rect_count` (at most 3) of `rects`. */
struct reticle_avoid_region {
    reticle_avoid_rect bounds;
    uint32_t rect_count;
    reticle_avoid_rect rects[3];
};

enum reticle_color_index : int {
    RETICLE_COLOR_BLACK = 1,
    RETICLE_COLOR_WHITE = 2,
    RETICLE_COLOR_RED = 3,
    RETICLE_COLOR_GREEN = 4,
    RETICLE_COLOR_BLUE = 5,
    RETICLE_COLOR_YELLOW = 6,
    RETICLE_COLOR_AUTO = 7,  // white, or black over the White Hot palette
};

enum reticle_style_index : int {
    RETICLE_STYLE_OFF = 0,
    RETICLE_STYLE_PZ3_FIRST = 1,  // 1..7 template reticles
    RETICLE_STYLE_PZ3_LAST = 7,
    RETICLE_STYLE_CRS = 8,
    RETICLE_STYLE_MIL = 9,
    RETICLE_STYLE_PSO = 10,
};

/** Draws style 8, 9 or 10 centred on (cx, cy) in the parent's pixels, on a layer this module
 *  creates inside `parent` (a drawing for another parent deletes the old layer). A null parent or
 *  view, or another style, hides the layer and draws nothing. The view is read during the call
 *  only. User-interface thread. */
void reticle_dynamic_render(lv_obj_t *parent, int32_t cx, int32_t cy, int style, int color, const reticle_view *view);

/** Shows (and raises within its parent) or hides the layer; nothing without a layer.
 *  User-interface thread. */
void reticle_dynamic_set_visible(bool visible);

/** Copies `region` for the following drawings; null, or `bounds.enabled` 0, switches avoidance
 *  off. User-interface thread. */
void reticle_dynamic_set_avoid_region(const reticle_avoid_region *region);

/** Deletes the layer with its pooled lines and labels. User-interface thread. */
void reticle_dynamic_destroy();

/** True for the procedural styles 8, 9 and 10. */
bool reticle_style_is_dynamic(int style);

/** "CRS", "MIL" or "PSO" for 8, 9, 10; null for any other style. Static storage. */
const char *reticle_dynamic_style_name(int style);

/** #RRGGBB of a colour index; automatic follows the settings record's palette, unknown indices
 *  are white. Reads the settings record: user-interface thread. */
uint32_t reticle_color_to_hex(int color);

/** Automatic (7) resolved to white (2) or, over the White Hot palette, black (1); other indices
 *  unchanged. User-interface thread. */
int reticle_color_effective(int color);

/** True for the automatic colour (7). */
bool reticle_color_is_auto(int color);

/** 1 when the colour is automatic and `width` is above 1, else `width`. */
uint8_t reticle_line_width_for_color(uint8_t width, int color);
