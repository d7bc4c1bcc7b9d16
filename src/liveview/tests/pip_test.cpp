// Picture-in-picture: the three placements, the on and off transactions with their undo, suspend
// and resume, the charging screen's return, and the inset zoom with its key limit.
#include "image_fixture.h"

#include "core/distance_point.h"
#include "core/ui_clock.h"
#include "device/ui_prop.h"
#include "liveview/aiming_reticle.h"
#include "liveview/live_view_settings.h"
#include "liveview/main_zoom.h"
#include "liveview/pip.h"
#include "liveview/pip_overlay.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "standin/standin_picture.h"

#include <gtest/gtest.h>

namespace {

using PictureInPicture = LiveViewImage;

// A null label reads as an empty string instead of being passed to lv_label_get_text.
std::string label_text(lv_obj_t *label) { return label != nullptr ? lv_label_get_text(label) : ""; }

struct PlacementCase {
    int mode;
    int corner;
    int x, y;
};

TEST_F(PictureInPicture, EachPlacementPutsTheInsetInItsCornerWithTheMainPictureAt1x)
{
    // Mode 1 stores corner 0 with the window at 992,96, mode 2 corner 1 at 32,96, and mode 3
    // corner 2 at 992,728.
    const PlacementCase cases[] = {{1, 0, 992, 96}, {2, 1, 32, 96}, {3, 2, 992, 728}};
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        target_point = {50, 320, 300};
        UI_REG->image_zoom = 10;
        main_zoom_view_center_valid = 0;
        // Each case starts the main picture at 3x, the zoom the off transaction must bring back.
        ASSERT_EQ(start_menu_set_main_zoom(30), 0);
        gui_state_bar_zoom_val_update(30);
        // Read once the status bar shows 3x, to check that the inset's zoom text replaces it and
        // that off brings it back.
        const std::string label_3x = label_text(guider_ui.state_bar_zoom_label);
        UI_REG->image_pip_zoom = 25;

        ASSERT_EQ(start_menu_apply_pip_runtime_state(static_cast<unsigned>(c.mode)), 0);
        EXPECT_EQ(UI_REG->module_pip, 0) << "the caller stores the mode";
        standin_picture p = standin_get_picture();
        EXPECT_TRUE(p.pip_on);
        EXPECT_EQ(p.pip_window_x, c.x);
        EXPECT_EQ(p.pip_window_y, c.y);
        EXPECT_EQ(p.pip_zoom_x10, 25);
        EXPECT_EQ(p.pip_reticle_on, 0) << "the live view draws the inset's marks itself";
        EXPECT_FLOAT_EQ(p.zoom_factor, 1.0f);
        EXPECT_EQ(UI_REG->image_zoom, 30) << "the main zoom waits for the inset to go off";
        EXPECT_EQ(UI_REG->image_pip_position, c.corner);
        EXPECT_EQ(pip_runtime_enabled, 1);
        EXPECT_EQ(pip_overlay_video_visible, 1);
        ASSERT_NE(pip_overlay_layer, nullptr);
        EXPECT_EQ(lv_obj_get_style_x(pip_overlay_layer, 0), c.x);
        EXPECT_EQ(lv_obj_get_style_y(pip_overlay_layer, 0), c.y);
        EXPECT_NE(label_text(guider_ui.state_bar_zoom_label), label_3x) << "the status bar shows the inset's zoom";

        standin_trace_clear();
        ASSERT_EQ(start_menu_apply_pip_runtime_state(0), 0);
        p = standin_get_picture();
        EXPECT_FALSE(p.pip_on);
        // With main_zoom_view_center_valid cleared above, the restored 3x centres on x 320, row
        // 212, not on the aim point's row 300.
        EXPECT_FLOAT_EQ(p.zoom_factor, 3.0f);
        EXPECT_EQ(p.zoom_centre_x, 320);
        EXPECT_EQ(p.zoom_centre_row, 212) << "the main picture comes back about its view centre";
        EXPECT_EQ(label_text(guider_ui.state_bar_zoom_label), label_3x);
        EXPECT_EQ(pip_overlay_video_visible, 0);
        EXPECT_TRUE(lv_obj_has_flag(pip_overlay_layer, LV_OBJ_FLAG_HIDDEN));
    }
}

