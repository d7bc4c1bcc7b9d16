// Palette and scene: the commands a palette change sends with the picture frozen, the rollback of
// a refused scene, the label's 2 s and the one save of a burst of changes.
#include "image_fixture.h"

#include "core/ui_clock.h"
#include "device/ui_prop.h"
#include "liveview/live_view_settings.h"
#include "liveview/palette.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "standin/standin_picture.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

namespace {

using PaletteAndScene = LiveViewImage;

const std::vector<std::string> IMAGE_CALLS = {"app_video_freeze_set_status", "app_image_palette_adjust", "app_module_comm(cmd=1 "};

bool label_shown() { return !lv_obj_has_flag(guider_ui.state_bar_palette_label, LV_OBJ_FLAG_HIDDEN); }

TEST_F(PaletteAndScene, EachChangeSendsThePaletteAndOnlyAChangedSceneCommandWhileFrozen)
{
    struct ChangeCase {
        int scene;
        int palette;
        std::vector<std::string> calls;
        const char *label;
    };
    // The palette is sent as a code, not as its index: 2 goes out as 4 and 3 as 7. With scene 1,
    // Black Hot sends scene value 4 and Red Hot sends value 2. The later palettes send no scene
    // command.
    const ChangeCase cases[] = {
        {1, 1, {"app_video_freeze_set_status(1)", "app_image_palette_adjust(1)", "app_module_comm(cmd=1 value=4)", "app_video_freeze_set_status(0)"}, "Black Hot"},
        {1, 2, {"app_video_freeze_set_status(1)", "app_image_palette_adjust(4)", "app_module_comm(cmd=1 value=2)", "app_video_freeze_set_status(0)"}, "Red Hot"},
        {1, 3, {"app_video_freeze_set_status(1)", "app_image_palette_adjust(7)", "app_video_freeze_set_status(0)"}, "Fusion"},
        {1, 4, {"app_video_freeze_set_status(1)", "app_image_palette_adjust(3)", "app_video_freeze_set_status(0)"}, "Iron Red"},
        {1, 5, {"app_video_freeze_set_status(1)", "app_image_palette_adjust(6)", "app_video_freeze_set_status(0)"}, "Green Hot"},
        {1, 0, {"app_video_freeze_set_status(1)", "app_image_palette_adjust(0)", "app_video_freeze_set_status(0)"}, "White Hot"},
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.label);
        UI_REG->image_scene = c.scene;
        standin_trace_clear();
        // Cleared so that the reticle-colour check below sees only this change's request.
        start_menu_overlay_refresh_pending_reasons.store(0);
        EXPECT_EQ(start_menu_set_palette(c.palette), 0);
        EXPECT_EQ(traced_calls(IMAGE_CALLS), c.calls);
        EXPECT_EQ(UI_REG->image_palette, c.palette);
        EXPECT_STREQ(lv_label_get_text(guider_ui.state_bar_palette_label), c.label);
        EXPECT_TRUE(label_shown());
        EXPECT_NE(start_menu_overlay_refresh_pending_reasons.load() & OVERLAY_REFRESH_RETICLE_COLOR, 0u);
        EXPECT_FALSE(standin_get_picture().frozen());
    }
}

TEST_F(PaletteAndScene, TheSamePaletteAgainSendsNothingUnlessForced)
{
    ASSERT_EQ(start_menu_set_palette(2), 0);
    // Runs past the 400 ms save and the 2 s label, so the test can show that a repeat starts
    // neither of them again.
    ui_test_run_ms(3000);
    standin_trace_clear();
    EXPECT_EQ(start_menu_set_palette(2), 1);
    EXPECT_TRUE(traced_calls(IMAGE_CALLS).empty());
    EXPECT_FALSE(label_shown());
    EXPECT_EQ(palette_conf_save_timer_id, nullptr) << "no save pending";

    // Forces the current palette out again, sent as code 4 for Red Hot.
    EXPECT_EQ(start_menu_palette_apply_current(), 0);
    EXPECT_EQ(traced_count("app_image_palette_adjust(4)"), 1u);
}

