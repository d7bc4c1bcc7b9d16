// The one-shot cubic spline.
#include "ballistics/cubic_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each evaluation releases the spline, so every knot check rebuilds it first.
TEST(CubicSpline, InterpolatesItsKnotsAndIsConsumedByOneEvaluation)
{
    const double xs[] = {0.0, 1.0, 2.5, 4.0, 6.0};
    const double ys[] = {1.0, 3.0, 2.0, -1.0, 0.5};
    for (int i = 0; i < 5; ++i) {
        build_spline(xs, ys, 5);
        EXPECT_NEAR(inter_point(5, xs[i]), ys[i], 1e-12) << "knot " << i;
    }
    build_spline(xs, ys, 5);
    EXPECT_NE(inter_point(5, 1.7), -1.0);
    // Without a rebuild, evaluation returns the error value -1.
    EXPECT_EQ(inter_point(5, 1.7), -1.0) << "the first evaluation released the spline";
}

TEST(CubicSpline, IsSmoothAcrossInteriorKnots)
{
    const double xs[] = {0.0, 1.0, 2.0, 3.0, 4.0};
    const double ys[] = {0.0, 1.0, 0.0, 1.0, 0.0};
    // The rebuild is needed because every evaluation consumes the spline.
    auto value = [&](double x) {
        build_spline(xs, ys, 5);
        return inter_point(5, x);
    };
    // With h = 1e-6, one-sided difference quotients agree within 1e-4 only if the slope is
    // continuous at the knot.
    const double h = 1e-6;
    for (double knot : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(knot);
        const double left = (value(knot) - value(knot - h)) / h;
        const double right = (value(knot + h) - value(knot)) / h;
        EXPECT_NEAR(left, right, 1e-4);
    }
}

TEST(CubicSpline, EndsAndShortSplines)
{
    const double line_x[] = {0.0, 2.0};
    const double line_y[] = {0.0, 4.0};
    build_spline(line_x, line_y, 2);
    // Two knots give the line y = 2x, continued past the ends: -1 → -2.
    EXPECT_DOUBLE_EQ(inter_point(2, 1.0), 2.0);
    build_spline(line_x, line_y, 2);
    EXPECT_DOUBLE_EQ(inter_point(2, -1.0), -2.0) << "two knots continue the line";

    const double xs[] = {0.0, 1.0, 2.0, 3.0};
    const double ys[] = {5.0, 1.0, 4.0, 2.0};
    build_spline(xs, ys, 4);
    // With four knots, a point below the first knot returns the first value, 5, rather than
    // extrapolating.
    EXPECT_DOUBLE_EQ(inter_point(4, -3.0), 5.0) << "below the first knot: the first value";
    // Fewer knots considered: beyond knot 1 the cubic of knot 1 is continued.
    build_spline(xs, ys, 4);
    // Count 2 uses only the first two intervals, so at x = 2 knot 1's cubic is continued and
    // differs from the full spline.
    const double at_two_of_two = inter_point(2, 2.0);
    build_spline(xs, ys, 4);
    EXPECT_NE(at_two_of_two, inter_point(4, 2.0));

    const double one_x[] = {3.0};
    const double one_y[] = {7.0};
    build_spline(one_x, one_y, 1);
    // A single knot is a constant: 7 everywhere.
    EXPECT_EQ(inter_point(1, 100.0), 7.0);
}

TEST(CubicSpline, RejectsWhatCannotBeFittedOrEvaluated)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double ok_x[] = {0.0, 1.0, 2.0};
    const double ok_y[] = {0.0, 1.0, 4.0};
    const double repeated_x[] = {0.0, 1.0, 1.0};
    const double falling_x[] = {0.0, 2.0, 1.0};
    const double nan_y[] = {0.0, nan, 1.0};
    const struct {
        const char *name;
        const double *xs;
        const double *ys;
        int n;
        int count;
        double x;
    } cases[] = {
        {"repeated abscissa", repeated_x, ok_y, 3, 3, 0.5},
        {"falling abscissas", falling_x, ok_y, 3, 3, 0.5},
        {"value not a number", ok_x, nan_y, 3, 3, 0.5},
        {"no abscissas", nullptr, ok_y, 3, 3, 0.5},
        {"no values", ok_x, nullptr, 3, 3, 0.5},
        {"no knots", ok_x, ok_y, 0, 3, 0.5},
        {"negative knot count", ok_x, ok_y, -2, 3, 0.5},
        {"count 0", ok_x, ok_y, 3, 0, 0.5},
        {"negative count", ok_x, ok_y, 3, -1, 0.5},
        {"x not a number", ok_x, ok_y, 3, 3, nan},
        {"x infinite", ok_x, ok_y, 3, 3, std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case yields -1, whether the build or the evaluation is rejected.
        build_spline(c.xs, c.ys, c.n);
        EXPECT_EQ(inter_point(c.count, c.x), -1.0);
        // A rejected build leaves no spline behind, and a rejected evaluation releases it.
        EXPECT_EQ(inter_point(3, 0.5), -1.0);
    }
    // A rejected build also discards the spline that was there.
    build_spline(ok_x, ok_y, 3);
    // The rejected rebuild discards the valid spline built just before.
    build_spline(repeated_x, ok_y, 3);
    EXPECT_EQ(inter_point(3, 0.5), -1.0);
}

}  // namespace
