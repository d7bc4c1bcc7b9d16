// Integration, zero search and the two range operations of the solver.
#include "ballistics/ballistic_solver_internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Each test starts from the library's default input, so one field can be changed against a known
// baseline.
cebc_input defaults()
{
    cebc_input in;
    cebc_default_input(&in);
    return in;
}

// A slow, draggy pellet that cannot fly 500 m within the time limit.
cebc_input slow_pellet()
{
    cebc_input in = defaults();
    in.projectile = cebc_projectile_from_common(CEBC_DRAG_G1, 20.0 * 15.4323583529, 0.308, 0.08, 50.0 / 0.3048);
    // The zero range is short enough for the zero search to converge. Later tests can then check
    // that a time-limit failure further out still returns the zero.
    in.zero_range_m = 10.0;
    return in;
}

TEST(SolverZero, ConvergesSoTheZeroRangeLiesOnTheLineOfSight)
{
    // The variants cover the default case, the rotated-gravity slope method on a 0.5 rad incline,
    // and a different atmosphere with a 1000 m zero.
    const cebc_input variants[] = {
        defaults(),
        [] {
            cebc_input in = defaults();
            in.slope_method = CEBC_SLOPE_ROTATED_GRAVITY;
            in.slope_rad = 0.5;
            return in;
        }(),
        [] {
            cebc_input in = defaults();
            in.atmosphere = cebc_atmosphere_icao(3000.0);
            in.zero_range_m = 1000.0;
            return in;
        }(),
    };
    for (const cebc_input &in : variants) {
        SCOPED_TRACE(in.zero_range_m);
        // The value-initialised result shows that every field checked below was written by
        // cebc_zero_angle.
        cebc_zero_result zero{};
        ASSERT_EQ(cebc_zero_angle(&in, &zero), CEBC_OK);
        EXPECT_EQ(zero.converged, 1u);
        EXPECT_LE(zero.residual_m, 1e-05);
        EXPECT_GT(zero.iterations, 0u);
        EXPECT_LE(zero.iterations, 80u);
        // There are 10800 minutes of angle in pi radians. For example, 0.001 rad gives 0.001 *
        // 10800 / pi ≈ 3.4377 MOA.
        EXPECT_NEAR(zero.angle_moa, zero.angle_rad * 10800 / 3.141592653589793, 1e-12);
        cebc_point at_zero{};
        // Solving again at the zero range with the same input must put the bullet on the line of
        // sight, to the same 1e-05 m tolerance as the residual.
        ASSERT_EQ(cebc_compute_point(&in, &at_zero, nullptr, in.zero_range_m), CEBC_OK);
        EXPECT_NEAR(at_zero.path_m, 0.0, 1e-05);
        // The point is reported at exactly the requested range, not at the nearest integration
        // step.
        EXPECT_EQ(at_zero.range_m, in.zero_range_m);
    }
}

TEST(SolverZero, ReportsATargetNoAngleCanReach)
{
    // 100 m/s cannot carry 1100 m even at 45°: the trajectory stays below the line of sight.
    cebc_input in = defaults();
    in.projectile.muzzle_velocity_mps = 100.0;
    in.projectile.bc = 2.5;
    in.zero_range_m = 1100.0;
    in.max_time_s = 120.0;
    cebc_zero_result zero{};
    // With 120 s of flight the trajectory does reach 1100 m but never rises to the line of sight.
    // The search therefore finds no bracketing pair of angles.
    EXPECT_EQ(cebc_zero_angle(&in, &zero), CEBC_ERR_ZERO_NOT_BRACKETED);
    // With the usual time limit the flight ends before the zero range.
    in.max_time_s = 10.0;
    // At 10 s the flight stops short of 1100 m, and a different error code is returned than when
    // the bracket fails.
    EXPECT_EQ(cebc_zero_angle(&in, &zero), CEBC_ERR_RANGE_NOT_REACHED);
    EXPECT_EQ(cebc_zero_angle(&in, nullptr), CEBC_ERR_NULL);
}

