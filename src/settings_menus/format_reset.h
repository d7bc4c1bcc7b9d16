// SD-card format and factory reset: the two yes/no queries at the foot of the general-settings
// menu, the format's worker with its completion timer, and the gated factory reset.
#pragma once

#include "core/menu_node.h"

#include "lvgl.h"

#include <atomic>
#include <cstdint>

/** Non-zero from the claim of a format until its completion; the key dispatcher drops every key
 *  while it is set. Any thread. */
extern std::atomic<int> formatting;

/** The format worker's result. */
enum formatting_result : int {
    FORMATTING_RESULT_IDLE = 0,
    FORMATTING_RESULT_RUNNING = 1,
    FORMATTING_RESULT_OK = 2,
    FORMATTING_RESULT_FAILED = 3,
    FORMATTING_RESULT_TIMED_OUT = 4,  // still running 120 s after the start
};
extern std::atomic<int> formatting_worker_result;

/** 1 = Yes, 0 = No: the choice shown in the open format / reset query. User-interface thread. */
extern int restore_sdcard;
extern int general_reset;

// The two general-menu rows (defined with the general menu) and the query nodes.
extern menu_node restore_menu;
extern menu_node reset_menu;
extern menu_node restore_yes;
extern menu_node restore_no;
extern menu_node reset_yes;
extern menu_node reset_no;

/** Row entry hooks: Yes chosen, the dimming layer and the query shown. */
void goto_restore_menu();
void goto_reset_menu();
/** PREV / NEXT in a query: toggle the choice and the button picture. */
void format_yes_no_switch();
void reset_yes_no_switch();
/** ENTER in the format query: No hides it; Yes claims the format, takes the gates, stops the
 *  recordings and starts the worker (a refusal prints why and hides the query). The key handler
 *  then moves to the format row. */
void quit_restore_menu();
/** ENTER in the reset query: No hides it; Yes runs reset_items(), leaves the general and system
 *  menus and makes the live view current; a refusal leaves the query open on Yes. */
void quit_reset_menu();
/** Key handler of the reset query's Yes node: as general_menu_value_adjust, except that ENTER
 *  does not move (the reset moves `menu_item` itself). */
void reset_menu_value_adjust(int key);

/** The gated factory reset: rangefinder hold, recoil gate, recordings stopped, Wi-Fi off, default
 *  settings written and re-applied. False (message printed, nothing changed) when refused. */
bool reset_items();

/** True shows the dimming layer and the query with its question; false hides both. */
void gui_restore_menu_set_visible(int visible);
void gui_reset_menu_set_visible(int visible);
/** Query button: 1 Yes (released picture), 0 No (pressed); other values do nothing. */
void gui_restore_yes_no_set_value(int value);
void gui_reset_yes_no_set_value(int value);
/** Shows the "Formatting..." toast, or hides it. */
void gui_format_in_progress_set_visible(bool visible);

/** The format worker's body: formats the card and publishes the result. Started by
 *  quit_restore_menu on its own joinable thread; joined by the completion timer, at a failed
 *  start-up by formatting_completion_timer_deinit, or at the end of the process by
 *  formatting_worker_end. */
void execute_formatting();

/** Creates the 50 ms completion timer (true when it exists); without it a format is refused. */
bool formatting_completion_timer_init();
/** Deletes the completion timer. A worker still running is let go: it only touches atomics. */
void formatting_completion_timer_deinit();

/** How long the end of the process waits for a format still running. The format's own limit is
 *  120 s, far more than an ending may take (the device library stopping the user interface, a stop
 *  signal); a format about to finish still gets to, and its result is said. */
constexpr uint32_t FORMATTING_END_WAIT_MS = 2000;

/** The end of the process, on the user-interface thread: a format still running is waited for up
 *  to `wait_ms` on the system's clock, then its worker is joined or, still running, let go to
 *  finish on its own (nothing of ours that it touches is destroyed by the process's exit), so no
 *  joinable thread is left. Says on standard output which happened, and a joined format's result.
 *  Nothing to do without a format. */
void formatting_worker_end(uint32_t wait_ms);
/** The completion timer's tick: time-out after 120 s, then join, then the finish under `mutex`. */
void formatting_completion_on_timer(lv_timer_t *timer);
