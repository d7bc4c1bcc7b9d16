// The solver's records: defaults, the builders from common units, the input checks and the status
// messages.
#include "ballistic_solver.h"

#include <cmath>

namespace {

constexpr double GRAINS_TO_KG = 6.479891e-05;
constexpr double INCHES_TO_M = 0.0254;
constexpr double FEET_TO_M = 0.3048;
constexpr double MAX_SLOPE_RAD = 1.0471975511965976;  // 60°

// Indexed by the negated status code, so the entries must follow the enum in order from CEBC_OK
// (0) down to CEBC_ERR_RANGES_UNSORTED (-10); for example, cebc_strerror(-4) reads entry 4.
constexpr const char *MESSAGES[] = {
    "ok",
    "null pointer",
    "range error",
    "invalid input",
    "BC reference model does not match drag model",
    "zero angle is not bracketed",
    "zero angle did not converge",
    "trajectory did not reach target range",
    "numeric failure",
    "output buffer too small",
    "ranges must be sorted ascending",
};

// lo < v <= hi, and finite.
bool above_up_to(double v, double lo, double hi) { return std::isfinite(v) && v > lo && v <= hi; }

// lo <= v <= hi, and finite.
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Applies the header's ranges for the projectile, the rifle and the integration limits. NaN and
// infinities fail every check because both helpers test for finiteness before comparing.
// slope_method is unsigned, so it needs only an upper bound.
bool projectile_and_rifle_valid(const cebc_input &in)
{
    const cebc_projectile &p = in.projectile;
    return above_up_to(p.mass_kg, 0.0, 0.2) && above_up_to(p.diameter_m, 0.0, 0.05) && above_up_to(p.bc, 0.0, 2.5) &&
           above_up_to(p.muzzle_velocity_mps, 0.0, 2000.0) && within(in.sight_height_m, 0.0, 0.5) &&
           above_up_to(in.zero_range_m, 0.0, 3000.0) && within(in.slope_rad, -MAX_SLOPE_RAD, MAX_SLOPE_RAD) &&
           in.slope_method <= CEBC_SLOPE_ROTATED_GRAVITY && above_up_to(in.step_s, 0.0, 0.05) &&
           above_up_to(in.max_time_s, 0.0, 120.0);
}

// Only the fields of the chosen kind are checked, and any other kind is rejected.
bool atmosphere_valid(const cebc_atmosphere &a)
{
    switch (a.kind) {
    case CEBC_ATMOS_STANDARD: return within(a.altitude_m, -1000.0, 30000.0);
    case CEBC_ATMOS_MEASURED:
        return within(a.temperature_f, -100.0, 200.0) && within(a.pressure_inhg, 10.0, 40.0) &&
               within(a.humidity_pct, 0.0, 100.0);
    default: return false;
    }
}

}  // namespace

cebc_input *cebc_default_input(cebc_input *input)
{
    if (input == nullptr) return nullptr;
    *input = {};
    // The fields follow the struct's order: mass, diameter, bc, bc_model, then velocity. 792.48
    // m/s is 2600 ft/s x 0.3048.
    input->projectile = {0.010886216879999999, 0.0078232, 0.462, CEBC_DRAG_G1, 792.48};
    input->atmosphere = {CEBC_ATMOS_MEASURED, 0.0, 59.0, 29.92, 0.0};
    input->sight_height_m = 0.0381;
    input->zero_range_m = 91.44;
    input->slope_rad = 0.0;
    input->slope_method = CEBC_SLOPE_COSINE;
    input->drag_model = CEBC_DRAG_G1;
    input->step_s = 0.0005;
    input->max_time_s = 10.0;
    return input;
}

cebc_projectile cebc_projectile_from_common(uint32_t bc_model, double weight_grains, double diameter_in, double bc,
                                            double velocity_fps)
{
    // A plain unit conversion: 168 gr x 6.479891e-05 gives about 0.010886 kg, and 0.308 in x
    // 0.0254 gives 0.0078232 m.
    return {weight_grains * GRAINS_TO_KG, diameter_in * INCHES_TO_M, bc, bc_model, velocity_fps * FEET_TO_M};
}

cebc_atmosphere cebc_atmosphere_jbm(double temperature_f, double pressure_inhg, double humidity_pct)
{
    return {CEBC_ATMOS_MEASURED, 0.0, temperature_f, pressure_inhg, humidity_pct};
}

cebc_atmosphere cebc_atmosphere_icao(double altitude_m)
{
    // The measured fields get 59 °F, 29.92 inHg and 0 %, which standard_air never reads.
    return {CEBC_ATMOS_STANDARD, altitude_m, 59.0, 29.92, 0.0};
}

int cebc_validate_input(const cebc_input *input)
{
    if (input == nullptr) return CEBC_ERR_NULL;
    // Model codes are range-checked before they are compared, so an out-of-range model gets -3
    // rather than -4. The order of the checks decides which code an input with several faults
    // receives.
    if (input->drag_model > CEBC_DRAG_G7 || input->projectile.bc_model > CEBC_DRAG_G7) return CEBC_ERR_INVALID_INPUT;
    if (input->drag_model != input->projectile.bc_model) return CEBC_ERR_MODEL_MISMATCH;
    if (!projectile_and_rifle_valid(*input)) return CEBC_ERR_INVALID_INPUT;
    if (!atmosphere_valid(input->atmosphere)) return CEBC_ERR_INVALID_INPUT;
    return CEBC_OK;
}

const char *cebc_strerror(int code)
{
    // Codes are 0 or negative. Anything above 0 or below -10 would index outside MESSAGES, so
    // those codes are answered here.
    if (code > 0 || code < CEBC_ERR_RANGES_UNSORTED) return "unknown error";
    return MESSAGES[-code];
}
