// A distance and a point on the sensor: the active aim point and the rangefinder's target.
#pragma once

#include <cstdint>

struct distance_point {
    int32_t distance;  // metres
    int32_t x;         // sensor pixels
    int32_t y;         // sensor pixels, counted upward
};

/** The active aim point: a copy of point `edit_distance_index` of the current zeroing profile,
 *  written by the start-up sequence and the zeroing menu. User-interface thread. */
extern distance_point target_point;
