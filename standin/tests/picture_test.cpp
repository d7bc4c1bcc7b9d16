// The simulated camera's picture: it follows the palette, scene, zoom and inset calls the device
// accepted, holds still while frozen, and keeps every optional picture-in-picture call's state.
#include "device/device_lib.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "sim/picture.h"
#include "sim/scene.h"
#include "standin/standin_control.h"
#include "standin/standin_picture.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" uint8_t app_pip_display_pos_set(uint16_t x, uint16_t y);
extern "C" uint8_t app_pip_zoom_set(int zoom_x10);
extern "C" uint8_t app_pip_reticle_state_set(int on);
extern "C" uint8_t app_pip_reticle_color_set(int code);

namespace {

constexpr int W = SIM_PICTURE_WIDTH;

class CameraPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        standin_reset();
        // Device chatter on standard output is captured for the whole test, and TearDown drains
        // and discards it.
        testing::internal::CaptureStdout();
    }
    void TearDown() override { testing::internal::GetCapturedStdout(); }
};

// Pixels are stored row by row, so (x, y) sits at y*W + x; y is widened before the multiply, and
// there is no bounds check.
uint32_t pixel(const std::vector<uint32_t> &picture, int x, int y) { return picture[static_cast<size_t>(y) * W + x]; }

// A heat ramp from left (cold) to right (hot), the same on every row.
std::vector<uint8_t> ramp_heat()
{
    std::vector<uint8_t> heat(static_cast<size_t>(W) * SIM_PICTURE_HEIGHT);
    // Column x gets x*255/(W-1) with integer division, so column 0 is 0 and column W-1 is 255 on
    // every row.
    for (size_t i = 0; i < heat.size(); ++i) heat[i] = static_cast<uint8_t>((i % W) * 255 / (W - 1));
    return heat;
}

TEST_F(CameraPicture, ThePaletteAndSceneColourThePicture)
{
    const std::vector<uint8_t> heat = ramp_heat();
    struct PaletteCase {
        int palette;  // the user interface's index, sent through its wrapper
        uint32_t cold;
        uint32_t hot;
    };
    // Palette 0 runs from black to white, palette 1 is its inverse, and palette 5 ends at
    // 0xff33ff33 for the hottest column.
    const PaletteCase cases[] = {{0, 0xff000000, 0xffffffff}, {1, 0xffffffff, 0xff000000}, {5, 0xff000000, 0xff33ff33}};
    for (const PaletteCase &c : cases) {
        SCOPED_TRACE(c.palette);
        ASSERT_EQ(image_palette_adjust(c.palette), 0);
        const std::vector<uint32_t> picture = sim_picture_render_heat(heat, standin_get_shown_picture());
        EXPECT_EQ(pixel(picture, 0, 500), c.cold);
        EXPECT_EQ(pixel(picture, W - 1, 500), c.hot);
    }
    // Going back to palette 0 first means the scene mode is the only thing that differs between
    // the two samples that follow.
    ASSERT_EQ(image_palette_adjust(0), 0);
    const uint32_t natural = pixel(sim_picture_render_heat(heat, standin_get_shown_picture()), W / 4, 10);
    ASSERT_EQ(image_scene_mode_adjust(2), 0);
    EXPECT_EQ(standin_get_picture().scene_value, 4);
    const uint32_t contrasted = pixel(sim_picture_render_heat(heat, standin_get_shown_picture()), W / 4, 10);
    EXPECT_LT(contrasted & 0xffu, natural & 0xffu) << "a stronger scene contrast darkens the cool quarter";
}

