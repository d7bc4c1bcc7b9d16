// The charging screen: entry as an exclusive operation, the power key's exit waiting for the
// battery link, the animation and the charger pulled while it is shown.
#include "power_fixture.h"

#include "core/ui_keys.h"
#include "liveview/live_view_settings.h"

namespace {

// Each test starts on the charger with recoil video switched on, so the entry has a recoil setting
// to turn off and the trace can show it going to 0 and back to 1.
class ChargingScreen : public PowerTest {
protected:
    void SetUp() override
    {
        PowerTest::SetUp();
        UI_REG->recoil_video = 1;
        standin_set_battery({60, 1, 0, 1});  // on the charger, battery present, not linked
    }

    // On success the charge menu becomes the current item; a refused entry leaves `menu_item` as
    // it was, which is what the power-key cases then compare against `start_menu`.
    static bool enter()
    {
        testing::internal::CaptureStdout();
        const bool entered = goto_charge_menu();
        testing::internal::GetCapturedStdout();
        if (entered) menu_item = &charge_menu;
        return entered;
    }

    // Keys go straight to the charge menu's own `state_flow`, not through the dispatcher, and its
    // console output is swallowed.
    static void power_key()
    {
        testing::internal::CaptureStdout();
        charge_menu.state_flow(UI_KEY_POWER);
        testing::internal::GetCapturedStdout();
    }

    // Returns the index of the one visible battery frame, -1 when none is visible and -2 when
    // several are, so a comparison with an expected index fails on a missing frame and on a
    // doubled one alike.
    static int frame_shown()
    {
        lv_obj_t *const frames[] = {guider_ui.charge_menu_battery0_img, guider_ui.charge_menu_battery1_img,
                                    guider_ui.charge_menu_battery2_img, guider_ui.charge_menu_battery3_img,
                                    guider_ui.charge_menu_battery4_img, guider_ui.charge_menu_battery5_img};
        int found = -1;
        for (int i = 0; i < 6; ++i) {
            if (!shown(frames[i])) continue;
            if (found >= 0) return -2;  // more than one
            found = i;
        }
        return found;
    }
};

TEST_F(ChargingScreen, EntryHoldsTheGatesSwitchesRecoilOffAndShowsTheNextFrame)
{
    ASSERT_TRUE(enter());
    EXPECT_TRUE(charge_menu_gates_held());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
    EXPECT_TRUE(standin_trace_contains("app_recoil_recording_enable(0)"));
    EXPECT_EQ(charge_menu_state, 1);
    EXPECT_EQ(usb_power, 1);
    EXPECT_EQ(menu_level, 1);
    EXPECT_TRUE(shown(guider_ui.charge_menu_cont));
    // The entry itself advances the animation one step, so frame 1 is already visible before any
    // time passes.
    EXPECT_EQ(frame_shown(), 1) << "the animation starts from frame 0";

    // Cleared so that the empty-trace check below sees only the second entry's calls.
    standin_trace_clear();
    EXPECT_TRUE(enter()) << "a second entry while shown";
    EXPECT_TRUE(standin_trace().empty()) << "changes nothing";
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
}

TEST_F(ChargingScreen, AnEntryWhoseRecoilSwitchFailsIsRefusedWithNothingHeld)
{
    standin_script_result("app_recoil_recording_enable", 1, 1);
    std::string err = stderr_of([] { EXPECT_FALSE(enter()); });
    EXPECT_EQ(err, "charge entry failed to disable recoil configuration\n");
    EXPECT_FALSE(charge_menu_gates_held());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_EQ(charge_menu_state, 0);
    EXPECT_FALSE(shown(guider_ui.charge_menu_cont));
    EXPECT_TRUE(enter()) << "the next attempt may succeed";
}

// The exit waits for a present battery to link: up to five reads 100 ms apart.
TEST_F(ChargingScreen, ThePowerKeyLeavesOnlyOnceTheBatteryLinkIsKnown)
{
    struct Case {
        const char *name;
        standin_battery battery;
        int unlinked_reads;  // link reads scripted to 0 before the battery's own answer
        int unknown_reads;   // link reads scripted to 255 first
        bool leaves;
        uint64_t waited_ms;
        const char *message;
    };
    const Case cases[] = {
        {"link unknown", {60, 1, 1, 1}, 0, 1, false, 0,
         "charge exit deferred because battery link state is unknown\n"
         "charge exit deferred until hardware state is known and restored\n"},
        {"present, unlinked for five reads", {60, 1, 0, 1}, 0, 0, false, 500,
         "charge exit deferred until hardware state is known and restored\n"},
        {"linked on the third retry", {60, 1, 1, 1}, 3, 0, true, 300, ""},
        {"a retry's read fails", {60, 1, 255, 1}, 1, 0, false, 100,
         "charge exit deferred because battery link retry failed\n"
         "charge exit deferred until hardware state is known and restored\n"},
        {"no battery present", {60, 1, 0, 0}, 0, 0, true, 0, ""},
        {"linked at once", {60, 1, 1, 1}, 0, 0, true, 0, ""},
    };
    // Every case enters from a reset with an unlinked battery on the charger, then swaps in its
    // own battery, so the case's battery only affects the exit and never the entry.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        charge_menu_reset();
        standin_set_battery({60, 1, 0, 1});
        ASSERT_TRUE(enter());
        standin_set_battery(c.battery);
        // Scripted answers are used before the battery's own value. For example, "linked on the
        // third retry" reads 0 three times, 100 ms apart, and then reads the battery's 1, which is
        // the 300 ms the clock shows.
        if (c.unknown_reads > 0) standin_script_result("app_get_battery_linked_state", c.unknown_reads, 255);
        if (c.unlinked_reads > 0) standin_script_result("app_get_battery_linked_state", c.unlinked_reads, 0);
        const uint64_t start_ms = ui_clock_now_ms();
        const std::string err = stderr_of(power_key);
        // The clock is virtual, so the retries' sleeps add up to exact milliseconds.
        EXPECT_EQ(ui_clock_now_ms() - start_ms, c.waited_ms);
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(charge_menu_state, c.leaves ? 0 : 1);
        EXPECT_EQ(menu_item, c.leaves ? &start_menu : &charge_menu);
        EXPECT_EQ(shown(guider_ui.charge_menu_cont), !c.leaves);
        EXPECT_EQ(ui_recoil_recording_gate_count(), c.leaves ? 0u : 1u);
        if (c.leaves) {
            EXPECT_TRUE(standin_trace_contains("app_recoil_recording_enable(1)")) << "recoil restored";
        }
        // Resets the link script, so no scripted read this case left unused reaches the next case.
        standin_script_result("app_get_battery_linked_state", 0, 0);
    }
}

