// The zoom-centre rule seen in the simulator's picture: whatever path commands the main zoom, a hot
// spot under the reticle stays under the reticle.
#include "image_fixture.h"

#include "core/distance_point.h"
#include "core/ui_clock.h"
#include "device/ui_prop.h"
#include "liveview/aiming_reticle.h"
#include "liveview/live_view_settings.h"
#include "liveview/main_zoom.h"
#include "liveview/pip.h"
#include "sim/picture.h"
#include "standin/standin_picture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ZoomPicture = LiveViewImage;

constexpr int W = SIM_PICTURE_WIDTH;
constexpr int H = SIM_PICTURE_HEIGHT;

// A cool scene with one small hot spot centred on overlay pixel (x, y) of the unzoomed picture.
std::vector<uint8_t> scene_with_hot_spot(int x, int y)
{
    std::vector<uint8_t> heat(static_cast<size_t>(W) * H, 30);
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (dx * dx + dy * dy <= 16) heat[static_cast<size_t>(y + dy) * W + x + dx] = 250;
    return heat;
}

struct spot {
    double x;
    double y;
    bool found;
};

// Centre of the hot pixels in the picture the camera shows now (white hot).
spot hot_spot_on_screen(const std::vector<uint8_t> &heat)
{
    const std::vector<uint32_t> picture = sim_picture_render_heat(heat, standin_get_shown_picture());
    double sx = 0;
    double sy = 0;
    double n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (((picture[static_cast<size_t>(y) * W + x] >> 8) & 0xFFu) > 200) {
                sx += x;
                sy += y;
                n += 1;
            }
    return n > 0 ? spot{sx / n, sy / n, true} : spot{0, 0, false};
}

void expect_spot_under_reticle(const std::vector<uint8_t> &heat, const char *when)
{
    SCOPED_TRACE(when);
    int rx = 0;
    int ry = 0;
    start_menu_sensor_to_main_osd(target_point.x, target_point.y, &rx, &ry);
    const spot s = hot_spot_on_screen(heat);
    ASSERT_TRUE(s.found) << "the hot spot left the picture";
    // The camera centres on a sensor row while the overlay rounds to its own pixels: before
    // magnification they may lie up to one overlay pixel apart. A centre the two disagree on is
    // off by whole sensor pixels, magnified.
    const double zoom = standin_get_shown_picture().zoom_factor;
    const double tolerance = 2.0 + 1.1 * zoom;
    EXPECT_NEAR(s.x, rx, tolerance) << "zoom " << zoom;
    EXPECT_NEAR(s.y, ry, tolerance) << "zoom " << zoom;
}

void key_up(int times)
{
    for (int i = 0; i < times; ++i) {
        ui_clock_advance_ms(120);
        ASSERT_EQ(start_menu_increase_zoom_value(), 0);
    }
}

TEST_F(ZoomPicture, AHotSpotUnderAnOffCentreReticleStaysUnderItWhenZoomingByKeysAndAfterTheInset)
{
    struct AimCase {
        const char *name;
        int x, y;
    };
    for (const AimCase &aim : {AimCase{"upper left", 180, 380}, AimCase{"lower right", 470, 140}, AimCase{"at the 2.0x limit", 479, 383}}) {
        SCOPED_TRACE(aim.name);
        UI_REG->image_zoom = 10;
        UI_REG->module_pip = 0;
        main_zoom_view_center_valid = 0;
        ASSERT_EQ(start_menu_restore_configured_main_zoom_hardware(), 0);
        target_point = {50, aim.x, aim.y};
        int ox = 0;
        int oy = 0;
        start_menu_sensor_to_main_osd(aim.x, aim.y, &ox, &oy);  // unzoomed: the scene's own pixel
        const std::vector<uint8_t> heat = scene_with_hot_spot(ox, oy);

        expect_spot_under_reticle(heat, "1.0x");
        key_up(3);
        ASSERT_EQ(UI_REG->image_zoom, 40);
        expect_spot_under_reticle(heat, "4.0x by keys");
        key_up(4);
        ASSERT_EQ(UI_REG->image_zoom, 80);
        expect_spot_under_reticle(heat, "8.0x by keys");

        UI_REG->module_pip = 1;
        ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
        ASSERT_EQ(start_menu_apply_pip_runtime_state(0), 0);
        UI_REG->module_pip = 0;
        expect_spot_under_reticle(heat, "8.0x after the inset went off");

        ASSERT_EQ(start_menu_set_main_zoom(30), 0);
        expect_spot_under_reticle(heat, "3.0x from the phone");
    }
}

TEST_F(ZoomPicture, AJumpStraightTo8xThenAStepDownKeepsCameraAndOverlayTogether)
{
    target_point = {50, 610, 30};
    int ox = 0;
    int oy = 0;
    start_menu_sensor_to_main_osd(target_point.x, target_point.y, &ox, &oy);
    const std::vector<uint8_t> heat = scene_with_hot_spot(ox, oy);
    ASSERT_EQ(start_menu_set_main_zoom(80), 0);
    expect_spot_under_reticle(heat, "8.0x from the phone");
    ui_clock_advance_ms(120);
    ASSERT_EQ(start_menu_decrease_zoom_value(), 0);
    ASSERT_EQ(UI_REG->image_zoom, 70);
    expect_spot_under_reticle(heat, "7.0x by key");
}

}  // namespace
