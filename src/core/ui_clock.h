// The system's one monotonic clock: the toolkit tick, every monotonic time the system reads and
// every sleep it takes go through here. It runs on real time, or on virtual time in tests, where
// time moves only when a test (or the thread that drives the clock) advances it.
#pragma once

#include <atomic>
#include <cstdint>

/** Monotonic time in microseconds (CLOCK_MONOTONIC, or virtual time). Any thread. */
uint64_t ui_clock_now_us();

/** Monotonic time in whole milliseconds (seconds x 1000 + nanoseconds / 1,000,000). Any thread. */
uint64_t ui_clock_now_ms();

/** Sleeps for `duration_us`. On virtual time the driving thread advances the clock by that much
 *  and returns at once; any other thread waits until the clock has been advanced past its
 *  deadline. */
void ui_clock_sleep_us(uint64_t duration_us);

/** Sleeps like ui_clock_sleep_us, but returns false as soon as `stop` reads true (true when the
 *  whole duration passed). Whoever sets `stop` calls ui_clock_wake_sleepers() afterwards, so a
 *  sleeper on either clock notices at once without the virtual clock having to move. */
bool ui_clock_sleep_us_unless(uint64_t duration_us, const std::atomic<bool> &stop);

/** Wakes every ui_clock_sleep_us_unless sleeper to look at its stop flag again. Any thread. */
void ui_clock_wake_sleepers();

/** Switches to virtual time starting at `start_us`; the calling thread becomes the one that
 *  drives the clock with its sleeps. For tests. */
void ui_clock_use_virtual(uint64_t start_us);

/** Back to real time; threads waiting in a virtual sleep return. */
void ui_clock_use_real();

/** Moves virtual time forward and wakes the sleepers whose deadline has passed. */
void ui_clock_advance_us(uint64_t delta_us);

inline void ui_clock_advance_ms(uint64_t delta_ms) { ui_clock_advance_us(delta_ms * 1000); }

/** Installs `settle` (null: none), which the driving thread runs before each advance of virtual
 *  time and again once the sleepers it woke have left their sleep, the advances inside the system's
 *  own sleeps included: a test's way to let threads the clock does not know yet (started, not yet
 *  asleep) or has just woken reach their next sleep first. Set and cleared by the driving thread
 *  between steps. For tests. */
void ui_clock_set_settle_hook(void (*settle)());

/** Number of threads waiting in a virtual sleep (tests synchronise on it). */
int ui_clock_sleeping_threads();

/** True while the clock runs on virtual time. */
bool ui_clock_is_virtual();
