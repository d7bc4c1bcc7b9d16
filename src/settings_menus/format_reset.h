// SD-card format and factory reset.
#pragma once

#include "core/menu_node.h"

#include <atomic>

/** Non-zero while an SD-card format runs. Any thread. */
extern std::atomic<int> formatting;

extern menu_node restore_menu;
extern menu_node restore_yes;
extern menu_node restore_no;
extern menu_node reset_menu;
extern menu_node reset_yes;
extern menu_node reset_no;

void gui_restore_menu_set_visible(int visible);
void gui_reset_menu_set_visible(int visible);
/** Creates the formatting-completion timer; false when it cannot be created. */
bool formatting_completion_timer_init();
void formatting_completion_timer_deinit();
