// Rangefinder lifecycle.
#pragma once

/** Creates the rangefinder's 250 ms refresh timer; false when it cannot be created. */
bool lrf_timer_init();
void lrf_timer_deinit();

/** Takes one count of the rangefinder's exclusive hold: closes the distance screen and stops and
 *  joins its workers first (up to about 1.1 s). False when they did not stop. Any thread. */
bool lrf_exclusive_operation_begin();
/** Gives back one count taken by lrf_exclusive_operation_begin(). Any thread. */
void lrf_exclusive_operation_end();
