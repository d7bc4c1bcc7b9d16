// The rangefinder's part in sleep and wake, until the rangefinder lifecycle is in.
#pragma once

/** Resets the filter, the snapshot and the screen's marks while entering sleep; refused with a
 *  message while a worker or a quit is still active. */
void lrf_module_sleep_reset();
/** Powers up and initialises the module while leaving sleep, under the sleep's own exclusive
 *  hold. True at once when the module is ready; false when it is refused or fails. */
bool lrf_module_prepare_after_wakeup_tracked();
