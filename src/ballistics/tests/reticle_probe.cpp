// Reads back what a reticle renderer left on a layer.
#include "reticle_probe.h"

#include <cstring>

namespace {

// Masks the 32-bit colour down to its low 24 bits, so colours compare as plain 0xRRGGBB values.
uint32_t rgb(lv_color_t c) { return lv_color_to32(c) & 0xFFFFFFu; }

}  // namespace

// Lines are sorted by style alone. Red, 1 pixel wide and fully opaque means aim cross; every other
// line is a reticle stroke.
std::vector<probed_line> probed_layer::strokes() const
{
    std::vector<probed_line> out;
    for (const probed_line &l : lines)
        if (!(l.color_hex == 0xFF0000 && l.width == 1 && l.opa == 255)) out.push_back(l);
    return out;
}

// The exact complement of strokes(), so every probed line lands in one list or the other.
std::vector<probed_line> probed_layer::aim_cross() const
{
    std::vector<probed_line> out;
    for (const probed_line &l : lines)
        if (l.color_hex == 0xFF0000 && l.width == 1 && l.opa == 255) out.push_back(l);
    return out;
}

std::vector<std::string> probed_layer::texts() const
{
    std::vector<std::string> out;
    for (const probed_label &l : labels) out.push_back(l.text);
    return out;
}

// A null layer gives hidden = true with no lines or labels. Hidden children are skipped, so pooled
// but unused objects count in children but not in lines. Lines with any point count other than two
// are also skipped.
probed_layer probe_layer(lv_obj_t *layer)
{
    probed_layer p;
    p.layer = layer;
    if (layer == nullptr) return p;
    p.hidden = lv_obj_has_flag(layer, LV_OBJ_FLAG_HIDDEN);
    const uint32_t n = lv_obj_get_child_cnt(layer);
    p.children = static_cast<int>(n);
    for (uint32_t i = 0; i < n; ++i) {
        lv_obj_t *child = lv_obj_get_child(layer, static_cast<int32_t>(i));
        if (lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN)) continue;
        if (lv_obj_check_type(child, &lv_line_class)) {
            // Once the class check passes, the point array is read straight from the line object.
            const auto *line = reinterpret_cast<const lv_line_t *>(child);
            if (line->point_num != 2) continue;
            // A line's points are relative to the object, which the renderer places on the layer.
            const int x0 = lv_obj_get_style_x(child, 0);
            const int y0 = lv_obj_get_style_y(child, 0);
            p.lines.push_back({x0 + line->point_array[0].x, y0 + line->point_array[0].y, x0 + line->point_array[1].x,
                               y0 + line->point_array[1].y, lv_obj_get_style_line_width(child, 0),
                               rgb(lv_obj_get_style_line_color(child, 0)), lv_obj_get_style_line_opa(child, 0)});
        } else if (lv_obj_check_type(child, &lv_label_class)) {
            // A label's box comes from its style position and size, so its centre is left + width
            // / 2 and top + height / 2.
            p.labels.push_back({lv_label_get_text(child), lv_obj_get_style_x(child, 0), lv_obj_get_style_y(child, 0),
                                lv_obj_get_style_width(child, 0), lv_obj_get_style_height(child, 0),
                                rgb(lv_obj_get_style_text_color(child, 0))});
        }
    }
    return p;
}

// The last child in the parent's list is the topmost one. A parent with no children gives null.
lv_obj_t *top_child(lv_obj_t *parent)
{
    const uint32_t n = lv_obj_get_child_cnt(parent);
    return n == 0 ? nullptr : lv_obj_get_child(parent, static_cast<int32_t>(n - 1));
}
