// The factory menu: service rows for the compass calibration and the lens switch (35 mm / 50 mm).
#pragma once

#include "core/menu_node.h"

#include "lvgl.h"

extern menu_node compass_cali_menu;
extern menu_node lens_switch_menu;

/** Opens the menu over the live view: suspends picture-in-picture (refused with a message when that
 *  fails, nothing then changes), builds the lens row on first use and makes `compass_cali_menu`
 *  current. Call on the user-interface thread while `start_menu` is current. Nothing in the
 *  product calls it; the simulator's script command does. */
void goto_factory_menu();
/** Leaves the menu, resuming picture-in-picture; false (the menu stays) when that fails. */
bool quit_factory_menu();
/** Key handler of both rows: PREV / NEXT move, ENTER runs the row (the compass row moves on only
 *  when its calibration started), BACK leaves to the live view. */
void factory_menu_state_flow(int key);
/** ENTER on the lens row: toggles 35 mm and 50 mm, saves it, rebuilds the impact table and the
 *  magnification labels. A stored 57 counts as 50 mm. */
void factory_menu_switch_lens();

/** Highlights row 0 (compass) or 1 (lens). */
void gui_factory_menu_nevigation_select(int row);
/** Row views: 0 highlighted, 1 plain; the lens row's does nothing until the row exists. */
void gui_factory_menu_compass_cali_state_update(int view);
void gui_factory_menu_lens_state_update(int view);
/** Shows or hides the menu panel. */
void gui_factory_set_menu_set_visible(bool visible);

/** The lens row's value label, or NULL before the row is built (tests). */
lv_obj_t *factory_lens_value_get();
/** The lens row's container, or NULL before the row is built (tests). */
lv_obj_t *factory_lens_cont_get();

/** Opens the menu called `name` ("factory_menu" only) as its entry does: 0 when it is now open,
 *  -1 for another name, when the live view is not current or when the entry refused. For the
 *  simulator, which finds it by name; user-interface thread. */
extern "C" int ui_open_menu_by_name(const char *name);
