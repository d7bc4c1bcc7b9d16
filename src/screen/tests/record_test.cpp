// The widget record against the tree the builder made: one live widget per field, fields in
// creation order, every widget under the parent its row names.
#include "screen_fixture.h"

#include "screen/screen_table.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Byte offset of a record field inside guider_ui, found through its pointer-to-member. It lets the
// test check that fields are filled in declaration order with no gaps.
ptrdiff_t offset_of(widget_field field)
{
    return reinterpret_cast<const char *>(&(guider_ui.*field)) - reinterpret_cast<const char *>(&guider_ui);
}

class Record : public ::testing::Test {
protected:
    void SetUp() override { screen_test_rebuild(); }
};

TEST_F(Record, EveryFieldHoldsOneLiveWidgetInCreationOrder)
{
    // Counting starts at start_menu_cont's offset, and each filled field moves next on by one
    // pointer.
    ptrdiff_t next = offset_of(&guider_ui_widgets::start_menu_cont);
    int count = 0;
    // Each call requires the field to sit exactly at next. A skipped, repeated or reordered field
    // therefore shows up as an offset mismatch at that row.
    auto expect_next = [&](widget_field field, const std::string &name) {
        EXPECT_EQ(offset_of(field), next) << name << " is not the next field of the record";
        next = offset_of(field) + ptrdiff_t(sizeof(lv_obj_t *));
        EXPECT_TRUE(lv_obj_is_valid(guider_ui.*field)) << name;
        ++count;
    };
    for (std::span<const widget_row> table : screen_build_order()) {
        for (const widget_row &row : table) {
            expect_next(row.field, row.name);
            EXPECT_EQ(lv_obj_get_parent(guider_ui.*row.field), guider_ui.*row.parent) << row.name;
            // An inner label must fill the field right after its button's field and must be a
            // child of that button.
            if (row.inner != nullptr) {
                expect_next(row.inner, std::string(row.name) + "_label");
                EXPECT_EQ(lv_obj_get_parent(guider_ui.*row.inner), guider_ui.*row.field) << row.name;
            }
        }
    }
    // After the last row, next must reach the end of the record.
    EXPECT_EQ(next, ptrdiff_t(sizeof(guider_ui_widgets))) << "fields left unfilled at the end";
    // The same total of 569 that ScreenTree expects from the built tree.
    EXPECT_EQ(count, 569);
    EXPECT_TRUE(guider_ui.win_del);
    EXPECT_EQ(lv_scr_act(), guider_ui.win);
}

TEST_F(Record, PicturesAndTheirFramesAreExactlyAsLargeAsTheirImages)
{
    int pictures = 0;
    for (std::span<const widget_row> table : screen_build_order()) {
        for (const widget_row &row : table) {
            if (row.image == nullptr) continue;
            SCOPED_TRACE(row.name);
            ++pictures;
            lv_obj_t *obj = guider_ui.*row.field;
            EXPECT_EQ(lv_obj_get_width(obj), lv_coord_t(row.image->header.w));
            EXPECT_EQ(lv_obj_get_height(obj), lv_coord_t(row.image->header.h));
            // A pressed image must have the same width and height as the released one.
            if (row.pressed != nullptr) {
                EXPECT_EQ(row.pressed->header.w, row.image->header.w);
                EXPECT_EQ(row.pressed->header.h, row.image->header.h);
            }
        }
    }
    EXPECT_EQ(pictures, 33 + 84 + 95) << "background images, images with a source, image buttons";
}

TEST_F(Record, SiblingsStandInCreationOrder)
{
    // A later sibling is created later, so it is drawn above every earlier one.
    std::vector<named_widget> widgets = screen_test_widgets();
    // Compares every pair of widgets, about 160,000 pairs for 569 widgets. ASSERT stops at the
    // first pair of siblings that is out of order.
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            if (lv_obj_get_parent(widgets[i].obj) != lv_obj_get_parent(widgets[j].obj)) continue;
            ASSERT_LT(lv_obj_get_index(widgets[i].obj), lv_obj_get_index(widgets[j].obj))
                << widgets[i].name << " before " << widgets[j].name;
        }
}

}  // namespace
