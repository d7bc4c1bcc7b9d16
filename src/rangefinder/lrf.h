// Rangefinder lifecycle.
#pragma once

/** Creates the rangefinder's 250 ms refresh timer; false when it cannot be created. */
bool lrf_timer_init();
void lrf_timer_deinit();
