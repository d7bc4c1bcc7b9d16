// Support for the live-view overlay tests: the built screen with default settings on the headless
// display, and the marks shown on the live-view layer read back in overlay pixels.
#pragma once

#include "lvgl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct shown_line {
    int x1;
    int y1;
    int x2;
    int y2;
    uint32_t color_hex;
};

struct shown_label {
    std::string text;
    int x;
    int y;
};

struct shown_dot {
    int x;  // top-left corner
    int y;
};

/** What is shown directly on the live-view layer: lines (absolute end points; for a horizontal
 *  line the first and last column painted), labels and 3 x 3 dots, in stacking order. */
struct shown_marks {
    std::vector<shown_line> lines;
    std::vector<shown_label> labels;
    std::vector<shown_dot> dots;

    const shown_label *label(const std::string &text) const;
};

shown_marks probe_live_view_layer();

/** The children of the live-view layer that the reticle renderers created (not in the widget
 *  record). */
std::vector<lv_obj_t *> reticle_layers();

/** A fresh built screen, the settings at their defaults, the live view current with the main
 *  overlay owner, a cold drop cache, the aim point at the sensor centre and no target. */
class LiveViewOverlay : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
