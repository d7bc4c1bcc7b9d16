// Laser-cursor calibration entered from the function-settings row: the hold with its continuous
// worker, 1.0x about the sensor centre, the marker's wrapping steps, and the exit that saves the
// point and restores the zoom.
#include "lrf_fixture.h"

#include "core/distance_point.h"
#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "rangefinder/lrf_cali.h"
#include "screen/gui_guider.h"
#include "settings_menus/function_menu.h"
#include "standin/standin_control.h"

#include <string>

namespace {

// Each test starts with picture-in-picture off, the zoom at 10, the laser cursor at the centre of
// the 1344 x 1080 screen and a known target point; the menu current before the test is kept so
// TearDown can put it back.
class LrfCaliTest : public LrfTest {
protected:
    void SetUp() override
    {
        LrfTest::SetUp();
        menu_before_ = menu_item;
        UI_PROP_STR.module_pip = 0;
        UI_PROP_STR.image_zoom = 10;
        UI_PROP_STR.lrf_x = 672;
        UI_PROP_STR.lrf_y = 540;
        target_point = {100, 300, 200};
    }

    void TearDown() override
    {
        // A test that ends inside the calibration leaves it first, so the hold and its worker are
        // gone before the next test or the base TearDown runs.
        if (menu_item != nullptr && menu_item->state_flow == lrf_set_menu_state_flow) leave_calibration();
        at_lrf_menu.store(false);
        // Leaving the calibration comes back to the function-settings menu, drawn over the live
        // view, which would also hide the distance screen: the next test starts from the screen
        // this one found.
        for (lv_obj_t *panel : {guider_ui.func_menu_cont, guider_ui.lrf_cali_cont})
            if (panel != nullptr) lv_obj_add_flag(panel, LV_OBJ_FLAG_HIDDEN);
        menu_item = menu_before_;
        LrfTest::TearDown();
    }

    menu_node *menu_before_ = nullptr;

    // Feeds the key to the state flow of the current menu node, so menu_item must be set.
    static void press(int key) { menu_item->state_flow(key); }

    // The trace is cleared first, so last_zoom_factor() sees only the zoom calls made by this
    // entry and what follows it.
    static void open_calibration()
    {
        menu_item = &lrf_cali_menu;
        standin_trace_clear();
        press(UI_KEY_ENTER);
    }

    // BACK on a row; the first may be refused while the worker stops, so it is pressed again as a
    // user would until the calibration closes.
    static bool leave_calibration()
    {
        // BACK is pressed only while the calibration has not closed; the lambda turns true once
        // the calibration row is current again, which ends run_until.
        return run_until([] {
            if (menu_item != &lrf_cali_menu) press(UI_KEY_BACK);
            return menu_item == &lrf_cali_menu;
        });
    }

    // The layout is updated first so the position just set by the code is read back; the read-out
    // box's top-left serves as the marker.
    static lv_point_t marker()
    {
        lv_obj_update_layout(guider_ui.lrf_dist_cont);
        return {lv_obj_get_x(guider_ui.lrf_dist_cont), lv_obj_get_y(guider_ui.lrf_dist_cont)};
    }

    // Returns the last argument of the last zoom call in the trace, e.g. "1.00" from
    // "adv_coordinate_zoom_set(…, 1.00)"; with no such call `last` stays empty, rfind gives npos
    // and "" comes back.
    static std::string last_zoom_factor()
    {
        std::string last;
        for (const std::string &entry : standin_trace())
            if (entry.rfind("adv_coordinate_zoom_set(", 0) == 0) last = entry;
        const size_t comma = last.rfind(", ");
        const size_t close = last.rfind(')');
        return comma == std::string::npos ? "" : last.substr(comma + 2, close - comma - 2);
    }
};

}  // namespace

