// The inset's marks: the red centre cross, or the ten ballistic dots and the diagonal cross when
// the calculator has a target, on a layer laid over the inset window.
#include "image_fixture.h"

#include "ballistics/reticle_dynamic.h"
#include "core/distance_point.h"
#include "device/ui_prop.h"
#include "liveview/pip.h"
#include "liveview/pip_overlay.h"
#include "standin/standin_control.h"

#include <gtest/gtest.h>

namespace {

using InsetMarks = LiveViewImage;

// What the overlay layer shows, split by kind; each position is a child's style x and y, relative
// to the layer.
struct layer_marks {
    std::vector<int> dot_x;           // left edges of the shown 3 x 3 dots, left to right
    std::vector<int> dot_y;
    std::vector<lv_area_t> bars;      // shown rectangles other than dots, as x1, y1, x2, y2
    std::vector<uint32_t> bar_colors;
    std::vector<lv_area_t> lines;     // shown lines' end points
    uint32_t line_color = 0;
};

// Reads every child of pip_overlay_layer whose hidden flag is clear, never the layer's own flag,
// and gives empty marks when the layer is null.
layer_marks shown_on_layer()
{
    layer_marks marks;
    if (pip_overlay_layer == nullptr) return marks;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(pip_overlay_layer); ++i) {
        lv_obj_t *child = lv_obj_get_child(pip_overlay_layer, static_cast<int32_t>(i));
        if (lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN)) continue;
        const int x = lv_obj_get_style_x(child, 0);
        const int y = lv_obj_get_style_y(child, 0);
        if (lv_obj_check_type(child, &lv_line_class)) {
            const auto *line = reinterpret_cast<const lv_line_t *>(child);
            // Only the first two points are read, each shifted by the line object's position.
            marks.lines.push_back({static_cast<lv_coord_t>(x + line->point_array[0].x), static_cast<lv_coord_t>(y + line->point_array[0].y),
                                   static_cast<lv_coord_t>(x + line->point_array[1].x), static_cast<lv_coord_t>(y + line->point_array[1].y)});
            // Each line overwrites line_color, so it keeps the last line's; the mask keeps the
            // colour bytes so it compares with 0xRRGGBB values.
            marks.line_color = lv_color_to32(lv_obj_get_style_line_color(child, 0)) & 0xFFFFFFu;
            continue;
        }
        const int w = lv_obj_get_style_width(child, 0);
        const int h = lv_obj_get_style_height(child, 0);
        // Size alone decides: any shown 3 by 3 object is a dot, and every other object that is not
        // a line is a bar.
        if (w == 3 && h == 3) {
            marks.dot_x.push_back(x);
            marks.dot_y.push_back(y);
        } else {
            // Ends are inclusive: an 18 pixel wide bar at x 151 ends at 151 + 18 - 1 = 168.
            marks.bars.push_back({static_cast<lv_coord_t>(x), static_cast<lv_coord_t>(y), static_cast<lv_coord_t>(x + w - 1),
                                  static_cast<lv_coord_t>(y + h - 1)});
            marks.bar_colors.push_back(lv_color_to32(lv_obj_get_style_bg_color(child, 0)) & 0xFFFFFFu);
        }
    }
    // Only dot_x is sorted, so dot_y no longer pairs with it; the tests only check that every dot
    // row is equal.
    std::sort(marks.dot_x.begin(), marks.dot_x.end());
    return marks;
}

bool same(const lv_area_t &a, const lv_area_t &b) { return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2; }

