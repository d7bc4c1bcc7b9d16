// Failure injection for the start-up tests, linked in with the linker's symbol wrapping so the
// product keeps its plain calls: a toolkit timer that cannot be created, a phone bridge that will
// not let requests in, and a key that arrives while intake is open.
#pragma once

#include "lvgl.h"

#include <cstdint>
#include <vector>

/** A toolkit timer by its period and its place among the timers of that period created since the
 *  last startup_seams_reset() (1 = the first). Start-up's own timers differ by both. */
struct seam_timer {
    uint32_t period_ms = 0;
    int nth = 0;
};

/** Forgets the timers seen so far and every armed failure. */
void startup_seams_reset();

/** The creation of `timer` will fail as if the toolkit had no memory for it. */
void startup_seams_fail_timer(seam_timer timer);

/** The timer created as `timer`, or nullptr when it was not created. */
lv_timer_t *startup_seams_created(seam_timer timer);

/** True while `timer` (created, not yet deleted) is in the toolkit's timer list. */
bool startup_seams_timer_alive(lv_timer_t *timer);

/** The phone bridge's activation answers -1 (the next call only). */
void startup_seams_refuse_phone_activation();

/** The device delivers `key_code` through the registered handler just before the user interface
 *  reports ready (0: none). */
void startup_seams_key_before_ready(int key_code);
