// Recoil-triggered video and the compass monitor.
#include "compass_monitor.h"

bool create_compass_monitor_thread() { return true; }  // placeholder
void compass_monitor_runtime_shutdown() {}             // placeholder