TEST_F(ChargingScreen, OtherKeysAndThePowerKeyOffChargerPowerDoNothing)
{
    ASSERT_TRUE(enter());
    // The battery is linked, so the power key would leave if it were allowed; this makes
    // `usb_power` at 0 the only thing that keeps the screen open below.
    standin_set_battery({60, 1, 1, 1});
    for (int key : {UI_KEY_HOME, UI_KEY_ENTER, UI_KEY_BACK, UI_KEY_NEXT}) {
        SCOPED_TRACE(key);
        testing::internal::CaptureStdout();
        charge_menu.state_flow(key);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(charge_menu_state, 1);
    }
    usb_power = 0;
    power_key();
    EXPECT_EQ(charge_menu_state, 1);
}

TEST_F(ChargingScreen, TheAnimationCyclesOneFramePerSecond)
{
    ASSERT_TRUE(enter());
    std::vector<int> frames;
    testing::internal::CaptureStdout();
    // Frame 1 shows at entry, so six one-second steps should run 2, 3, 4, 5, wrap to 0 and return
    // to 1: one full cycle.
    for (int i = 0; i < 6; ++i) {
        ui_test_run_ms(1000);
        frames.push_back(frame_shown());
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 0, 1}));
    EXPECT_FALSE(standin_trace_contains("app_device_power_off"));
}

// Only a charge state read as "not charging" means the charger was pulled.
TEST_F(ChargingScreen, TheChargerPulledPowersOffButAnUnreadableStateDoesNot)
{
    ASSERT_TRUE(enter());
    // A count of -1 makes every charge-state read answer 255 for the whole three seconds.
    standin_script_result("app_get_battery_charge_state", -1, 255);
    testing::internal::CaptureStdout();
    ui_test_run_ms(3000);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(standin_trace_contains("app_device_power_off")) << "an unreadable state is no pulled charger";

    standin_script_result("app_get_battery_charge_state", 0, 0);
    // The second field drops to 0, which is the charger pulled, while the battery stays present.
    standin_set_battery({60, 0, 0, 1});
    standin_script_result("app_device_power_off", 1, 1);  // the device refuses once
    testing::internal::CaptureStdout();
    ui_test_run_ms(1000);
    // Taken between the refused power-off and the next tick, so the check below proves the
    // animation moved on after the refusal.
    const int frame = frame_shown();
    ui_test_run_ms(1000);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace_count("app_device_power_off"), 2) << "asked again at the next tick";
    EXPECT_NE(frame_shown(), frame) << "the animation goes on after a refusal";
}

}  // namespace
