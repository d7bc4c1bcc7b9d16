// The value properties and their clamp or wrap-around stepping.
#include "value_props.h"

#include <algorithm>
#include <cmath>
#include <limits>

//                                        current   max   min  default
int_value_prop ui_v_image_brightness       = {3, 5, 1, 3};
// The braces follow the struct's field order: current, max, min, default. reset_to_default copies
// the last of these into the first.
int_value_prop ui_v_image_contrast         = {3, 5, 1, 3};
int_value_prop ui_v_image_sharpness        = {3, 5, 1, 3};
int_value_prop ui_v_image_scene            = {0, 1, 0, 0};
int_value_prop ui_v_image_zoom             = {2, 16, 2, 2};
int_value_prop ui_v_image_palette          = {0, 5, 0, 0};
int_value_prop ui_v_dp_x                   = {320, 639, 0, 320};
int_value_prop ui_v_dp_y                   = {256, 511, 0, 256};
int_value_prop ui_v_reticle_style          = {1, 7, 0, 1};
// Every field is 7, so stepping this one in either direction or mode leaves it at 7.
int_value_prop ui_v_reticle_color          = {7, 7, 7, 7};
int_value_prop ui_v_edit_distance_index    = {0, 3, 0, 0};
int_value_prop ui_v_zeroing_distance       = {50, 500, 10, 50};
int_value_prop ui_v_zeroing_x              = {320, 560, 80, 320};
int_value_prop ui_v_zeroing_y              = {256, 448, 64, 256};
int_value_prop ui_v_user_profile_index     = {0, 9, 0, 0};
int_value_prop ui_v_lrf_x                  = {672, 1343, 0, 672};
int_value_prop ui_v_lrf_y                  = {540, 1079, 0, 540};
int_value_prop ui_v_local_language         = {1, 13, 0, 1};
int_value_prop ui_v_time_year              = {2000, 2099, 2000, 2000};
int_value_prop ui_v_time_month             = {1, 12, 1, 1};
// The 30 is only the starting maximum; stepping up from 30 in wrap mode gives 1.
int_value_prop ui_v_time_day               = {1, 30, 1, 1};
int_value_prop ui_v_time_hour              = {0, 23, 0, 0};
int_value_prop ui_v_time_min               = {0, 59, 0, 0};
int_value_prop ui_v_lrf_state              = {0, 1, 0, 0};
int_value_prop ui_v_oled_brightness        = {5, 10, 1, 5};
int_value_prop cn_v_ballistic_index        = {0, 9, 0, 0};
int_value_prop cn_v_shot_v0                = {280, 1500, 50, 280};
int_value_prop cn_v_shot_drag_model        = {0, 1, 0, 0};
int_value_prop cn_v_shot_bc_1000           = {80, 1000, 1, 80};
int_value_prop cn_v_shot_pressure_10       = {1011, 1060, 860, 1011};
// This is the one property with a negative minimum: stepping down from -30 by 1 in wrap mode gives
// -31 + 81 = 50, since the range is 50 - (-30) + 1.
int_value_prop cn_v_shot_temp              = {20, 50, -30, 20};
int_value_prop cn_v_shot_atmosphere_enable = {1, 1, 0, 1};
int_value_prop cn_v_shot_humidity          = {0, 100, 0, 0};
int_value_prop cn_v_shot_baseline_h        = {50, 300, 0, 50};
int_value_prop cn_v_shot_zero_dis          = {50, 500, 10, 50};
int_value_prop cn_v_shot_bullet            = {2000, 5000, 100, 2000};
int_value_prop cn_v_shot_bullet_unit       = {0, 1, 0, 0};
int_value_prop cn_v_shot_slope_enable      = {0, 1, 0, 0};
int_value_prop cn_v_shot_twist_10          = {120, 300, 30, 120};
int_value_prop cn_v_shot_twist_dir         = {1, 1, 0, 1};
int_value_prop cn_v_shot_diameter_1000     = {308, 1000, 100, 308};
int_value_prop cn_v_shot_length_10         = {40, 80, 10, 40};
int_value_prop cn_v_shot_drop_section      = {0, 2, 0, 0};
int_value_prop cn_v_shot_drop_unit         = {0, 2, 0, 0};
int_value_prop cn_v_shot_drop_color        = {4, 6, 1, 4};

// Wrapping shifts by the range only once, so the result stays within min..max only when the step
// is smaller than the range, which callers are expected to ensure.
void int_value_prop_value_change(int_value_prop *prop, int step, int direction, int mode)
{
    if (prop == nullptr) return;
    if (direction != VALUE_STEP_DOWN && direction != VALUE_STEP_UP) return;
    if (mode != VALUE_MODE_CLAMP && mode != VALUE_MODE_WRAP) return;
    // 64-bit so that no sum overflows; the result lands back in 32 bits.
    const int64_t range = int64_t{prop->max} - prop->min + 1;
    const int64_t v = direction == VALUE_STEP_UP ? int64_t{prop->current} + step : int64_t{prop->current} - step;
    // next starts as the plain sum, and wrap mode keeps it while it stays inside the bounds. With
    // palette 0..5 (range 6), stepping up from 5 gives 6 - 6 = 0, and stepping down from 0 gives
    // -1 + 6 = 5.
    int64_t next = v;
    // Clamp mode checks only the bound being stepped towards: brightness at 5 stepped up by 1
    // gives 6, which clamps to 5.
    if (mode == VALUE_MODE_CLAMP)
        next = direction == VALUE_STEP_UP ? std::min<int64_t>(v, prop->max) : std::max<int64_t>(v, prop->min);
    else if (direction == VALUE_STEP_UP && v > prop->max)
        next = v - range;
    else if (direction == VALUE_STEP_DOWN && v < prop->min)
        next = v + range;
    // Saturates to the int32_t range before the narrowing cast; this only matters for bounds near
    // the 32-bit limits.
    prop->current = static_cast<int32_t>(std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(),
                                                             std::numeric_limits<int32_t>::max()));
}

void int_value_prop_reset_to_default(int_value_prop *prop)
{
    if (prop != nullptr) prop->current = prop->default_value;
}

void float_value_prop_value_change(float_value_prop *prop, float step, int direction, int mode)
{
    if (prop == nullptr) return;
    if (direction != VALUE_STEP_DOWN && direction != VALUE_STEP_UP) return;
    if (mode != VALUE_MODE_CLAMP && mode != VALUE_MODE_WRAP) return;
    // The float range also counts both ends, as the integer version does, so 0..5 spans 6.
    const float range = prop->max - prop->min + 1.0f;
    const float v = direction == VALUE_STEP_UP ? prop->current + step : prop->current - step;
    // Wrapping up folds the value with fmod: 0..5 at 5 stepped up by 2 gives 0 + fmod(7, 6) = 1.
    // Wrapping down adds the range once, so 0 stepped down by 1.5 gives -1.5 + 6 = 4.5.
    if (mode == VALUE_MODE_CLAMP)
        prop->current = direction == VALUE_STEP_UP ? std::min(v, prop->max) : std::max(v, prop->min);
    else if (direction == VALUE_STEP_UP && v > prop->max)
        prop->current = prop->min + std::fmod(v - prop->min, range);
    else if (direction == VALUE_STEP_DOWN && v < prop->min)
        prop->current = v + range;
    else
        prop->current = v;
}
