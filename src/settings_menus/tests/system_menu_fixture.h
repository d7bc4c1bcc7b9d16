// Support for the system menu's tests: a freshly built screen on the headless display, the
// settings the menu reads at their defaults, and ways to find the widgets the menu makes itself.
#pragma once

#include "core/menu_node.h"
#include "screen/gui_guider.h"

#include <gtest/gtest.h>

#include <string>

/** One item of the ring as a test sees it. */
struct ring_item {
    int id;
    menu_node *node;
    const char *title;  // English
};

/** The ring in order: index 0..7 on page 0, 8..12 on page 1. */
extern const ring_item RING[13];

class SystemMenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /** Stores `id` as the focused item and opens the menu as the live view's BACK key does. */
    static void open_at(int id);
    /** Hands `key` to the current node's key handler, as the dispatcher does. */
    static void press(int key);
    /** Runs the toolkit through `ms` of virtual time. */
    static void run_ms(uint32_t ms);
};

/** Index of `id` in RING, -1 when it is not there. */
int ring_index(int id);

/** The icon button of a ring item (the HD icon is the one the menu creates). */
lv_obj_t *item_icon(int id);

/** True when neither the widget nor an ancestor is hidden. */
bool shown(const lv_obj_t *obj);

/** True when the widget is in the pressed state. */
bool pressed(const lv_obj_t *obj);

/** The gradient band and the guide arrow as they are now in the tree (nullptr when absent). */
lv_obj_t *find_band();
lv_obj_t *find_guide_arrow();

/** The HD item's switch and the PIP item's mode label and arrows, made by the menu. */
lv_obj_t *find_hd_switch();
lv_obj_t *find_pip_label();
lv_obj_t *find_pip_arrow(bool up);

/** Renders what changed and, with SIGHT_SNAPSHOT_DIR set, writes the overlay over the scene there
 *  as `name`.png. */
void render_snapshot(const std::string &name);
