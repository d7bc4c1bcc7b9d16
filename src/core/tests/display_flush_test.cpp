// The flush into the device's overlay frame, and transparency where nothing is drawn.
#include "core/display.h"
#include "device/device_lib.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The frame is filled with this value first; any pixel still holding it was not written by the
// flush.
constexpr uint32_t UNTOUCHED = 0x5a5a5a5a;

// Gives every on-frame pixel its own value: x in the low 12 bits, y from bit 12, top bit set. For
// (3, 2) that is 0x80002003.
uint32_t pattern(int x, int y) { return 0x80000000u | (uint32_t(y & 0x7ff) << 12) | uint32_t(x & 0xfff); }

struct FlushCase {
    const char *name;
    lv_area_t area;
    bool frame_present;
};

class Flush : public ::testing::TestWithParam<FlushCase> {
protected:
    void SetUp() override { ui_test_boot(); }
    void TearDown() override { standin_set_frame_present(true); }
};

TEST_P(Flush, CopiesTheRowsOfTheAreaThatLieOnTheFrame)
{
    const FlushCase &c = GetParam();
    // The frame is reported present while it is filled and checked; only the flush call sees the
    // case's own setting.
    standin_set_frame_present(true);
    std::fill(ui_vir_buff, ui_vir_buff + UI_SCREEN_WIDTH * UI_SCREEN_HEIGHT, UNTOUCHED);
    standin_set_frame_present(c.frame_present);

    const int w = c.area.x2 - c.area.x1 + 1;
    const int h = c.area.y2 - c.area.y1 + 1;
    std::vector<lv_color_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x].full = pattern(c.area.x1 + x, c.area.y1 + y);

    lv_disp_drv_t *drv = ui_display_driver();
    // Set to 1 beforehand so the check below shows flush_ui_cb cleared it, in the no-frame and
    // off-frame cases too.
    drv->draw_buf->flushing = 1;
    flush_ui_cb(drv, &c.area, pixels.data());
    EXPECT_EQ(drv->draw_buf->flushing, 0) << "the flush is always reported done";

    standin_set_frame_present(true);
    for (int y = 0; y < UI_SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < UI_SCREEN_WIDTH; ++x) {
            // Off-frame parts of the area lie outside the loop, so only their on-frame part is
            // expected: {-3, -2, 5, 4} expects columns 0..5 of rows 0..4 to be written.
            const bool inside = c.frame_present && x >= c.area.x1 && x <= c.area.x2 && y >= c.area.y1 && y <= c.area.y2;
            const uint32_t want = inside ? pattern(x, y) : UNTOUCHED;
            ASSERT_EQ(ui_vir_buff[y * UI_SCREEN_WIDTH + x], want) << "at " << x << "," << y;
        }
    }
}

// The cases treat the frame as columns 0..1343 and rows 0..1079; the wholly-outside areas each
// touch that edge from one side.
INSTANTIATE_TEST_SUITE_P(
    Areas, Flush,
    ::testing::Values(FlushCase{"Inside", {10, 20, 109, 24}, true},
                      FlushCase{"WholeFrame", {0, 0, 1343, 1079}, true},
                      FlushCase{"NegativeOriginClipsToRowAndColumnZero", {-3, -2, 5, 4}, true},
                      FlushCase{"BeyondRightAndBottomEdges", {1340, 1075, 1350, 1090}, true},
                      FlushCase{"WhollyLeft", {-20, 5, -1, 9}, true},
                      FlushCase{"WhollyAbove", {5, -9, 9, -1}, true},
                      FlushCase{"WhollyRight", {1344, 5, 1400, 9}, true},
                      FlushCase{"WhollyBelow", {5, 1080, 9, 1100}, true},
                      FlushCase{"NoFrame", {10, 20, 109, 24}, false}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST(Transparency, OnlyWidgetsAreOpaqueAndTheRestOfTheFrameStaysClear)
{
    ui_test_boot();
    standin_set_frame_present(true);
    lv_obj_t *screen = ui_test_fresh_screen();
    lv_obj_t *box = lv_obj_create(screen);
    lv_obj_remove_style_all(box);
    lv_obj_set_pos(box, 100, 200);
    lv_obj_set_size(box, 50, 40);
    lv_obj_set_style_bg_color(box, lv_color_hex(0x00eb37), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    ui_test_refresh_now();

    const uint32_t *frame = ui_vir_buff;
    // Samples every seventh pixel. The box covers columns 100..149 and rows 200..239 and must read
    // its colour fully opaque; everywhere else only a zero alpha is required.
    for (int y = 0; y < UI_SCREEN_HEIGHT; y += 7) {
        for (int x = 0; x < UI_SCREEN_WIDTH; x += 7) {
            const bool in_box = x >= 100 && x < 150 && y >= 200 && y < 240;
            const uint32_t px = frame[y * UI_SCREEN_WIDTH + x];
            if (in_box)
                ASSERT_EQ(px, 0xff00eb37u) << "at " << x << "," << y;
            else
                ASSERT_EQ(px >> 24, 0u) << "alpha at " << x << "," << y;
        }
    }
    lv_obj_del(box);
}

TEST(Transparency, ASecondRenderOfASmallChangeKeepsItsSurroundingsClear)
{
    // The draw buffer is cleared only over each rendered area; a smaller area after a larger one
    // must not carry the larger one's pixels into the frame.
    ui_test_boot();
    lv_obj_t *screen = ui_test_fresh_screen();
    lv_obj_t *big = lv_obj_create(screen);
    lv_obj_remove_style_all(big);
    lv_obj_set_pos(big, 0, 0);
    lv_obj_set_size(big, 600, 400);
    lv_obj_set_style_bg_color(big, lv_color_hex(0xff0000), 0);
    lv_obj_set_style_bg_opa(big, LV_OPA_COVER, 0);
    ui_test_refresh_now();
    lv_obj_del(big);
    lv_obj_t *small = lv_obj_create(screen);
    lv_obj_remove_style_all(small);
    lv_obj_set_pos(small, 700, 500);
    lv_obj_set_size(small, 10, 10);
    lv_obj_set_style_bg_color(small, lv_color_hex(0x0000ff), 0);
    lv_obj_set_style_bg_opa(small, LV_OPA_COVER, 0);
    ui_test_refresh_now();

    const uint32_t *frame = ui_vir_buff;
    // (300, 300) lay inside the deleted 600 by 400 box but outside the new small one.
    EXPECT_EQ(frame[300 * UI_SCREEN_WIDTH + 300] >> 24, 0u) << "the deleted box is gone";
    EXPECT_EQ(frame[505 * UI_SCREEN_WIDTH + 705], 0xff0000ffu);
    // Row 499 is just above the small box, which spans rows 500..509, and column 711 is two past
    // its right edge at 709.
    EXPECT_EQ(frame[499 * UI_SCREEN_WIDTH + 705] >> 24, 0u);
    EXPECT_EQ(frame[505 * UI_SCREEN_WIDTH + 711] >> 24, 0u);
    lv_obj_del(small);
}

}  // namespace
