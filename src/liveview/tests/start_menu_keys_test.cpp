// The live view's key map: the key lock, the power key's gate and the refusal of photo and
// recording while the low-battery shutdown is about to happen.
#include "live_view_fixture.h"

#include "core/menu_node.h"
#include "core/ui_keys.h"
#include "liveview/power_off.h"
#include "liveview/recording.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "settings_menus/factory_menu.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <vector>

namespace {

// Each instance presses one raw key code from the list below, which skips 9, while the live view
// is locked.
class KeyLock : public LiveView, public ::testing::WithParamInterface<int> {};

TEST_P(KeyLock, ALockedLiveViewOnlyShowsThePadlockAndNeverCallsTheDevice)
{
    const int key = GetParam();
    battery_less_1 = 1;  // so that even the power key would ask the device
    start_menu.state_flow(UI_KEY_LOCK);
    ASSERT_TRUE(shown(padlock()));
    // Hiding the padlock first lets the check after the press prove that the key showed it again.
    // Clearing the trace makes any device call caused by the key visible.
    start_menu_key_lock_icon_set_visible(false);
    standin_trace_clear();

    start_menu.state_flow(key);

    // The streamed front() is evaluated only when the expectation fails, which is when the trace
    // is not empty, so it never reads an empty trace.
    EXPECT_TRUE(standin_trace().empty()) << standin_trace().front();
    EXPECT_TRUE(shown(padlock())) << "the padlock is shown again";
    EXPECT_EQ(menu_item, &start_menu);
    // A freeze state still at 1 means the pressed key did not release the lock.
    EXPECT_EQ(key_freeze_state, 1);
}

// The third argument names each instance after its code, so key 12 runs as "Key12".
INSTANTIATE_TEST_SUITE_P(EveryOtherKey, KeyLock,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17),
                         [](const auto &case_info) { return "Key" + std::to_string(case_info.param); });

TEST_F(LiveView, TheSecondLockKeyHidesThePadlockAndTheKeysActAgain)
{
    start_menu.state_flow(UI_KEY_LOCK);
    start_menu.state_flow(UI_KEY_SHUTTER);
    // The shutter press made while locked must produce no app_module_comm call at all.
    EXPECT_EQ(device_calls("app_module_comm"), 0);
    start_menu.state_flow(UI_KEY_LOCK);
    EXPECT_EQ(key_freeze_state, 0);
    EXPECT_FALSE(shown(padlock()));

    start_menu.state_flow(UI_KEY_SHUTTER);
    // After the unlock, the same key gives exactly one call carrying cmd=6.
    EXPECT_EQ(device_calls("app_module_comm(cmd=6"), 1) << "the shutter key reaches the device";
}

TEST_F(LiveView, ThePadlockIsRebuiltAfterTheToolkitDeletedIt)
{
    start_menu.state_flow(UI_KEY_LOCK);
    // The padlock is deleted behind the live view's back, so the next locked key has to notice the
    // dangling widget and build a new one.
    lv_obj_del(padlock());
    start_menu.state_flow(UI_KEY_NEXT);
    ASSERT_NE(padlock(), nullptr);
    EXPECT_TRUE(shown(padlock()));
    // The layout is updated so that the coordinate reads below see the final position rather than
    // a pending one.
    lv_obj_update_layout(guider_ui.start_menu_cont);
    EXPECT_EQ(lv_obj_get_parent(padlock()), guider_ui.start_menu_cont);
    EXPECT_EQ(lv_obj_get_x(padlock()), 652);
    EXPECT_EQ(lv_obj_get_y(padlock()), 64);
    EXPECT_EQ(lv_obj_get_child_cnt(padlock()), 3u) << "shackle, body and keyhole";
    // The second lock key unlocks, so the next test starts with free keys.
    start_menu.state_flow(UI_KEY_LOCK);
}

// ---- the factory menu's key run: LOCK, LRF SHUTTER PREV NEXT NEXT BACK, LOCK, each within 1.5 s ----

struct TimedKey {
    int key;
    uint32_t after_ms;  // since the key before
};

// The name becomes the instance name. The key list includes the opening lock, and opens says
// whether the run must end in compass_cali_menu.
struct FactoryRunCase {
    const char *name;
    std::vector<TimedKey> keys;  // from the unlocked live view
    bool opens;
};

