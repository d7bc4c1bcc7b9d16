// What the dispatcher does with each key in each device state.
#include "core/key_dispatch.h"
#include "core/ui_keys.h"
#include "liveview/charge_menu.h"
#include "liveview/power_off.h"
#include "liveview/sleep_wake.h"
#include "liveview/start_menu.h"
#include "settings_menus/format_reset.h"
#include "settings_menus/system_menu.h"
#include "upgrade/upgrade_worker.h"
#include "menu_doubles.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

namespace {

// Handler installed on zoom_menu for the table cases, so a key that reaches that menu shows up as
// "key:zoom_menu:<code>".
void zoom_menu_key(int key) { menu_doubles_log_key("zoom_menu", key); }

// One table row: the device state to set, the current node, the single key stored, and the exact
// log expected after one drain, compared in order.
struct FilterCase {
    const char *name;
    int sleep_state;
    int updating;
    int formatting;
    int low_battery;  // 0 none, 10 or 5: that band active
    menu_node *current;
    int key;
    std::vector<std::string> expected_calls;
};

class KeyDispatch : public ::testing::TestWithParam<FilterCase> {
protected:
    void SetUp() override
    {
        // Boot and reset run before the handler is installed, since the reset clears the device
        // flags and sets menu_item to nullptr.
        ui_test_boot();
        menu_doubles_reset();
        zoom_menu.state_flow = zoom_menu_key;
        // Closing before opening discards any key a previous test left stored, so each case starts
        // from an empty ring with intake open.
        ui_key_dispatch_close();
        ui_key_dispatch_open();
    }
    void TearDown() override
    {
        ui_key_dispatch_close();
        // zoom_menu is a global shared with other suites, so its handler is removed again.
        zoom_menu.state_flow = nullptr;
    }
};

TEST_P(KeyDispatch, FiltersAndRoutesEachKey)
{
    const FilterCase &c = GetParam();
    doubles.sleep_state = c.sleep_state;
    updating = c.updating;
    formatting = c.formatting;
    // At most one band flag is set: 10 sets battery_less_10, 5 sets battery_less_5, and 0 sets
    // neither.
    battery_less_10 = c.low_battery == 10;
    battery_less_5 = c.low_battery == 5;
    menu_item = c.current;

    // The key is only stored here. Nothing acts until the drain below, which is called directly
    // with no timer running.
    menu_deal_with_key(c.key);
    // The capture covers only the drain, so the text checked below comes from dispatching, not
    // from storing.
    testing::internal::CaptureStdout();
    ui_key_dispatch_on_timer(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // A key with no current node or no handler prints a message instead of calling a double, so
    // the message is turned into an "ignored" entry that can be compared in the same list.
    if (out.find("menu key ignored") != std::string::npos) doubles.calls.push_back("ignored");
    EXPECT_EQ(doubles.calls, c.expected_calls);
}

// Logged before the key acts when a low-battery band is active and the key is accepted; a dropped
// key leaves the hint alone.
const std::string HINT_OFF = "gui_low_battery_hint_set_visible:0";

// The expected logs show the codes handlers receive: PREV 11, NEXT 12, ENTER 13, BACK 14, HOME 1.
// HOME inside a system menu item walks back instead of reaching the handler, while the charging
// screen's handler gets it.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyDispatch,
    ::testing::Values(
        FilterCase{"AwakeKeyReachesTheLiveView", DEVICE_SLEEP_AWAKE, 0, 0, 0, &start_menu, UI_KEY_NEXT, {"key:start_menu:12"}},
        FilterCase{"KeyZeroIsSkipped", DEVICE_SLEEP_AWAKE, 0, 0, 0, &start_menu, 0, {}},
        FilterCase{"TransitionDropsEvenHome", DEVICE_SLEEP_TRANSITION, 0, 0, 0, &start_menu, UI_KEY_HOME, {}},
        FilterCase{"AsleepDropsOtherKeys", DEVICE_SLEEP_ASLEEP, 0, 0, 0, &start_menu, UI_KEY_POWER, {}},
        FilterCase{"AsleepHomeWakesTheLiveView", DEVICE_SLEEP_ASLEEP, 0, 0, 0, &start_menu, UI_KEY_HOME, {"key:start_menu:1"}},
        FilterCase{"UpgradeDropsKeys", DEVICE_SLEEP_AWAKE, 1, 0, 0, &start_menu, UI_KEY_ENTER, {}},
        FilterCase{"FormatDropsKeys", DEVICE_SLEEP_AWAKE, 0, 1, 0, &zoom_menu, UI_KEY_HOME, {}},
        FilterCase{"LowBandHidesTheHintThenActs", DEVICE_SLEEP_AWAKE, 0, 0, 10, &start_menu, UI_KEY_PREV, {HINT_OFF, "key:start_menu:11"}},
        FilterCase{"FivePercentBandToo", DEVICE_SLEEP_AWAKE, 0, 0, 5, &start_menu, UI_KEY_PREV, {HINT_OFF, "key:start_menu:11"}},
        FilterCase{"DroppedKeyLeavesTheHint", DEVICE_SLEEP_TRANSITION, 0, 0, 10, &start_menu, UI_KEY_PREV, {}},
        FilterCase{"HomeInAMenuWalksBack", DEVICE_SLEEP_AWAKE, 0, 0, 0, &zoom_menu, UI_KEY_HOME, {"quit_system_menu"}},
        FilterCase{"HomeOnTheChargingScreenReachesItsHandler", DEVICE_SLEEP_AWAKE, 0, 0, 0, &charge_menu, UI_KEY_HOME, {"key:charge_menu:1"}},
        FilterCase{"OtherKeysReachTheMenu", DEVICE_SLEEP_AWAKE, 0, 0, 0, &zoom_menu, UI_KEY_BACK, {"key:zoom_menu:14"}},
        FilterCase{"UnknownCodesReachTheHandler", DEVICE_SLEEP_AWAKE, 0, 0, 0, &start_menu, 17, {"key:start_menu:17"}},
        FilterCase{"NoCurrentNode", DEVICE_SLEEP_AWAKE, 0, 0, 0, nullptr, UI_KEY_NEXT, {"ignored"}},
        FilterCase{"NodeWithoutHandler", DEVICE_SLEEP_AWAKE, 0, 0, 0, &wifi_menu, UI_KEY_NEXT, {"ignored"}}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

// A handler that starts a format makes the dispatcher drop every key still waiting.
void starts_format(int key)
{
    // The key is logged before the format flag goes up, so exactly one entry is expected.
    menu_doubles_log_key("zoom_menu", key);
    formatting = 1;
}

TEST(KeyDispatchOrder, KeysWaitingBehindAHandlerThatStartsAFormatAreDropped)
{
    ui_test_boot();
    menu_doubles_reset();
    ui_key_dispatch_close();
    ui_key_dispatch_open();
    zoom_menu.state_flow = starts_format;
    menu_item = &zoom_menu;
    // All three keys are stored before the single drain, so NEXT and HOME are still waiting when
    // ENTER's handler sets formatting.
    menu_deal_with_key(UI_KEY_ENTER);
    menu_deal_with_key(UI_KEY_NEXT);
    menu_deal_with_key(UI_KEY_HOME);
    ui_key_dispatch_on_timer(nullptr);
    EXPECT_EQ(doubles.calls, std::vector<std::string>{"key:zoom_menu:13"});
    // Restored by hand because this test has no fixture to tear it down.
    zoom_menu.state_flow = nullptr;
    ui_key_dispatch_close();
}

}  // namespace
