// The point-mass ballistic solver: its records, defaults, input checks and status codes, and the
// operations that zero a rifle and report the bullet's path at requested ranges. Pure computation
// with no state between calls: every operation is reentrant and may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    CEBC_DRAG_G1 = 0,
    CEBC_DRAG_G7 = 1,
};

enum : uint32_t {
    CEBC_ATMOS_STANDARD = 0,  // standard atmosphere at `altitude_m`
    CEBC_ATMOS_MEASURED = 1,  // measured temperature, pressure and humidity
};

enum : uint32_t {
    CEBC_SLOPE_COSINE = 0,            // the path is corrected by the cosine of the shot angle
    CEBC_SLOPE_ROTATED_GRAVITY = 1,   // gravity is resolved into the slanted frame
};

enum : int {
    CEBC_OK = 0,
    CEBC_ERR_NULL = -1,
    CEBC_ERR_RANGE = -2,
    CEBC_ERR_INVALID_INPUT = -3,
    CEBC_ERR_MODEL_MISMATCH = -4,
    CEBC_ERR_ZERO_NOT_BRACKETED = -5,
    CEBC_ERR_ZERO_NOT_CONVERGED = -6,
    CEBC_ERR_RANGE_NOT_REACHED = -7,
    CEBC_ERR_NUMERIC = -8,
    CEBC_ERR_BUFFER_TOO_SMALL = -9,
    CEBC_ERR_RANGES_UNSORTED = -10,
};

/** The bullet, SI units. */
struct cebc_projectile {
    double mass_kg;              // (0, 0.2]
    double diameter_m;           // (0, 0.05]
    double bc;                   // lb/in², referred to the standard projectile of bc_model; (0, 2.5]
    uint32_t bc_model;           // CEBC_DRAG_G1 or CEBC_DRAG_G7
    double muzzle_velocity_mps;  // (0, 2000]
};

/** The air: a standard atmosphere by altitude, or measured values in imperial units. */
struct cebc_atmosphere {
    uint32_t kind;         // CEBC_ATMOS_STANDARD or CEBC_ATMOS_MEASURED
    double altitude_m;     // standard only: -1000..30000
    double temperature_f;  // measured only: -100..200
    double pressure_inhg;  // measured only, station pressure: 10..40
    double humidity_pct;   // measured only: 0..100
};

/** One complete problem. */
struct cebc_input {
    cebc_projectile projectile;
    cebc_atmosphere atmosphere;
    double sight_height_m;  // 0..0.5
    double zero_range_m;    // (0, 3000]
    double slope_rad;       // |slope| at most 60°, positive uphill
    uint32_t slope_method;  // CEBC_SLOPE_COSINE or CEBC_SLOPE_ROTATED_GRAVITY
    uint32_t drag_model;    // the drag table integrated; must equal projectile.bc_model
    double step_s;          // (0, 0.05]
    double max_time_s;      // (0, 120]
};

/** The bullet at one requested range. */
struct cebc_point {
    double range_m;       // the requested range, exactly as asked
    double height_m;      // above the launch point, solver frame
    double path_m;        // relative to the line of sight, negative below it
    double path_cm;       // path_m x 100
    double velocity_mps;
    double time_s;
    double mach;
};

/** The outcome of the zero search. */
struct cebc_zero_result {
    double angle_rad;    // launch angle above the solver's x axis
    double angle_moa;
    uint32_t iterations;  // bisection steps taken
    double residual_m;   // |height error| at the zero range for angle_rad
    uint32_t converged;  // 1 when the tolerance was met
};

/** Fills `input` with the defaults (a .308 168 gr G1 load at 2600 ft/s zeroed at 100 yd, measured
 *  air of 59 °F, 29.92 inHg, dry) and returns it; a null `input` returns null. */
cebc_input *cebc_default_input(cebc_input *input);

/** A projectile from grains, inches and feet per second; no checks. */
cebc_projectile cebc_projectile_from_common(uint32_t bc_model, double weight_grains, double diameter_in, double bc,
                                            double velocity_fps);

/** A measured atmosphere (°F, inHg, %), altitude 0; no checks. */
cebc_atmosphere cebc_atmosphere_jbm(double temperature_f, double pressure_inhg, double humidity_pct);

/** A standard atmosphere at `altitude_m`; no checks. */
cebc_atmosphere cebc_atmosphere_icao(double altitude_m);

/** 0 when `input` is usable, else the first failing check's code (-1, -3 or -4). */
int cebc_validate_input(const cebc_input *input);

/** Finds the launch angle that zeroes the rifle at `zero_range_m`. 0, or -1 (null), a validation
 *  code, -5 (no bracket), -6 (not converged; `zero` is still filled, converged 0), -7 or -8. */
int cebc_zero_angle(const cebc_input *input, cebc_zero_result *zero);

/** One point per range into points[0..count); `*filled` receives how many leading points are
 *  valid. Ranges are metres, finite, not negative and ascending (equal neighbours allowed).
 *  Returns 0 when all were filled, -7 when the time limit came first (the leading points are
 *  valid), or another code. `zero` is optional and receives the zero search's result whenever
 *  that search succeeded. */
int cebc_compute_ranges_partial(const cebc_input *input, const double *ranges, size_t count, cebc_point *points,
                                size_t *filled, cebc_zero_result *zero);

/** cebc_compute_ranges_partial without the filled count. */
int cebc_compute_ranges(const cebc_input *input, const double *ranges, size_t count, cebc_point *points,
                        cebc_zero_result *zero);

/** One point at `range_m`. */
int cebc_compute_point(const cebc_input *input, cebc_point *point, cebc_zero_result *zero, double range_m);

/** Points at 0, step, 2 x step, ... up to `max_range_m` into points[0..capacity); `*count`
 *  receives how many were filled. 0, or -7 when the time limit ended the flight first (the count
 *  says how far it got); after any other failure the count is 0. `zero` is optional and is
 *  filled only on 0 or -7. */
int cebc_build_table(const cebc_input *input, cebc_point *points, size_t capacity, size_t *count,
                     cebc_zero_result *zero, double max_range_m, double range_step_m);

/** The fixed message of a status code; "unknown error" outside -10..0. Static storage. */
const char *cebc_strerror(int code);
