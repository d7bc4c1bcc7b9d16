// The template reticles (styles 1 to 7): vector templates scaled by lens and zoom, with shaped
// ticks, a centre gap, scale or axis labels and keep-clear regions, up to four drawings at once
// (one per parent object).
#pragma once

#include "reticle_dynamic.h"

#include "lvgl.h"

#include <cstdint>

/** One line of a template, template units (x to the right, y downward). */
struct reticle_pz3_segment {
    float x1;
    float y1;
    float x2;
    float y2;
    float stroke_width;  // the width in the template's drawing; lines are drawn 2 (1 automatic)
};

/** A template: the reticle style it draws, the template point placed on the aim point, its labels
 *  (0 none, 1 "%u", 2 "%u.%u") and minutes of angle per unit (0 when not calibrated). */
struct reticle_pz3_template {
    int32_t id;
    float origin_x;
    float origin_y;
    int32_t label_mode;
    double moa_per_unit_x;
    double moa_per_unit_y;
    const reticle_pz3_segment *segments;
    uint32_t segment_count;
};

/** The seven templates, in style order; static storage. */
const reticle_pz3_template *reticle_pz3_templates(uint32_t *count);

/** Draws template `style` with its origin on (cx, cy) in `parent`'s pixels, on a layer this module
 *  keeps for that parent (at most four parents at a time; a parent's layer is forgotten when the
 *  toolkit deletes it). A null view draws at 1.0x with the 35 mm lens; the view is read during
 *  the call only. Returns 1 when drawn; 0 for an unknown style, a null parent, no free context or
 *  a layer that cannot be created. User-interface thread. */
int reticle_pz3_render(lv_obj_t *parent, int32_t cx, int32_t cy, int style, int color, const reticle_view *view);

/** True for the template styles 1 to 7. */
bool reticle_pz3_style_supported(int style);

/** Copies `region` for the following drawings; null, or `bounds.enabled` 0, switches avoidance
 *  off. User-interface thread. */
void reticle_pz3_set_avoid_region(const reticle_avoid_region *region);

/** Shows or hides the layer of `parent`'s drawing; nothing when `parent` has none.
 *  User-interface thread. */
void reticle_pz3_set_parent_visible(lv_obj_t *parent, bool visible);

/** Empties `parent`'s drawing and hides its layer; the layer and its objects stay for the next
 *  drawing. User-interface thread. */
void reticle_pz3_clear_parent(lv_obj_t *parent);

/** Shows or hides every drawing's layer. User-interface thread. */
void reticle_pz3_set_visible(bool visible);

/** Deletes every layer with its objects and frees every parent's place. User-interface thread. */
void reticle_pz3_destroy();