TEST(SolverRanges, MuzzlePointAndEqualRanges)
{
    const cebc_input in = defaults();
    const double ranges[] = {0.0, 0.0, 150.0, 150.0, 300.0};
    cebc_point points[5];
    // The sentinel 99 proves that the call overwrites the count.
    size_t filled = 99;
    cebc_zero_result zero{};
    ASSERT_EQ(cebc_compute_ranges_partial(&in, ranges, 5, points, &filled, &zero), CEBC_OK);
    EXPECT_EQ(filled, 5u);
    EXPECT_EQ(zero.converged, 1u);
    // At range 0 the bullet sits in the bore, one sight height below the line of sight.
    EXPECT_EQ(points[0].path_m, -in.sight_height_m);
    EXPECT_EQ(points[0].path_cm, -100 * in.sight_height_m);
    EXPECT_EQ(points[0].time_s, 0.0);
    EXPECT_DOUBLE_EQ(points[0].velocity_mps, in.projectile.muzzle_velocity_mps);
    // Two requests for the same range must give byte-identical points.
    EXPECT_EQ(std::memcmp(&points[2], &points[3], sizeof points[2]), 0);
    // Further out the bullet is lower, slower and later.
    EXPECT_LT(points[4].path_m, points[2].path_m);
    EXPECT_LT(points[4].velocity_mps, points[2].velocity_mps);
    EXPECT_GT(points[4].time_s, points[2].time_s);
    // Mach is velocity over the local speed of sound. For the default atmosphere that speed is
    // close enough to 340.29 m/s that 0.5 m/s covers the difference.
    EXPECT_NEAR(points[4].mach * 340.29, points[4].velocity_mps, 0.5);
}

