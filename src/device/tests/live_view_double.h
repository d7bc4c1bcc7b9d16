// A double of the live view's settings entry points for the phone bridge's tests: every call is
// logged with the virtual time it happened at, and answers what the test sets.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct live_view_call {
    std::string what;  // "palette", "main_zoom", "pip_zoom", "scene"
    int value;
    uint64_t at_ms;    // the system's clock
};

struct live_view_double_state {
    std::mutex lock;
    std::vector<live_view_call> calls;
    int answer = 0;
    std::function<void()> during_call;  // runs inside every call (user-interface thread)
};

live_view_double_state &live_view_double();
/** Clears the log and answers 0 again; `menu_level` back to 0. */
void live_view_double_reset();
std::vector<live_view_call> live_view_double_calls();
