// The function-settings menu.
#pragma once

/** Leaves the function-settings menu; false when it refuses. */
bool quit_func_set_menu_checked();