TEST_F(CameraPicture, AFrozenPictureKeepsShowingTheMomentOfTheFreeze)
{
    const std::vector<uint8_t> heat = ramp_heat();
    ASSERT_EQ(image_palette_adjust(0), 0);
    // The palette and zoom calls made after the freeze are accepted, yet the shown picture must
    // keep the palette-0, unzoomed state from before the freeze.
    ASSERT_EQ(video_freeze_set_status(1), 0);
    ASSERT_EQ(image_palette_adjust(1), 0);
    ASSERT_EQ(image_zoom_adjust(40, 320, 256), 0);
    const std::vector<uint32_t> frozen = sim_picture_render_heat(heat, standin_get_shown_picture());
    EXPECT_EQ(pixel(frozen, W - 1, 500), 0xffffffffu) << "still white hot";
    EXPECT_EQ(pixel(frozen, 0, 500), 0xff000000u) << "still 1.0x";
    if (const char *dir = std::getenv("SIGHT_SNAPSHOT_DIR"); dir != nullptr) {
        const std::vector<uint32_t> scene = sim_picture_render();
        EXPECT_TRUE(png_write_argb((std::string(dir) + "/frozen.png").c_str(), scene.data(), W, SIM_PICTURE_HEIGHT));
    }
    ASSERT_EQ(video_freeze_set_status(0), 0);
    const std::vector<uint32_t> live = sim_picture_render_heat(heat, standin_get_shown_picture());
    // Once the freeze is released, palette 1 inverts the ramp, so the live blue channel at the
    // centre should equal 255 minus the frozen one.
    EXPECT_EQ(pixel(live, W / 2, 500) & 0xffu, 0xffu - (pixel(frozen, W / 2, 500) & 0xffu))
        << "black hot about the same centre once released";

    module_comm_cmd freeze{MODULE_CMD_FREEZE, 0, {}, nullptr};  // the module takes 1 - on
    ASSERT_EQ(app_module_comm(&freeze), 0);
    EXPECT_TRUE(standin_get_picture().picture_frozen);
}

TEST_F(CameraPicture, TheInsetIsDrawnWhereAndAsTheDeviceWasTold)
{
    // The background heat is 20, and the hot square covers columns 662–681 and rows 530–549.
    std::vector<uint8_t> heat(static_cast<size_t>(W) * SIM_PICTURE_HEIGHT, 20);
    for (int y = 530; y < 550; ++y)
        for (int x = 662; x < 682; ++x) heat[static_cast<size_t>(y) * W + x] = 250;  // a hot square at the centre
    ASSERT_EQ(app_pip_display_pos_set(32, 728), 0);
    ASSERT_EQ(app_pip_zoom_set(40), 0);
    ASSERT_EQ(app_pip_reticle_state_set(0), 0);
    ASSERT_EQ(app_pip_reticle_color_set(3), 0);
    ASSERT_EQ(pip_center_set(320, 256), 0);
    ASSERT_EQ(pip_state_set(1), 0);
    const standin_picture p = standin_get_picture();
    EXPECT_EQ(p.pip_window_x, 32);
    EXPECT_EQ(p.pip_window_y, 728);
    EXPECT_EQ(p.pip_zoom_x10, 40);
    EXPECT_EQ(p.pip_reticle_on, 0);
    EXPECT_EQ(p.pip_reticle_color, 3);
    EXPECT_EQ(p.pip_centre_x, 672);
    EXPECT_EQ(p.pip_centre_y, 539);
    // Only the four app_pip calls are counted here, one each; pip_center_set and pip_state_set add
    // nothing to this sum.
    EXPECT_EQ(p.pip_window_calls + p.pip_zoom_calls + p.pip_reticle_calls + p.pip_reticle_color_calls, 4);

    standin_script_result("app_pip_zoom_set", 1, 1);
    EXPECT_NE(app_pip_zoom_set(20), 0);
    EXPECT_EQ(standin_get_picture().pip_zoom_x10, 40) << "a refused call changes nothing";

    const std::vector<uint32_t> picture = sim_picture_render_heat(heat, standin_get_shown_picture());
    // The 20-pixel square, magnified 4 times in a 320-pixel inset that shows the sensor's width:
    // about 20 x 4 x 320 / 1344 = 19 pixels wide round the inset's centre (192, 856).
    EXPECT_EQ(pixel(picture, 32 + 160, 728 + 128) & 0xffu, 0xfau);
    // A half-width of about 9.5 pixels puts the +8 sample inside the magnified square and the +12
    // sample outside it, on background heat 20.
    EXPECT_EQ(pixel(picture, 32 + 160 + 8, 728 + 128) & 0xffu, 0xfau);
    EXPECT_EQ(pixel(picture, 32 + 160 + 12, 728 + 128) & 0xffu, 20u);
    // The point (672, 540) lies under the hot square in the unmagnified picture, outside the inset
    // window.
    EXPECT_EQ(pixel(picture, 672, 540) & 0xffu, 0xfau) << "the main picture stays as it was";
}

}  // namespace
