// The zeroing menu.
#pragma once

#include "core/menu_node.h"

/** The menu's first row, entered from the system menu's zeroing item. */
extern menu_node zeroing_configure_menu;

/** Opens the menu from the system menu; false when it refuses (nothing then changes). */
bool goto_zeroing_menu_checked();
/** The system-menu item's stored entry hook: only calls goto_zeroing_menu_checked(). */
void goto_zeroing_menu();
/** Leaves the zeroing menu; false when it refuses (it then stays open). */
bool quit_zeroing_menu_checked();
void gui_zeroing_zoom_val_update(int zoom_x10);
/** Redraws the zeroing reticle preview for the current lens and zoom. */
void zeroing_reticle_live_refresh();
/** The live view's quick switch of the zeroing distance: 0 previous, 1 next. */
void zeroing_quick_switch_distance(int direction);
