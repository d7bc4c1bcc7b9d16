// Image buttons on rendered frames: the value boxes' arrows turn #2195f6 when pressed and take
// their own colours back when released; other buttons swap to their pressed image instead.
#include "screen_fixture.h"

#include "screen/images/ui_images.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t ARROW_PRESSED_RGB = 0x2195f6;

struct ButtonCase {
    std::string button;
    const lv_img_dsc_t *released;
    const lv_img_dsc_t *pressed;  // nullptr: the released image recoloured
};

std::vector<ButtonCase> cases()
{
    std::vector<ButtonCase> all;
    for (const char *value : {"brightness", "contrast", "oled_brightness", "sharpness", "scene", "zero_configuration",
                              "lrf", "zoom"}) {
        all.push_back({"system_menu_" + std::string(value) + "_up_btn", &_up_white_alpha_15x8, nullptr});
        all.push_back({"system_menu_" + std::string(value) + "_down_btn", &_down_white_alpha_15x8, nullptr});
    }
    for (const char *value : {"configure", "distance", "style", "color", "zoom"}) {
        all.push_back({"zeroing_menu_" + std::string(value) + "_up_btn", &_up_white_alpha_15x8, nullptr});
        all.push_back({"zeroing_menu_" + std::string(value) + "_down_btn", &_down_white_alpha_15x8, nullptr});
    }
    for (const char *axis : {"x", "y"}) {
        all.push_back({"zeroing_axis_" + std::string(axis) + "_up_btn", &_up_blue_alpha_15x8, nullptr});
        all.push_back({"zeroing_axis_" + std::string(axis) + "_down_btn", &_down_blue_alpha_15x8, nullptr});
    }
    // Buttons that are no arrows keep their colours and show their pressed image.
    all.push_back({"zeroing_menu_configure_icon_btn", &_zeroing_configure_blue_alpha_64x64, &_zeroing_configure_white_alpha_64x64});
    all.push_back({"zeroing_menu_style_arrow_btn", &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23});
    all.push_back({"system_menu_pip_switch_btn", &_on_blue_alpha_94x40, &_off_blue_alpha_94x40});
    all.push_back({"system_menu_lrf_icon_btn", &_lrf_blue_alpha_64x64, &_lrf_white_alpha_64x64});
    // Without a pressed image the released one shows, unchanged.
    all.push_back({"func_menu_osd_switch_btn", &_off_blue_alpha_94x40, &_off_blue_alpha_94x40});
    return all;
}

// The image's pixel at (x, y) as the frame holds it when drawn fully opaque: 0xAARRGGBB.
uint32_t image_pixel(const lv_img_dsc_t &img, int x, int y)
{
    const uint8_t *p = img.data + (size_t(y) * img.header.w + x) * 4;
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Compares every fully opaque pixel of `img` with the frame at the button; `recolour` replaces the
// image's colour. Returns the number of pixels compared.
int expect_drawn(const std::vector<uint32_t> &frame, lv_obj_t *button, const lv_img_dsc_t &img, const uint32_t *recolour)
{
    lv_area_t at;
    lv_obj_get_coords(button, &at);
    int compared = 0, wrong = 0;
    for (int y = 0; y < int(img.header.h); ++y)
        for (int x = 0; x < int(img.header.w); ++x) {
            const uint32_t source = image_pixel(img, x, y);
            if ((source >> 24) != 0xff) continue;
            const uint32_t want = 0xff000000u | (recolour != nullptr ? *recolour : source & 0xffffff);
            const uint32_t got = screen_test_pixel(frame, at.x1 + x, at.y1 + y);
            ++compared;
            if (got != want && wrong++ < 3)
                ADD_FAILURE() << "at " << x << "," << y << " of the button: " << std::hex << got << " instead of " << want;
        }
    return compared;
}

class PressedButton : public ::testing::TestWithParam<ButtonCase> {
protected:
    void SetUp() override { screen_test_rebuild(); }
};

TEST_P(PressedButton, DrawsItsPressedLookAndItsOwnColoursWhenReleasedAgain)
{
    const ButtonCase &c = GetParam();
    lv_obj_t *button = screen_test_widget(c.button);
    ASSERT_NE(button, nullptr);
    screen_test_show_with_ancestors(button);

    lv_imgbtn_set_state(button, LV_IMGBTN_STATE_PRESSED);
    const std::vector<uint32_t> pressed = screen_test_render();
    const int opaque = c.pressed != nullptr ? expect_drawn(pressed, button, *c.pressed, nullptr)
                                            : expect_drawn(pressed, button, *c.released, &ARROW_PRESSED_RGB);
    EXPECT_GT(opaque, 0) << "the image has fully opaque pixels to compare";

    lv_imgbtn_set_state(button, LV_IMGBTN_STATE_RELEASED);
    const std::vector<uint32_t> released = screen_test_render();
    EXPECT_GT(expect_drawn(released, button, *c.released, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PressedButton, ::testing::ValuesIn(cases()),
                         [](const auto &case_info) { return case_info.param.button; });

}  // namespace
