// The quick menu over the live view.
#pragma once

/** True while the quick menu is shown. */
bool quick_menu_is_active();
/** Leaves the quick menu (moves `menu_item` itself, or stays open when it refuses). */
void quit_quick_menu();
/** Opens the quick menu over the live view. */
void goto_quick_menu();
