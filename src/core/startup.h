// Start-up sequence, runtime shutdown, the re-apply after a factory reset and the boot guard.
#pragma once

/** Boot guard, called first in `main`: requests power-off when the battery is not charging and
 *  reads 0 %. The request is not awaited. */
void low_battery_not_power_on();

/** Brings the system to life once the toolkit and the screen exist. 0 when fully up; -1 after a
 *  failure, with the runtime consumers shut down again (what was done before the failing step
 *  stays). User-interface thread, before the main loop. */
int ui_features_init();

/** Re-applies the settings after a factory reset; returns 0. User-interface thread. */
int ui_features_reset();

/** Closes key intake, fails the phone bridge closed and removes the compass monitor and the
 *  system's timers. User-interface thread. */
void ui_runtime_consumers_shutdown();

/** Rebuilds the impact table of the current ballistic profile with the active zeroing point's
 *  distance as its zero distance (in memory only) and, when the profile uses the slope, the
 *  compass pitch. The solver's result is not checked. User-interface thread. */
void ui_impact_table_rebuild();
