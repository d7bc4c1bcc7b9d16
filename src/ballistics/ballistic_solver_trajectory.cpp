// The solver's numerical core: point-mass equations of motion, fixed-step fourth-order Runge-Kutta
// integration, the zero-angle search and the two range operations built on them.
#include "ballistic_solver_internal.h"

#include <cmath>
#include <cstdint>
#include <limits>

using namespace cebc_internal;

namespace {

constexpr double PI = 3.141592653589793;
// Minutes of angle per radian: 180 x 60 / π ≈ 3437.75.
constexpr double MOA_PER_RAD = 10800.0 / PI;
constexpr double AT_REST_MPS = 1e-09;

// Zero search: a narrow bracket that holds every ordinary zero, a wide one for lobbed shots.
constexpr double ZERO_BRACKET_NARROW_RAD = 0.175;
constexpr double ZERO_BRACKET_WIDE_RAD = 0.7853981633974483;  // 45°
constexpr uint32_t ZERO_MAX_BISECTIONS = 80;
constexpr double ZERO_TOLERANCE_M = 1e-05;
// The bracket width is compared before it is halved. The narrow bracket of 0.175 rad falls to 1e-8
// rad once 0.175 / 2^k is at most 1e-8, which is at k = 25 (≈ 5.2e-9).
constexpr double ZERO_ANGLE_TOLERANCE_RAD = 1e-08;

// A sane flight stays between these heights.
constexpr double MAX_HEIGHT_M = 10000.0;
constexpr double MIN_HEIGHT_M = -1000.0;
constexpr double BACKWARDS_TOLERANCE_M = 1e-09;
constexpr double MIN_STATE_SEPARATION_M = 1e-12;
constexpr double RANGE_SLACK_M = 1e-09;
constexpr double INTERPOLATION_SLACK = 1e-09;

using step_count = uint64_t;

// ⌈max_time / step⌉, saturated: a tiny step must not overflow the counter.
step_count step_budget(const cebc_input &in)
{
    // Example: 10 s at 0.0005 s gives 20000 steps. A NaN or non-positive quotient gives no steps.
    // 1.8e19 lies just below 2^64 ≈ 1.845e19, so the cast stays within uint64_t.
    const double steps = std::ceil(in.max_time_s / in.step_s);
    if (!(steps > 0.0)) return 0;
    if (steps >= 1.8e19) return std::numeric_limits<step_count>::max();
    return static_cast<step_count>(steps);
}

// Written as a negated range test so that a NaN height also counts as out of bounds.
bool height_out_of_bounds(double y) { return !(y >= MIN_HEIGHT_M && y <= MAX_HEIGHT_M); }

// {vx, vy, ax, ay} for a state.
int derivatives(const cebc_context &c, const trajectory_state &s, trajectory_state *out)
{
    const double v = std::sqrt(s.vx * s.vx + s.vy * s.vy);
    double ax = c.gravity_x;
    double ay = c.gravity_y;
    // At rest only gravity acts, so there is no division by v = 0.
    if (!(v < AT_REST_MPS)) {
        const double d = drag_deceleration(c, v);
        ax = -d * s.vx / v + c.gravity_x;
        ay = -d * s.vy / v + c.gravity_y;
    }
    if (!std::isfinite(ax) || !std::isfinite(ay)) return CEBC_ERR_NUMERIC;
    *out = {s.vx, s.vy, ax, ay};
    return CEBC_OK;
}

// A trial state s + h·k for one Runge-Kutta stage, where k holds derivatives in the state's
// layout.
trajectory_state advanced(const trajectory_state &s, const trajectory_state &k, double h)
{
    return {s.x + h * k.x, s.y + h * k.y, s.vx + h * k.vx, s.vy + h * k.vy};
}

// Classic RK4: the slopes at the start, twice at the midpoint and once at the end, weighted 1, 2,
// 2, 1 and divided by 6. A failing stage skips the rest, and *next is written only when the whole
// result is finite.
int rk4_step(const cebc_context &c, const trajectory_state &s, trajectory_state *next, double h)
{
    trajectory_state k1;
    trajectory_state k2;
    trajectory_state k3;
    trajectory_state k4;
    int status = derivatives(c, s, &k1);
    if (status == CEBC_OK) status = derivatives(c, advanced(s, k1, h / 2.0), &k2);
    if (status == CEBC_OK) status = derivatives(c, advanced(s, k2, h / 2.0), &k3);
    if (status == CEBC_OK) status = derivatives(c, advanced(s, k3, h), &k4);
    if (status != CEBC_OK) return status;
    const double w = h / 6.0;
    const trajectory_state n = {
        s.x + w * (k1.x + 2.0 * k2.x + 2.0 * k3.x + k4.x),
        s.y + w * (k1.y + 2.0 * k2.y + 2.0 * k3.y + k4.y),
        s.vx + w * (k1.vx + 2.0 * k2.vx + 2.0 * k3.vx + k4.vx),
        s.vy + w * (k1.vy + 2.0 * k2.vy + 2.0 * k3.vy + k4.vy),
    };
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.vx) || !std::isfinite(n.vy)) {
        return CEBC_ERR_NUMERIC;
    }
    *next = n;
    return CEBC_OK;
}

