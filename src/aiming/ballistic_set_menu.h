// The ballistic-settings editor: a list of rows over the zeroing menu that edits the current
// ballistic profile (cartridge, rifle, atmosphere, impact-mark colour) value by value, with an
// accelerating fast mode. Everything here runs on the user-interface thread.
#pragma once

#include "core/menu_node.h"

// ---- nodes ----

/** The node current while the editor is open; its key handler is ballistic_set_menu_state_flow. */
extern menu_node para_set_menu;
/** The other list nodes of the ring and the value nodes; the key handler uses none of their hooks. */
extern menu_node v0_menu, bc_menu, pressure_menu, temp_menu, baseline_h_menu, zero_dis_menu, bullet_menu, fov_menu;
extern menu_node para_set_adjust, v0_adjust, bc_adjust, pressure_adjust, temp_adjust, baseline_h_adjust,
    zero_dis_adjust, bullet_adjust, fov_adjust;

// ---- opening, keys, closing ----

/** Opens the editor on the profile row; the zeroing menu's `ballistic_set` entry hook, after which
 *  the caller makes `para_set_menu` current. */
void goto_ballistic_set_menu();
/** The editor's keys: PREV / NEXT move the focus (0..12 and 24) or step the value being edited,
 *  ENTER starts or keeps an edit (keeping writes the value's key), BACK leaves the editor or, while
 *  editing, arms the fast mode; the fast keys arm it and step. */
void ballistic_set_menu_state_flow(int key);
/** Closes the editor back to the zeroing menu's ballistic row (also run by the walk home). Values
 *  still being edited stay in memory without their key. */
void quit_ballistic_set_menu();

// ---- items ----

/** Writes "ballistic%d.<suffix>" of the current profile. */
void ballistic_set_save_param(const char *suffix, int value);
/** Rewrites item `item`'s value (0..24) and dims it. */
void gui_ballistic_set_item_val_update(unsigned item);
/** Row state of `item`: 0 focused, 1 unfocused, 2 editing, 3 edited. */
void gui_ballistic_set_item_state_update(unsigned item, int state);
/** Colours `item`'s labels light, or grey when it is read only, switched off, or an atmosphere
 *  value while the atmosphere is off. */
void ballistic_set_item_dim_apply(unsigned item);
/** Focuses `item` (above 24 gives 0, 13..23 give 24). */
void gui_ballistic_set_menu_nevigation_select(unsigned item);
/** Steps the focused item: `direction` 1 up, 0 down, by `step` for the items with a fast step,
 *  else by 1; every value wraps round at its ends. */
void ballistic_set_adjust_current_item(int direction, int step);
/** Writes the values of items 0..12, 23 and 24 and dims them (a colour outside 1..6 becomes 4). */
void ballistic_set_para_apply();
/** After the profile index changed: "ballistic_index" and the shared zero distance are written. */
void ballistic_set_profile_change_apply();

// ---- for tests and benchmarks ----

/** The focused item and whether its value is being edited. */
unsigned ballistic_set_focus_get();
bool ballistic_set_editing_get();