TEST_F(PaletteAndScene, ABurstOfChangesSavesOnce400MsAfterTheLastAndTheLabelHides2sLater)
{
    // Five changes 100 ms apart step the palette from 0 up to 5.
    for (int i = 0; i < 5; ++i) {
        if (i != 0) ui_test_run_ms(100);
        ASSERT_EQ(start_menu_palette_change(), 0);
    }
    EXPECT_EQ(UI_REG->image_palette, 5);
    EXPECT_EQ(traced_count("app_image_palette_adjust"), 5u);
    // No save exists 395 ms after the last change, and one exists at 405 ms. This shows that each
    // change pushes the save back.
    ui_test_run_ms(395);
    EXPECT_FALSE(standin_conf_value("image.palette").has_value()) << "no save before 400 ms";
    ui_test_run_ms(10);
    EXPECT_EQ(standin_conf_value("image.palette"), 5);
    EXPECT_EQ(traced_count("app_conf_set_int(image.palette"), 1u);
    EXPECT_EQ(palette_conf_save_timer_id, nullptr);
    EXPECT_TRUE(label_shown());
    // Brings the time to 1990 ms after the last change, and the label is still shown. 20 ms more
    // reaches 2010 ms, and the label hides.
    ui_test_run_ms(2000 - 405 - 10);
    EXPECT_TRUE(label_shown());
    ui_test_run_ms(20);
    EXPECT_FALSE(label_shown());
    ui_test_run_ms(1000);
    EXPECT_EQ(traced_count("app_conf_set_int(image.palette"), 1u);

    EXPECT_EQ(start_menu_palette_change(), 0);
    EXPECT_EQ(UI_REG->image_palette, 0) << "Green Hot is followed by White Hot";
}

TEST_F(PaletteAndScene, ARefusedSceneCommandRollsBackPaletteAndScene)
{
    UI_REG->image_scene = 1;
    ASSERT_EQ(start_menu_set_palette(2), 0);  // scene command 1 sent
    // Lets the earlier change save and its label hide, so neither can be mistaken for an effect of
    // this change.
    ui_test_run_ms(3000);
    standin_trace_clear();
    // Makes the next scene command fail, and the change is then expected to return -1.
    standin_script_result("app_module_comm:1", 1, 1);
    EXPECT_EQ(start_menu_set_palette(1), -1);
    // After the refused scene command, Red Hot's code 4 and scene value 2 are sent again before
    // the picture is unfrozen.
    EXPECT_EQ(traced_calls(IMAGE_CALLS),
              (std::vector<std::string>{"app_video_freeze_set_status(1)", "app_image_palette_adjust(1)",
                                        "app_module_comm(cmd=1 value=4)", "app_image_palette_adjust(4)",
                                        "app_module_comm(cmd=1 value=2)", "app_video_freeze_set_status(0)"}));
    EXPECT_EQ(UI_REG->image_palette, 2);
    EXPECT_EQ(palette_last_scene_comm, 1);
    EXPECT_FALSE(label_shown());
    ui_test_run_ms(500);
    EXPECT_EQ(standin_conf_value("image.palette"), 2) << "only the earlier change was saved";
    const standin_picture p = standin_get_picture();
    EXPECT_EQ(p.palette_code, 4);
    EXPECT_EQ(p.scene_value, 2);
    EXPECT_FALSE(p.frozen());
}

TEST_F(PaletteAndScene, ARefusedPaletteChangesNothing)
{
    // Refuses the palette call before anything has been applied, so palette_last_scene_comm stays
    // -1 and no save starts.
    standin_script_result("app_image_palette_adjust", 1, 1);
    EXPECT_EQ(start_menu_set_palette(3), -1);
    EXPECT_EQ(UI_REG->image_palette, 0);
    EXPECT_EQ(palette_last_scene_comm, -1);
    EXPECT_FALSE(standin_get_picture().frozen());
    EXPECT_EQ(palette_conf_save_timer_id, nullptr);
    // Palette indices run from 0 to 5, so 6 is rejected.
    EXPECT_EQ(start_menu_set_palette(6), -1) << "not a palette";
}

TEST_F(PaletteAndScene, ASceneChosenUnderBlackHotWaitsForThePaletteToChange)
{
    ASSERT_EQ(start_menu_set_palette(1), 0);
    standin_trace_clear();
    // Under Black Hot the scene is saved but no scene command is sent. The same scene again
    // returns 1, and scene 3 returns -1.
    EXPECT_EQ(start_menu_set_scene(1), 0);
    EXPECT_TRUE(traced_calls({"app_module_comm(cmd=1 "}).empty());
    EXPECT_EQ(standin_conf_value("image.scene"), 1);
    EXPECT_EQ(start_menu_set_scene(1), 1);
    EXPECT_EQ(start_menu_set_scene(3), -1);
    // Leaving Black Hot sends the scene command that was held back, with value 2.
    EXPECT_EQ(start_menu_set_palette(0), 0);
    EXPECT_EQ(traced_calls({"app_module_comm(cmd=1 "}), std::vector<std::string>{"app_module_comm(cmd=1 value=2)"});

    standin_script_result("app_module_comm:1", 1, 1);
    // A refused scene command leaves both the stored scene and the saved scene at 1. The retry
    // that follows is accepted.
    EXPECT_EQ(start_menu_set_scene(2), -1);
    EXPECT_EQ(UI_REG->image_scene, 1);
    EXPECT_EQ(standin_conf_value("image.scene"), 1);
    EXPECT_EQ(start_menu_set_scene(2), 0);
    EXPECT_EQ(palette_last_scene_comm, 2);
    EXPECT_EQ(standin_get_picture().scene_value, 4);
}

}  // namespace
