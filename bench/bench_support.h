// What the benchmarks share: a count of the frames the display flushes, the user-interface loop's
// turns on the virtual clock, and benchmarks that run in a fresh process of their own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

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

// ---- benchmarks in a child process ----
// Whatever runs once per process (the whole start-up: the toolkit has no way back to before
// lv_init) is measured in a fresh copy of this executable that runs one child benchmark and hands
// its figures back through a pipe.

/** Registers `body` as the child benchmark `name`, in a child process only (elsewhere nothing).
 *  Call from a static initialiser. */
void bench_register_child(const char *name, void (*body)(benchmark::State &));

/** In a child benchmark: writes its `size` bytes of figures for the parent. False on failure. */
bool bench_child_report(const void *figures, size_t size);

/** Runs child benchmark `name` once in a fresh copy of this executable, its output going nowhere,
 *  and reads its `size` bytes of figures. False when the child failed or reported nothing. */
bool bench_run_child(const char *name, void *figures, size_t size);