// The run with every key `gap_ms` after the one before, the unlocking key included.
std::vector<TimedKey> factory_run(uint32_t gap_ms)
{
    // The eight entries are indexed 0 to 7: LOCK, LRF, SHUTTER, PREV, NEXT, NEXT, BACK, LOCK. The
    // cases below use these indices. The first gap is 0 because nothing precedes it.
    return {{UI_KEY_LOCK, 0},     {UI_KEY_LRF, gap_ms},  {UI_KEY_SHUTTER, gap_ms}, {UI_KEY_PREV, gap_ms},
            {UI_KEY_NEXT, gap_ms}, {UI_KEY_NEXT, gap_ms}, {UI_KEY_BACK, gap_ms},    {UI_KEY_LOCK, gap_ms}};
}

// The list is taken by value, so each case gets a changed copy and the base run stays intact.
// Also, at() throws on an index past the end.
std::vector<TimedKey> with_gap(std::vector<TimedKey> keys, size_t index, uint32_t after_ms)
{
    keys.at(index).after_ms = after_ms;
    return keys;
}

// For example, without(factory_run(200), 4) drops the first NEXT and leaves seven keys.
std::vector<TimedKey> without(std::vector<TimedKey> keys, size_t index)
{
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
    return keys;
}

// The key goes before the entry at index. So index 7 places the extra key just before the
// unlocking LOCK.
std::vector<TimedKey> with_key(std::vector<TimedKey> keys, size_t index, TimedKey key)
{
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(index), key);
    return keys;
}

// `prefix` pressed after the lock, then the whole run after it without a second lock.
std::vector<TimedKey> after_lock(std::vector<TimedKey> prefix)
{
    std::vector<TimedKey> keys = {{UI_KEY_LOCK, 0}};
    keys.insert(keys.end(), prefix.begin(), prefix.end());
    const std::vector<TimedKey> run = factory_run(200);
    // Starting at run.begin() + 1 drops the run's own lock, so one lock precedes everything. For
    // example, after_lock({{UI_KEY_ENTER, 200}}) gives LOCK, ENTER, LRF … LOCK, nine keys in all.
    keys.insert(keys.end(), run.begin() + 1, run.end());
    return keys;
}

class FactoryKeyRun : public LiveView, public ::testing::WithParamInterface<FactoryRunCase> {
protected:
    // The teardown runs even after a failed case. If a case left the factory menu open, it is quit
    // with its output captured and discarded. The lock and padlock are then reset before the base
    // teardown sees the live view.
    void TearDown() override
    {
        if (menu_item != &start_menu) {
            testing::internal::CaptureStdout();
            quit_factory_menu();
            testing::internal::GetCapturedStdout();
            menu_item = &start_menu;
        }
        key_freeze_state = 0;
        start_menu_key_lock_icon_set_visible(false);
        LiveView::TearDown();
    }
};

TEST_P(FactoryKeyRun, OpensTheFactoryMenuOnlyAfterTheUnlockOfAWholeRunInTime)
{
    const FactoryRunCase &c = GetParam();
    // A failing ASSERT_EQ inside the lambda returns only from the lambda, which ends the key loop
    // early. The printed output is kept for the search at the end.
    const std::string out = printed([&] {
        for (const TimedKey &k : c.keys) {
            // The virtual clock advances by the key's gap before each press, so the timing checks
            // are exact to the millisecond.
            ui_test_run_ms(k.after_ms);
            // Nothing opens while the keys are locked, whatever has been pressed.
            ASSERT_EQ(menu_item, &start_menu);
            start_menu.state_flow(k.key);
        }
    });
    EXPECT_EQ(key_freeze_state, 0) << "the last lock key unlocks as always";
    EXPECT_FALSE(shown(padlock()));
    if (c.opens) {
        EXPECT_EQ(menu_item, &compass_cali_menu);
        EXPECT_TRUE(shown(guider_ui.factory_menu_cont));
        EXPECT_FALSE(shown(guider_ui.aiming_reticle_img));
        // BACK is sent to whatever menu is current, which after a good run is the compass
        // calibration entry of the factory menu.
        printed([] { menu_item->state_flow(UI_KEY_BACK); });
        EXPECT_EQ(menu_item, &start_menu) << "the factory menu closes to the live view";
        EXPECT_EQ(key_freeze_state, 0);
        return;
    }
    // What the keys do while locked, as before: only the padlock, which the unlock hid again.
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_FALSE(shown(guider_ui.factory_menu_cont));
    // No key of a refused run may reach the device, not even the unlocking one.
    EXPECT_TRUE(standin_trace().empty()) << standin_trace().front();
    EXPECT_EQ(out.find("factory"), std::string::npos) << out;
}

