// Low battery and power-off: the hints per band, the 30 s countdown and what cancels it, the
// power-off preparation with its undo, and the power-off query's keys.
#include "power_fixture.h"

#include "core/ui_keys.h"

namespace {

class PowerOff : public PowerTest {
protected:
    static void protect(int charging, int level)
    {
        testing::internal::CaptureStdout();
        device_low_battery_protect(charging, level);
        testing::internal::GetCapturedStdout();
    }

    static void run_s(int seconds)
    {
        testing::internal::CaptureStdout();
        ui_test_run_ms(static_cast<uint32_t>(seconds) * 1000);
        testing::internal::GetCapturedStdout();
    }

    static bool hint_shown() { return shown(guider_ui.low_battery_hint_cont); }
    static bool countdown_shown() { return shown(guider_ui.low_battery_shutdown_cont); }
    static std::string countdown_text() { return label_text(guider_ui.low_battery_shutdown_label); }
    // The button's pressed state pictures "no", its released state "yes".
    static bool no_pictured() { return lv_obj_has_state(guider_ui.power_off_yes_no_btn, LV_STATE_PRESSED); }
    static void dismiss_hint() { gui_low_battery_hint_set_visible(0); }  // as any key does

    static void open_query()
    {
        goto_power_off_query_menu();
        menu_item = &power_off_yes;
    }

    static void query_key(int key)
    {
        testing::internal::CaptureStdout();
        menu_item->state_flow(key);
        testing::internal::GetCapturedStdout();
    }
};

// The hint appears once per band entered, and again when the charger is pulled inside a band.
TEST_F(PowerOff, TheHintShowsOncePerBandAndAgainWhenTheChargerIsPulled)
{
    struct Step {
        int charging;
        int level;
        bool hint;
    };
    // Each band entered from its edge, left across its edge and entered again.
    const Step steps[] = {
        {0, 50, false}, {0, 11, false}, {0, 10, true}, {0, 10, false}, {0, 11, false}, {0, 10, true},
        {0, 7, false},  {0, 6, false},  {0, 5, true},  {0, 6, false},  {0, 5, true},   {0, 3, false},
        {0, 2, false},  {1, 5, false},  {0, 5, true},  {0, 20, false}, {0, 9, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE("charging " + std::to_string(step.charging) + " at " + std::to_string(step.level) + " %");
        protect(step.charging, step.level);
        EXPECT_EQ(hint_shown(), step.hint);
        if (step.hint) {
            EXPECT_EQ(label_text(guider_ui.low_battery_hint_label), "Low Battery");
        }
        dismiss_hint();
    }
    EXPECT_FALSE(countdown_shown());
    EXPECT_EQ(battery_less_1, 0);
}

// At the edges of each band: the hint from 10 % down to 2 %, the countdown from 30 s at 1 % and
// 0 %, nothing at 11 %; a charger hides either, and pulling it shows the band's warning again.
TEST_F(PowerOff, EachLevelAtABandEdgeWarnsAsItsBandOnBatteryAndNotWhileCharging)
{
    struct Band {
        int level;
        bool hint;
        bool countdown;
    };
    const Band bands[] = {{11, false, false}, {10, true, false}, {6, true, false}, {5, true, false},
                          {2, true, false},   {1, false, true},  {0, false, true}};
    struct Step {
        const char *name;
        int charging;
        bool hint;  // whether this step shows the band's hint (the countdown stays until charging)
    };
    const Step steps[] = {{"on battery", 0, true}, {"again on battery", 0, false}, {"charger in", 1, false},
                          {"charger pulled", 0, true}};
    for (const Band &band : bands) {
        power_off_reset();
        gui_low_battery_shutdown_set_visible(false);
        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(step.name) + " at " + std::to_string(band.level) + " %");
            protect(step.charging, band.level);
            const bool countdown_expected = band.countdown && step.charging == 0;
            EXPECT_EQ(hint_shown(), band.hint && step.hint);
            EXPECT_EQ(countdown_shown(), countdown_expected);
            EXPECT_EQ(low_battery_countdown_running(), countdown_expected);
            EXPECT_EQ(battery_less_1, band.countdown ? 1 : 0) << "a charger cancels the countdown, not the band";
            if (countdown_expected) {
                EXPECT_EQ(countdown_text(), "Shutdown countdown30s");
            }
            dismiss_hint();
        }
    }
}

