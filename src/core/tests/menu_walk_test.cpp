// The menu handler shapes and the home key's walk back to the live view, on small test menus.
#include "core/menu_node.h"
#include "core/ui_keys.h"
#include "liveview/charge_menu.h"
#include "liveview/power_off.h"
#include "liveview/start_menu.h"
#include "rangefinder/lrf_cali.h"
#include "settings_menus/compass_cali.h"
#include "settings_menus/dp_cali.h"
#include "settings_menus/factory_menu.h"
#include "settings_menus/format_reset.h"
#include "settings_menus/function_menu.h"
#include "settings_menus/system_menu.h"
#include "menu_doubles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Test menus below the system menu's items. Their hooks log "<hook>:<node>".
menu_node zero_list, zero_sub, zero_value;  // zeroing menu, three levels
// build_test_menus rebuilds every node below before use. The third field links to the level above,
// which the walk climbs.
menu_node time_menu, time_value;            // general menu > time editor
// Each names the other as the level above, so the climb never reaches a system menu item.
menu_node cycle_a, cycle_b;                  // a broken graph whose parents form a cycle
// Its eighth field stays null, so the walk has no leave hook to call on it.
menu_node no_back;                           // a level without a leave hook

// A captureless lambda that logs "<hook>:<node>" built from the two stringized tokens. Both cycle
// nodes share the text "on_back:cycle".
#define HOOK(node, hook) [] { doubles.calls.push_back(#hook ":" #node); }