// A gap of 1500 ms opens and 1505 ms does not, so the limit includes 1500. With_gap indices 4, 1
// and 7 delay the first NEXT, the LRF after the lock and the unlock. The after_lock cases show
// that a wrong key, a broken run or a late start is forgotten once a whole run follows. In
// ARunBrokenByItsOwnFirstKey, the second LRF both breaks the first attempt and starts the good
// one.
INSTANTIATE_TEST_SUITE_P(
    Runs, FactoryKeyRun,
    ::testing::Values(
        FactoryRunCase{"WholeAndQuick", factory_run(100), true},
        FactoryRunCase{"EveryGapAtTheLimit", factory_run(1500), true},
        FactoryRunCase{"OneGapOverTheLimit", with_gap(factory_run(200), 4, 1505), false},
        FactoryRunCase{"FirstKeyLateAfterTheLock", with_gap(factory_run(200), 1, 1505), false},
        FactoryRunCase{"UnlockLate", with_gap(factory_run(200), 7, 1505), false},
        FactoryRunCase{"AKeyMissing", without(factory_run(200), 4), false},
        FactoryRunCase{"AKeyTooMany", with_key(factory_run(200), 5, {UI_KEY_NEXT, 200}), false},
        FactoryRunCase{"AWrongKeyInside", with_key(factory_run(200), 3, {UI_KEY_ENTER, 200}), false},
        FactoryRunCase{"AKeyAfterTheRun", with_key(factory_run(200), 7, {UI_KEY_BACK, 200}), false},
        FactoryRunCase{"UnlockedAndLockedAgainInside",
                       with_key(with_key(factory_run(200), 3, {UI_KEY_LOCK, 200}), 4, {UI_KEY_LOCK, 200}), false},
        FactoryRunCase{"AWrongKeyThenTheWholeRun", after_lock({{UI_KEY_ENTER, 200}}), true},
        FactoryRunCase{"ABrokenRunThenTheWholeRun",
                       after_lock({{UI_KEY_LRF, 200}, {UI_KEY_SHUTTER, 200}, {UI_KEY_NEXT, 200}}), true},
        FactoryRunCase{"ARunBrokenByItsOwnFirstKey", after_lock({{UI_KEY_LRF, 200}, {UI_KEY_SHUTTER, 200}}), true},
        FactoryRunCase{"ALateStartThenTheWholeRun", after_lock({{UI_KEY_LRF, 1600}}), true}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(LiveView, AWholeRunLeftLockedOpensNothingAndTheKeysStayLocked)
{
    const std::vector<TimedKey> run = factory_run(200);
    // Stopping at i + 1 < size leaves out the run's final LOCK, so the keys stay locked while the
    // clock moves on.
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        ui_test_run_ms(run[i].after_ms);
        printed([&] { start_menu.state_flow(run[i].key); });
        EXPECT_TRUE(shown(padlock())) << "every key of the run shows the padlock, as any locked key does";
    }
    // Waiting 3000 ms puts the unlock far past the 1.5 s allowed after BACK.
    ui_test_run_ms(3000);
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_EQ(key_freeze_state, 1);
    EXPECT_TRUE(standin_trace().empty()) << standin_trace().front();
    printed([] { start_menu.state_flow(UI_KEY_LOCK); });
    EXPECT_EQ(menu_item, &start_menu) << "the unlock came too late";
    EXPECT_EQ(key_freeze_state, 0);
}

struct PowerGateCase {
    int battery_less_1;
    int charge_state;
    bool opens;
};

class PowerKey : public LiveView, public ::testing::WithParamInterface<PowerGateCase> {};

TEST_P(PowerKey, OpensTheQueryWithYesSelectedUnlessTheLastPercentRunsOnBattery)
{
    const PowerGateCase &c = GetParam();
    battery_less_1 = c.battery_less_1;
    standin_set_battery({1, c.charge_state, 1, 1});
    // Setting power_off to 1 first shows that an opened query clears it to 0, while a refused key
    // leaves it alone.
    power_off = 1;

    const std::string out = printed([] { start_menu.state_flow(UI_KEY_POWER); });

    EXPECT_EQ(menu_item, c.opens ? &power_off_yes : &start_menu);
    EXPECT_EQ(power_off, c.opens ? 0 : 1);
    // Both outcomes must print exactly this one trace line.
    EXPECT_EQ(out, "user func *********start_menu_state_flow.\n") << "a refused key prints nothing";
    // menu_item is reset so an opened query does not leak into the next case.
    menu_item = &start_menu;
}

INSTANTIATE_TEST_SUITE_P(
    BatteryFlagAndCharging, PowerKey,
    ::testing::Values(PowerGateCase{0, 0, true}, PowerGateCase{0, 1, true}, PowerGateCase{1, 0, false},
                      PowerGateCase{1, 1, true}, PowerGateCase{2, 0, false}, PowerGateCase{2, 1, false}),
    [](const auto &case_info) {
        // This yields names such as "Flag1OnBattery" or "Flag0Charging".
        return "Flag" + std::to_string(case_info.param.battery_less_1) + (case_info.param.charge_state ? "Charging" : "OnBattery");
    });

struct CountdownCase {
    const char *name;
    int key;
    int countdown;
    // The refusal line is what a refused key prints. The two attempt strings are what an allowed
    // key prints on success and on failure.
    const char *refusal;  // nullptr: allowed
    const char *attempt_ok;
    const char *attempt_failed;
};

class CaptureNearShutdown : public LiveView, public ::testing::WithParamInterface<CountdownCase> {};

// Countdowns of 5 and 0 are refused. Countdowns of 6 and -1 are let through, so -1 does not count
// as a shutdown in progress.
TEST_P(CaptureNearShutdown, IsRefusedAtFiveSecondsAndAllowedAtSix)
{
    const CountdownCase &c = GetParam();
    countdown = c.countdown;
    // The recording box is hidden before and after each case, so the check for a refusal cannot
    // see a box left by another test.
    gui_recording_cont_set_visible(false);

    const std::string out = printed([&] { start_menu.state_flow(c.key); });

    if (c.refusal != nullptr) {
        EXPECT_NE(out.find(c.refusal), std::string::npos) << out;
        EXPECT_EQ(out.find(c.attempt_ok), std::string::npos) << out;
        EXPECT_EQ(out.find(c.attempt_failed), std::string::npos) << out;
        EXPECT_FALSE(shown(guider_ui.recording_cont));
    } else {
        EXPECT_EQ(out.find("countdown to shutdown"), std::string::npos) << out;
        EXPECT_TRUE(out.find(c.attempt_ok) != std::string::npos || out.find(c.attempt_failed) != std::string::npos)
            << out;
    }
    gui_recording_cont_set_visible(false);
}

INSTANTIATE_TEST_SUITE_P(
    PhotoAndRecording, CaptureNearShutdown,
    ::testing::Values(
        CountdownCase{"PhotoAt5", UI_KEY_PHOTO, 5, "countdown to shutdown, take picture fail!!", "take picture success",
                      "take picture fail..."},
        CountdownCase{"PhotoAt6", UI_KEY_PHOTO, 6, nullptr, "take picture success", "take picture fail..."},
        CountdownCase{"PhotoAtMinus1", UI_KEY_PHOTO, -1, nullptr, "take picture success", "take picture fail..."},
        CountdownCase{"RecordAt5", UI_KEY_RECORD, 5, "countdown to shutdown, recording fail!!", "start recording",
                      "record fail"},
        CountdownCase{"RecordAt0", UI_KEY_RECORD, 0, "countdown to shutdown, recording fail!!", "start recording",
                      "record fail"},
        CountdownCase{"RecordAt6", UI_KEY_RECORD, 6, nullptr, "start recording", "record fail"}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(LiveView, AStartedRecordingShowsItsBoxAtZeroTime)
{
    standin_set_sd_card({64'000'000, 32'000'000, 32'000'000});  // room for a recording
    printed([] { ui_record_stop(); });  // the key starts only when nothing records
    // A non-zero time is set first, so "00:00" below proves that the start reset the label.
    gui_recording_time_update(12, 34);
    const std::string out = printed([] { recording_start_stop(); });
    ASSERT_EQ(ui_recording_state_check(), 1) << "the recording did not start: " << out;
    EXPECT_TRUE(shown(guider_ui.recording_cont));
    EXPECT_EQ(text_of(guider_ui.recording_time_label), "00:00");
    printed([] { ui_record_stop(); });
    gui_recording_cont_set_visible(false);
}

struct ShutterCase {
    const char *name;
    uint8_t device_answer;
    bool hint;
};

class ShutterKey : public LiveView, public ::testing::WithParamInterface<ShutterCase> {};

TEST_P(ShutterKey, ARefusedManualShutterShowsTheHintAndAnAcceptedOneHidesIt)
{
    // The hint starts in the state opposite to the expected one, so the check proves that the
    // key's answer changed it.
    gui_shutter_protection_hint_set_visible(!GetParam().hint);
    standin_script_result("app_module_comm:6", 1, GetParam().device_answer);
    start_menu.state_flow(UI_KEY_SHUTTER);
    EXPECT_EQ(shown(shutter_hint()), GetParam().hint);
}

INSTANTIATE_TEST_SUITE_P(Answers, ShutterKey,
                         ::testing::Values(ShutterCase{"Refused", 1, true}, ShutterCase{"Accepted", 0, false}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

}  // namespace
