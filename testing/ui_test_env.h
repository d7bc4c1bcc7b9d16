// Test environment: the toolkit on a headless display, driven by virtual time.
#pragma once

#include "lvgl.h"

#include <cstdint>

/** Once per process: virtual clock (the calling thread drives it), toolkit, locks, display, and an
 *  idle device stand-in. Later calls do nothing. */
void ui_test_boot();

/** Runs the toolkit's timers through `ms` of virtual time in 5 ms steps, like the main loop. */
void ui_test_run_ms(uint32_t ms);

/** Loads a new empty transparent full-screen screen and deletes the previous test screen. */
lv_obj_t *ui_test_fresh_screen();

/** Renders every invalidated area now (under the refresh lock, like the refresh timer). */
void ui_test_refresh_now();
