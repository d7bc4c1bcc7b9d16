// A one-shot cubic spline: fit once through a list of knots, evaluate once, and it is gone.
#pragma once

/** One knot of the spline and the cubic on the interval that ends at it. */
struct spline_segment {
    double a;  // value at the knot
    double b;  // first derivative at the knot
    double c;  // second derivative at the knot
    double d;  // third derivative on the interval ending at the knot
    double x;  // abscissa of the knot
};

/** Discards the current spline and fits a new one through n knots. Builds nothing when an array
 *  is null, n <= 0, a value is not finite or the abscissas are not strictly increasing. The
 *  arrays are only read during the call. Not thread-safe: one spline per process. */
void build_spline(const double *xs, const double *ys, int n);

/** Evaluates the current spline at x over its first `count` knots (capped at the knot count) and
 *  discards it. -1 when there is no spline, count <= 0, x is not finite or the value is not
 *  finite. */
double inter_point(int count, double x);