// Launch from the origin at angle_rad; at 0 rad all of the speed is along x.
trajectory_state initial_state(double muzzle_velocity_mps, double angle_rad)
{
    return {0.0, 0.0, muzzle_velocity_mps * std::cos(angle_rad), muzzle_velocity_mps * std::sin(angle_rad)};
}

// The point at range r between two successive states.
int interpolate_point(const cebc_context &c, const trajectory_state &s0, const trajectory_state &s1, cebc_point *point,
                      double r, double t0, double t1)
{
    // Every field and the time are interpolated linearly in x between the two states. With s0.x =
    // 99.6, s1.x = 100.4 and r = 100, f is 0.5 and the point lies halfway. A fraction outside [0,
    // 1] by more than 1e-9 means r does not lie between the states.
    const double dx = s1.x - s0.x;
    if (std::fabs(dx) < MIN_STATE_SEPARATION_M) return CEBC_ERR_NUMERIC;
    const double f = (r - s0.x) / dx;
    if (f < -INTERPOLATION_SLACK || f > 1.0 + INTERPOLATION_SLACK) return CEBC_ERR_RANGE;
    const trajectory_state s = {s0.x + f * (s1.x - s0.x), s0.y + f * (s1.y - s0.y), s0.vx + f * (s1.vx - s0.vx),
                                s0.vy + f * (s1.vy - s0.vy)};
    fill_point_from_state(c, s, point, r, t0 + f * (t1 - t0));
    return CEBC_OK;
}

// Height of the trajectory at the zero range for a launch angle; the line of sight is at 0 there.
int zero_height_error(const cebc_context &c, double *error, double angle_rad)
{
    // Steps until x first reaches zero_range_m, then interpolates y linearly at that range. At the
    // zero range the path equals y, so y is the miss. The budget, the height bounds and the
    // finiteness checks turn a shot that never arrives, or that blows up, into a status instead of
    // an endless loop.
    const cebc_input &in = *c.input;
    const step_count budget = step_budget(in);
    trajectory_state s = initial_state(in.projectile.muzzle_velocity_mps, angle_rad);
    for (step_count i = 0;; ++i) {
        if (i >= budget) return CEBC_ERR_RANGE_NOT_REACHED;
        trajectory_state next;
        const int status = rk4_step(c, s, &next, in.step_s);
        if (status != CEBC_OK) return status;
        if (height_out_of_bounds(next.y)) return CEBC_ERR_NUMERIC;
        if (next.x >= in.zero_range_m) {
            const double dx = next.x - s.x;
            if (std::fabs(dx) < MIN_STATE_SEPARATION_M) return CEBC_ERR_NUMERIC;
            const double y = s.y + (in.zero_range_m - s.x) / dx * (next.y - s.y);
            if (!std::isfinite(y)) return CEBC_ERR_NUMERIC;
            *error = y;
            return CEBC_OK;
        }
        s = next;
    }
}