TEST_F(PictureInPicture, AFailedEnableIsUndoneInReverseOrderAndTheMainZoomComesBack)
{
    struct FailCase {
        const char *step;
        std::vector<std::string> undo;  // the calls after the failed one
    };
    const std::string back_to_3x = "adv_coordinate_zoom_set(ptr, 13893952, 3.00)";
    // Failing display_pos_set or state_set needs only the main zoom restored; failing any of the
    // last three first turns the inset off with app_pip_state_set(0), then restores the zoom.
    const FailCase cases[] = {
        {"app_pip_display_pos_set", {back_to_3x}},
        {"app_pip_state_set", {back_to_3x}},
        {"app_pip_reticle_state_set", {"app_pip_state_set(0)", back_to_3x}},
        {"app_pip_zoom_set", {"app_pip_state_set(0)", back_to_3x}},
        {"app_pip_center_set", {"app_pip_state_set(0)", back_to_3x}},
    };
    target_point = {50, 320, 300};
    ASSERT_EQ(start_menu_set_main_zoom(30), 0);
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.step);
        standin_trace_clear();
        // Scripts the chosen call to report failure, so the enable stops there and returns -1; its
        // message on standard error is captured and dropped.
        standin_script_result(c.step, 1, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(start_menu_apply_pip_runtime_state(1), -1);
        testing::internal::GetCapturedStderr();
        std::vector<std::string> calls = traced_calls({"app_pip_", "adv_coordinate_zoom_set"});
        // rfind at 0 is a prefix test, so the failed call is found whatever its arguments; the
        // calls traced after it must equal the undo list exactly, so no other pip or zoom call may
        // follow.
        const auto failed = std::find_if(calls.begin(), calls.end(), [&](const std::string &s) { return s.rfind(c.step, 0) == 0; });
        ASSERT_NE(failed, calls.end());
        EXPECT_EQ(std::vector<std::string>(failed + 1, calls.end()), c.undo);
        const standin_picture p = standin_get_picture();
        EXPECT_FALSE(p.pip_on);
        EXPECT_FLOAT_EQ(p.zoom_factor, 3.0f);
        EXPECT_EQ(pip_runtime_enabled, 0);
        EXPECT_EQ(pip_overlay_video_visible, 0);
        // The mode stays unset and the stored main zoom stays 30 after each failure.
        EXPECT_EQ(UI_REG->module_pip, 0);
        EXPECT_EQ(UI_REG->image_zoom, 30);
    }
}

TEST_F(PictureInPicture, AFailedSwitchBetweenPlacementsBringsThePreviousOneBack)
{
    UI_REG->module_pip = 1;
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    // From the mode 1 inset, a refused move keeps the inset on at its old 992,96 window with both
    // flags still set.
    standin_script_result("app_pip_display_pos_set", 1, 1);
    EXPECT_EQ(start_menu_apply_pip_runtime_state(2), -1);
    const standin_picture p = standin_get_picture();
    EXPECT_TRUE(p.pip_on);
    EXPECT_EQ(p.pip_window_x, 992);
    EXPECT_EQ(p.pip_window_y, 96);
    EXPECT_EQ(pip_runtime_enabled, 1);
    EXPECT_EQ(pip_overlay_video_visible, 1);
}

TEST_F(PictureInPicture, AnOffThatCannotRestoreTheMainZoomKeepsTheInset)
{
    UI_REG->module_pip = 2;
    UI_REG->image_zoom = 40;
    main_zoom_view_center_valid = 0;
    ASSERT_EQ(start_menu_apply_pip_runtime_state(2), 0);
    // The main zoom call now gives -1, so off returns -1 with the inset still on at x 32 over a 1x
    // picture and pip_runtime_enabled still 1, rather than leaving a 1x main picture with no
    // inset.
    standin_script_value("adv_coordinate_zoom_set", 1, -1);
    EXPECT_EQ(start_menu_apply_pip_runtime_state(0), -1);
    const standin_picture p = standin_get_picture();
    EXPECT_TRUE(p.pip_on);
    EXPECT_EQ(p.pip_window_x, 32);
    EXPECT_FLOAT_EQ(p.zoom_factor, 1.0f);
    EXPECT_EQ(pip_runtime_enabled, 1);
}

TEST_F(PictureInPicture, MenusSuspendAndResumeOnlyWhatIsConfigured)
{
    EXPECT_EQ(start_menu_resume_pip_after_menu(), 0);
    EXPECT_EQ(start_menu_suspend_pip_for_menu(), 0);
    EXPECT_TRUE(standin_trace().empty()) << "nothing configured, nothing sent";

    // Resume applies the mode held in module_pip, here mode 3 at row 728; suspend turns the inset
    // off but leaves module_pip for the next resume.
    UI_REG->module_pip = 3;
    ASSERT_EQ(start_menu_resume_pip_after_menu(), 0);
    EXPECT_EQ(pip_runtime_enabled, 1);
    EXPECT_EQ(standin_get_picture().pip_window_y, 728);
    ASSERT_EQ(start_menu_suspend_pip_for_menu(), 0);
    EXPECT_EQ(pip_runtime_enabled, 0);
    EXPECT_EQ(UI_REG->module_pip, 3) << "the wish stays";
    // A resume whose app_pip_state_set fails returns -1 and leaves pip_runtime_enabled at 0.
    standin_script_result("app_pip_state_set", 1, 1);
    EXPECT_EQ(start_menu_resume_pip_after_menu(), -1);
    EXPECT_EQ(pip_runtime_enabled, 0);
}

