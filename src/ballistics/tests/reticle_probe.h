// Reads back what a reticle renderer left on a layer: its visible lines and labels.
#pragma once

#include "lvgl.h"

#include <cstdint>
#include <string>
#include <vector>

struct probed_line {
    int x1;
    int y1;
    int x2;
    int y2;
    int width;
    uint32_t color_hex;
    int opa;

    bool vertical() const { return x1 == x2; }
    bool horizontal() const { return y1 == y2; }
    int x_min() const { return x1 < x2 ? x1 : x2; }
    int x_max() const { return x1 < x2 ? x2 : x1; }
    int y_min() const { return y1 < y2 ? y1 : y2; }
    int y_max() const { return y1 < y2 ? y2 : y1; }
};

struct probed_label {
    std::string text;
    int left;
    int top;
    int width;
    int height;
    uint32_t color_hex;

    int centre_x() const { return left + width / 2; }
    int centre_y() const { return top + height / 2; }
};

struct probed_layer {
    lv_obj_t *layer = nullptr;
    bool hidden = true;
    int children = 0;  // pooled objects, shown or not
    std::vector<probed_line> lines;
    std::vector<probed_label> labels;

    /** Lines of the reticle's own colour (the red aim cross left out). */
    std::vector<probed_line> strokes() const;
    /** The two red aim-cross lines. */
    std::vector<probed_line> aim_cross() const;
    std::vector<std::string> texts() const;
};

/** The visible lines and labels of `layer`, in drawing order. */
probed_layer probe_layer(lv_obj_t *layer);

/** The topmost child of `parent` (a renderer raises its layer on every drawing), or null. */
lv_obj_t *top_child(lv_obj_t *parent);