// Bisection on the launch angle. The errors at 0 rad and 0.175 rad must differ in sign, or one
// must be exactly zero; failing that, 45° is tried before giving up. Each step keeps the half
// whose ends still differ in sign. The search stops when the miss is within 1e-5 m or the bracket
// is at most 1e-8 rad wide, and it reports the midpoint with its 1-based step count.
int zero_search(const cebc_context &c, cebc_zero_result *zero)
{
    double e_lo = 0.0;
    double e_hi = 0.0;
    int status = zero_height_error(c, &e_lo, 0.0);
    if (status == CEBC_OK) status = zero_height_error(c, &e_hi, ZERO_BRACKET_NARROW_RAD);
    if (status != CEBC_OK) return status;
    double lo = 0.0;
    double hi = ZERO_BRACKET_NARROW_RAD;
    // A product of exactly 0 means one end already hits the zero, and that counts as bracketed.
    if (e_lo * e_hi > 0.0) {
        status = zero_height_error(c, &e_hi, ZERO_BRACKET_WIDE_RAD);
        if (status != CEBC_OK) return status;
        if (e_lo * e_hi > 0.0) return CEBC_ERR_ZERO_NOT_BRACKETED;
        hi = ZERO_BRACKET_WIDE_RAD;
    }
    double mid = 0.0;
    double e = 0.0;
    for (uint32_t i = 1; i <= ZERO_MAX_BISECTIONS; ++i) {
        mid = (lo + hi) * 0.5;
        status = zero_height_error(c, &e, mid);
        if (status != CEBC_OK) return status;
        if (std::fabs(e) <= ZERO_TOLERANCE_M || std::fabs(hi - lo) <= ZERO_ANGLE_TOLERANCE_RAD) {
            *zero = {mid, mid * MOA_PER_RAD, i, std::fabs(e), 1};
            return CEBC_OK;
        }
        // A midpoint error with the low end's sign replaces the low end. A zero error never
        // reaches this point, because the tolerance test above has already returned.
        if (e * e_lo > 0.0) {
            lo = mid;
            e_lo = e;
        } else {
            hi = mid;
            e_hi = e;
        }
    }
    *zero = {mid, mid * MOA_PER_RAD, ZERO_MAX_BISECTIONS, std::fabs(e), 0};
    return CEBC_ERR_ZERO_NOT_CONVERGED;
}

// Integrates from the zeroed muzzle and fills the ascending `ranges`; *filled counts the leading
// points done whatever the outcome.
int fill_sorted_ranges(const cebc_context &c, const cebc_zero_result &zero, const double *ranges, size_t count,
                       cebc_point *points, size_t *filled)
{
    const cebc_input &in = *c.input;
    trajectory_state s = initial_state(in.projectile.muzzle_velocity_mps, zero.angle_rad);
    double t = 0.0;
    size_t next = 0;
    // Leading zero ranges are the muzzle itself. They are filled from the launch state at time 0
    // without taking a step.
    while (next < count && ranges[next] == 0.0) {
        fill_point_from_state(c, s, &points[next], 0.0, 0.0);
        *filled = ++next;
    }
    if (next == count) return CEBC_OK;

    const step_count budget = step_budget(in);
    for (step_count i = 0; i < budget; ++i) {
        trajectory_state n;
        const int status = rk4_step(c, s, &n, in.step_s);
        if (status != CEBC_OK) return status;
        // A step that moves back by more than 1e-9 m would break the ascending interpolation, so
        // it is treated as a numeric failure.
        if (height_out_of_bounds(n.y) || n.x < s.x - BACKWARDS_TOLERANCE_M) return CEBC_ERR_NUMERIC;
        const double t_next = t + in.step_s;
        // Several ranges, equal neighbours included, may fall within one step, and each is
        // interpolated between s and n. *filled is updated after each one, so a later failure
        // still reports the valid prefix.
        while (next < count && ranges[next] <= n.x) {
            const int fill_status = interpolate_point(c, s, n, &points[next], ranges[next], t, t_next);
            if (fill_status != CEBC_OK) return fill_status;
            *filled = ++next;
        }
        if (next == count) return CEBC_OK;
        s = n;
        t = t_next;
    }
    // The budget ran out before the last range was reached.
    return CEBC_ERR_RANGE_NOT_REACHED;
}

