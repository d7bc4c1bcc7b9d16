// Doubles of the menus and device state that the key path and the walk back to the live view call
// into: every call is logged, refusals and device state are set by the test.
#pragma once

#include "core/menu_node.h"

#include <string>
#include <vector>

struct menu_doubles_state {
    std::vector<std::string> calls;  // "quit_system_menu", "on_back:time_menu", ...
    int sleep_state = 0;
    bool quick_menu_active = false;
    bool refuse_quick_menu = false;
    bool refuse_power_off_no = false;
    bool refuse_lrf_set_menu = false;
    bool refuse_zeroing = false;
    bool refuse_function = false;
    bool refuse_general = false;
    bool refuse_factory = false;
};

extern menu_doubles_state doubles;

/** Clears the log and knobs, the device flags and `menu_item`. */
void menu_doubles_reset();

/** A key handler that logs "key:<node>:<code>" using the node's name. */
void menu_doubles_log_key(const char *node_name, int key);

/** Name of a node known to the doubles ("start_menu", "zeroing_menu", ...), or "?". */
std::string menu_doubles_name(const menu_node *node);

/** Registers a test-defined node under a name for menu_doubles_name and the hook logs. */
void menu_doubles_name_node(const menu_node *node, const char *name);