TEST_F(PowerOff, TheLastPercentCountsDownThirtySecondsThenPreparesAndPowersOff)
{
    UI_REG->wifi_on = 1;
    protect(0, 8);
    protect(0, 1);
    EXPECT_FALSE(hint_shown()) << "the countdown replaces the hint";
    EXPECT_TRUE(countdown_shown());
    EXPECT_EQ(countdown_text(), "Shutdown countdown30s");
    run_s(1);
    EXPECT_EQ(countdown_text(), "Shutdown countdown29s");
    run_s(28);
    EXPECT_EQ(countdown_text(), "Shutdown countdown01s");
    EXPECT_FALSE(standin_trace_contains("app_device_power_off"));
    const uint32_t syncs = standin_sync_count();
    run_s(1);
    EXPECT_EQ(trace_count("app_device_power_off"), 1);
    EXPECT_EQ(countdown_text(), "Shutdown countdown01s") << "the label never shows 0";
    EXPECT_GT(standin_sync_count(), syncs) << "every setting is saved first";
    EXPECT_TRUE(standin_trace_contains("app_wifi_switch_state_set(0)"));
    EXPECT_FALSE(low_battery_countdown_running());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u) << "an accepted power-off keeps the gates";
}

TEST_F(PowerOff, ARisingLevelWithoutChargerKeepsOneCountdownRunning)
{
    protect(0, 1);
    run_s(5);
    protect(0, 2);
    EXPECT_EQ(battery_less_1, 0);
    protect(0, 1);
    run_s(1);
    EXPECT_EQ(countdown_text(), "Shutdown countdown24s") << "not restarted";
    EXPECT_TRUE(low_battery_countdown_running());
}

// Charging stops the countdown whenever its timer runs, also after the level rose past 1 % and
// cleared the band's flag, and the tick itself never powers off a sight that charges.
TEST_F(PowerOff, AChargerCancelsTheCountdownInEveryCase)
{
    struct Case {
        const char *name;
        int rise_to;       // level seen without charger before the charger comes (0: none)
        bool tick_only;    // the charger is seen by the countdown tick only
    };
    const Case cases[] = {
        {"charger in the last percent", 0, false},
        {"charger after the level rose to 2 %", 2, false},
        {"charger the battery tick has not reported yet", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        power_off_reset();
        standin_set_battery({1, 0, 1, 1});
        protect(0, 1);
        run_s(10);
        if (c.rise_to != 0) protect(0, c.rise_to);
        standin_set_battery({c.rise_to != 0 ? c.rise_to : 1, 1, 1, 1});
        if (!c.tick_only) protect(1, c.rise_to != 0 ? c.rise_to : 1);
        run_s(40);
        EXPECT_FALSE(standin_trace_contains("app_device_power_off"));
        EXPECT_FALSE(low_battery_countdown_running());
        EXPECT_FALSE(countdown_shown());
        EXPECT_EQ(countdown, LOW_BATTERY_COUNTDOWN_S);
        EXPECT_EQ(countdown_text(), "Shutdown countdown30s");
    }
}

TEST_F(PowerOff, ARefusedPowerOffIsUndoneAndTriedAgainNextSecond)
{
    UI_REG->wifi_on = 1;
    protect(0, 1);
    run_s(29);
    standin_script_result("app_device_power_off", 1, 1);
    std::string err = stderr_of([] { run_s(1); });
    EXPECT_EQ(err, "low-battery power off failed: 1\n");
    EXPECT_TRUE(standin_trace_contains("app_wifi_switch_state_set(1)")) << "the radio is back";
    EXPECT_FALSE(shutdown_preparation_is_active());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    run_s(1);
    EXPECT_EQ(trace_count("app_device_power_off"), 2);
}

TEST_F(PowerOff, APreparationRefusedByTheRadioIsRetriedAtTheNextTick)
{
    UI_REG->wifi_on = 1;
    protect(0, 1);
    run_s(29);
    standin_script_result("app_wifi_switch_state_set", 1, 1);
    run_s(1);
    EXPECT_FALSE(standin_trace_contains("app_device_power_off"));
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u) << "nothing was changed, so nothing is held";
    run_s(1);
    EXPECT_EQ(trace_count("app_device_power_off"), 1);
}

