// The function-settings menu: opening from the system menu, the row ring, the switches (applied,
// shown and saved at each toggle, a stored 2 included), the read-outs and the way back.
#include "system_menu_fixture.h"

#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "liveview/live_view_settings.h"
#include "liveview/start_menu.h"
#include "screen/images/ui_images.h"
#include "settings_menus/function_menu.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"

#include <string>

namespace {

// Covers the function-settings menu reached from the system menu: its row ring, its five switches,
// the coordinate read-outs, the calibration rows and the way back out. SetUp stores a known value
// for each switch, and open_menu always enters through the system menu, so each case starts on the
// first row. SWITCHES lists, for each switch, its row and editor nodes, the ui_prop member it
// changes, its store key, its button getter and, if it has one, the device command the toggle
// traces. The toggle test walks every entry through the values 0, 1 and a stored 2, and checks the
// record, the button image, the store and the trace after each toggle.
class FunctionMenuTest : public SystemMenuTest {
protected:
    void SetUp() override
    {
        SystemMenuTest::SetUp();
        UI_PROP_STR.osd = 1;
        UI_PROP_STR.module_burn_protect = 1;
        UI_PROP_STR.module_shutter_mode = 1;
        UI_PROP_STR.module_compass = 0;
        UI_PROP_STR.module_watermark = 1;
    }

    // Opens the system menu on Function Settings and enters the menu.
    static void open_menu()
    {
        open_at(16);
        run_ms(300);
        press(UI_KEY_ENTER);
    }
};

struct switch_row {
    const char *name;
    menu_node *row;
    menu_node *editor;
    prop_word ui_prop::*word;
    const char *key;
    lv_obj_t *(*button)();
    // Only burn protection and shutter are checked for a device command; for the other switches
    // only the record and the store are checked.
    const char *device_call;  // trace prefix of the command the toggle sends, or null
};

const switch_row SWITCHES[] = {
    {"burn protection", &burn_protect_menu, &burn_protect_adjust, &ui_prop::module_burn_protect,
     "module.burn_protect", [] { return guider_ui.func_menu_burn_protect_switch_btn; }, "app_module_comm(cmd="},
    {"OSD", &osd_menu, &osd_adjust, &ui_prop::osd, "ui_prop.osd", [] { return guider_ui.func_menu_osd_switch_btn; },
     nullptr},
    {"shutter", &shutter_menu, &shutter_adjust, &ui_prop::module_shutter_mode, "module.shutter_mode",
     [] { return guider_ui.func_menu_shutter_switch_btn; }, "app_module_comm(cmd=6"},
    {"compass", &compass_menu, &compass_adjust, &ui_prop::module_compass, "module.compass",
     [] { return guider_ui.func_menu_compass_switch_btn; }, nullptr},
    {"watermark", &watermark_menu, &watermark_adjust, &ui_prop::module_watermark, "module.watermark",
     func_menu_watermark_switch_get, nullptr},
};

bool shows_on(lv_obj_t *button)
{
    // A switch counts as on when its released middle image is the blue on image; a null button
    // counts as off.
    return button != nullptr && lv_imgbtn_get_src_middle(button, LV_IMGBTN_STATE_RELEASED) == &_on_blue_alpha_94x40;
}

}  // namespace

TEST_F(FunctionMenuTest, EnterOnTheItemOpensTheListOnItsFirstRowOverAHiddenSystemMenu)
{
    open_menu();
    EXPECT_EQ(menu_item, &burn_protect_menu);
    EXPECT_TRUE(shown(guider_ui.func_menu_cont));
    run_ms(300);
    EXPECT_FALSE(shown(guider_ui.system_menu_cont));
    EXPECT_EQ(lv_obj_get_style_bg_opa(guider_ui.func_menu_burn_protect_cont, LV_PART_MAIN), 130);
    EXPECT_STREQ(lv_label_get_text(guider_ui.func_menu_lrf_cali_label), "Laser Cursor Calibration");
    // The watermark row is created at run time rather than taken from the layout, so it is reached
    // through its getter.
    ASSERT_NE(func_menu_watermark_cont_get(), nullptr);  // the seventh row the layout lacks
    EXPECT_TRUE(shown(func_menu_watermark_cont_get()));
}

TEST_F(FunctionMenuTest, TheRowRingWrapsAndTheMenuReopensOnItsFirstRow)
{
    open_menu();
    // PREV on the first row wraps to the seventh row, the watermark.
    press(UI_KEY_PREV);
    EXPECT_EQ(menu_item, &watermark_menu);
    EXPECT_EQ(lv_obj_get_style_bg_opa(func_menu_watermark_cont_get(), LV_PART_MAIN), 130);
    EXPECT_EQ(lv_obj_get_style_bg_opa(guider_ui.func_menu_burn_protect_cont, LV_PART_MAIN), 0);
    press(UI_KEY_NEXT);
    EXPECT_EQ(menu_item, &burn_protect_menu);
    // Three NEXT presses from the first row land on the fourth row, shutter.
    for (int i = 0; i < 3; ++i) press(UI_KEY_NEXT);
    EXPECT_EQ(menu_item, &shutter_menu);

    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &function_menu);
    EXPECT_FALSE(shown(guider_ui.func_menu_cont));
    // Re-entering always opens on the first row, not on the row that was current when the menu was
    // left.
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &burn_protect_menu);
    EXPECT_EQ(lv_obj_get_style_bg_opa(guider_ui.func_menu_shutter_cont, LV_PART_MAIN), 0);
}

