// Firmware upgrade worker.
#include "upgrade_worker.h"

std::atomic<int> updating{0};

bool system_upgrade_ui_timer_init() { return true; }  // placeholder
void system_upgrade_ui_timer_deinit() {}              // placeholder
void device_system_upgrade() {}                       // placeholder
