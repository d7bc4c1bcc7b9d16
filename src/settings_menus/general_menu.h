// The general-settings menu.
#pragma once

/** Leaves the general-settings menu; false when it refuses. */
bool quit_general_menu_checked();
