// Rangefinder lifecycle.
#pragma once

/** Creates the rangefinder's 250 ms refresh timer; false when it cannot be created. */
bool lrf_timer_init();
void lrf_timer_deinit();

/** Takes one count of the rangefinder's exclusive hold (closes the distance screen, stops and joins
 *  its workers); false when it could not stop them. Any thread; may block about 1 s. Every true
 *  begin is matched by one lrf_exclusive_operation_end(). */
bool lrf_exclusive_operation_begin();
/** Gives back one count of the exclusive hold; at 0 it changes nothing. Any thread. */
void lrf_exclusive_operation_end();
