// A built screen on the headless display, the device stand-in at its defaults and the live view
// current, with the live view's own state back at process start.
#pragma once

#include "lvgl.h"

#include <gtest/gtest.h>

#include <string>

class LiveView : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /** Calls `action` with standard output captured; returns what it printed. */
    template <typename F>
    static std::string printed(F &&action)
    {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }
    /** How many entries of the device trace start with `prefix` (a repeated entry counts as its
     *  repeat count). */
    static int device_calls(const std::string &prefix);
    static bool shown(const lv_obj_t *obj);
    static std::string text_of(const lv_obj_t *label);
    /** The padlock container and the shutter-protection hint, null until built. */
    static lv_obj_t *padlock();
    static lv_obj_t *shutter_hint();
};
