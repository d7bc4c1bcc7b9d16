// The switch of the screen's labels to the language fonts once the language is known.
#include "core/fonts.h"
#include "screen/fonts/ui_fonts.h"
#include "screen/gui_guider.h"
#include "screen/screen_table.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

// Selector for the main part in the default state; local_font reads the font only under this exact
// selector.
const lv_style_selector_t MAIN = lv_style_selector_t{LV_PART_MAIN} | LV_STATE_DEFAULT;

// Returns the font set directly on the widget for MAIN, or nullptr when none is set there, so a
// font inherited from a parent or the theme counts as none.
const lv_font_t *local_font(const lv_obj_t *obj)
{
    lv_style_value_t value{};
    // The LVGL getter takes a non-const object, hence the cast; the call only reads.
    if (lv_obj_get_local_style_prop(const_cast<lv_obj_t *>(obj), LV_STYLE_TEXT_FONT, &value, MAIN) != LV_RES_OK)
        return nullptr;
    return static_cast<const lv_font_t *>(value.ptr);
}

class LabelFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        // The old window is kept aside because the struct is cleared next, and it is deleted only
        // after the new screen exists.
        lv_obj_t *previous = guider_ui.win;
        // Clears every widget pointer so setup_ui builds from an empty struct and no test sees
        // fonts switched by an earlier one.
        guider_ui = guider_ui_widgets{};
        setup_ui(&guider_ui);
        if (previous != nullptr) lv_obj_del(previous);
    }
};

TEST_F(LabelFonts, SwitchesTheTextLabelsToTheLanguageFontsAndKeepsTheRest)
{
    testing::internal::CaptureStdout();
    label_text_font_set_to_misans();
    // The trace line is part of the pinned behaviour, newline included.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "*********label_text_font_set_to_misans\n");

    std::map<const lv_font_t *, int> switched;
    for (std::span<const widget_row> table : screen_build_order()) {
        for (const widget_row &row : table) {
            SCOPED_TRACE(row.name);
            // row.field is a pointer to member, so this reads that row's widget out of guider_ui.
            const lv_font_t *font = local_font(guider_ui.*row.field);
            if (font == &ui_i18n_20 || font == &ui_i18n_24 || font == &ui_i18n_28) {
                ++switched[font];
                // Besides labels, only the calibration info container may carry a language font.
                EXPECT_TRUE(row.kind == widget_kind::label || row.field == &guider_ui_widgets::dp_cali_info_cont);
            } else if (row.kind == widget_kind::label) {
                EXPECT_EQ(font, row.font) << "a label not switched keeps the builder's font";
            }
        }
    }
    // 6 + 73 + 37 = 116 widgets switched in all.
    EXPECT_EQ(switched[&ui_i18n_20], 6);
    EXPECT_EQ(switched[&ui_i18n_24], 73);
    EXPECT_EQ(switched[&ui_i18n_28], 37);
}

TEST_F(LabelFonts, FourBallisticNamesAreOneSizeSmallerThanTheRestOfTheList)
{
    label_text_font_set_to_misans();
    const std::string smaller[] = {"ballistic_set_pressure_name_label", "ballistic_set_atmosphere_name_label",
                                   "ballistic_set_attitude_auto_name_label", "ballistic_set_drag_model_name_label"};
    int labels = 0;
    // Of the 69 labels on the ballistic settings screen, these four get the 20 font and the other
    // 65 get the 24 font.
    for (const widget_row &row : screen_rows_ballistic_set()) {
        if (row.kind != widget_kind::label) continue;
        SCOPED_TRACE(row.name);
        ++labels;
        const bool small = std::find(std::begin(smaller), std::end(smaller), row.name) != std::end(smaller);
        EXPECT_EQ(local_font(guider_ui.*row.field), small ? &ui_i18n_20 : &ui_i18n_24);
    }
    EXPECT_EQ(labels, 69);
}

TEST_F(LabelFonts, SixteenLabelsLoseTheirLetterSpacing)
{
    label_text_font_set_to_misans();
    int tight = 0;
    for (std::span<const widget_row> table : screen_build_order())
        for (const widget_row &row : table)
            if (row.kind == widget_kind::label && row.look != widget_look::tight_letters &&
                lv_obj_get_style_text_letter_space(guider_ui.*row.field, LV_PART_MAIN) == 0)
                ++tight;
    EXPECT_EQ(tight, 16);
    EXPECT_EQ(lv_obj_get_style_text_letter_space(guider_ui.state_bar_palette_label, LV_PART_MAIN), 0);
    // The time label keeps its spacing of 2, while the palette label goes to 0.
    EXPECT_EQ(lv_obj_get_style_text_letter_space(guider_ui.state_bar_time_label, LV_PART_MAIN), 2);
}

// Only the screen's reference is missing: every label reference still points at a widget, so a
// missing guard would switch their fonts.
TEST_F(LabelFonts, WithoutAScreenItReportsAndChangesNothing)
{
    std::map<lv_obj_t *, const lv_font_t *> before;
    std::map<lv_obj_t *, int32_t> spacing_before;
    for (std::span<const widget_row> table : screen_build_order())
        for (const widget_row &row : table) {
            // Snapshot of font and spacing per widget before the call, keyed by widget.
            before[guider_ui.*row.field] = local_font(guider_ui.*row.field);
            spacing_before[guider_ui.*row.field] = lv_obj_get_style_text_letter_space(guider_ui.*row.field, LV_PART_MAIN);
        }
    lv_obj_t *const win = guider_ui.win;
    // Only the screen pointer is cleared, so the guard has to test that pointer and not the
    // labels.
    guider_ui.win = nullptr;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    label_text_font_set_to_misans();
    // Standard output is captured and thrown away; only the error stream is checked.
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Put back before the checks so the next SetUp still finds and deletes this window.
    guider_ui.win = win;
    EXPECT_NE(err.find("the screen is not built"), std::string::npos) << err;
    for (const auto &[obj, font] : before) {
        EXPECT_EQ(local_font(obj), font);
        EXPECT_EQ(lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN), spacing_before[obj]);
    }
}

}  // namespace
