// Support for the screen's tests: a freshly built tree on the headless display, widgets by their
// record names, visibility through ancestors, and rendered frames.
#pragma once

#include "screen/gui_guider.h"

#include <cstdint>
#include <string>
#include <vector>

struct named_widget {
    std::string name;
    lv_obj_t *obj;
};

/** Boots the test display once and replaces the screen with a freshly built tree in `guider_ui`. */
void screen_test_rebuild();

/** Every widget of the record (not `win`), in creation order, inner labels after their buttons. */
std::vector<named_widget> screen_test_widgets();

/** The widget whose record field is `name`; nullptr when there is none. */
lv_obj_t *screen_test_widget(const std::string &name);

/** True when neither the widget nor any ancestor has the hidden flag. */
bool screen_test_visible(const lv_obj_t *obj);

/** Clears the hidden flag of the widget and of every ancestor. */
void screen_test_show_with_ancestors(lv_obj_t *obj);

/** Renders what changed and returns a copy of the overlay frame (ARGB, row by row). */
std::vector<uint32_t> screen_test_render();

/** The frame's pixel at (x, y). */
inline uint32_t screen_test_pixel(const std::vector<uint32_t> &frame, int x, int y) { return frame[size_t(y) * 1344 + x]; }
