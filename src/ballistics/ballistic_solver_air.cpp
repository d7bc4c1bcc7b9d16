// The solver's air model (measured and standard atmosphere) and its drag: the G1 and G7 standard
// drag functions and the drag deceleration of the bullet.
#include "ballistic_solver_internal.h"

#include <array>
#include <cmath>

namespace cebc_internal {

// Mach number, drag coefficient.
constexpr drag_table_row g1_table[G1_TABLE_ROWS] = {
    {0.00, 0.2629}, {0.05, 0.2558}, {0.10, 0.2487}, {0.15, 0.2413}, {0.20, 0.2344}, {0.25, 0.2278},
    {0.30, 0.2214}, {0.35, 0.2155}, {0.40, 0.2104}, {0.45, 0.2061}, {0.50, 0.2032}, {0.55, 0.2020},
    {0.60, 0.2034},
    // no row at 0.65
    {0.700, 0.2165}, {0.725, 0.2230}, {0.750, 0.2313}, {0.775, 0.2417}, {0.800, 0.2546}, {0.825, 0.2706},
    {0.850, 0.2901}, {0.875, 0.3136}, {0.900, 0.3415}, {0.925, 0.3734}, {0.950, 0.4084}, {0.975, 0.4448},
    {1.000, 0.4805}, {1.025, 0.5136}, {1.050, 0.5427}, {1.075, 0.5677}, {1.100, 0.5883}, {1.125, 0.6053},
    {1.150, 0.6191},
    {1.20, 0.6393}, {1.25, 0.6518}, {1.30, 0.6589}, {1.35, 0.6621}, {1.40, 0.6625}, {1.45, 0.6607},
    {1.50, 0.6573}, {1.55, 0.6528}, {1.60, 0.6474}, {1.65, 0.6413}, {1.70, 0.6347}, {1.75, 0.6280},
    {1.80, 0.6210}, {1.85, 0.6141}, {1.90, 0.6072}, {1.95, 0.6003}, {2.00, 0.5934}, {2.05, 0.5867},
    {2.10, 0.5804}, {2.15, 0.5743}, {2.20, 0.5685}, {2.25, 0.5630}, {2.30, 0.5577}, {2.35, 0.5527},
    {2.40, 0.5481}, {2.45, 0.5438}, {2.50, 0.5397},
    {2.6, 0.5325}, {2.7, 0.5264}, {2.8, 0.5211}, {2.9, 0.5168}, {3.0, 0.5133}, {3.1, 0.5105},
    {3.2, 0.5084}, {3.3, 0.5067}, {3.4, 0.5054}, {3.5, 0.5040}, {3.6, 0.5030}, {3.7, 0.5022},
    {3.8, 0.5016}, {3.9, 0.5010}, {4.0, 0.5006},
    {4.2, 0.4998}, {4.4, 0.4995}, {4.6, 0.4992}, {4.8, 0.4990}, {5.0, 0.4988},
};

// Both tables must stay in strictly ascending Mach order. interval_of bisects on that order, and
// interval_slopes divides by each Mach step, so a repeated Mach value would divide by zero.
constexpr drag_table_row g7_table[G7_TABLE_ROWS] = {
    {0.00, 0.1198}, {0.05, 0.1197}, {0.10, 0.1196}, {0.15, 0.1194}, {0.20, 0.1193}, {0.25, 0.1194},
    {0.30, 0.1194}, {0.35, 0.1194}, {0.40, 0.1193}, {0.45, 0.1193}, {0.50, 0.1194}, {0.55, 0.1193},
    {0.60, 0.1194}, {0.65, 0.1197}, {0.70, 0.1202},
    {0.725, 0.1207}, {0.750, 0.1215}, {0.775, 0.1226}, {0.800, 0.1242}, {0.825, 0.1266}, {0.850, 0.1306},
    {0.875, 0.1368}, {0.900, 0.1464}, {0.925, 0.1660}, {0.950, 0.2054}, {0.975, 0.2993}, {1.000, 0.3803},
    {1.025, 0.4015}, {1.050, 0.4043}, {1.075, 0.4034}, {1.100, 0.4014}, {1.125, 0.3987}, {1.150, 0.3955},
    {1.20, 0.3884}, {1.25, 0.3810}, {1.30, 0.3732}, {1.35, 0.3657}, {1.40, 0.3580},
    // no row at 1.45
    {1.50, 0.3440}, {1.55, 0.3376}, {1.60, 0.3315}, {1.65, 0.3260}, {1.70, 0.3209}, {1.75, 0.3160},
    {1.80, 0.3117}, {1.85, 0.3078}, {1.90, 0.3042}, {1.95, 0.3010}, {2.00, 0.2980}, {2.05, 0.2951},
    {2.10, 0.2922}, {2.15, 0.2892}, {2.20, 0.2864}, {2.25, 0.2835}, {2.30, 0.2807}, {2.35, 0.2779},
    {2.40, 0.2752}, {2.45, 0.2725}, {2.50, 0.2697}, {2.55, 0.2670}, {2.60, 0.2643}, {2.65, 0.2615},
    {2.70, 0.2588}, {2.75, 0.2561}, {2.80, 0.2533}, {2.85, 0.2506}, {2.90, 0.2479}, {2.95, 0.2451},
    {3.00, 0.2424},
    {3.1, 0.2368}, {3.2, 0.2313}, {3.3, 0.2258}, {3.4, 0.2205}, {3.5, 0.2154}, {3.6, 0.2106},
    {3.7, 0.2060}, {3.8, 0.2017}, {3.9, 0.1975}, {4.0, 0.1935},
    {4.2, 0.1861}, {4.4, 0.1793}, {4.6, 0.1730}, {4.8, 0.1672}, {5.0, 0.1618},
};

namespace {

constexpr double STANDARD_PRESSURE_INHG = 29.92;
constexpr double RANKINE_OFFSET = 459.67;
constexpr double STANDARD_TEMPERATURE_R = 518.67;
constexpr double STANDARD_DENSITY_LB_FT3 = 0.076474;
constexpr double LB_FT3_TO_KG_M3 = 16.0185;
constexpr double INHG_TO_PA = 3386.389;
constexpr double FEET_TO_M = 0.3048;
constexpr double GRAVITY_MPS2 = 9.80665;
constexpr double KG_PER_LB = 0.453592;
constexpr double M_PER_INCH = 0.0254;
constexpr double PI = 3.141592653589793;
constexpr double MIN_MACH = 0.001;
constexpr double AT_REST_MPS = 1e-09;

// Standard atmosphere: troposphere lapse and the isothermal layer above 11 km.
constexpr double TROPOPAUSE_M = 11000.0;
constexpr double SEA_LEVEL_K = 288.15;
constexpr double LAPSE_K_PER_M = 0.0065;
constexpr double SEA_LEVEL_PA = 101325.0;
constexpr double PRESSURE_EXPONENT = 5.255932362359814;  // g / (R x lapse)
constexpr double GAS_CONSTANT = 287.05;                  // J/(kg K), dry air
constexpr double GAMMA_R = 401.87;                       // 1.4 x R
constexpr double TROPOPAUSE_PA = 22632.0;
constexpr double TROPOPAUSE_K = 216.65;
constexpr double TROPOPAUSE_R_T = 62189.38250000001;          // R x 216.65
constexpr double TROPOPAUSE_SOUND_MPS = 295.06801842964956;  // √(401.87 x 216.65)

void measured_air(const cebc_atmosphere &a, cebc_context &c)
{
    const double f = a.temperature_f;
    const double h = a.humidity_pct;
    double ratio = a.pressure_inhg / STANDARD_PRESSURE_INHG;
    // Water vapour displaces dry air only above freezing in this model.
    if (f > 32.0 && h > 0.0) {
        const double vapour =
            h * 3.342e-4 * (1.24871 + f * (0.0988438 + f * (0.00152907 + f * (-3.07031e-06 + f * 4.21329e-07))));
        // The vapour term lowers the pressure used for density, so humid air comes out lighter
        // than dry air at the same reading.
        ratio = (a.pressure_inhg - 0.3783 * vapour) / STANDARD_PRESSURE_INHG;
    }
    const double t_rankine = f + RANKINE_OFFSET;
    c.air_density = STANDARD_TEMPERATURE_R / t_rankine * STANDARD_DENSITY_LB_FT3 * ratio * LB_FT3_TO_KG_M3;
    c.speed_of_sound_mps = std::sqrt(t_rankine) * 49.0223 * FEET_TO_M;
    c.temperature_k = t_rankine * 5.0 / 9.0;
    c.temperature_f = f;
    // The stored pressure is the station reading as given, not the vapour-reduced value used for
    // density.
    c.pressure_pa = a.pressure_inhg * INHG_TO_PA;
}

// Standard atmosphere. Below 11 km, temperature falls linearly and pressure follows the power law.
// From 11 km up, temperature is fixed and pressure decays exponentially from its tropopause value.
// At 0 m this gives 288.15 K, 101325 Pa and a density of 101325 / (288.15 x 287.05) ≈ 1.225 kg/m³.
void standard_air(const cebc_atmosphere &a, cebc_context &c)
{
    const double h = a.altitude_m;
    if (h < TROPOPAUSE_M) {
        const double t = SEA_LEVEL_K - LAPSE_K_PER_M * h;
        c.pressure_pa = SEA_LEVEL_PA * std::pow(t / SEA_LEVEL_K, PRESSURE_EXPONENT);
        c.air_density = c.pressure_pa / (t * GAS_CONSTANT);
        c.speed_of_sound_mps = std::sqrt(GAMMA_R * t);
        c.temperature_k = t;
        // Kelvin x 9/5 gives Rankine, and subtracting 459.67 gives °F; for example, 288.15 K
        // becomes 518.67 − 459.67 = 59 °F.
        c.temperature_f = t * 9.0 / 5.0 - RANKINE_OFFSET;
        return;
    }
    c.pressure_pa = TROPOPAUSE_PA * std::exp((h - TROPOPAUSE_M) * -GRAVITY_MPS2 / TROPOPAUSE_R_T);
    // The density is p / (R T), with R T precomputed for the fixed 216.65 K.
    c.air_density = c.pressure_pa / TROPOPAUSE_R_T;
    c.temperature_k = TROPOPAUSE_K;
    // This is 216.65 K by the same conversion: 216.65 x 1.8 − 459.67 = −69.7 °F.
    c.temperature_f = -69.69999999999999;
    c.speed_of_sound_mps = TROPOPAUSE_SOUND_MPS;
}

bool positive_finite(double v) { return std::isfinite(v) && v > 0.0; }

// Slope of each interval of a drag table, so that a lookup multiplies instead of divides.
template <size_t N>
constexpr std::array<double, N - 1> interval_slopes(const drag_table_row (&table)[N])
{
    // Evaluated at compile time. Entry i is the Cd change per unit Mach from row i to row i + 1;
    // G1 rows 0.00 and 0.05 give (0.2558 − 0.2629) / 0.05 = −0.142.
    std::array<double, N - 1> slopes{};
    for (size_t i = 0; i + 1 < N; ++i) slopes[i] = (table[i + 1].cd - table[i].cd) / (table[i + 1].mach - table[i].mach);
    return slopes;
}
constexpr auto G1_SLOPES = interval_slopes(g1_table);
constexpr auto G7_SLOPES = interval_slopes(g7_table);

// The interval lo with M(lo) < mach <= M(lo + 1), for mach strictly inside the table: the one the
// bisection ends on. The Mach number creeps between calls, so the last interval is tried first.
size_t interval_of(const drag_table_row *table, size_t rows, double mach, size_t hint)
{
    // The hint is accepted only when its interval still holds mach under the same half-open rule
    // as the bisection, so both paths return the same interval.
    if (hint + 1 < rows && table[hint].mach < mach && mach <= table[hint + 1].mach) return hint;
    size_t lo = 0;
    size_t hi = rows - 1;
    // Keeps M(lo) < mach <= M(hi), which holds at the start only because callers have already
    // clamped mach to the table's interior. Example on G1: mach 0.62 ends with lo on the 0.60 row
    // and hi on the 0.700 row, since that table has no 0.65 row.
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (table[mid].mach >= mach) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return lo;
}

}  // namespace

// Validation runs before the null check on context, so a bad input reports its own code even when
// context is null. The context is built in a local and copied out only on success, so *context is
// untouched on any failure.
int make_context(const cebc_input *input, cebc_context *context)
{
    const int status = cebc_validate_input(input);
    if (status != CEBC_OK) return status;
    if (context == nullptr) return CEBC_ERR_NULL;
    cebc_context c{};
    c.input = input;
    if (input->atmosphere.kind == CEBC_ATMOS_STANDARD) {
        standard_air(input->atmosphere, c);
    } else {
        measured_air(input->atmosphere, c);
    }
    // Rejects air whose density or speed of sound is not a positive finite number, which checking
    // the raw fields alone does not exclude.
    if (!positive_finite(c.air_density) || !positive_finite(c.speed_of_sound_mps)) return CEBC_ERR_NUMERIC;

    // Form factor: the bullet's sectional density (lb/in²) over its ballistic coefficient.
    const cebc_projectile &p = input->projectile;
    const double diameter_in = p.diameter_m / M_PER_INCH;
    // Sectional density in lb/in² divided by the BC. For the defaults, 0.024 lb / (0.308 in)² ≈
    // 0.253, and dividing by 0.462 gives ≈ 0.548.
    const double form_factor = (p.mass_kg / KG_PER_LB) / (diameter_in * diameter_in) / p.bc;
    const double radius_m = p.diameter_m * 0.5;
    // Air density, one half, the form factor and the frontal area over the mass are folded into
    // one number in m⁻¹. Multiplying it by v² and Cd then yields m/s².
    c.drag_factor = c.air_density * 0.5 * form_factor * (PI * radius_m * radius_m) / p.mass_kg;

    // Any model other than G7 falls to G1. Validation has already limited the model to these two.
    if (input->drag_model == CEBC_DRAG_G7) {
        c.drag_table = g7_table;
        c.drag_slopes = G7_SLOPES.data();
        c.drag_rows = G7_TABLE_ROWS;
    } else {
        c.drag_table = g1_table;
        c.drag_slopes = G1_SLOPES.data();
        c.drag_rows = G1_TABLE_ROWS;
    }
    // The first lookup of an operation falls back to bisection whenever interval 0 does not hold
    // its Mach number.
    c.drag_row_hint = 0;
    c.inverse_speed_of_sound = 1.0 / c.speed_of_sound_mps;

    // Rotated gravity resolves gravity along and across the slanted line. A positive (uphill)
    // slope gives a negative x component that slows the bullet along the line. The cosine method
    // keeps plain vertical gravity and corrects the path later in fill_point_from_state.
    if (input->slope_method == CEBC_SLOPE_ROTATED_GRAVITY) {
        c.gravity_x = -GRAVITY_MPS2 * std::sin(input->slope_rad);
        c.gravity_y = -GRAVITY_MPS2 * std::cos(input->slope_rad);
    } else {
        c.gravity_x = 0.0;
        c.gravity_y = -GRAVITY_MPS2;
    }
    *context = c;
    return CEBC_OK;
}

// The reference lookup. It passes hint 0, so it bisects unless mach lies in the first interval,
// and it divides by the interval width. drag_deceleration instead reuses the context's hint and
// the precomputed slope.
double interpolate_cd_table(const drag_table_row *table, size_t rows, double mach)
{
    // At or beyond either end row, that row's Cd is returned. This also secures interval_of's
    // precondition that mach lies strictly inside the table.
    if (mach <= table[0].mach) return table[0].cd;
    if (mach >= table[rows - 1].mach) return table[rows - 1].cd;
    const size_t lo = interval_of(table, rows, mach, 0);
    const drag_table_row &a = table[lo];
    const drag_table_row &b = table[lo + 1];
    return a.cd + (b.cd - a.cd) * (mach - a.mach) / (b.mach - a.mach);
}

double drag_deceleration(const cebc_context &context, double v_mps)
{
    // Below 1e-9 m/s there is no drag; derivatives skips the call at rest as well.
    if (v_mps < AT_REST_MPS) return 0.0;
    double mach = v_mps * context.inverse_speed_of_sound;
    // A floor on Mach. Because both tables start at Mach 0, the floored value still falls in the
    // table's interior.
    if (mach < MIN_MACH) mach = MIN_MACH;
    // interpolate_cd_table with the interval's slope precomputed.
    const drag_table_row *table = context.drag_table;
    const size_t rows = context.drag_rows;
    double cd = 0.0;
    if (mach <= table[0].mach) {
        cd = table[0].cd;
    } else if (mach >= table[rows - 1].mach) {
        cd = table[rows - 1].cd;
    } else {
        const size_t lo = interval_of(table, rows, mach, context.drag_row_hint);
        // Written through the const reference via the mutable field. The next call, a little
        // slower, usually finds its interval on the fast path.
        context.drag_row_hint = lo;
        cd = table[lo].cd + context.drag_slopes[lo] * (mach - table[lo].mach);
    }
    return context.drag_factor * v_mps * v_mps * cd;
}

}  // namespace cebc_internal
