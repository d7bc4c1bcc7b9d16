// Stepping a value property with clamping or wrap-around.
#include "device/value_props.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a preset property moved to a chosen current value, the step applied to it,
// and the current value expected afterwards; name becomes the generated test's name.
struct StepCase {
    const char *name;
    int_value_prop prop;
    int step;
    int direction;
    int mode;
    int expected;
};

class Stepping : public ::testing::TestWithParam<StepCase> {};

TEST_P(Stepping, LandsWhereTheBoundsSay)
{
    // GetParam() is const, so the step works on a local copy, and the check below compares its max
    // with the untouched case to show that only current moves.
    int_value_prop prop = GetParam().prop;
    int_value_prop_value_change(&prop, GetParam().step, GetParam().direction, GetParam().mode);
    EXPECT_EQ(prop.current, GetParam().expected);
    EXPECT_EQ(prop.max, GetParam().prop.max) << "only the current value moves";
}

// Copies a preset and overrides only its current, so each case keeps the preset's bounds while
// starting wherever the case needs, such as the palette at 5.
StepCase at(const char *name, const int_value_prop &prop, int current, int step, int direction, int mode, int expected)
{
    int_value_prop moved = prop;
    moved.current = current;
    return {name, moved, step, direction, mode, expected};
}

// Wrap works in both directions: the palette goes from 5 up to 0 and from 0 down to 5, and
// temperature goes from -25 down by 10 to 46, while -25 up by 10 just gives -15. Clamp stops at
// the bound instead. A direction or mode of 2 leaves current at 3. In the last case 2147483647 + 5
// does not fit in an int, yet the wrap must land exactly on 2147483604.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stepping,
    ::testing::Values(
        at("PaletteWrapsUpToFirst", ui_v_image_palette, 5, 1, VALUE_STEP_UP, VALUE_MODE_WRAP, 0),
        at("PaletteWrapsDownToLast", ui_v_image_palette, 0, 1, VALUE_STEP_DOWN, VALUE_MODE_WRAP, 5),
        at("LanguageWrapsDown", ui_v_local_language, 0, 1, VALUE_STEP_DOWN, VALUE_MODE_WRAP, 13),
        at("YearWrapsUp", ui_v_time_year, 2099, 1, VALUE_STEP_UP, VALUE_MODE_WRAP, 2000),
        at("FastVelocityStepWrapsPastTheTop", cn_v_shot_v0, 1480, 50, VALUE_STEP_UP, VALUE_MODE_WRAP, 79),
        at("FastTemperatureStepWrapsBelowTheBottom", cn_v_shot_temp, -25, 10, VALUE_STEP_DOWN, VALUE_MODE_WRAP, 46),
        at("InsideTheRangeJustSteps", cn_v_shot_temp, -25, 10, VALUE_STEP_UP, VALUE_MODE_WRAP, -15),
        at("DistanceClampsAtTheTop", ui_v_zeroing_distance, 480, 50, VALUE_STEP_UP, VALUE_MODE_CLAMP, 500),
        at("DistanceClampsAtTheBottom", ui_v_zeroing_distance, 15, 10, VALUE_STEP_DOWN, VALUE_MODE_CLAMP, 10),
        at("UnknownDirectionChangesNothing", ui_v_image_palette, 3, 1, 2, VALUE_MODE_WRAP, 3),
        at("UnknownModeChangesNothing", ui_v_image_palette, 3, 1, VALUE_STEP_UP, 2, 3),
        at("NoOverflowAtTheLargestWord", int_value_prop{0, 2147483647, 2147483600, 0}, 2147483647, 5, VALUE_STEP_UP,
           VALUE_MODE_WRAP, 2147483600 + 4)),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST(ValueProperty, ResetsToItsDefault)
{
    // Only current is reset: it goes back to the default 5, and the bounds 1 and 10 stay as they
    // were.
    int_value_prop prop = ui_v_oled_brightness;
    prop.current = 9;
    int_value_prop_reset_to_default(&prop);
    EXPECT_EQ(prop.current, 5);
    EXPECT_EQ(prop.max, 10);
    EXPECT_EQ(prop.min, 1);
}

// A null property is a caller's slip: each function returns without touching any property (a
// missing guard crashes the test).
TEST(ValueProperty, ANullPropertyIsIgnored)
{
    // Copies of two shared presets are taken first, so that after the null calls a changed current
    // value would show that a global was written in place of the missing property.
    const int_value_prop palette = ui_v_image_palette;
    const int_value_prop brightness = ui_v_oled_brightness;
    int_value_prop_value_change(nullptr, 1, VALUE_STEP_UP, VALUE_MODE_WRAP);
    int_value_prop_value_change(nullptr, 1, VALUE_STEP_DOWN, VALUE_MODE_CLAMP);
    int_value_prop_reset_to_default(nullptr);
    float_value_prop_value_change(nullptr, 1.0f, VALUE_STEP_UP, VALUE_MODE_WRAP);
    EXPECT_EQ(ui_v_image_palette.current, palette.current);
    EXPECT_EQ(ui_v_oled_brightness.current, brightness.current);
}

TEST(ValueProperty, FloatsWrapUpByTheRemainder)
{
    float_value_prop prop{9.5f, 10.0f, 1.0f, 5.0f};
    float_value_prop_value_change(&prop, 2.0f, VALUE_STEP_UP, VALUE_MODE_WRAP);
    EXPECT_FLOAT_EQ(prop.current, 1.5f);  // 1 + fmod(11.5 - 1, 10)
    float_value_prop_value_change(&prop, 1.0f, VALUE_STEP_DOWN, VALUE_MODE_WRAP);
    EXPECT_FLOAT_EQ(prop.current, 10.5f);
    // In clamp mode 10.5 + 3 stops at 10 rather than going on to 13.5.
    float_value_prop_value_change(&prop, 3.0f, VALUE_STEP_UP, VALUE_MODE_CLAMP);
    EXPECT_FLOAT_EQ(prop.current, 10.0f);
}

}  // namespace