TEST_F(LrfCaliTest, EnteringHoldsTheRangefinderInContinuousModeAtOneTimesWithTheMarkerOnThePoint)
{
    UI_PROP_STR.lrf_x = 100;
    UI_PROP_STR.lrf_y = 50;
    open_calibration();
    ASSERT_EQ(menu_item, &lrf_x_select_menu);
    EXPECT_TRUE(lrf_calibration_guard_get());
    EXPECT_TRUE(run_until([] { return lrf_ing_flag.load() == LRF_ING_CONTINUOUS; }));
    EXPECT_EQ(last_zoom_factor(), "1.00");
    EXPECT_TRUE(visible(guider_ui.lrf_cali_cont));
    EXPECT_TRUE(visible(guider_ui.lrf_dist_cont));
    EXPECT_FALSE(visible(guider_ui.func_menu_cont));
    // The marker sits 10 px left of and 10 px above the point, with y counted from the bottom: x
    // 100 gives 90, and y 50 gives 1079 - 50 - 10 = 1019.
    EXPECT_EQ(marker().x, 90);
    EXPECT_EQ(marker().y, 1079 - 50 - 10);
    EXPECT_STREQ(lv_label_get_text(guider_ui.lrf_cali_x_label), "X=100");
    EXPECT_STREQ(lv_label_get_text(guider_ui.lrf_cali_y_label), "Y=50");
    // The top byte of the 32-bit colour is masked off, so only red, green and blue are compared.
    EXPECT_EQ(lv_color_to32(lv_obj_get_style_text_color(guider_ui.lrf_cali_x_label, LV_PART_MAIN)) & 0xFFFFFF,
              0x00EB37u);
}

// The stored point is saved on exit even when neither row was edited, and the read-out box ends up
// hidden.
TEST_F(LrfCaliTest, LeavingWithoutMovingStillSavesBothKeysAndEndsTheHold)
{
    UI_PROP_STR.lrf_x = 671;
    UI_PROP_STR.lrf_y = 539;
    open_calibration();
    ASSERT_EQ(menu_item, &lrf_x_select_menu);
    ASSERT_TRUE(leave_calibration());
    EXPECT_FALSE(lrf_calibration_guard_get());
    EXPECT_EQ(standin_conf_value("lrf.x"), 671);
    EXPECT_EQ(standin_conf_value("lrf.y"), 539);
    EXPECT_FALSE(visible(guider_ui.lrf_cali_cont));
    EXPECT_TRUE(lv_obj_has_flag(guider_ui.lrf_dist_cont, LV_OBJ_FLAG_HIDDEN));
    EXPECT_STREQ(lv_label_get_text(guider_ui.func_menu_lrf_cali_value_label), "X:671      Y:539");
}

// X steps wrap within 0..1343 and Y steps within 0..1079; NEXT raises y, which moves the marker up
// on screen because y is counted from the bottom.
TEST_F(LrfCaliTest, StepsMoveTheMarkerOnePixelAndWrapAtTheScreenEdges)
{
    struct Case {
        const char *name;
        bool y_row;
        int key;
        int start;
        int expected;
    };
    const Case cases[] = {
        {"x left from 0 wraps to 1343", false, UI_KEY_PREV, 0, 1343},
        {"x right from 1343 wraps to 0", false, UI_KEY_NEXT, 1343, 0},
        {"x left from 500", false, UI_KEY_PREV, 500, 499},
        {"y down from 0 wraps to 1079", true, UI_KEY_PREV, 0, 1079},
        {"y up from 1079 wraps to 0", true, UI_KEY_NEXT, 1079, 0},
        {"y up from 500 moves the marker up", true, UI_KEY_NEXT, 500, 501},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The coordinate not under test is given a mid-screen value, so only the stepped one can
        // wrap.
        UI_PROP_STR.lrf_x = c.y_row ? 400 : c.start;
        UI_PROP_STR.lrf_y = c.y_row ? c.start : 300;
        open_calibration();
        ASSERT_EQ(menu_item, &lrf_x_select_menu);
        // NEXT moves the selection from the X row to the Y row before ENTER opens that row's
        // editor.
        if (c.y_row) press(UI_KEY_NEXT);
        press(UI_KEY_ENTER);
        ASSERT_EQ(menu_item, c.y_row ? &lrf_y_adjust : &lrf_x_adjust);
        EXPECT_TRUE(visible(c.y_row ? guider_ui.lrf_cali_y_select_img : guider_ui.lrf_cali_x_select_img));
        press(c.key);
        const int x = UI_PROP_STR.lrf_x;
        const int y = UI_PROP_STR.lrf_y;
        EXPECT_EQ(c.y_row ? y : x, c.expected);
        EXPECT_EQ(marker().x, x - 10);
        EXPECT_EQ(marker().y, 1079 - y - 10);
        const std::string text = (c.y_row ? "Y=" : "X=") + std::to_string(c.expected);
        EXPECT_EQ(lv_label_get_text(c.y_row ? guider_ui.lrf_cali_y_label : guider_ui.lrf_cali_x_label), text);

        // BACK does nothing inside an editor; only ENTER closes it and returns to its row.
        press(UI_KEY_BACK);  // nothing inside an editor
        EXPECT_EQ(menu_item, c.y_row ? &lrf_y_adjust : &lrf_x_adjust);
        press(UI_KEY_ENTER);
        EXPECT_EQ(menu_item, c.y_row ? &lrf_y_select_menu : &lrf_x_select_menu);
        EXPECT_FALSE(visible(c.y_row ? guider_ui.lrf_cali_y_select_img : guider_ui.lrf_cali_x_select_img));
        ASSERT_TRUE(leave_calibration());
        EXPECT_EQ(standin_conf_value(c.y_row ? "lrf.y" : "lrf.x"), c.expected);
        // Gives the worker time to stop before the next case enters the calibration again.
        run_ms(300);
    }
}

