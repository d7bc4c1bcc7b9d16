// Showing and hiding widgets by their record names, as the simulator does it: through the exported
// functions, run on the user-interface thread at its loop turn.
#include "screen_fixture.h"

#include "device/device_lib.h"
#include "standin/standin_internal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class ShowByName : public ::testing::Test {
protected:
    void SetUp() override { screen_test_rebuild(); }
};

TEST_F(ShowByName, ShowsAndHidesAnyWidgetOfTheRecord)
{
    // A return of 0 means the widget was found and its flag cleared.
    EXPECT_EQ(ui_screen_show_panel("func_menu_cont"), 0);
    EXPECT_TRUE(screen_test_visible(guider_ui.func_menu_cont));
    // Only this widget's own flag is cleared. Its panel stays hidden, so the test checks the flag
    // rather than visibility.
    EXPECT_EQ(ui_screen_show_panel("time_menu_day_adjust_cont"), 0);
    EXPECT_FALSE(lv_obj_has_flag(guider_ui.time_menu_day_adjust_cont, LV_OBJ_FLAG_HIDDEN));
    // Hiding the status bar hides its zoom label through the ancestor chain.
    EXPECT_EQ(ui_screen_hide_panel("state_bar_cont"), 0);
    EXPECT_FALSE(screen_test_visible(guider_ui.state_bar_zoom_label));
}

TEST_F(ShowByName, RefusesUnknownNamesAndAnUnbuiltScreen)
{
    // "win" is refused like any unknown name.
    for (const char *name : {"no_such_cont", "", "func_menu", "win"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ui_screen_show_panel(name), -1);
        EXPECT_EQ(ui_screen_hide_panel(name), -1);
    }
    EXPECT_EQ(ui_screen_show_panel(nullptr), -1);

    // The record is saved and then zeroed so the screen looks unbuilt. It is restored so that the
    // next rebuild can delete the real window.
    const guider_ui_widgets built = guider_ui;
    guider_ui = guider_ui_widgets{};
    EXPECT_EQ(ui_screen_show_panel("func_menu_cont"), -1);
    guider_ui = built;
}

TEST_F(ShowByName, TheStandInRunsTheCallOnTheThreadThatPollsTheDevice)
{
    std::atomic<bool> finished{false};
    std::thread::id ran_on;
    bool taken = false;
    std::thread device_side([&] {
        taken = standin_run_on_ui_thread(
            [&] {
                ran_on = std::this_thread::get_id();
                ui_screen_show_panel("zeroing_menu_cont");
            },
            5000);
        finished = true;
    });
    // The main thread acts as the user-interface loop: each call to app_thread_loop_state_get is
    // one loop turn, and it keeps polling until the device thread's call returns.
    while (!finished) {
        app_thread_loop_state_get();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    device_side.join();
    EXPECT_TRUE(taken);
    // The queued call must have run on this polling thread, not on the thread that queued it.
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_TRUE(screen_test_visible(guider_ui.zeroing_menu_items_cont));
}

TEST_F(ShowByName, ACallNobodyTakesIsWithdrawnAfterItsTimeOut)
{
    bool ran = false;
    // With no thread polling, the 20 ms timeout expires and the call returns false. The loop turn
    // after it must not run the withdrawn call.
    EXPECT_FALSE(standin_run_on_ui_thread([&] { ran = true; }, 20));
    app_thread_loop_state_get();
    EXPECT_FALSE(ran);
}

}  // namespace
