// What the key-to-flush benchmarks share: a count of the frames the display flushes, and the
// user-interface loop's turns on the virtual clock.
#pragma once

#include <benchmark/benchmark.h>

/** Counts the frames flushed while it lives and puts the display's own flush back when it goes.
 *  One at a time; user-interface thread. */
class FlushCounter {
public:
    FlushCounter();
    ~FlushCounter();
    FlushCounter(const FlushCounter &) = delete;
    FlushCounter &operator=(const FlushCounter &) = delete;

    int flushes() const;
    void reset();
};

/** One turn of the user-interface loop: the toolkit's timers, then 5 ms of virtual time. */
void bench_loop_turn();

/** Runs loop turns until every animation has ended (80 turns at most), then brings the frame up
 *  to date. */
void bench_settle_animations();

/** Times a menu's answer to a key: each iteration presses NEXT and PREV in turn, from the key
 *  entering the ring until the first changed frame is flushed, and settles the animations untimed.
 *  Key dispatch is opened for it and closed after; reports the loop turns per key. */
void bench_alternating_key_to_flush(benchmark::State &state);
