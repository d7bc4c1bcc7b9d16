// The one-shot cubic spline: its single current fit and the evaluation that consumes it.
#include "cubic_spline.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// Returned by inter_point for every failure, so a spline whose true value is -1 gives the same
// number.
constexpr double NO_VALUE = -1.0;

struct spline_state {
    std::vector<spline_segment> splines;  // empty: no spline
};
// The one spline shared by build_spline and inter_point: build_spline replaces it, and inter_point
// empties it on every call, so each fit serves a single evaluation.
spline_state state;

bool all_finite(const double *v, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) return false;
    }
    return true;
}

// Second derivatives at the knots (n >= 3), M_0 = 0; false on a degenerate system.
bool second_derivatives(const double *xs, const double *ys, int n, std::vector<double> &m)
{
    const auto size = static_cast<size_t>(n);
    std::vector<double> h(size, 0.0);
    for (size_t j = 1; j < size; ++j) {
        h[j] = xs[j] - xs[j - 1];
        // Spacings that are zero or overflow to infinity, as with knots at -1e308 and 1e308, would
        // make the divisions below meaningless.
        if (h[j] == 0.0 || !std::isfinite(h[j])) return false;
    }
    std::vector<double> alpha(size, 0.0);
    std::vector<double> beta(size, 0.0);
    std::vector<double> delta(size, 0.0);
    std::vector<double> r(size, 0.0);
    // Forward elimination of the tridiagonal rows for knots 1 to n-2, where row j reads
    // h[j]·M[j-1] + 2(h[j]+h[j+1])·M[j] + h[j+1]·M[j+1] = r[j]. Afterwards M[j] = alpha[j]·M[j+1]
    // + beta[j], and alpha[0] and beta[0] stay 0, which encodes M_0 = 0.
    for (size_t j = 1; j + 1 < size; ++j) {
        delta[j] = 2.0 * (h[j] + h[j + 1]);
        r[j] = 6.0 * ((ys[j + 1] - ys[j]) / h[j + 1] - (ys[j] - ys[j - 1]) / h[j]);
        const double pivot = alpha[j - 1] * h[j] + delta[j];
        // The negated test also rejects a NaN pivot.
        if (!(std::fabs(pivot) > DBL_MIN)) return false;
        alpha[j] = -h[j + 1] / pivot;
        beta[j] = (r[j] - beta[j - 1] * h[j]) / pivot;
        if (!std::isfinite(alpha[j]) || !std::isfinite(beta[j])) return false;
    }
    m.assign(size, 0.0);
    // The last knot's value is solved from the row of knot n-2 with its eliminated coefficients.
    // Back substitution then fills knots n-2 down to 1 from it; for n = 3, last is 1 and the loop
    // runs once.
    const size_t last = size - 2;
    const double pivot = alpha[last] * h[last] + delta[last];
    if (!(std::fabs(pivot) > DBL_MIN)) return false;
    m[size - 1] = (r[last] - beta[last] * h[last]) / pivot;
    for (size_t j = size - 2; j >= 1; --j) m[j] = alpha[j] * m[j + 1] + beta[j];
    for (double v : m) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

bool fit(const double *xs, const double *ys, int n, std::vector<spline_segment> &out)
{
    const auto size = static_cast<size_t>(n);
    std::vector<spline_segment> seg(size);
    // Every knot starts as a constant at its own value; with n = 1 this is the whole fit, so any x
    // evaluates to ys[0].
    for (size_t j = 0; j < size; ++j) seg[j] = {ys[j], 0.0, 0.0, 0.0, xs[j]};
    if (n == 2) {
        const double h = xs[1] - xs[0];
        const double slope = (ys[1] - ys[0]) / h;
        if (h == 0.0 || !std::isfinite(h) || !std::isfinite(slope)) return false;
        seg[0].b = slope;
        seg[1].b = slope;
    } else if (n >= 3) {
        std::vector<double> m;
        if (!second_derivatives(xs, ys, n, m)) return false;
        // Knot 0 keeps zero slope and curvature, so x at or left of the first knot gives ys[0].
        // Each later knot holds the Taylor terms of its interval's cubic at the interval's right
        // end.
        for (size_t j = size - 1; j >= 1; --j) {
            const double h = xs[j] - xs[j - 1];
            seg[j].d = (m[j] - m[j - 1]) / h;
            seg[j].b = (ys[j] - ys[j - 1]) / h + (2.0 * m[j] + m[j - 1]) * h / 6.0;
            seg[j].c = m[j];
            if (!std::isfinite(seg[j].d) || !std::isfinite(seg[j].b)) return false;
        }
    }
    // out is written only on success, so a failed fit leaves the caller's vector as it was.
    out = std::move(seg);
    return true;
}

// The knot whose cubic covers x among the first k knots.
const spline_segment &covering_knot(const std::vector<spline_segment> &s, size_t k, double x)
{
    // Outside the knots an end knot is used: x left of the first gives its constant, and x right
    // of knot k-1 extrapolates that knot's cubic.
    if (x <= s[0].x) return s[0];
    if (x >= s[k - 1].x) return s[k - 1];
    size_t lo = 0;
    size_t hi = k - 1;
    // The loop keeps s[lo].x < x <= s[hi].x, so hi ends at the knot closing x's interval; knots 0,
    // 1, 2, 3 with x = 1.5 end with lo 1 and hi 2.
    while (hi > lo + 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (s[mid].x < x) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return s[hi];
}

}  // namespace

void build_spline(const double *xs, const double *ys, int n)
{
    // Cleared first, so any rejected input leaves no spline rather than the previous one.
    state.splines.clear();
    if (xs == nullptr || ys == nullptr || n <= 0) return;
    if (!all_finite(xs, n) || !all_finite(ys, n)) return;
    for (int i = 1; i < n; ++i) {
        if (!(xs[i] > xs[i - 1])) return;
    }
    std::vector<spline_segment> fitted;
    if (fit(xs, ys, n, fitted)) state.splines = std::move(fitted);
}

double inter_point(int count, double x)
{
    if (state.splines.empty()) return NO_VALUE;
    // The spline is taken out before any check, so a rejected count or x still consumes it;
    // clearing the moved-from vector makes it certainly empty.
    const std::vector<spline_segment> spline = std::move(state.splines);
    state.splines.clear();
    // A count of zero or less would index before the first knot.
    if (count <= 0 || !std::isfinite(x)) return NO_VALUE;
    // k is at least 1 here, since the spline is not empty and count is positive.
    const size_t k = static_cast<size_t>(count) < spline.size() ? static_cast<size_t>(count) : spline.size();
    const spline_segment &knot = covering_knot(spline, k, x);
    const double t = x - knot.x;
    // Horner form of a + b·t + c·t²/2 + d·t³/6, with t = x - knot.x, which is negative inside the
    // interval ending at the knot.
    const double value = knot.a + t * (knot.b + t * (knot.c / 2.0 + t * knot.d / 6.0));
    return std::isfinite(value) ? value : NO_VALUE;
}
