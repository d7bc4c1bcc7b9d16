// A start-up test's process: the headless toolkit and an idle device stand-in at power-on. The
// phone bridge closes for good at the runtime shutdown, as on the device, so every start-up test
// needs a process of its own (CTest runs each test alone).
#pragma once

#include "core/menu_node.h"
#include "core/startup.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <string>

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        standin_reset();
        menu_item = nullptr;
    }
    void TearDown() override { ui_runtime_consumers_shutdown(); }

    /** Runs the start-up sequence with its standard output and error captured in out_ and err_. */
    int run_startup()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int result = ui_features_init();
        out_ = testing::internal::GetCapturedStdout();
        err_ = testing::internal::GetCapturedStderr();
        return result;
    }
    std::string out_, err_;
};
