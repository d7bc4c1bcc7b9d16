// Firmware upgrade worker and its user-interface handshake.
#pragma once

#include <atomic>

/** Non-zero while a firmware upgrade runs. Any thread. */
extern std::atomic<int> updating;

/** Creates the 50 ms upgrade status timer; false when it cannot be created. */
bool system_upgrade_ui_timer_init();
void system_upgrade_ui_timer_deinit();

/** The upgrade key: starts installing a package from the storage. User-interface thread. */
void device_system_upgrade();
