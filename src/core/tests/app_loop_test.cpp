// The user-interface loop and the end of the process.
#include "core/app_main.h"
#include "core/ui_clock.h"
#include "device/device_lib.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace {

class AppLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        standin_reset();
        standin_set_module_get(0);
    }
    void TearDown() override
    {
        standin_reset();
        standin_set_module_get(0);
    }
};

struct StopCase {
    const char *name;
    void (*stop)();
};

class LoopStop : public AppLoop, public ::testing::WithParamInterface<StopCase> {};

TEST_P(LoopStop, EndsAfterOneRunAndOneSleepWhenTheStopIsAlreadyThere)
{
    GetParam().stop();
    const uint64_t before = ui_clock_now_us();
    ui_app_loop();
    EXPECT_EQ(ui_clock_now_us() - before, 5000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopStop,
                         ::testing::Values(StopCase{"DeviceThreadStopped", [] { standin_request_stop(); }},
                                           StopCase{"ModuleGetBecameOne", [] { standin_set_module_get(1); }}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(AppLoop, RunsUntilTheDeviceStopsFromItsOwnThread)
{
    standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);
    const uint64_t before = ui_clock_now_us();
    std::thread device([] {
        standin_sleep_us(200'000);  // waits on the loop's own (virtual) time
        standin_request_stop();
    });
    while (ui_clock_sleeping_threads() == 0) std::this_thread::yield();
    ui_app_loop();
    device.join();
    standin_set_clock(nullptr, nullptr);
    const uint64_t ran_us = ui_clock_now_us() - before;
    EXPECT_GE(ran_us, 200'000u);
    EXPECT_LE(ran_us, 1'000'000u) << "the loop notices the stop soon after it";
}

TEST_F(AppLoop, TheEndOfTheProcessWaitsForTheDeviceThreadThenExitsWithZero)
{
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the death test reads standard error
            ui_clock_use_real();
            standin_set_idle(true);
            ASSERT_TRUE(ui_device_thread_start());
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                puts("device stops now");
                fflush(stdout);
                standin_request_stop();
            }).detach();
            ui_app_end();
        },
        ::testing::ExitedWithCode(0), "app error,exit ui thread!!.*device stops now");
}

// A library that ends the process from a thread of its own (a display library losing its
// connection does) must find the user interface ended and no joinable thread left, not an abort:
// whether the exit comes while the loop runs or while the end waits for the device thread.
TEST_F(AppLoop, AnExitOnAnotherThreadEndsTheUserInterfaceFirstAndKeepsItsStatus)
{
    for (const bool during_loop : {true, false}) {
        SCOPED_TRACE(during_loop ? "during the loop" : "while the end waits for the device thread");
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                ui_clock_use_real();
                standin_set_idle(true);  // the device thread never returns by itself
                ASSERT_TRUE(ui_device_thread_start());
                std::thread([] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    exit(3);
                }).detach();
                if (during_loop) ui_app_loop();
                ui_app_end();
            },
            ::testing::ExitedWithCode(3), "app error,exit ui thread!!");
    }
}

TEST_F(AppLoop, AThreadThatCouldNotBeCreatedIsReportedAndNeverJoined)
{
    EXPECT_EXIT(
        {
            ui_device_thread_fail_next_start();
            if (ui_device_thread_start()) _exit(3);
            ui_app_end();
        },
        ::testing::ExitedWithCode(0), "device library thread creation failed");
}

}  // namespace