TEST_F(InsetMarks, WithoutTheCalculatorOnlyTheRedCrossMarksTheInsetCentre)
{
    UI_REG->module_pip = 2;
    ASSERT_EQ(start_menu_apply_pip_runtime_state(2), 0);
    ASSERT_NE(pip_overlay_layer, nullptr);
    EXPECT_FALSE(lv_obj_has_flag(pip_overlay_layer, LV_OBJ_FLAG_HIDDEN));
    // The layer covers the inset window at x 32, and the cross is centred on 160,128 of its 320 by
    // 256: a bar from x 151 to 168 on row 128 and one from row 119 to 136 at x 160.
    EXPECT_EQ(lv_obj_get_style_x(pip_overlay_layer, 0), 32);
    EXPECT_EQ(lv_obj_get_style_width(pip_overlay_layer, 0), 320);
    EXPECT_EQ(lv_obj_get_style_height(pip_overlay_layer, 0), 256);
    const layer_marks marks = shown_on_layer();
    ASSERT_EQ(marks.bars.size(), 2u);
    EXPECT_TRUE(same(marks.bars[0], {151, 128, 168, 128}));
    EXPECT_TRUE(same(marks.bars[1], {160, 119, 160, 136}));
    EXPECT_EQ(marks.bar_colors, (std::vector<uint32_t>{0xFF0000, 0xFF0000}));
    EXPECT_TRUE(marks.dot_x.empty());
    EXPECT_TRUE(marks.lines.empty());

    ASSERT_EQ(start_menu_apply_pip_runtime_state(0), 0);
    EXPECT_TRUE(lv_obj_has_flag(pip_overlay_layer, LV_OBJ_FLAG_HIDDEN));
    // Since shown_on_layer checks the children's own flags, this shows the cross is hidden too,
    // not only its layer.
    EXPECT_TRUE(shown_on_layer().bars.empty());
}

TEST_F(InsetMarks, TenDotsSitAtFourMoaStepsOfTheInsetZoomForEitherLens)
{
    struct LensCase {
        const char *name;
        int lens;
        std::vector<int> dot_x;
    };
    // A dot with left edge 159 would centre on 160; the dots pair at equal offsets either side of
    // it, 7, 14, 20, 27 and 34 pixels for the 35 mm lens and 10, 19, 29, 39 and 49 for the 50 mm
    // one, with no dot at the centre.
    const LensCase cases[] = {
        {"35 mm", 0, {125, 132, 139, 145, 152, 166, 173, 179, 186, 193}},
        {"50 mm", 1, {110, 120, 130, 140, 149, 169, 178, 188, 198, 208}},
    };
    UI_REG->module_pip = 1;
    UI_REG->image_pip_zoom = 40;
    UI_REG->smart_ballistics_on = 1;
    // A nonzero first field, unlike the zero in the next test, gives the calculator a target.
    smart_ballistics = {100, 320, 256};
    ballistic_profile &profile = UI_REG->ballistic[ui_ballistic_index_normalize(UI_REG->ballistic_index)];
    profile.drop_color = RETICLE_COLOR_GREEN;
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    for (const LensCase &c : cases) {
        SCOPED_TRACE(c.name);
        UI_REG->module_lens_profile = c.lens;
        // A lens change shows through a refresh alone, without applying the placement again.
        pip_overlay_refresh_with_drop(nullptr);
        const layer_marks marks = shown_on_layer();
        EXPECT_EQ(marks.dot_x, c.dot_x);
        EXPECT_TRUE(std::all_of(marks.dot_y.begin(), marks.dot_y.end(), [](int y) { return y == 127; }));
        EXPECT_TRUE(marks.bars.empty()) << "the red cross gives way to the ballistic marks";
        ASSERT_EQ(marks.lines.size(), 2u);
        EXPECT_TRUE(same(marks.lines[0], {150, 118, 170, 138}));
        EXPECT_TRUE(same(marks.lines[1], {150, 138, 170, 118}));
        EXPECT_EQ(marks.line_color, reticle_color_to_hex(RETICLE_COLOR_GREEN));
    }
}

TEST_F(InsetMarks, TheCalculatorWithoutATargetShowsNoMark)
{
    UI_REG->module_pip = 1;
    UI_REG->smart_ballistics_on = 1;
    // A zero first field shows neither the red cross nor the ballistic marks.
    smart_ballistics = {0, 320, 256};
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    const layer_marks marks = shown_on_layer();
    EXPECT_TRUE(marks.bars.empty());
    EXPECT_TRUE(marks.dot_x.empty());
    EXPECT_TRUE(marks.lines.empty());
}

TEST_F(InsetMarks, ADeletedLayerIsBuiltAgainOnItsNextUse)
{
    UI_REG->module_pip = 1;
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    ASSERT_NE(pip_overlay_layer, nullptr);
    // Deleting the layer clears pip_overlay_layer itself, so the refresh knows to build a new one,
    // which shows the two bars of the red cross.
    lv_obj_del(pip_overlay_layer);
    EXPECT_EQ(pip_overlay_layer, nullptr);
    pip_overlay_refresh_with_drop(nullptr);
    ASSERT_NE(pip_overlay_layer, nullptr);
    EXPECT_EQ(shown_on_layer().bars.size(), 2u);
}

}  // namespace
