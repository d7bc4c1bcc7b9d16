// A live view on the headless display over virtual time, with the device stand-in at power-on.
#pragma once

#include "core/ui_clock.h"
#include "device/ui_prop.h"
#include "device/tests/device_test_support.h"
#include "liveview/recording.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

/** Ends a recording that a test left running or retrying its stop, with the device accepting again,
 *  and lets the saved toast hide: the record key would otherwise stop it in a later test. */
inline void end_recording_left_running()
{
    if (ui_recording_state_check() == 0) return;
    standin_reset();
    testing::internal::CaptureStdout();
    ui_record_stop();
    testing::internal::GetCapturedStdout();
    ui_test_run_ms(1100);
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        standin_reset();
        standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);
        clear_record();
    }

    void TearDown() override
    {
        end_recording_left_running();
        standin_set_clock(nullptr, nullptr);
    }

    static void set_free_kb(int free_kb) { standin_set_sd_card({64'000'000, 64'000'000 - free_kb, free_kb}); }
};