// Each switch toggles from 0 to 1, from 1 to 0, and from a stored 2 (which shows as off) to 1; the
// new value is in the record, on the switch and in the store.
TEST_F(FunctionMenuTest, EachSwitchTogglesAppliesShowsAndSavesItsValue)
{
    const int cases[][2] = {{0, 1}, {1, 0}, {2, 1}};
    for (const switch_row &row : SWITCHES) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(row.name) + " from " + std::to_string(c[0]));
            UI_PROP_STR.*row.word = c[0];
            open_menu();
            while (menu_item != row.row) press(UI_KEY_NEXT);
            EXPECT_EQ(shows_on(row.button()), c[0] == 1);
            press(UI_KEY_ENTER);
            ASSERT_EQ(menu_item, row.editor);
            EXPECT_TRUE(lv_obj_has_state(row.button(), LV_STATE_PRESSED));
            standin_trace_clear();

            // Starting from 1 uses PREV and starting from 0 or 2 uses NEXT, so both arrows are
            // exercised; a stored 2 counts as off and toggles to 1.
            press(c[0] == 1 ? UI_KEY_PREV : UI_KEY_NEXT);  // both arrows toggle
            EXPECT_EQ(menu_item, row.editor);
            EXPECT_EQ(int(UI_PROP_STR.*row.word), c[1]);
            EXPECT_EQ(shows_on(row.button()), c[1] == 1);
            EXPECT_EQ(standin_conf_value(row.key), c[1]);
            if (row.device_call != nullptr) {
                EXPECT_TRUE(standin_trace_contains(row.device_call));
            }

            // BACK does nothing inside a switch; only ENTER leaves the editor.
            press(UI_KEY_BACK);  // nothing inside a switch
            EXPECT_EQ(menu_item, row.editor);
            press(UI_KEY_ENTER);
            EXPECT_EQ(menu_item, row.row);
            EXPECT_FALSE(lv_obj_has_state(row.button(), LV_STATE_PRESSED));
            press(UI_KEY_BACK);
            ASSERT_EQ(menu_item, &function_menu);
            press(UI_KEY_BACK);
            run_ms(300);
        }
    }
}

TEST_F(FunctionMenuTest, TheCoordinateRowsShowTheStoredPointsWithSixBlanks)
{
    UI_PROP_STR.lrf_x = 672;
    UI_PROP_STR.lrf_y = 540;
    UI_PROP_STR.dpcali_x = 9999;
    UI_PROP_STR.dpcali_y = -999;
    open_menu();
    // The X and Y values are separated by six spaces, whatever their width or sign.
    EXPECT_STREQ(lv_label_get_text(guider_ui.func_menu_lrf_cali_value_label), "X:672      Y:540");
    EXPECT_STREQ(lv_label_get_text(guider_ui.func_menu_dp_cali_value_label), "X:9999      Y:-999");
}

TEST_F(FunctionMenuTest, CalibrationRowsThatCannotOpenKeepTheirRowCurrent)
{
    open_menu();
    press(UI_KEY_NEXT);
    // A single NEXT reaches the second row, and four more reach the sixth, the laser cursor
    // calibration row; ENTER on either leaves the node unchanged.
    ASSERT_EQ(menu_item, &dp_cali_menu);
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &dp_cali_menu);
    for (int i = 0; i < 4; ++i) press(UI_KEY_NEXT);
    ASSERT_EQ(menu_item, &lrf_cali_menu);
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &lrf_cali_menu);
    EXPECT_TRUE(shown(guider_ui.func_menu_cont));
}

TEST_F(FunctionMenuTest, LeavingRestoresTheSystemMenuAndTheHomeKeyWalksOutFromASwitch)
{
    open_menu();
    press(UI_KEY_BACK);
    run_ms(300);
    EXPECT_EQ(menu_item, &function_menu);
    EXPECT_TRUE(shown(guider_ui.system_menu_cont));
    EXPECT_FALSE(shown(guider_ui.func_menu_cont));

    press(UI_KEY_ENTER);
    press(UI_KEY_ENTER);
    ASSERT_EQ(menu_item, &burn_protect_adjust);
    // The home key leaves from inside a switch: the editor's pressed state is cleared and
    // menu_level drops to 0.
    ui_exit_to_start_menu();
    run_ms(300);
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_FALSE(shown(guider_ui.func_menu_cont));
    EXPECT_FALSE(lv_obj_has_state(guider_ui.func_menu_burn_protect_switch_btn, LV_STATE_PRESSED));
    EXPECT_EQ(menu_level, 0);
}

TEST_F(FunctionMenuTest, ADeletedWatermarkRowIsBuiltAgainWithItsStoredValue)
{
    open_menu();
    lv_obj_t *first = func_menu_watermark_cont_get();
    ASSERT_NE(first, nullptr);
    press(UI_KEY_BACK);
    lv_obj_del(first);
    // After the row is deleted the getter returns null, so it does not hand back a freed object.
    EXPECT_EQ(func_menu_watermark_cont_get(), nullptr);
    UI_PROP_STR.module_watermark = 0;
    press(UI_KEY_ENTER);
    // Reopening the menu rebuilds the row, and the switch shows the watermark value stored at that
    // point, 0.
    ASSERT_NE(func_menu_watermark_cont_get(), nullptr);
    EXPECT_FALSE(shows_on(func_menu_watermark_switch_get()));
    render_snapshot("function-menu");
}