TEST_F(PowerOff, AChargerCannotCancelACountdownWhosePreparationCannotBeUndone)
{
    UI_REG->wifi_on = 1;
    protect(0, 1);
    run_s(5);
    ASSERT_TRUE(pre_operation_before_shutdown());  // as the countdown's last tick does
    standin_script_result("app_wifi_switch_state_set", -1, 1);
    const std::string err = stderr_of([] { protect(1, 1); });
    EXPECT_EQ(err, "failed to restore Wi-Fi after cancelled shutdown\n"
                   "low-battery shutdown cancellation restore is still pending\n");
    EXPECT_TRUE(low_battery_countdown_running());
    EXPECT_TRUE(shutdown_preparation_is_active());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);

    standin_script_result("app_wifi_switch_state_set", 0, 0);
    protect(1, 1);
    EXPECT_FALSE(low_battery_countdown_running());
    EXPECT_FALSE(shutdown_preparation_is_active());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
}

TEST_F(PowerOff, TheQuerySwitchesBetweenYesAndNoAndNoLeavesIt)
{
    open_query();
    EXPECT_TRUE(shown(guider_ui.power_off_query_cont));
    EXPECT_EQ(label_text(guider_ui.power_off_query_label), "Power Off");
    EXPECT_FALSE(no_pictured());
    query_key(UI_KEY_NEXT);
    EXPECT_EQ(menu_item, &power_off_no);
    EXPECT_EQ(power_off, 1);
    EXPECT_TRUE(no_pictured());
    query_key(UI_KEY_PREV);
    EXPECT_EQ(menu_item, &power_off_yes);
    EXPECT_EQ(power_off, 0);
    query_key(UI_KEY_NEXT);
    query_key(UI_KEY_LRF);
    EXPECT_EQ(menu_item, &power_off_no) << "other keys do nothing";
    query_key(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_FALSE(shown(guider_ui.power_off_query_cont));
    EXPECT_FALSE(standin_trace_contains("app_device_power_off"));
}

TEST_F(PowerOff, YesPowersOffAfterThePreparationAndBackActsAsYes)
{
    for (int key : {UI_KEY_ENTER, UI_KEY_BACK}) {
        SCOPED_TRACE(key);
        power_off_reset();
        standin_trace_clear();
        UI_REG->wifi_on = 1;
        UI_REG->av_out = 1;
        open_query();
        query_key(key);
        EXPECT_EQ(menu_item, &start_menu);
        EXPECT_EQ(trace_count("app_device_power_off"), 1);
        EXPECT_TRUE(standin_trace_contains("app_wifi_switch_state_set(0)"));
        EXPECT_TRUE(standin_trace_contains("app_av_out_state_set(0)"));
    }
}

// Both power-offs save the whole record. On a store an older program wrote, such a save cut at the
// write of the first profile's weight format mark (that write failing, or it and every later one
// lost with the battery) still loads the weight after the restart as before or as saved.
TEST_F(PowerOff, APowerOffSaveCutAtAWeightsFormatMarkLoadsTheWeightOldOrNew)
{
    constexpr int BEFORE = 1500;  // stored as 150, tenths of a gram, without the mark
    constexpr int SAVED = 1234;
    for (const bool countdown : {false, true}) {
        int mark_write = -1;  // found by the uncut power-off, which runs first
        for (const int cut : {-1, 0, 1}) {  // none, failed write, power lost
            SCOPED_TRACE(std::string(countdown ? "low-battery countdown" : "query's yes") +
                         (cut < 0 ? "" : cut == 0 ? ", the mark's write failing" : ", power lost at the mark"));
            TearDown();
            SetUp();
            ASSERT_EQ(app_conf_set_paras("ballistic0.bullet", 150), 0);
            testing::internal::CaptureStdout();
            ui_device_paras_init();
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(UI_REG->ballistic[0].bullet, BEFORE);
            UI_REG->ballistic[0].bullet = SAVED;
            standin_trace_clear();
            if (cut >= 0) standin_script_value_after("app_conf_set_int", mark_write, cut == 0 ? 1 : -1, 1);
            if (countdown) {
                protect(0, 1);
                run_s(30);
            } else {
                open_query();
                query_key(UI_KEY_ENTER);
            }
            standin_script_value("app_conf_set_int", 0, 0);
            ASSERT_EQ(trace_count("app_device_power_off"), 1);
            if (cut < 0) {
                const std::vector<std::string> writes = trace_entries("app_conf_set_int(");
                for (size_t i = 0; i < writes.size() && mark_write < 0; ++i)
                    if (writes[i].rfind("app_conf_set_int(ballistic0.bullet_scale, 100)", 0) == 0) mark_write = int(i);
                ASSERT_GE(mark_write, 0);
            }
            UI_PROP_STR = ui_prop{};
            testing::internal::CaptureStdout();
            ui_device_paras_init();  // the next start
            testing::internal::GetCapturedStdout();
            const int weight = UI_REG->ballistic[0].bullet;
            if (cut < 0)
                EXPECT_EQ(weight, SAVED);
            else
                EXPECT_TRUE(weight == BEFORE || weight == SAVED) << weight;
        }
    }
}

TEST_F(PowerOff, ARefusedManualPowerOffRestoresTheRadioAndTheCursorAndKeepsTheQuery)
{
    UI_REG->wifi_on = 1;
    UI_REG->smart_ballistics_on = 1;
    open_query();
    standin_script_result("app_device_power_off", 1, 1);
    const std::string err = stderr_of([] { query_key(UI_KEY_ENTER); });
    EXPECT_EQ(err, "manual power off failed: 1\n");
    EXPECT_EQ(menu_item, &power_off_yes);
    EXPECT_TRUE(shown(guider_ui.power_off_query_cont));
    EXPECT_TRUE(standin_trace_contains("app_wifi_switch_state_set(1)"));
    EXPECT_FALSE(shutdown_preparation_is_active());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
}

TEST_F(PowerOff, YesWhileChargingOpensTheChargingScreen)
{
    standin_set_battery({40, 1, 0, 1});
    open_query();
    query_key(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &charge_menu);
    EXPECT_EQ(charge_menu_state, 1);
    EXPECT_FALSE(shown(guider_ui.power_off_query_cont));
    EXPECT_FALSE(standin_trace_contains("app_device_power_off"));
}

// A "no" that cannot be left keeps its selection: the picture and the node agree, so ENTER after
// it never powers off by surprise.
TEST_F(PowerOff, ANoThatCannotBeLeftKeepsTheSelection)
{
    UI_REG->wifi_on = 1;
    // A half-undone preparation: prepared, then its undo cannot turn the radio on.
    ASSERT_TRUE(pre_operation_before_shutdown());
    standin_script_result("app_wifi_switch_state_set", -1, 1);
    stderr_of([] { EXPECT_FALSE(shutdown_preparation_end()); });

    open_query();
    query_key(UI_KEY_NEXT);
    const std::string err = stderr_of([] { query_key(UI_KEY_ENTER); });
    EXPECT_EQ(err, "failed to restore Wi-Fi after cancelled shutdown\n"
                   "power-off cancellation restore is still pending\n");
    EXPECT_EQ(menu_item, &power_off_no);
    EXPECT_EQ(power_off, 1);
    EXPECT_TRUE(no_pictured());

    standin_script_result("app_wifi_switch_state_set", 0, 0);
    query_key(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_FALSE(standin_trace_contains("app_device_power_off"));
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
}

}  // namespace
