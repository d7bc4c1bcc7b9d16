// Recoil-triggered video: the trigger threshold, the permission, the gate, the confirmation through
// the device, and the monitor thread's start and stop.
#include "capture_fixture.h"

#include "liveview/charge_menu.h"
#include "liveview/compass_monitor.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

class Recoil : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        UI_REG->recoil_video = 1;
        ui_clock_set_settle_hook(&Recoil::settle);
        start_monitor();
    }
    void TearDown() override
    {
        stop_monitor();
        ui_clock_set_settle_hook(nullptr);
        CaptureTest::TearDown();
    }

    // Virtual time only waits for threads it knows: let the new monitor reach its first wait
    // before time moves, then let the request timer arm it.
    static void start_monitor()
    {
        ASSERT_TRUE(create_compass_monitor_thread());
        while (ui_clock_sleeping_threads() == 0) std::this_thread::yield();
        monitor_up = true;
        ui_test_run_ms(100);
    }

    static void stop_monitor()
    {
        monitor_up = false;
        compass_monitor_runtime_shutdown();
    }

    // Time moves only while the monitor sleeps on the clock, so a poll that a loaded machine
    // delays cannot let time run past it; a monitor that never sleeps again fails the test.
    static void settle()
    {
        if (monitor_up && !ui_test_wait_real([] { return ui_clock_sleeping_threads() > 0; }))
            ADD_FAILURE() << "the monitor did not go back to its wait";
    }

    static inline bool monitor_up = false;  // the test's thread only

    // A shot, then up to `window_ms` of time for the monitor and the request timer to act.
    static void shoot(float recoil, uint32_t window_ms = 200)
    {
        standin_fire_recoil(recoil);
        ui_test_run_ms(window_ms);
    }
};

struct TriggerCase {
    const char *name;
    float recoil;
    int recoil_video_setting;
    int charging_screen;
    bool starts;
};

