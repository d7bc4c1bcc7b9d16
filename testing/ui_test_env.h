// Test environment: the toolkit on a headless display, driven by virtual time.
#pragma once

#include "lvgl.h"

#include <cstdint>
#include <functional>

/** Once per process: virtual clock (the calling thread drives it), toolkit, locks, display, and an
 *  idle device stand-in. Later calls do nothing. */
void ui_test_boot();

/** Runs the toolkit's timers through `ms` of virtual time in 5 ms steps, like the main loop. */
void ui_test_run_ms(uint32_t ms);

/** Loads a new empty transparent full-screen screen and deletes the previous test screen. */
lv_obj_t *ui_test_fresh_screen();

/** Waits in real time, the clock standing still, until `done` (asked again and again) or 10 s
 *  passed; whether it is done. A settle hook's wait for the test's own threads. */
bool ui_test_wait_real(const std::function<bool()> &done);

/** Renders every invalidated area now (under the refresh lock, like the refresh timer). */
void ui_test_refresh_now();
