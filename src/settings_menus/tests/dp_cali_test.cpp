// Defective-pixel calibration entered from the function-settings menu: the module cursor at the
// stored point (rows counted from the top), wrapping steps, marks, the save query and the way out.
#include "system_menu_fixture.h"

#include "core/distance_point.h"
#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "liveview/hotspot_pause.h"
#include "liveview/start_menu.h"
#include "settings_menus/dp_cali.h"
#include "settings_menus/function_menu.h"
#include "standin/standin_control.h"

#include <string>
#include <vector>

namespace {

// Every test starts from the on-screen display on, hot-spot tracking off, a stored point of 320,
// 256 and a fixed target point, unless the test overrides them before opening.
class DpCaliTest : public SystemMenuTest {
protected:
    void SetUp() override
    {
        SystemMenuTest::SetUp();
        UI_PROP_STR.osd = 1;
        UI_PROP_STR.module_hotspot_track = 0;
        UI_PROP_STR.dpcali_x = 320;
        UI_PROP_STR.dpcali_y = 256;
        target_point = {100, 300, 200};
    }

    // Resumes until nothing is paused, so a pause left by a failing case cannot leak into the next
    // test.
    void TearDown() override
    {
        while (hotspot_track_paused()) hotspot_track_resume();
        SystemMenuTest::TearDown();
    }

    // Opens the function menu and enters the calibration from its row, as the user does.
    static void open_calibration()
    {
        open_at(16);
        run_ms(300);
        press(UI_KEY_ENTER);
        // NEXT moves from the first row to the calibration row; the assert stops the test if the
        // menu layout changed.
        press(UI_KEY_NEXT);
        ASSERT_EQ(menu_item, &dp_cali_menu);
        // Cleared just before ENTER so the trace holds only what entering the calibration sent.
        standin_trace_clear();
        press(UI_KEY_ENTER);
    }

    static std::string dp_command(int value, int x, int y)
    {
        // Full form with the point, for example dp_command(2, 100, 511) is the cursor move to x
        // 100, module row 511.
        return "app_module_comm(cmd=8 value=" + std::to_string(value) + " payload=(" + std::to_string(x) + ", " +
               std::to_string(y) + "))";
    }
    // The same text without the payload, for checking that a command of that value was sent at
    // all.
    static std::string dp_command(int value) { return "app_module_comm(cmd=8 value=" + std::to_string(value); }

    static std::string last_zoom_factor()
    {
        // Keeps the last adv_coordinate_zoom_set entry in the trace and returns the text between
        // its final ", " and final ")". An entry ending ", 1.00)" gives "1.00"; no entry gives "".
        std::string last;
        for (const std::string &entry : standin_trace())
            if (entry.rfind("adv_coordinate_zoom_set(", 0) == 0) last = entry;
        const size_t comma = last.rfind(", ");
        const size_t close = last.rfind(')');
        return comma == std::string::npos ? "" : last.substr(comma + 2, close - comma - 2);
    }
};

}  // namespace

TEST_F(DpCaliTest, EnteringShowsTheModuleCursorAtTheStoredPointAtOneTimes)
{
    UI_PROP_STR.dpcali_x = 100;
    // Rows are stored from the top but sent to the module from the bottom: y 0 goes out as 511 - 0
    // = 511.
    UI_PROP_STR.dpcali_y = 0;  // the bottom row
    open_calibration();
    EXPECT_EQ(menu_item, &dp_x_select_menu);
    EXPECT_TRUE(standin_trace_contains(dp_command(2, 100, 511)));
    EXPECT_TRUE(standin_trace_contains(dp_command(0)));  // cursor shown
    // Entering resets the zoom to 1.00 whatever the live view had.
    EXPECT_EQ(last_zoom_factor(), "1.00");
    EXPECT_TRUE(shown(guider_ui.dp_cali_cont));
    EXPECT_FALSE(shown(guider_ui.func_menu_cont));
    EXPECT_FALSE(shown(guider_ui.dp_save_query_cont));
    EXPECT_STREQ(lv_label_get_text(guider_ui.dp_cali_x_label), "X=100");
    EXPECT_STREQ(lv_label_get_text(guider_ui.dp_cali_y_label), "Y=0");
    EXPECT_STREQ(lv_label_get_text(guider_ui.dp_cali_info_label), "Hold the range button to calibrate");
}