class RecoilTrigger : public Recoil, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(RecoilTrigger, AShotStartsARecoilVideoOnlyWhenPermitted)
{
    const TriggerCase &c = GetParam();
    UI_REG->recoil_video = c.recoil_video_setting;
    charge_menu_state = c.charging_screen;
    shoot(c.recoil);
    EXPECT_EQ(standin_get_capture().recoil_videos, c.starts ? 1u : 0u);
    charge_menu_state = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecoilTrigger,
    ::testing::Values(TriggerCase{"AtTheThreshold", -4.0f, 1, 0, false},
                      TriggerCase{"JustBeyond", -4.01f, 1, 0, true},
                      TriggerCase{"Strong", -9.5f, 1, 0, true},
                      TriggerCase{"RecoilVideoOff", -9.5f, 0, 0, false},
                      // Only exactly 1 counts as on: a damaged stored value does not arm it.
                      TriggerCase{"RecoilVideoSettingTwo", -9.5f, 2, 0, false},
                      TriggerCase{"OnTheChargingScreen", -9.5f, 1, 1, false}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

// The monitor reads the recoil every 50 ms and the request timer looks every 50 ms, so a shot at
// the worst moment waits out one period of each: a video starts within 100 ms of the shot. With
// the same period the timer keeps a fixed lag behind the reading, so the waits of shots at every
// phase differ by less than one period. Shots 305 ms apart fall 5 ms later each time in any cycle
// of a multiple of 5 ms, so sixty of them meet every phase of the two polls.
TEST_F(Recoil, TheStartFollowsTheReadingWithinTwoPolls)
{
    standin_trace_clear();
    ui_test_run_ms(1000);
    EXPECT_EQ(trace_count("app_compass_recoil_get"), 20) << "one reading every 50 ms";

    standin_set_recoil_video_length_ms(10);  // each video ends before the next shot
    const uint64_t first_shot_ms = ui_clock_now_ms();
    uint32_t best_ms = 500;
    uint32_t worst_ms = 0;
    for (uint64_t shot = 0; shot < 60; ++shot) {
        ui_test_run_ms(static_cast<uint32_t>(first_shot_ms + shot * 305 - ui_clock_now_ms()));
        SCOPED_TRACE("shot " + std::to_string(shot));
        const uint32_t videos = standin_get_capture().recoil_videos;
        standin_fire_recoil(-6.5f);
        uint32_t waited_ms = 0;
        while (standin_get_capture().recoil_videos == videos && waited_ms < 500) {
            ui_test_run_ms(5);
            waited_ms += 5;
        }
        ASSERT_EQ(standin_get_capture().recoil_videos, videos + 1);
        best_ms = std::min(best_ms, waited_ms);
        worst_ms = std::max(worst_ms, waited_ms);
    }
    EXPECT_LE(worst_ms, 100u);
    EXPECT_LT(worst_ms - best_ms, 50u) << "the reading and the request timer keep the same period";
    RecordProperty("worst_reading_to_start_ms", static_cast<int>(worst_ms));
}

TEST_F(Recoil, AHeldGateBlocksEveryStartAndItsReleaseRearms)
{
    ASSERT_TRUE(ui_recoil_recording_gate_acquire());
    for (int shot = 0; shot < 3; ++shot) shoot(-8.0f);
    EXPECT_EQ(standin_get_capture().recoil_videos, 0u);
    ui_recoil_recording_gate_release();
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    ui_test_run_ms(100);
    shoot(-8.0f);
    EXPECT_EQ(standin_get_capture().recoil_videos, 1u);
}

TEST_F(Recoil, ASecondShotWhileARecoilVideoRunsStartsNoOther)
{
    shoot(-8.0f);
    shoot(-8.0f);
    EXPECT_EQ(standin_get_capture().recoil_videos, 1u);
    EXPECT_EQ(trace_count("app_recoil_recording_start"), 1);
}

TEST_F(Recoil, WithTheCardNearlyFullAShotStartsNothing)
{
    set_free_kb(1'048'575);
    shoot(-8.0f);
    EXPECT_EQ(trace_count("app_recoil_recording_start"), 0);
    set_free_kb(1'048'576);
    shoot(-8.0f);
    EXPECT_EQ(trace_count("app_recoil_recording_start"), 1);
}

TEST_F(Recoil, StopEndsARunningVideoAndConfirmsIt)
{
    shoot(-8.0f);
    ASSERT_TRUE(ui_recoil_recording_state_check());
    EXPECT_EQ(ui_recoil_record_stop(), 0);
    EXPECT_FALSE(ui_recoil_recording_state_check());
    EXPECT_FALSE(standin_get_capture().recoil_running);
}

TEST_F(Recoil, AnUnansweredStatusCountsAsRunningAndTheStopFails)
{
    standin_script_result("app_recoil_recording_status_get", -1, 1);
    EXPECT_TRUE(ui_recoil_recording_state_check());
    EXPECT_EQ(ui_recoil_record_stop(), -1);
    shoot(-8.0f);
    EXPECT_EQ(trace_count("app_recoil_recording_start"), 0);
}

TEST_F(Recoil, ARefusedStopIsReportedWithTheDevicesError)
{
    shoot(-8.0f);
    standin_script_result("app_recoil_recording_stop", 1, 5);
    EXPECT_EQ(ui_recoil_record_stop(), 5);
    EXPECT_TRUE(standin_get_capture().recoil_running);
}

TEST_F(Recoil, ShutdownEndsTheMonitorAtOnceAndARestartWorks)
{
    // No clock advance: the thread must leave its 50 ms wait when asked.
    stop_monitor();
    EXPECT_EQ(ui_clock_sleeping_threads(), 0);
    start_monitor();
    shoot(-8.0f);
    EXPECT_EQ(standin_get_capture().recoil_videos, 1u);
}

TEST(RecoilGate, CountsStayExactUnderContentionAndReleaseAtZeroChangesNothing)
{
    ui_test_boot();
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 20'000;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < ROUNDS; ++i) {
                ASSERT_TRUE(ui_recoil_recording_gate_acquire());
                ui_recoil_recording_gate_release();
            }
        });
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);

    testing::internal::CaptureStderr();
    ui_recoil_recording_gate_release();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "recoil recording gate release without acquire\n");
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
}

}  // namespace
