// Widgets larger than the box that holds them are cut at the box's edge: the yes/no answers' two
// outer columns, long values in narrow boxes, the compass tapes and the ballistic-settings window.
#include "screen_fixture.h"

#include <gtest/gtest.h>

namespace {

// Describes one clipping check. `show` lists containers to unhide, `widget` is what gets drawn,
// `box` is the area it must stay inside, and `text`, when not null, is put into the label first.
struct ClipCase {
    const char *name;
    std::vector<const char *> show;
    const char *widget;
    const char *box;   // the ancestor whose area cuts it
    const char *text;  // for labels: a value wider than the part of the label inside the box
};

// Only the label cases carry a `text`. Every other case relies on the widget's built size already
// reaching past its box. Case names become test names, so each must be unique and a valid
// identifier.
const ClipCase CLIP_CASES[] = {
    {"PowerOffAnswer", {"power_off_query_cont"}, "power_off_yes_no_btn", "power_off_query_cont", nullptr},
    {"RestoreAnswer", {"general_menu_cont", "restore_query_cont"}, "restore_yes_no_btn", "restore_query_cont", nullptr},
    {"SaveAnswer", {"dp_cali_cont", "dp_save_query_cont"}, "dp_save_yes_no_btn", "dp_save_query_cont", nullptr},
    {"DistanceReadOut", {"lrf_dist_cont"}, "lrf_dist_label", "lrf_dist_cont", "1234.5 m 1234.5 m 1234.5 m 1234.5 m 1234.5 m 1234.5 m"},
    {"ZeroingAxisValue", {"zeroing_axis_cont"}, "zeroing_axis_x_label", "zeroing_axis_panel_cont", "X : -47 X : -47 X : -47 X : -47 X : -47 X : -47"},
    {"LaserCursorValue", {"lrf_cali_cont"}, "lrf_cali_x_label", "lrf_cali_coor_cont", "X=-166 X=-166 X=-166 X=-166 X=-166 X=-166 X=-166"},
    {"DefectivePixelValue", {"dp_cali_cont"}, "dp_cali_y_label", "dp_cali_coor_cont", "y=-100 y=-100 y=-100 y=-100 y=-100 y=-100 y=-100"},
    {"HeadingTape", {"compass_angle_cont"}, "compass_angle_heading_ruler_img", "compass_angle_heading_window_cont", nullptr},
    {"PitchTapeUpperHalf", {"compass_angle_cont"}, "compass_angle_pitch_ruler_upper_img", "compass_angle_pitch_cont", nullptr},
    {"PitchTapeLowerHalf", {"compass_angle_cont"}, "compass_angle_pitch_ruler_lower_img", "compass_angle_pitch_cont", nullptr},
    {"BallisticListInItsWindow", {"zeroing_menu_cont", "ballistic_set_cont"}, "ballistic_set_list_cont", "ballistic_set_cont", nullptr},
    {"WindSpeedRowAtTheWindowsFoot", {"zeroing_menu_cont", "ballistic_set_cont"}, "ballistic_set_wind_speed_cont", "ballistic_set_cont", nullptr},
};

class Clipping : public ::testing::TestWithParam<ClipCase> {
protected:
    // Rebuilds the screen before every case. The test unhides the containers in `show` and never
    // hides them again.
    void SetUp() override { screen_test_rebuild(); }
};

TEST_P(Clipping, NothingIsDrawnBeyondTheBoxEdge)
{
    const ClipCase &c = GetParam();
    // Unhides the listed containers first. Without this, the widget would not render at all and
    // the drawn-inside check would fail.
    for (const char *n : c.show) lv_obj_clear_flag(screen_test_widget(n), LV_OBJ_FLAG_HIDDEN);
    lv_obj_t *widget = screen_test_widget(c.widget);
    lv_obj_t *box_obj = screen_test_widget(c.box);
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(box_obj, nullptr);
    // Runs layout before coordinates are read, so `lv_obj_get_coords` returns the positions the
    // render will use.
    lv_obj_update_layout(guider_ui.win);

    lv_area_t area, box;
    lv_obj_get_coords(widget, &area);
    lv_obj_get_coords(box_obj, &box);
    // This is a precondition. If the widget lay wholly inside its box, nothing could spill over
    // and the test would prove nothing.
    ASSERT_FALSE(_lv_area_is_in(&area, &box, 0)) << "the widget reaches beyond its box";
    if (c.text != nullptr) {
        lv_label_set_text(widget, c.text);
        lv_point_t size;
        // Measures the text wrapped at the widget's own width. For example, with area.x1 = 100 and
        // box.x2 = 300, size.x must exceed 210 so the lines end at least 11 px past the box.
        lv_txt_get_size(&size, c.text, lv_obj_get_style_text_font(widget, LV_PART_MAIN),
                        lv_obj_get_style_text_letter_space(widget, LV_PART_MAIN), 0, lv_area_get_width(&area),
                        LV_TEXT_FLAG_NONE);
        ASSERT_GT(area.x1 + size.x, box.x2 + 10) << "the label's lines reach beyond the box";
    }

    // Renders the frame once without the widget and once with it. Pixels that differ are the
    // widget's own. The widget is left visible afterwards.
    lv_obj_add_flag(widget, LV_OBJ_FLAG_HIDDEN);
    const std::vector<uint32_t> without = screen_test_render();
    lv_obj_clear_flag(widget, LV_OBJ_FLAG_HIDDEN);
    const std::vector<uint32_t> with = screen_test_render();

    int drawn_inside = 0, drawn_outside = 0;
    // Scans only the widget's area, clamped to columns 0 to 1343 and rows 0 to 1079.
    for (int y = std::max<int>(area.y1, 0); y <= std::min<int>(area.y2, 1079); ++y)
        for (int x = std::max<int>(area.x1, 0); x <= std::min<int>(area.x2, 1343); ++x) {
            if (screen_test_pixel(with, x, y) == screen_test_pixel(without, x, y)) continue;
            const lv_point_t p{lv_coord_t(x), lv_coord_t(y)};
            if (_lv_area_is_point_on(&box, &p, 0)) {
                ++drawn_inside;
            } else if (drawn_outside++ < 5) {
                ADD_FAILURE() << "drawn at " << x << "," << y << " outside the box";
            }
        }
    // Guards against an empty render, which would otherwise pass because zero pixels are drawn
    // outside.
    EXPECT_GT(drawn_inside, 0) << "the widget is drawn inside the box";
    EXPECT_EQ(drawn_outside, 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, Clipping, ::testing::ValuesIn(CLIP_CASES),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

}  // namespace