TEST_F(DpCaliTest, StepsMoveTheCursorByOnePixelAndWrapAtTheImageEdges)
{
    struct Case {
        const char *name;
        bool y_row;
        int key;
        int start;
        int expected;
    };
    // X wraps over 0..639 and Y over 0..511, both ways, with one plain step for each axis.
    const Case cases[] = {
        {"x left from 0 wraps to 639", false, UI_KEY_PREV, 0, 639},
        {"x right from 639 wraps to 0", false, UI_KEY_NEXT, 639, 0},
        {"x right from 10", false, UI_KEY_NEXT, 10, 11},
        {"y down from 0 wraps to 511", true, UI_KEY_PREV, 0, 511},
        {"y up from 511 wraps to 0", true, UI_KEY_NEXT, 511, 0},
        {"y up from 100", true, UI_KEY_NEXT, 100, 101},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The axis not under test is held at a fixed value so the expected command is fully known.
        UI_PROP_STR.dpcali_x = c.y_row ? 50 : c.start;
        UI_PROP_STR.dpcali_y = c.y_row ? c.start : 60;
        open_calibration();
        // NEXT moves the focus from the X row to the Y row before ENTER opens its editor.
        if (c.y_row) press(UI_KEY_NEXT);
        press(UI_KEY_ENTER);
        ASSERT_EQ(menu_item, c.y_row ? &dp_y_adjust : &dp_x_adjust);
        EXPECT_TRUE(shown(c.y_row ? guider_ui.dp_cali_y_select_img : guider_ui.dp_cali_x_select_img));
        standin_trace_clear();
        press(c.key);
        const int x = UI_PROP_STR.dpcali_x;
        const int y = UI_PROP_STR.dpcali_y;
        EXPECT_EQ(c.y_row ? y : x, c.expected);
        // The move command carries the module row, 511 - y; for example y 101 is sent as 410.
        EXPECT_TRUE(standin_trace_contains(dp_command(2, x, 511 - y)));
        const std::string text = (c.y_row ? "Y=" : "X=") + std::to_string(c.expected);
        EXPECT_EQ(lv_label_get_text(c.y_row ? guider_ui.dp_cali_y_label : guider_ui.dp_cali_x_label), text);

        press(UI_KEY_BACK);  // ignored in an editor
        EXPECT_EQ(menu_item, c.y_row ? &dp_y_adjust : &dp_x_adjust);
        press(UI_KEY_ENTER);
        EXPECT_EQ(menu_item, c.y_row ? &dp_y_select_menu : &dp_x_select_menu);
        EXPECT_FALSE(shown(c.y_row ? guider_ui.dp_cali_y_select_img : guider_ui.dp_cali_x_select_img));
        // Each case leaves to the live view and waits 400 ms so the next case starts from a
        // settled screen.
        ui_exit_to_start_menu();
        run_ms(400);
    }
}

TEST_F(DpCaliTest, TheRecordKeyMarksThePixelUnderTheCursorInModuleRows)
{
    struct Case {
        int y;
        int module_row;
        bool in_editor;
    };
    // Rows map as 0 to 511, 511 to 0 and 256 to 255. The middle case marks from the Y editor,
    // showing RECORD also works while a value is being edited.
    for (const Case &c : {Case{0, 511, false}, Case{511, 0, true}, Case{256, 255, false}}) {
        SCOPED_TRACE(c.y);
        UI_PROP_STR.dpcali_x = 7;
        UI_PROP_STR.dpcali_y = c.y;
        open_calibration();
        if (c.in_editor) press(UI_KEY_ENTER);
        press(UI_KEY_RECORD);
        EXPECT_TRUE(standin_trace_contains(dp_command(3, 7, c.module_row)));
        ui_exit_to_start_menu();
        run_ms(400);
    }
}

