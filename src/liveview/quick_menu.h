// The quick menu: a six-row panel on the right of the live image for palette, picture-in-picture,
// aiming profile, brightness, contrast and the ballistic calculator. Its widgets are made at run
// time and made again after the toolkit deleted them. User-interface thread only.
#pragma once

#include "core/menu_node.h"

#include "lvgl.h"

// Row nodes (a ring in row order) and their value nodes.
extern menu_node quick_palette_menu;
extern menu_node quick_pip_menu;
extern menu_node quick_profile_menu;
extern menu_node quick_brightness_menu;
extern menu_node quick_contrast_menu;
extern menu_node quick_smart_ballistic_menu;
extern menu_node quick_palette_adjust;
extern menu_node quick_pip_adjust;
extern menu_node quick_profile_adjust;
extern menu_node quick_brightness_adjust;
extern menu_node quick_contrast_adjust;
extern menu_node quick_smart_ballistic_adjust;

/** True while the quick menu's view exists and is shown. */
bool quick_menu_is_active();
/** The quick menu's view (its panel); null before its first opening. User-interface thread. */
lv_obj_t *quick_menu_view_obj();
/** Leaves the quick menu for the live view (moves `menu_item` itself); false, with the menu still
 *  open and current, when picture-in-picture cannot be restored. */
bool quit_quick_menu();
/** Opens the quick menu over the live view on its palette row and makes that row `menu_item`;
 *  stays on the live view when picture-in-picture cannot be suspended. */
void goto_quick_menu();
/** Row key handler: PREV / NEXT move between rows, ENTER edits the row, BACK and HOME leave. */
void menu_state_flow(int key);
/** Value key handler: PREV / NEXT change the value at once, ENTER returns to the rows, BACK and
 *  HOME leave. */
void menu_value_adjust(int key);