// A zoom of 30 shows as factor "3.00"; on exit it comes back only without picture-in-picture, and
// with it the view stays at "1.00".
TEST_F(LrfCaliTest, LeavingRestoresTheZoomAtTheAimPointOnlyWithoutPictureInPicture)
{
    for (int pip : {0, 1}) {
        SCOPED_TRACE(pip);
        UI_PROP_STR.module_pip = pip;
        UI_PROP_STR.image_zoom = 30;
        open_calibration();
        EXPECT_EQ(last_zoom_factor(), "1.00");
        ASSERT_TRUE(leave_calibration());
        EXPECT_EQ(last_zoom_factor(), pip == 0 ? "3.00" : "1.00");
        run_ms(300);
    }
}

TEST_F(LrfCaliTest, EntryRefusedByAnotherHoldLeavesTheRowCurrentAndTheMenuShown)
{
    // The hold is taken before entry, so the entry is refused: no zoom call is traced and the
    // settings menu stays shown. The hold is released at the end so later tests can enter.
    ASSERT_TRUE(lrf_exclusive_operation_begin());
    gui_func_set_menu_set_visible(true);
    open_calibration();
    EXPECT_EQ(menu_item, &lrf_cali_menu);
    EXPECT_FALSE(visible(guider_ui.lrf_cali_cont));
    EXPECT_TRUE(lv_obj_has_flag(guider_ui.func_menu_cont, LV_OBJ_FLAG_HIDDEN) == false);
    EXPECT_EQ(last_zoom_factor(), "");
    lrf_exclusive_operation_end();
}

// One read-out box is shared: while the distance screen shows, the calibration layout call leaves
// the box beside the frame; once the screen is closed, refreshing the cursor does not move the box
// out of the calibration layout.
TEST_F(LrfCaliTest, TheSharedReadOutFollowsTheDistanceScreenWhileItIsOpenElseTheCalibrationLayout)
{
    UI_PROP_STR.lrf_x = 200;
    UI_PROP_STR.lrf_y = 700;
    at_lrf_menu.store(true);
    gui_update_lrf_cursor();
    const lv_point_t beside_frame = marker();
    gui_lrf_distance_layout_cali_cursor();
    gui_lrf_set_icon_with_distance_set_visible(true);
    EXPECT_EQ(marker().x, beside_frame.x);
    EXPECT_EQ(marker().y, beside_frame.y);
    EXPECT_FALSE(lv_obj_has_flag(guider_ui.lrf_dist_cont, LV_OBJ_FLAG_HIDDEN));

    at_lrf_menu.store(false);
    gui_lrf_distance_layout_cali_cursor();
    const lv_point_t calibration = marker();
    gui_update_lrf_cursor();
    gui_lrf_set_icon_with_distance_set_visible(false);
    EXPECT_EQ(marker().x, calibration.x);
    EXPECT_EQ(marker().y, calibration.y);
    EXPECT_TRUE(lv_obj_has_flag(guider_ui.lrf_dist_cont, LV_OBJ_FLAG_HIDDEN));
}
