// The stand-in as the tests and the simulator use it: timed keys on its own thread, scripted
// results and the trace.
#include "core/ui_clock.h"
#include "device/device_lib.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

std::mutex keys_lock;
std::vector<std::pair<int, uint64_t>> keys_seen;  // key code, virtual ms

void record_key(int code)
{
    std::lock_guard lock(keys_lock);
    keys_seen.emplace_back(code, ui_clock_now_ms());
}

class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        standin_reset();
        keys_seen.clear();
    }
    void TearDown() override
    {
        standin_set_clock(nullptr, nullptr);
        standin_reset();
    }
};

TEST_F(StandIn, PlaysTimedKeysOnItsOwnThreadThroughTheRegisteredHandler)
{
    const std::string path = testing::TempDir() + "timed-" + std::to_string(getpid()) + ".keys";
    std::ofstream(path) << "wait 100\nkey NEXT\nwait 50\nkey PREV 2\n";
    standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);
    ASSERT_EQ(app_initUIKeys(record_key), 0);
    ASSERT_EQ(app_ui_ready_sem_post(), 0);
    ASSERT_TRUE(standin_play_script_async(path));
    while (ui_clock_sleeping_threads() == 0) std::this_thread::yield();  // the script's first wait began
    const uint64_t start_ms = ui_clock_now_ms();
    for (int step = 0; step < 60; ++step) ui_clock_sleep_us(5000);  // 300 ms of virtual time
    ASSERT_TRUE(standin_join_script());
    std::remove(path.c_str());

    std::lock_guard lock(keys_lock);
    ASSERT_EQ(keys_seen.size(), 3u);
    const std::pair<int, uint64_t> expected[] = {{12, 100}, {11, 150}, {11, 150}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(keys_seen[i].first, expected[i].first);
        EXPECT_NEAR(double(keys_seen[i].second - start_ms), double(expected[i].second), 5.0) << "key " << i;
    }
    EXPECT_EQ(standin_keys_delivered(), 3u);
}

TEST_F(StandIn, ScriptedResultsApplyToTheirCountThenTheSimulatedStateAnswers)
{
    standin_set_battery({64, 0, 1, 1});
    standin_script_result("app_get_battery_level", 2, 200);
    EXPECT_EQ(app_get_battery_level(), 200);
    EXPECT_EQ(app_get_battery_level(), 200);
    EXPECT_EQ(app_get_battery_level(), 64);
    standin_script_result("app_device_power_off", -1, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(app_device_power_off(), 3);
    EXPECT_EQ(standin_trace(), (std::vector<std::string>{"app_get_battery_level() = 200 x2", "app_get_battery_level() = 64",
                                                         "app_device_power_off() = 3 x3"}));
}

TEST_F(StandIn, WithoutAFrameTheOverlayPointerIsNull)
{
    standin_set_frame_present(false);
    EXPECT_EQ(ui_vir_buff, nullptr);
    EXPECT_TRUE(standin_frame_copy().empty());
    standin_set_frame_present(true);
    ASSERT_NE(ui_vir_buff, nullptr);
    EXPECT_EQ(standin_frame_copy().size(), size_t{1344} * 1080);
}

TEST_F(StandIn, TheDeviceClockCarriesOverToAnotherTimeSource)
{
    int date[6] = {};
    ASSERT_EQ(app_date_time_get(&date[0], &date[1], &date[2], &date[3], &date[4], &date[5]), 0);
    const int year = date[0];
    standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);  // virtual time, far from the real clock
    ui_clock_advance_ms(2000);
    ASSERT_EQ(app_date_time_get(&date[0], &date[1], &date[2], &date[3], &date[4], &date[5]), 0);
    EXPECT_GE(date[0], year);
    EXPECT_LE(date[0], year + 1);
}

TEST_F(StandIn, AKeyWithoutARegisteredHandlerIsNotDelivered)
{
    EXPECT_FALSE(standin_press_key(12));
    EXPECT_EQ(standin_keys_delivered(), 0u);
}

}  // namespace