// Fills points at 0, step, 2 x step, ... up to max_range; *count is set only on 0 and -7.
int fill_table(const cebc_context &c, const cebc_zero_result &zero, cebc_point *points, size_t capacity,
               size_t *count, double max_range_m, double step_m)
{
    const cebc_input &in = *c.input;
    // The 1e-9 slack keeps a maximum range that is a whole multiple of the step, such as 1000 m in
    // 25 m steps, from being lost to rounding.
    const double last_m = max_range_m + RANGE_SLACK_M;
    trajectory_state s = initial_state(in.projectile.muzzle_velocity_mps, zero.angle_rad);
    double t = 0.0;
    // Point 0 is the muzzle. The size check in cebc_build_table guarantees a capacity of at least
    // 1.
    fill_point_from_state(c, s, &points[0], 0.0, 0.0);
    size_t filled = 1;
    // Each range is its index times the step, so no rounding error piles up over the table.
    double next_range = step_m;

    const step_count budget = step_budget(in);
    // The loop ends when the budget is spent or every range up to last_m has been filled.
    for (step_count i = 0; i < budget && next_range <= last_m; ++i) {
        trajectory_state n;
        const int status = rk4_step(c, s, &n, in.step_s);
        if (status != CEBC_OK) return status;
        if (height_out_of_bounds(n.y) || n.x < s.x - BACKWARDS_TOLERANCE_M) return CEBC_ERR_NUMERIC;
        const double t_next = t + in.step_s;
        while (next_range <= n.x && next_range <= last_m) {
            if (filled == capacity) return CEBC_ERR_BUFFER_TOO_SMALL;
            const int fill_status = interpolate_point(c, s, n, &points[filled], next_range, t, t_next);
            if (fill_status != CEBC_OK) return fill_status;
            ++filled;
            // With a 25 m step, point 4 is computed as 4 x 25 = 100 m exactly, not as the sum of
            // four additions.
            next_range = static_cast<double>(filled) * step_m;
        }
        s = n;
        t = t_next;
    }
    *count = filled;
    // If a range within last_m is still pending, the budget ran out first.
    return next_range <= last_m ? CEBC_ERR_RANGE_NOT_REACHED : CEBC_OK;
}

}  // namespace

namespace cebc_internal {

void fill_point_from_state(const cebc_context &context, const trajectory_state &state, cebc_point *point,
                           double range_m, double time_s)
{
    const cebc_input &in = *context.input;
    const double velocity = std::sqrt(state.vx * state.vx + state.vy * state.vy);
    double path_m = state.y - in.sight_height_m * (1.0 - range_m / in.zero_range_m);
    double path_cm = path_m * 100.0;
    // Only the bullet's rise or fall across the slanted line shrinks with the angle; the sight sits
    // above the bore whatever the angle.
    if (in.slope_method == CEBC_SLOPE_COSINE && in.slope_rad != 0.0) {
        const double sight_cm = 100.0 * in.sight_height_m;
        // Example at 30°: a path of 10 cm with a 3.81 cm sight becomes (13.81 x 0.866) − 3.81 ≈
        // 8.15 cm.
        path_cm = (path_cm + sight_cm) * std::cos(in.slope_rad) - sight_cm;
        path_m = path_cm / 100.0;
    }
    *point = {range_m, state.y, path_m, path_cm, velocity, time_s, velocity / context.speed_of_sound_mps};
}

}  // namespace cebc_internal

