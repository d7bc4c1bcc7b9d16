// Support for the rangefinder's tests: the built screen, default settings, the refresh timer and the
// stand-in's rangefinder on virtual time; every test ends with the rangefinder stopped and free.
#pragma once

#include "rangefinder/lrf.h"
#include "rangefinder/lrf_dist_menu.h"
#include "rangefinder/lrf_lifecycle_internal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class LrfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:

    /** Waits in real time until every running worker sleeps on the virtual clock or has ended, so
     *  that virtual time never runs ahead of a worker's steps that take none; a worker that does
     *  neither within the wait fails the test. Installed as the clock's settle hook while a test
     *  runs, so the system's own sleeps on the test's thread settle too. */
    static void settle();
    /** Runs the toolkit's timers through `ms` of virtual time in 5 ms steps, settling before each. */
    static void run_ms(uint32_t ms);
    /** Runs the toolkit's timers in 5 ms steps until `done` or `max_ms` passed; whether it is done.
     *  `done` is only asked with every worker settled. */
    static bool run_until(const std::function<bool()> &done, uint32_t max_ms = 3000);
    /** Advances virtual time in 1 ms steps, running the timers, until the toolkit tick reads `tick`. */
    static void run_to_tick(uint32_t tick);
    /** Like run_until, in 1 ms steps (up to 1 s). */
    static bool run_1ms_until(const std::function<bool()> &done);
    /** Waits in real time (the clock stands still) until `done`; for a worker's steps that take no
     *  virtual time. */
    static bool wait_real(const std::function<bool()> &done);

    static std::string label();
    /** True when the widget and all its ancestors are shown. */
    static bool visible(const lv_obj_t *obj);
    static bool screen_shown();
};
