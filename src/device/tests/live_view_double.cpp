// The double of the live view's settings entry points.
#include "live_view_double.h"

#include "core/ui_clock.h"
#include "liveview/live_view_settings.h"

// Set to 1 by the phone bridge's tests so that requests are refused as with a menu open;
// live_view_double_reset sets it back to 0.
int menu_level = 0;

namespace {

// Logs the call with the clock's time and copies the hook and answer while holding the lock, then
// runs the hook after releasing it, so a hook that sleeps or reads the log does not block other
// callers.
int record(const char *what, int value)
{
    live_view_double_state &state = live_view_double();
    std::function<void()> during;
    int answer = 0;
    {
        std::lock_guard lock(state.lock);
        state.calls.push_back({what, value, ui_clock_now_ms()});
        during = state.during_call;
        answer = state.answer;
    }
    if (during) during();
    return answer;
}

}  // namespace

live_view_double_state &live_view_double()
{
    static live_view_double_state state;
    return state;
}

void live_view_double_reset()
{
    live_view_double_state &state = live_view_double();
    std::lock_guard lock(state.lock);
    state.calls.clear();
    state.answer = 0;
    state.during_call = nullptr;
    menu_level = 0;
}

std::vector<live_view_call> live_view_double_calls()
{
    live_view_double_state &state = live_view_double();
    std::lock_guard lock(state.lock);
    return state.calls;
}

int start_menu_set_palette(int palette) { return record("palette", palette); }
int start_menu_set_main_zoom(int zoom_x10) { return record("main_zoom", zoom_x10); }
int start_menu_set_pip_zoom(int zoom_x10) { return record("pip_zoom", zoom_x10); }
int start_menu_set_scene(int scene) { return record("scene", scene); }
