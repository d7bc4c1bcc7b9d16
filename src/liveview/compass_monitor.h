// Recoil-triggered video and the compass monitor thread.
#pragma once

/** Starts the compass monitor thread; false when it cannot start. */
bool create_compass_monitor_thread();
/** Stops and joins the compass monitor. */
void compass_monitor_runtime_shutdown();
