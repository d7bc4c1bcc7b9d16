// Key intake and dispatch. The device library's threads hand key codes to `menu_deal_with_key`,
// which only stores them in a 32-slot ring; a 5 ms toolkit timer on the user-interface thread
// drains the ring, drops keys that must not act now and hands the rest to the current menu node.
#pragma once

#include "lvgl.h"

#include <atomic>
#include <cstdint>

inline constexpr uint32_t UI_KEY_QUEUE_SLOTS = 32;  // one slot always stays free: 31 keys fit
inline constexpr uint32_t UI_KEY_DISPATCH_PERIOD_MS = 5;

/** 1 while keys are stored; set by the start-up sequence, cleared by the runtime shutdown. */
extern std::atomic<uint8_t> ui_key_dispatch_accepting;
/** The dispatch timer, NULL while none exists. User-interface thread only. */
extern lv_timer_t *ui_key_dispatch_timer_id;

extern "C" {
/** Key handler registered with the device library: stores `key_code` in the ring, or drops it
 *  silently while intake is closed, or with "ui key queue full, drop key %d" when the ring holds
 *  31 keys. Any thread; never blocks for longer than one ring update. */
void menu_deal_with_key(int key_code);

/** Counts the keys the dispatcher handed to a node's key handler or to the walk back to the live
 *  view, each once that handler has returned (release ordering); the simulator reads it to prove
 *  that its scripted keys arrived and that the user interface has finished with them. */
extern std::atomic<uint32_t> ui_key_dispatch_handled;
/** Counts the keys the dispatcher took from the ring and dropped because the device's state
 *  forbids keys (sleep transition or sleep, upgrade, SD format), and those a sleep transition took
 *  back with ui_key_drop_since(); with the handled count the simulator tells keys dropped by
 *  design from keys that were lost. */
extern std::atomic<uint32_t> ui_key_dispatch_dropped;
}

/** Dispatch timer callback (every 5 ms, user-interface thread): handles every stored key, oldest
 *  first, until the ring is empty. */
void ui_key_dispatch_on_timer(lv_timer_t *timer);

/** A mark of the keys stored so far, for ui_key_drop_since(). Any thread. */
uint32_t ui_key_intake_mark();
/** Drops the keys stored after `mark` that are still waiting in the ring (older keys stay). For a
 *  handler that blocks the user-interface thread through a transition: the keys pressed meanwhile
 *  must not act once it ends. Any thread. */
void ui_key_drop_since(uint32_t mark);

/** Creates the dispatch timer unless it exists. False when it cannot be created; the caller says
 *  so. User-interface thread. */
bool ui_key_dispatch_timer_create();

/** Opens key intake (release ordering). */
void ui_key_dispatch_open();

/** Closes intake, empties the ring under `key_mutex` and deletes the timer. User-interface
 *  thread. */
void ui_key_dispatch_close();
