// The charging screen shown while the sight charges without a battery link.
#pragma once

#include "core/menu_node.h"

/** The charging screen's node; it is its own parent. */
extern menu_node charge_menu;
/** The charge state read at start-up (1 charging). User-interface thread. */
extern int usb_power;
/** 1 while the charging screen is shown. */
extern int charge_menu_state;

/** Shows the charging picture at once (start-up on the charger). */
void shutdown_with_usb(int arg);
/** Enters the charging screen; false when the entry is refused. */
bool goto_charge_menu();
