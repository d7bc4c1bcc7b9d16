// Every text the built screen holds can be drawn once start-up has switched the fonts: no character
// of any label falls to the placeholder box through its font and the font's fallback (the build's
// texts show until a menu sets its own).
#include "core/fonts.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The characters of `text` that `font` and its fallbacks draw as placeholders.
std::string undrawable(const lv_font_t *font, const char *text)
{
    std::string missing;
    uint32_t at = 0;
    while (text[at] != '\0') {
        const uint32_t start = at;
        const uint32_t letter = _lv_txt_encoded_next(text, &at);
        if (letter < 0x20) continue;
        lv_font_glyph_dsc_t dsc;
        if (!lv_font_get_glyph_dsc(font, &dsc, letter, 0) || dsc.is_placeholder)
            missing.append(text + start, at - start);
    }
    return missing;
}

void expect_every_label_drawable()
{
    int labels = 0;
    for (const named_widget &widget : screen_test_widgets()) {
        if (!lv_obj_check_type(widget.obj, &lv_label_class)) continue;
        ++labels;
        const char *text = lv_label_get_text(widget.obj);
        const lv_font_t *font = lv_obj_get_style_text_font(widget.obj, LV_PART_MAIN);
        EXPECT_EQ(undrawable(font, text), "") << widget.name << ": \"" << text << "\"";
    }
    EXPECT_GT(labels, 250);
}

TEST(LabelGlyphs, EveryCharacterOfTheBuiltTextsHasAGlyph)
{
    screen_test_rebuild();
    label_text_font_set_to_misans();
    expect_every_label_drawable();
}

}  // namespace
