// The charging screen shown while the sight runs on charger power: a full-screen animated battery
// that blocks every other function until the power key leaves it.
#pragma once

#include "core/menu_node.h"

/** The charging screen's node (key handler `charge_menu_state_flow`); it is its own parent. */
extern menu_node charge_menu;
/** 1 while the charging screen was entered on charger power; the power key leaves it only then.
 *  Also set by the start-up sequence from the charge state. User-interface thread. */
extern int usb_power;
/** 1 while the charging screen is shown. User-interface thread. */
extern int charge_menu_state;
/** The animation frame shown last, 0..5. User-interface thread. */
extern int battery_pic;

/** Enters the charging screen as an exclusive operation (finishing a pending undo first); true
 *  when it is shown (also when it already was), false when refused with a message. The caller
 *  sets `menu_item` to `charge_menu` on success. User-interface thread; may block about 1 s. */
bool goto_charge_menu();
/** Leaves the charging screen once the battery link is known (waiting up to 5 x 100 ms for a
 *  present battery to link) and the hardware is restored; makes the live view current. False
 *  when it must stay, with the gates still held. User-interface thread. */
bool quit_charge_menu();

/** Shows the charging container with frame 0..5 (start-up, before the settings are loaded). */
void shutdown_with_usb(int frame);
/** Hides every frame and shows frame 0..5; other values show none. */
void show_battery_pic(int frame);
/** Shows or hides the charging container. Nothing calls it. */
void gui_charge_menu_set_visible(bool show);
/** Deletes the 1000 ms animation timer if it exists. */
void charge_refresh_timer_del();

/** True while the charging screen's operation holds both gates. */
bool charge_menu_gates_held();
/** True while the undo of a failed entry is unfinished. */
bool charge_menu_entry_rollback_pending();
/** Back to the power-on state: timer deleted, marks cleared, gates given back, without touching
 *  the device (tests). */
void charge_menu_reset();