TEST_F(PictureInPicture, TheChargingScreensReturnRestoresTheMainZoomWhenTheModuleIsSilent)
{
    target_point = {50, 320, 300};
    ASSERT_EQ(start_menu_set_main_zoom(30), 0);
    // The scripted module call fails the first return, which gives -1 and keeps the 3x zoom both
    // in the picture and in image_zoom; the second call succeeds and resets both to 1x, image_zoom
    // 10.
    standin_script_result("app_module_comm:15", 1, 1);
    EXPECT_EQ(start_menu_restore_after_charge(), -1);
    EXPECT_FLOAT_EQ(standin_get_picture().zoom_factor, 3.0f);
    EXPECT_EQ(UI_REG->image_zoom, 30);

    EXPECT_EQ(start_menu_restore_after_charge(), 0);
    EXPECT_FLOAT_EQ(standin_get_picture().zoom_factor, 1.0f);
    EXPECT_EQ(UI_REG->image_zoom, 10);
}

TEST_F(PictureInPicture, TheInsetZoomStepsByHalvesWithinItsRangeAndIsSaved)
{
    UI_REG->module_pip = 1;
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    UI_REG->image_pip_zoom = 40;
    standin_trace_clear();
    // Zooms are in tenths: 45 is 4.5x, half a step above 4.0x, refused before any pip call and
    // without marking a key command.
    EXPECT_EQ(start_menu_apply_pip_zoom_key(45), -1);
    EXPECT_EQ(traced_count("app_pip_"), 0u) << "beyond 4.0x nothing is sent";
    EXPECT_EQ(pip_zoom_key_command_marked, 0);

    EXPECT_EQ(start_menu_apply_pip_zoom_key(35), 0);
    EXPECT_EQ(UI_REG->image_pip_zoom, 35);
    EXPECT_EQ(standin_conf_value("image.pip_zoom"), 35);
    EXPECT_EQ(standin_get_picture().pip_zoom_x10, 35);
    // A key 119 ms after the accepted one returns 1, and one at 120 ms returns 0.
    ui_clock_advance_ms(119);
    EXPECT_EQ(start_menu_apply_pip_zoom_key(30), 1);
    ui_clock_advance_ms(1);
    EXPECT_EQ(start_menu_apply_pip_zoom_key(30), 0);

    EXPECT_EQ(start_menu_set_pip_zoom(25), 0) << "the phone is not rate-limited";
    EXPECT_EQ(start_menu_set_pip_zoom(23), -1);
    // 23 lies between half steps and is refused above; from 25, pip_adjust_zoom(0, 3) leaves 10,
    // and pip_adjust_zoom(0, 1) from there returns -1.
    EXPECT_EQ(pip_adjust_zoom(0, 3), 0);
    EXPECT_EQ(UI_REG->image_pip_zoom, 10);
    EXPECT_EQ(pip_adjust_zoom(0, 1), -1);
}

TEST_F(PictureInPicture, ARefusedInsetCentrePutsTheOldZoomBack)
{
    UI_REG->module_pip = 1;
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    standin_script_result("app_pip_center_set", 1, 1);
    // The refused centre makes the zoom call return -1 and put the previous 2.0x back in
    // image_pip_zoom and on the device, with nothing written to image.pip_zoom.
    EXPECT_EQ(start_menu_apply_pip_zoom(30), -1);
    EXPECT_EQ(UI_REG->image_pip_zoom, 20);
    EXPECT_EQ(standin_get_picture().pip_zoom_x10, 20);
    EXPECT_FALSE(standin_conf_value("image.pip_zoom").has_value());
}

TEST_F(PictureInPicture, TheInsetCentreFollowsTheAimPointWithinTheSensor)
{
    struct CentreCase {
        int zoom;
        int aim_x, aim_y;
        int x, y;
    };
    // The centre keeps the aim point when it can and is clamped otherwise: at 1x it is pinned at
    // 320,256; at 2x x stops at 479 and y at 128; at 4x the limits move to 559 and 64; the aim
    // 300,200 at 2x lies inside and is kept.
    const CentreCase cases[] = {{10, 600, 40, 320, 256}, {20, 600, 40, 479, 128}, {40, 600, 40, 559, 64}, {20, 300, 200, 300, 200}};
    for (const CentreCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " at " + std::to_string(c.aim_x) + "," + std::to_string(c.aim_y));
        target_point = {50, c.aim_x, c.aim_y};
        int x = 0;
        int y = 0;
        start_menu_pip_center_sensor_with_drop(&x, &y, c.zoom, nullptr);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(PictureInPicture, TheCornerStepsRoundAndIsSavedOnlyWhenTheDeviceTookIt)
{
    // From corner 0, step(0) wraps to 3 and step(1) wraps back to 0, each saved in
    // image.pip_position; a refused display_pos_set returns -1 and leaves corner 0.
    EXPECT_EQ(pip_position_step(0), 0);
    EXPECT_EQ(UI_REG->image_pip_position, 3);
    EXPECT_EQ(standin_conf_value("image.pip_position"), 3);
    EXPECT_EQ(pip_position_step(1), 0);
    EXPECT_EQ(UI_REG->image_pip_position, 0);
    standin_script_result("app_pip_display_pos_set", 1, 1);
    EXPECT_EQ(pip_position_step(1), -1);
    EXPECT_EQ(UI_REG->image_pip_position, 0);
}

}  // namespace