// Re-assigned on every SetUp because these nodes and the calibration nodes are globals that other
// cases change.
void build_test_menus()
{
    // The top test level names zeroing_menu, a system menu item, as the level above; the climb
    // stops there and asks the zeroing menu to close.
    zero_list = {nullptr, nullptr, &zeroing_menu, &zero_sub, nullptr, nullptr, nullptr, HOOK(zero_list, on_back), nullptr};
    zero_sub = {nullptr, nullptr, &zero_list, &zero_value, nullptr, nullptr, nullptr, HOOK(zero_sub, on_back), nullptr};
    // The prev and next links point at the node itself, the shape of a value editor.
    zero_value = {&zero_value, &zero_value, &zero_sub, nullptr, nullptr, nullptr, nullptr, HOOK(zero_value, on_back), nullptr};
    time_menu = {nullptr, nullptr, &general_menu, &time_value, nullptr, nullptr, nullptr, HOOK(time_menu, on_back), nullptr};
    time_value = {&time_value, &time_value, &time_menu, nullptr, nullptr, nullptr, nullptr, HOOK(time_value, on_back), nullptr};
    cycle_a = {nullptr, nullptr, &cycle_b, nullptr, nullptr, nullptr, nullptr, HOOK(cycle, on_back), nullptr};
    cycle_b = {nullptr, nullptr, &cycle_a, nullptr, nullptr, nullptr, nullptr, HOOK(cycle, on_back), nullptr};
    // Hangs below function_menu, yet the expected walk from it calls nothing at all, not even the
    // function menu's check.
    no_back = {nullptr, nullptr, &function_menu, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Calibration and query pages hang below the function and general menus.
    dp_cali_menu = {nullptr, nullptr, &function_menu, nullptr, nullptr, nullptr, nullptr, HOOK(dp_cali_menu, on_back), nullptr};
    // None of the hooks given to these four appears in an expected log. The walk from their pages
    // uses each page's own exit and then the root's check.
    lrf_cali_menu = {nullptr, nullptr, &function_menu, nullptr, nullptr, nullptr, nullptr, HOOK(lrf_cali_menu, on_back), nullptr};
    restore_menu = {nullptr, nullptr, &general_menu, nullptr, nullptr, nullptr, nullptr, HOOK(restore_menu, on_back), nullptr};
    reset_menu = {nullptr, nullptr, &general_menu, nullptr, nullptr, nullptr, nullptr, HOOK(reset_menu, on_back), nullptr};
    // Names show up in failure output through menu_doubles_name; an unnamed node prints as "?".
    menu_doubles_name_node(&zero_value, "zero_value");
    menu_doubles_name_node(&time_value, "time_value");
    menu_doubles_name_node(&time_menu, "time_menu");
    menu_doubles_name_node(&compass_cali, "compass_cali");
    menu_doubles_name_node(&power_off_yes, "power_off_yes");
    menu_doubles_name_node(&lrf_x_adjust, "lrf_x_adjust");
    menu_doubles_name_node(&zero_sub, "zero_sub");
    menu_doubles_name_node(&dp_cali_menu, "dp_cali_menu");
    menu_doubles_name_node(&compass_cali_menu, "compass_cali_menu");
    menu_doubles_name_node(&lens_switch_menu, "lens_switch_menu");
}

// knobs runs after the reset and rebuild, before the walk, to set refusals or the quick menu flag.
// expected_calls lists every logged call in order.
struct WalkCase {
    const char *name;
    menu_node *start;
    std::function<void()> knobs;
    std::vector<std::string> expected_calls;
    menu_node *expected_current;
};

// Makes gtest print the case name instead of dumping the struct's bytes.
void PrintTo(const WalkCase &c, std::ostream *os) { *os << c.name; }

class HomeWalk : public ::testing::TestWithParam<WalkCase> {
protected:
    void SetUp() override
    {
        // The reset sets menu_item to nullptr and clears the refuse knobs before the menus are
        // rebuilt.
        menu_doubles_reset();
        build_test_menus();
    }
};

TEST_P(HomeWalk, LeavesEveryOpenMenuOrStopsWhereOneRefuses)
{
    const WalkCase &c = GetParam();
    // Runs after SetUp, so the reset cannot undo a knob.
    if (c.knobs) c.knobs();
    menu_item = c.start;
    ui_exit_to_start_menu();
    EXPECT_EQ(doubles.calls, c.expected_calls);
    // Names are compared first so a failure reads as node names. The pointer check below still
    // tells apart two nodes that both print "?".
    EXPECT_EQ(menu_doubles_name(menu_item), menu_doubles_name(c.expected_current));
    EXPECT_EQ(menu_item, c.expected_current);
}

// The walk calls each level's leave hook while climbing, asks the system menu item to close, then
// quits the system menu. A refusing system menu item leaves the node one level below it current.
// An active quick menu is closed instead of any climb, and a cycle stops after 16 hooks at
// start_menu.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, HomeWalk,
    ::testing::Values(
        WalkCase{"ValueNodeThreeLevelsUnderZeroing", &zero_value, nullptr,
                 {"on_back:zero_value", "on_back:zero_sub", "quit_zeroing_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"TimeEditorUnderGeneralMenu", &time_value, nullptr,
                 {"on_back:time_value", "quit_general_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"GeneralMenuRefusesAndStaysOpen", &time_value, [] { doubles.refuse_general = true; },
                 {"on_back:time_value", "quit_general_menu_checked"}, &time_menu},
        WalkCase{"ZeroingMenuRefuses", &zero_value, [] { doubles.refuse_zeroing = true; },
                 {"on_back:zero_value", "on_back:zero_sub", "quit_zeroing_menu_checked"}, &zero_list},
        WalkCase{"SystemMenuItemItself", &wifi_menu, nullptr, {"quit_system_menu"}, &start_menu},
        WalkCase{"DefectivePixelSaveQueryIsCancelledNeverConfirmed", &dp_save_yes, nullptr,
                 {"cancel_corrected_dp", "quit_func_set_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"DefectivePixelColumnEditorLeavesItsEditorFirst", &dp_x_adjust, nullptr,
                 {"quit_dp_coor_x_adjust", "cancel_corrected_dp", "quit_func_set_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"FormatQuery", &restore_no, nullptr,
                 {"gui_restore_menu_set_visible:0", "quit_general_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"FactoryResetQuery", &reset_yes, nullptr,
                 {"gui_reset_menu_set_visible:0", "quit_general_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"LaserCursorCalibration", &lrf_x_adjust, nullptr,
                 {"quit_lrf_set_menu", "quit_func_set_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"LaserCursorCalibrationRefuses", &lrf_x_adjust, [] { doubles.refuse_lrf_set_menu = true; },
                 {"quit_lrf_set_menu"}, &lrf_x_adjust},
        WalkCase{"CompassCalibration", &compass_cali, nullptr, {"quit_compass_cali", "quit_factory_menu"}, &start_menu},
        WalkCase{"FactoryMenuRefuses", &compass_cali, [] { doubles.refuse_factory = true; },
                 {"quit_compass_cali", "quit_factory_menu"}, &compass_cali},
        WalkCase{"LensSwitch", &lens_switch_menu, nullptr, {"quit_factory_menu"}, &start_menu},
        WalkCase{"QuickMenu", &zero_sub, [] { doubles.quick_menu_active = true; }, {"quit_quick_menu"}, &start_menu},
        WalkCase{"QuickMenuRefuses", &zero_sub, [] { doubles.quick_menu_active = doubles.refuse_quick_menu = true; },
                 {"quit_quick_menu"}, &zero_sub},
        WalkCase{"PowerOffQuery", &power_off_yes, nullptr, {"quit_power_off_query_no"}, &start_menu},
        WalkCase{"PowerOffQueryCannotBeLeft", &power_off_yes, [] { doubles.refuse_power_off_no = true; },
                 {"quit_power_off_query_no"}, &power_off_yes},
        WalkCase{"LevelWithoutLeaveHookGoesStraightHome", &no_back, nullptr, {}, &start_menu},
        WalkCase{"CycleEndsAfterSixteenSteps", &cycle_a, nullptr, std::vector<std::string>(16, "on_back:cycle"), &start_menu},
        WalkCase{"NothingOnTheLiveView", &start_menu, nullptr, {}, &start_menu},
        WalkCase{"NothingOnTheChargingScreen", &charge_menu, nullptr, {}, &charge_menu},
        WalkCase{"NothingWithoutACurrentNode", nullptr, nullptr, {}, nullptr},
        // Each special node takes its own exit, and only that one.
        WalkCase{"PowerOffQueryNo", &power_off_no, nullptr, {"quit_power_off_query_no"}, &start_menu},
        WalkCase{"FormatQueryYesIsCancelled", &restore_yes, nullptr,
                 {"gui_restore_menu_set_visible:0", "quit_general_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"FactoryResetQueryNo", &reset_no, nullptr,
                 {"gui_reset_menu_set_visible:0", "quit_general_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"DefectivePixelRowEditorLeavesItsEditorFirst", &dp_y_adjust, nullptr,
                 {"quit_dp_coor_y_adjust", "cancel_corrected_dp", "quit_func_set_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"DefectivePixelRowSelection", &dp_y_select_menu, nullptr,
                 {"cancel_corrected_dp", "quit_func_set_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"DefectivePixelCalibrationRefusedByTheFunctionMenu", &dp_save_no, [] { doubles.refuse_function = true; },
                 {"cancel_corrected_dp", "quit_func_set_menu_checked"}, &dp_cali_menu},
        WalkCase{"LaserCursorRowEditor", &lrf_y_adjust, nullptr,
                 {"quit_lrf_set_menu", "quit_func_set_menu_checked", "quit_system_menu"}, &start_menu},
        WalkCase{"LaserCursorColumnSelection", &lrf_x_select_menu, nullptr,
                 {"quit_lrf_set_menu", "quit_func_set_menu_checked", "quit_system_menu"}, &start_menu},
        // The factory menu's three stop nodes end the climb there; only the calibration screen
        // has its own exit first.
        WalkCase{"CompassCalibrationMenuRow", &compass_cali_menu, nullptr, {"quit_factory_menu"}, &start_menu},
        WalkCase{"CompassCalibrationMenuRowRefused", &compass_cali_menu, [] { doubles.refuse_factory = true; },
                 {"quit_factory_menu"}, &compass_cali_menu},
        WalkCase{"LensSwitchRefused", &lens_switch_menu, [] { doubles.refuse_factory = true; }, {"quit_factory_menu"},
                 &lens_switch_menu}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

// These eighteen nodes are the system menu items; anything else, nullptr included, is not one.
TEST(SystemRoots, ExactlyTheEighteenSystemMenuItems)
{
    const menu_node *roots[] = {&function_menu, &general_menu, &wifi_menu, &audio_menu, &hot_track_menu, &pre_video_menu,
                                &lrf_menu, &zoom_menu, &zeroing_menu, &smart_ballistic_menu, &zero_configuration_menu,
                                &scene_menu, &sharpness_menu, &pip_menu, &brightness_menu, &contrast_menu, &hd_menu,
                                &oled_brightness_menu};
    for (const menu_node *root : roots) EXPECT_TRUE(ui_menu_node_is_system_root(root));
    EXPECT_FALSE(ui_menu_node_is_system_root(&start_menu));
    // compass_cali lies below the factory menu, which the walk treats apart from the system menu
    // items.
    EXPECT_FALSE(ui_menu_node_is_system_root(&compass_cali));
    EXPECT_FALSE(ui_menu_node_is_system_root(nullptr));
}

// ---- handler shapes ----

menu_node item_a, item_b, item_c, value_node;
// When set, item_b's next hook makes this node current before the list handler moves.
menu_node *redirect_to = nullptr;

// List shape: BACK runs the given leave callback, logged as "leave".
void list_key(int key) { menu_list_handle_key(key, [] { doubles.calls.push_back("leave"); }); }
// Value shape: BACK runs the given cancel callback, logged as "cancel".
void value_key(int key) { menu_value_handle_key(key, [] { doubles.calls.push_back("cancel"); }); }

class HandlerShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu_doubles_reset();
        redirect_to = nullptr;
        // Field order as these tests use it: prev link, next link, level above, ENTER target,
        // handler, then the PREV hook, the NEXT hook, the eighth slot (which a value node runs on
        // ENTER) and the ENTER hook.
        item_a = {&item_c, &item_b, nullptr, &value_node, list_key, [] { doubles.calls.push_back("on_prev:a"); },
                  [] { doubles.calls.push_back("on_next:a"); }, nullptr, [] { doubles.calls.push_back("on_enter:a"); }};
        item_b = {&item_a, &item_c, nullptr, nullptr, list_key, [] { doubles.calls.push_back("on_prev:b"); },
                  [] {
                      doubles.calls.push_back("on_next:b");
                      if (redirect_to != nullptr) menu_item = redirect_to;
                  },
                  nullptr, nullptr};
        // item_c has no hooks, so keys on it only follow links; its links close the ring a, b, c.
        item_c = {&item_b, &item_a, nullptr, nullptr, list_key, nullptr, nullptr, nullptr, nullptr};
        // The prev and next links point at the node itself, so PREV and NEXT change the value
        // without moving. The level above is item_a.
        value_node = {&value_node, &value_node, &item_a, nullptr, value_key, [] { doubles.calls.push_back("step_down"); },
                      [] { doubles.calls.push_back("step_up"); }, [] { doubles.calls.push_back("confirm"); }, nullptr};
        menu_doubles_name_node(&item_a, "item_a");
        menu_doubles_name_node(&item_b, "item_b");
        menu_doubles_name_node(&item_c, "item_c");
        menu_doubles_name_node(&value_node, "value_node");
    }
    // Calls the current node's handler directly, bypassing the dispatcher, so menu_item must be
    // set and have a handler.
    static void press(int key) { menu_item->state_flow(key); }
};

TEST_F(HandlerShapes, ListMovesAlongItsLinksAfterTheHook)
{
    menu_item = &item_a;
    // Each move runs the hook of the node being left, then follows that node's link: NEXT on a
    // gives b, PREV on b gives a, PREV on a wraps to c.
    press(UI_KEY_NEXT);
    EXPECT_EQ(menu_item, &item_b);
    press(UI_KEY_PREV);
    EXPECT_EQ(menu_item, &item_a);
    press(UI_KEY_PREV);
    EXPECT_EQ(menu_item, &item_c);
    menu_item = &item_a;
    // ENTER on item_a runs its enter hook and moves to its fourth link.
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &value_node);
    EXPECT_EQ(doubles.calls, (std::vector<std::string>{"on_next:a", "on_prev:b", "on_prev:a", "on_enter:a"}));
}

TEST_F(HandlerShapes, AHookThatMovesTheCurrentNodeRedirectsTheMove)
{
    redirect_to = &item_a;  // item_b's hook jumps to item_a; the move then follows item_a's link
    menu_item = &item_b;
    // The link is read after the hook, from whichever node is current then: item_b's hook makes
    // item_a current, and item_a's next link leads back to item_b.
    press(UI_KEY_NEXT);
    EXPECT_EQ(menu_item, &item_b);
}

TEST_F(HandlerShapes, ValueNodeStepsInPlaceConfirmsOnEnterAndCancelsOnBack)
{
    menu_item = &value_node;
    // NEXT steps up and PREV steps down, both in place.
    press(UI_KEY_NEXT);
    press(UI_KEY_PREV);
    EXPECT_EQ(menu_item, &value_node);
    // BACK on a value node cancels but stays on it.
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &value_node);
    // ENTER runs the confirm slot and returns to the level above, item_a. The final BACK there is
    // the list's leave.
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &item_a);
    press(UI_KEY_BACK);
    EXPECT_EQ(doubles.calls, (std::vector<std::string>{"step_up", "step_down", "cancel", "confirm", "leave"}));
}

TEST_F(HandlerShapes, OtherKeysAreIgnored)
{
    menu_item = &item_a;
    // Only PREV, NEXT, ENTER and BACK act in these shapes; zero, POWER, FAST_NEXT and unknown
    // codes neither move nor call a hook.
    for (int key : {0, int{UI_KEY_POWER}, int{UI_KEY_FAST_NEXT}, 6, 8, 42}) press(key);
    EXPECT_EQ(menu_item, &item_a);
    EXPECT_TRUE(doubles.calls.empty());
}

}  // namespace