int cebc_zero_angle(const cebc_input *input, cebc_zero_result *zero)
{
    // zero is checked before the input, so a null zero returns -1 even when the input is also bad.
    if (zero == nullptr) return CEBC_ERR_NULL;
    cebc_context c;
    const int status = make_context(input, &c);
    if (status != CEBC_OK) return status;
    return zero_search(c, zero);
}

int cebc_compute_ranges_partial(const cebc_input *input, const double *ranges, size_t count, cebc_point *points,
                                size_t *filled, cebc_zero_result *zero)
{
    if (filled == nullptr) return CEBC_ERR_NULL;
    *filled = 0;
    // An empty request succeeds before the input or the arrays are examined, even when they are
    // null.
    if (count == 0) return CEBC_OK;
    if (ranges == nullptr || points == nullptr) return CEBC_ERR_NULL;
    cebc_context c;
    int status = make_context(input, &c);
    if (status != CEBC_OK) return status;
    // Every range is checked before the costly zero search, so a bad list writes no point.
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(ranges[i]) || ranges[i] < 0.0) return CEBC_ERR_RANGE;
        if (i > 0 && ranges[i] < ranges[i - 1]) return CEBC_ERR_RANGES_UNSORTED;
    }
    cebc_zero_result found;
    status = zero_search(c, &found);
    if (status != CEBC_OK) return status;
    status = fill_sorted_ranges(c, found, ranges, count, points, filled);
    // The zero result is copied whenever the search succeeded, whether the filling then failed or
    // not.
    if (zero != nullptr) *zero = found;
    return status;
}

int cebc_compute_ranges(const cebc_input *input, const double *ranges, size_t count, cebc_point *points,
                        cebc_zero_result *zero)
{
    size_t filled = 0;
    // The filled count is dropped, so on -7 the caller cannot tell how many leading points are
    // valid.
    return cebc_compute_ranges_partial(input, ranges, count, points, &filled, zero);
}

int cebc_compute_point(const cebc_input *input, cebc_point *point, cebc_zero_result *zero, double range_m)
{
    if (point == nullptr) return CEBC_ERR_NULL;
    // A single range cannot be unsorted, so the only range errors left are negative or non-finite
    // values.
    return cebc_compute_ranges(input, &range_m, 1, point, zero);
}

int cebc_build_table(const cebc_input *input, cebc_point *points, size_t capacity, size_t *count,
                     cebc_zero_result *zero, double max_range_m, double range_step_m)
{
    if (count == nullptr) return CEBC_ERR_NULL;
    *count = 0;
    if (points == nullptr) return CEBC_ERR_NULL;
    if (!std::isfinite(max_range_m) || !std::isfinite(range_step_m) || max_range_m < 0.0 || !(range_step_m > 0.0)) {
        return CEBC_ERR_RANGE;
    }
    cebc_context c;
    int status = make_context(input, &c);
    if (status != CEBC_OK) return status;
    // The points needed are ⌊(max + slack) / step⌋ + 1, counting the muzzle; 1000 m in 25 m steps
    // needs 41. This is checked before the zero search.
    if (std::floor((max_range_m + RANGE_SLACK_M) / range_step_m) + 1.0 > static_cast<double>(capacity))
        return CEBC_ERR_BUFFER_TOO_SMALL;
    cebc_zero_result found;
    status = zero_search(c, &found);
    if (status != CEBC_OK) return status;
    status = fill_table(c, found, points, capacity, count, max_range_m, range_step_m);
    // The zero result is passed on only when the table is complete or cut short by the time limit,
    // matching when *count is set.
    if ((status == CEBC_OK || status == CEBC_ERR_RANGE_NOT_REACHED) && zero != nullptr) *zero = found;
    return status;
}
