// Menu-node framework. Every screen that takes keys is a static graph of `menu_node` records; the
// dispatcher hands each key to the `state_flow` of the current node `menu_item`, whose handler
// runs one of the node's hooks and then moves `menu_item` along one of its links, always read
// from the node that is current after the hook ran (so a hook may redirect the move).
#pragma once

struct menu_node {
    menu_node *prev;              // where UI_KEY_PREV moves (a value node: itself)
    menu_node *next;              // where UI_KEY_NEXT moves (a value node: itself)
    menu_node *parent;            // where a value node returns on UI_KEY_ENTER; the level above
    menu_node *child;             // where a list node goes on UI_KEY_ENTER
    void (*state_flow)(int key);  // the key handler; the only field the dispatcher calls
    void (*on_prev)();            // runs before the move on UI_KEY_PREV
    void (*on_next)();            // runs before the move on UI_KEY_NEXT
    void (*on_back)();            // value nodes: confirm; list nodes below a menu: leave the level
    void (*on_enter)();           // list nodes: runs before the move to `child`
};

/** The current node: NULL until the start-up sequence sets it. User-interface thread only. */
extern menu_node *menu_item;

/** List handler shape: PREV / NEXT / ENTER run `on_prev` / `on_next` / `on_enter` of the current
 *  node, then follow `prev` / `next` / `child` of the node current after the hook; BACK calls
 *  `leave` (the menu's leave operation). Other keys are ignored. The hooks a key can reach must
 *  be set on the node. */
void menu_list_handle_key(int key, void (*leave)());

/** Value handler shape: PREV / NEXT run `on_prev` / `on_next` (which step the value) and follow
 *  `prev` / `next` (the node itself); ENTER runs `on_back` (confirm) and follows `parent`; BACK
 *  calls `leave` (the menu's leave or cancel operation). Other keys are ignored. */
void menu_value_handle_key(int key, void (*leave)());

/** True exactly for the 18 item nodes of the system menu. */
bool ui_menu_node_is_system_root(const menu_node *node);

/** Walks from the current node back to the live view, leaving every open menu on the way; stops
 *  early, with that menu still open and current, when a menu's leave operation refuses. Called by
 *  the dispatcher for UI_KEY_HOME. User-interface thread. */
void ui_exit_to_start_menu();