TEST(SolverRanges, ArgumentRules)
{
    const cebc_input in = defaults();
    cebc_point points[2];
    // The sentinel shows that no failing or empty call writes into the output array.
    points[0].range_m = 1234.0;
    size_t filled = 7;
    const double descending[] = {100.0, 50.0};
    const double negative[] = {-1.0};
    const double nan[] = {std::numeric_limits<double>::quiet_NaN()};
    const struct {
        const char *name;
        const double *ranges;
        size_t count;
        cebc_point *out;
        int code;
    } cases[] = {
        {"count 0 touches nothing", descending, 0, points, CEBC_OK},
        {"descending", descending, 2, points, CEBC_ERR_RANGES_UNSORTED},
        {"negative", negative, 1, points, CEBC_ERR_RANGE},
        {"not a number", nan, 1, points, CEBC_ERR_RANGE},
        {"null ranges", nullptr, 1, points, CEBC_ERR_NULL},
        {"null points", descending, 1, nullptr, CEBC_ERR_NULL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The count is reset before each case, so every outcome, including success with zero
        // ranges, is seen to set it to 0.
        filled = 7;
        EXPECT_EQ(cebc_compute_ranges_partial(&in, c.ranges, c.count, c.out, &filled, nullptr), c.code);
        EXPECT_EQ(filled, 0u);
    }
    EXPECT_EQ(points[0].range_m, 1234.0);
    // Only the ranges and points pointers are checked in the loop. A null count pointer is
    // rejected too.
    EXPECT_EQ(cebc_compute_ranges_partial(&in, descending, 1, points, nullptr, nullptr), CEBC_ERR_NULL);
    EXPECT_EQ(cebc_compute_point(&in, nullptr, nullptr, 10.0), CEBC_ERR_NULL);
}

TEST(SolverRanges, TimeLimitKeepsTheReachablePointsAndTheZero)
{
    const cebc_input in = slow_pellet();
    const double ranges[] = {50.0, 100.0, 2000.0, 3000.0};
    cebc_point points[4];
    size_t filled = 0;
    cebc_zero_result zero{};
    // 2000 m and 3000 m lie beyond the time limit. The points for 50 m and 100 m are kept and the
    // count says how many are valid.
    ASSERT_EQ(cebc_compute_ranges_partial(&in, ranges, 4, points, &filled, &zero), CEBC_ERR_RANGE_NOT_REACHED);
    EXPECT_EQ(filled, 2u);
    EXPECT_EQ(points[1].range_m, 100.0);
    EXPECT_EQ(zero.converged, 1u);
}

TEST(SolverTable, FillsEveryHalfMetreToFiveHundred)
{
    const cebc_input in = defaults();
    std::vector<cebc_point> points(1001);
    size_t count = 0;
    cebc_zero_result zero{};
    // Stepping 0.5 m out to 500 m, with the muzzle point included, gives 500 / 0.5 + 1 = 1001
    // points.
    ASSERT_EQ(cebc_build_table(&in, points.data(), points.size(), &count, &zero, 500.0, 0.5), CEBC_OK);
    ASSERT_EQ(count, 1001u);
    EXPECT_EQ(zero.converged, 1u);
    // 0.5 is exact in binary, so each range must equal i * 0.5 with no rounding.
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(points[i].range_m, i * 0.5) << i;
    // The table and the direct solve agree at the same range.
    cebc_point direct{};
    ASSERT_EQ(cebc_compute_point(&in, &direct, nullptr, 300.0), CEBC_OK);
    // Point 600 lies at 600 * 0.5 = 300 m, where the table must match a direct solve bit for bit.
    EXPECT_EQ(std::memcmp(&direct, &points[600], sizeof direct), 0);
}

TEST(SolverTable, ArgumentRulesAndTheTimeLimit)
{
    const cebc_input in = defaults();
    std::vector<cebc_point> points(1001);
    size_t count = 5;
    const struct {
        const char *name;
        double max_m;
        double step_m;
        size_t capacity;
        int code;
    } cases[] = {
        {"negative maximum", -1.0, 0.5, 1001, CEBC_ERR_RANGE},
        {"zero step", 500.0, 0.0, 1001, CEBC_ERR_RANGE},
        {"infinite maximum", std::numeric_limits<double>::infinity(), 0.5, 1001, CEBC_ERR_RANGE},
        {"one point short", 500.0, 0.5, 1000, CEBC_ERR_BUFFER_TOO_SMALL},
        {"maximum 0 gives the muzzle alone", 0.0, 0.5, 1, CEBC_OK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        count = 5;
        EXPECT_EQ(cebc_build_table(&in, points.data(), c.capacity, &count, nullptr, c.max_m, c.step_m), c.code);
        // A successful case here is the single muzzle point, so the count is 1. Every rejected
        // case leaves the count at 0.
        EXPECT_EQ(count, c.code == CEBC_OK ? 1u : 0u);
    }
    EXPECT_EQ(cebc_build_table(&in, nullptr, 1001, &count, nullptr, 500.0, 0.5), CEBC_ERR_NULL);
    EXPECT_EQ(cebc_build_table(&in, points.data(), 1001, nullptr, nullptr, 500.0, 0.5), CEBC_ERR_NULL);

    // A step that binary fractions cannot hold: four points fit a buffer of four, at exact multiples.
    ASSERT_EQ(cebc_build_table(&in, points.data(), 4, &count, nullptr, 0.3, 0.1), CEBC_OK);
    // 0.3 / 0.1 evaluates to 2.9999999999999996 in doubles. Truncating it would give three points,
    // but 0.0, 0.1, 0.2 and 0.3 make four.
    ASSERT_EQ(count, 4u);
    for (size_t i = 0; i < count; ++i) EXPECT_DOUBLE_EQ(points[i].range_m, double(i) * 0.1) << i;
    // A capacity of three is one short of those four points, so the table is refused rather than
    // cut short.
    EXPECT_EQ(cebc_build_table(&in, points.data(), 3, &count, nullptr, 0.3, 0.1), CEBC_ERR_BUFFER_TOO_SMALL);

    cebc_input bad = in;
    // A zero mass is rejected as invalid input, and the count is cleared as on every other error.
    bad.projectile.mass_kg = 0.0;
    count = 5;
    EXPECT_EQ(cebc_build_table(&bad, points.data(), 1001, &count, nullptr, 500.0, 0.5), CEBC_ERR_INVALID_INPUT);
    EXPECT_EQ(count, 0u);

    const cebc_input slow = slow_pellet();
    cebc_zero_result zero{};
    ASSERT_EQ(cebc_build_table(&slow, points.data(), 1001, &count, &zero, 500.0, 0.5), CEBC_ERR_RANGE_NOT_REACHED);
    EXPECT_GT(count, 1u);
    EXPECT_LT(count, 1001u);
    EXPECT_EQ(zero.converged, 1u);
    // The last stored point is still inside the time limit, and the zero found for 10 m is
    // returned alongside the partial table.
    EXPECT_LE(points[count - 1].time_s, slow.max_time_s);
}

TEST(SolverSlope, CosineCorrectionScalesOnlyTheRiseAcrossTheBore)
{
    cebc_input in = defaults();
    in.sight_height_m = 0.05;
    in.zero_range_m = 100.0;
    // At the zero range the line of sight is at height 0: y = -0.25 m lies 25 cm below it and 20 cm
    // below the line through the muzzle parallel to it.
    const cebc_internal::trajectory_state state{100.0, -0.25, 700.0, 0.0};
    // The second slope is pi/6 (30°), whose cosine is about 0.866.
    const double slopes[] = {0.0, 0.5235987755982988};
    for (uint32_t method : {CEBC_SLOPE_COSINE, CEBC_SLOPE_ROTATED_GRAVITY}) {
        for (double slope : slopes) {
            SCOPED_TRACE(testing::Message() << "method " << method << " slope " << slope);
            in.slope_method = method;
            in.slope_rad = slope;
            cebc_internal::cebc_context c{};
            ASSERT_EQ(cebc_internal::make_context(&in, &c), CEBC_OK);
            cebc_point p{};
            cebc_internal::fill_point_from_state(c, state, &p, 100.0, 0.2);
            const bool corrected = method == CEBC_SLOPE_COSINE && slope != 0.0;
            // Only the cosine method with a non-zero slope scales the 20 cm below the
            // bore-parallel line. It keeps the 5 cm sight height unscaled: at 30°, -20 * 0.866 - 5
            // ≈ -22.32 cm instead of -25 cm.
            const double expected_cm = corrected ? -20.0 * std::cos(slope) - 5.0 : -25.0;
            EXPECT_NEAR(p.path_cm, expected_cm, 1e-9);
            EXPECT_NEAR(p.path_m, expected_cm / 100.0, 1e-11);
            // The raw height from the state is reported unchanged; only the path is corrected.
            EXPECT_EQ(p.height_m, -0.25);
        }
    }
}

TEST(SolverSlope, UphillAndDownhillShotsDropLessThanLevelOnes)
{
    for (uint32_t method : {CEBC_SLOPE_COSINE, CEBC_SLOPE_ROTATED_GRAVITY}) {
        SCOPED_TRACE(method);
        cebc_input level = defaults();
        level.slope_method = method;
        cebc_point flat{};
        ASSERT_EQ(cebc_compute_point(&level, &flat, nullptr, 400.0), CEBC_OK);
        for (double slope : {0.5, -0.5}) {
            cebc_input tilted = level;
            tilted.slope_rad = slope;
            cebc_point p{};
            ASSERT_EQ(cebc_compute_point(&tilted, &p, nullptr, 400.0), CEBC_OK);
            // Gravity's component across the line of sight shrinks on both inclines. The bullet
            // therefore ends higher relative to the line of sight than on the level, for either
            // slope sign.
            EXPECT_GT(p.path_m, flat.path_m) << slope;
        }
    }
}

}  // namespace
