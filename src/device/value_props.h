// Value properties: one adjustable value each, stepped with clamping or wrap-around.
#pragma once

#include <cstdint>

struct int_value_prop {
    int32_t current;
    int32_t max;
    int32_t min;
    int32_t default_value;
};

/** The active zeroing point, 0..3. */
extern int_value_prop ui_v_edit_distance_index;
