// SD-card format and factory reset.
#include "format_reset.h"

std::atomic<int> formatting{0};

// placeholder: query nodes without handlers until the format and reset menus are built.
menu_node restore_menu = {};
menu_node restore_yes = {};
menu_node restore_no = {};
menu_node reset_menu = {};
menu_node reset_yes = {};
menu_node reset_no = {};

void gui_restore_menu_set_visible(int) {}                  // placeholder
void gui_reset_menu_set_visible(int) {}                    // placeholder
bool formatting_completion_timer_init() { return true; }   // placeholder
void formatting_completion_timer_deinit() {}               // placeholder
