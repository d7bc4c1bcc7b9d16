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

/** The rangefinder's hand-off to the ballistic overlay: the measured distance in whole metres
 *  (0 = no target) and the aim point it belongs to. Written by the distance screen, read by the
 *  live view; user-interface thread. */
extern distance_point smart_ballistics;
