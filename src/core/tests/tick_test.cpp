// The toolkit tick: milliseconds since its first query, from the system's one clock.
#include "core/ui_clock.h"
#include "core/ui_tick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Tick, CountsMillisecondsFromItsFirstQueryAndWrapsAt32Bits)
{
    ui_clock_use_virtual(5'000'123'000);  // an arbitrary start
    EXPECT_EQ(custom_tick_get(), 0u);

    ui_clock_advance_us(999);  // sub-millisecond steps truncate
    EXPECT_EQ(custom_tick_get(), 0u);
    ui_clock_advance_us(1);
    EXPECT_EQ(custom_tick_get(), 1u);

    ui_clock_advance_ms(1233);
    EXPECT_EQ(custom_tick_get(), 1234u);

    ui_clock_advance_ms((uint64_t{1} << 32) - 1234 + 5);
    EXPECT_EQ(custom_tick_get(), 5u) << "the tick wraps after 2^32 ms";
    ui_clock_use_real();
}

TEST(Clock, VirtualSleepOfAnotherThreadWaitsUntilTheDriverAdvancesPastItsDeadline)
{
    ui_clock_use_virtual(0);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        ui_clock_sleep_us(50'000);
        woke = true;
    });
    while (ui_clock_sleeping_threads() == 0) std::this_thread::yield();
    ui_clock_advance_ms(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke.load()) << "10 ms of a 50 ms sleep have passed";
    ui_clock_sleep_us(40'000);  // the driver's own sleep advances the clock
    sleeper.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(ui_clock_now_ms(), 50u);
    ui_clock_use_real();
}
