// The solver's inner pieces shared by its source files and its tests: the working context with
// the air model, the drag tables and their lookup, and the point construction.
#pragma once

#include "ballistic_solver.h"

#include <cstddef>

namespace cebc_internal {

/** One point of a standard drag function. */
struct drag_table_row {
    double mach;
    double cd;
};

/** Working record of one operation, built anew by make_context; refers to the caller's input. */
struct cebc_context {
    const cebc_input *input;
    double temperature_k;
    double temperature_f;
    double pressure_pa;
    double air_density;  // kg/m³
    double speed_of_sound_mps;
    // Derived once per operation so that the equations of motion stay cheap.
    double drag_factor;  // drag deceleration = drag_factor x v² x Cd
    double gravity_x;    // m/s²
    double gravity_y;
    double inverse_speed_of_sound;
    const drag_table_row *drag_table;  // the table of the input's drag model
    const double *drag_slopes;         // and the slope of each of its intervals
    size_t drag_rows;
    // The table interval of the last lookup, nearly always the next one's too. Only the
    // operation that owns the context changes it.
    mutable size_t drag_row_hint;
};

inline constexpr size_t G1_TABLE_ROWS = 79;
inline constexpr size_t G7_TABLE_ROWS = 84;
extern const drag_table_row g1_table[G1_TABLE_ROWS];
extern const drag_table_row g7_table[G7_TABLE_ROWS];

/** Validates `input` and fills `context` from it: 0, the validation code, or -8 when the air comes
 *  out non-physical. `context` refers to `input` afterwards, so `input` must outlive it. */
int make_context(const cebc_input *input, cebc_context *context);

/** The drag coefficient at `mach`, linear between rows and clamped to the end rows. `rows` must be
 *  at least 1 and the table sorted by Mach. */
double interpolate_cd_table(const drag_table_row *table, size_t rows, double mach);


/** The magnitude of the drag deceleration (m/s²) at speed `v_mps`; 0 at rest. The drag
 *  coefficient is that of interpolate_cd_table to the last bit or two. */
double drag_deceleration(const cebc_context &context, double v_mps);

/** Integrated state of the bullet in the solver's frame. */
struct trajectory_state {
    double x;   // m
    double y;   // m
    double vx;  // m/s
    double vy;  // m/s
};

/** The point at requested range `range_m` and time `time_s` from a state, with the line of
 *  sight and the slope correction applied. */
void fill_point_from_state(const cebc_context &context, const trajectory_state &state, cebc_point *point,
                           double range_m, double time_s);

}  // namespace cebc_internal