TEST_F(DpCaliTest, TheSaveQuerySavesOnlyOnYesAndEveryExitSavesTheCursor)
{
    struct Case {
        const char *name;
        std::vector<int> keys;  // after BACK opened the query on Yes
        int list_command;       // 5 save, 7 restore
    };
    // BACK opens the query on Yes. Only ENTER on Yes saves (5); No, or BACK on either answer,
    // restores (7).
    const Case cases[] = {
        {"enter on yes saves", {UI_KEY_ENTER}, 5},
        {"enter on no restores", {UI_KEY_NEXT, UI_KEY_ENTER}, 7},
        {"back on yes still restores", {UI_KEY_BACK}, 7},
        {"back on no restores", {UI_KEY_PREV, UI_KEY_BACK}, 7},
    };
    int x = 30;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh x per case, so the saved dpcali.x can only come from that case.
        ++x;  // a new point each time, so each case's save shows
        UI_PROP_STR.dpcali_x = x;
        UI_PROP_STR.dpcali_y = 44;
        open_calibration();
        press(UI_KEY_BACK);
        ASSERT_EQ(menu_item, &dp_save_yes);
        EXPECT_TRUE(shown(guider_ui.dp_save_query_cont));
        EXPECT_FALSE(pressed(guider_ui.dp_save_yes_no_btn));  // the Yes picture
        EXPECT_TRUE(standin_trace_contains(dp_command(1)));  // cursor hidden
        EXPECT_STREQ(lv_label_get_text(guider_ui.dp_save_query_label), "Save defective pixel calibration data?");
        standin_trace_clear();
        for (int key : c.keys) press(key);

        EXPECT_EQ(menu_item, &dp_cali_menu);
        EXPECT_TRUE(standin_trace_contains(dp_command(c.list_command)));
        // Each exit sends exactly one of save and restore, never both.
        EXPECT_FALSE(standin_trace_contains(dp_command(c.list_command == 5 ? 7 : 5)));
        // The cursor point is written to the configuration on every exit, whatever the answer.
        EXPECT_EQ(standin_conf_value("dpcali.x"), x);
        EXPECT_EQ(standin_conf_value("dpcali.y"), 44);
        EXPECT_FALSE(shown(guider_ui.dp_cali_cont));
        EXPECT_TRUE(shown(guider_ui.func_menu_cont));
        // The function menu row shows the saved point, for example "X:31      Y:44".
        EXPECT_EQ(std::string(lv_label_get_text(guider_ui.func_menu_dp_cali_value_label)),
                  "X:" + std::to_string(x) + "      Y:44");
        ui_exit_to_start_menu();
        run_ms(400);
    }
}

TEST_F(DpCaliTest, LeavingRestoresTheZoomOnlyWithoutPictureInPicture)
{
    for (int pip : {0, 2}) {
        SCOPED_TRACE(pip);
        UI_PROP_STR.module_pip = pip;
        UI_PROP_STR.image_zoom = 30;
        open_calibration();
        EXPECT_EQ(last_zoom_factor(), "1.00");
        press(UI_KEY_BACK);
        press(UI_KEY_ENTER);
        // Zoom 30 comes back as 3.00 only with picture-in-picture off; with it on, the 1.00 from
        // entry stays.
        EXPECT_EQ(last_zoom_factor(), pip == 0 ? "3.00" : "1.00");
        ui_exit_to_start_menu();
        run_ms(400);
    }
}

TEST_F(DpCaliTest, HotspotTrackingIsPausedAtRunTimeAndResumedOnlyWhenItWasOn)
{
    for (int tracking : {1, 0}) {
        SCOPED_TRACE(tracking);
        UI_PROP_STR.module_hotspot_track = tracking;
        open_calibration();
        // Tracking is paused only when it was on, and the stored setting keeps its value either
        // way.
        EXPECT_EQ(hotspot_track_paused(), tracking == 1);
        EXPECT_EQ(UI_PROP_STR.module_hotspot_track, tracking);  // the stored setting is never touched
        ui_exit_to_start_menu();  // the walk discards and leaves
        EXPECT_EQ(menu_item, &start_menu);
        EXPECT_FALSE(hotspot_track_paused());
        EXPECT_EQ(UI_PROP_STR.module_hotspot_track, tracking);
        // Leaving by the walk to the live view discards, so it ends with the restore command.
        EXPECT_TRUE(standin_trace_contains(dp_command(7)));
        run_ms(400);
    }
}
