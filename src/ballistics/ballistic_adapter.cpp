// The solver joined to the sight: lens profiles, the ballistic profile in device units turned into
// a solver input, the impact table of the current profile and the batch solve for the live view.
#include "ballistic_adapter.h"

#include "ballistic_impact_table.h"
#include "ballistic_solver.h"

#include <cmath>
#include <cstddef>

// Row i is meant to hold range i × 0.5 m. After every build, the solved rows carry the solver's
// own range and drop. The rows from the valid count onward keep their nominal range with every
// drop field zeroed.
impact_table_row table[IMPACT_TABLE_ROWS] = {};

namespace {

// The two lens profiles share the sensor and display geometry. They differ only in focal length
// and in the two fields of view, in the field order of ballistic_device_profile. lens() returns
// the 50 mm profile only for a normalised value of 1.
constexpr ballistic_device_profile LENS_35MM = {640, 512, 1344, 1080, 12.0, 35.0, 7.68, 6.144,
                                                12.522246953227938, 10.032155563817257};
constexpr ballistic_device_profile LENS_50MM = {640, 512, 1344, 1080, 12.0, 50.0, 7.68, 6.144,
                                                8.783389963820216, 7.031666391629134};

// This is the basis used when a caller passes fewer than one sensor row, so the pixel conversion
// never divides by a non-positive row count.
constexpr int DEFAULT_SENSOR_ROWS = 512;
constexpr double TABLE_MAX_RANGE_M = 500.0;
// 500 m in 0.5 m steps gives 1000 steps, so there are 1001 rows and LAST_ROW is 1000.
constexpr double TABLE_STEP_M = 0.5;
constexpr int LAST_ROW = IMPACT_TABLE_ROWS - 1;

constexpr double GRAINS_PER_GRAM = 15.4323583529;
constexpr double FALLBACK_WEIGHT_GRAINS = 308.65;
constexpr double BULLET_DIAMETER_IN = 0.308;
constexpr double FEET_PER_METRE = 3.280839895013123;
constexpr double INHG_PER_KPA = 0.295299830714;
constexpr double FALLBACK_PRESSURE_INHG = 29.8548128851854;  // 101.1 kPa
constexpr double STANDARD_TEMPERATURE_F = 68.0;
constexpr double PI = 3.141592653589793;
constexpr double MOA_PER_RAD = 3437.7467707849396;
constexpr double SOLVER_STEP_S = 0.0005;
constexpr double SOLVER_MAX_TIME_S = 10.0;

// calculate_impact_table's fixed air and bullet.
constexpr double FIXED_PRESSURE_KPA = 101.1;
constexpr double FIXED_TEMPERATURE_C = 20.0;
constexpr double FIXED_WEIGHT_G = 20.00018357155369;

// sdk_ballistic_valid_count gates every table lookup in solved_row. After a failed build it is 0,
// so lookups fail rather than return old drops. sdk_cebc_points is the solver's output buffer for
// table builds only.
struct adapter_state {
    cebc_point sdk_cebc_points[IMPACT_TABLE_ROWS];
    int sdk_ballistic_valid_count = 0;
    FILE *log = nullptr;  // nullptr: standard output
};
adapter_state state;

// The profile's values in device units, as the callers pass them.
struct device_args {
    double v0_mps;
    double bc;
    double zero_distance_m;
    double sight_height_m;
    double pressure_kpa;
    double temp_c;
    double bullet_weight_g;
    double humidity_pct;
    double slope_deg;
};

// A null log means standard output, so ballistic_adapter_set_log(nullptr) restores the default.
FILE *log_stream() { return state.log != nullptr ? state.log : stdout; }

// Hundredths, halves away from zero; a tiny negative value becomes 0, never -0 (shown as "-0.00").
double r2(double x) { return std::round(100.0 * x) / 100.0 + 0.0; }

// Converts device units to the solver's units: grams to grains, m/s to ft/s, kPa to inHg, °C to °F
// and degrees to radians. For example, 20 °C becomes 20 × 9/5 + 32 = 68 °F. With the atmosphere
// off, the arguments' temperature, pressure and humidity are ignored, and 68 °F at the fallback
// pressure with 0 % humidity is used.
cebc_input make_cebc_input(bool atmosphere_on, int drag_model, const device_args &a)
{
    cebc_input in;
    cebc_default_input(&in);
    double grains = a.bullet_weight_g * GRAINS_PER_GRAM;
    // The negated comparison also replaces a NaN weight, not only zero or negative ones.
    if (!(grains > 0.0)) grains = FALLBACK_WEIGHT_GRAINS;
    // Only drag_model 1 selects G7. Every other value, 0 included, gives G1.
    const uint32_t model = drag_model == 1 ? CEBC_DRAG_G7 : CEBC_DRAG_G1;
    in.projectile = cebc_projectile_from_common(model, grains, BULLET_DIAMETER_IN, a.bc, a.v0_mps * FEET_PER_METRE);
    if (atmosphere_on) {
        double inhg = a.pressure_kpa * INHG_PER_KPA;
        if (!(inhg > 0.0)) inhg = FALLBACK_PRESSURE_INHG;
        double humidity = a.humidity_pct;
        if (humidity < 0.0) humidity = 0.0;
        if (humidity > 100.0) humidity = 100.0;
        in.atmosphere = cebc_atmosphere_jbm(a.temp_c * 9.0 / 5.0 + 32.0, inhg, humidity);
    } else {
        in.atmosphere = cebc_atmosphere_jbm(STANDARD_TEMPERATURE_F, FALLBACK_PRESSURE_INHG, 0.0);
    }
    in.sight_height_m = a.sight_height_m;
    in.zero_range_m = a.zero_distance_m;
    in.slope_rad = a.slope_deg * PI / 180.0;
    in.slope_method = CEBC_SLOPE_COSINE;
    in.drag_model = model;
    in.step_s = SOLVER_STEP_S;
    in.max_time_s = SOLVER_MAX_TIME_S;
    return in;
}

// Any count below 1, zero or negative, falls back to 512 rows.
int usable_sensor_rows(int rows) { return rows < 1 ? DEFAULT_SENSOR_ROWS : rows; }

// A NaN field of view also fails the comparison and takes the 35 mm lens's vertical field.
double usable_vfov(double vfov_deg) { return vfov_deg > 0.0 ? vfov_deg : LENS_35MM.vfov_deg; }

// path_cm is negated, so a path below the line of sight gives a positive drop. Worked example: a
// path of −50 cm at 100 m gives atan(0.5 / 100) × 3437.75 ≈ 17.19 MOA. On 512 rows with the 35 mm
// field (≈10.03° × 60 ≈ 601.9 MOA) that is 512 × 17.19 / 601.9 ≈ 14.62 px. A range of 0 gives 0
// MOA instead of dividing by zero.
impact_drop_data drop_from_point(const cebc_point &p, int sensor_rows, double vfov_deg)
{
    const double raw_moa = p.range_m > 0.0 ? std::atan((-p.path_cm / 100.0) / p.range_m) * MOA_PER_RAD : 0.0;
    impact_drop_data d{};
    d.drop_moa = r2(raw_moa);
    d.y_px = r2(sensor_rows * raw_moa / (vfov_deg * 60.0));
    d.drop_cm = r2(-p.path_cm);
    return d;
}

// Value-initialising the drop zeroes y_px, drop_cm, drop_moa and reserved, leaving only the
// nominal range.
void clear_rows_from(int first)
{
    for (int i = first; i < IMPACT_TABLE_ROWS; ++i) table[i] = {i * TABLE_STEP_M, {}};
}

// Snaps to the nearest 0.5 m, halves away from zero.
double snap_half_metre(double d) { return std::round(2.0 * d) / 2.0; }

// The table row of a distance, or -1 when the distance has none or the row is not solved.
int solved_row(double distance_m)
{
    // A NaN or infinite distance has no row at all.
    if (!std::isfinite(distance_m)) return -1;
    const double snapped = snap_half_metre(distance_m);
    int row = 0;
    // Distances past 500 m use the last row, and zero or negative ones use row 0. Examples: 100.2
    // m snaps to 100.0 and gives row 200; 640 m gives row 1000.
    if (snapped > TABLE_MAX_RANGE_M) {
        row = LAST_ROW;
    } else if (snapped > 0.0) {
        const double index = std::round(2.0 * snapped);
        row = index > LAST_ROW ? LAST_ROW : static_cast<int>(index);
    }
    // A row is usable only when it lies inside the prefix the last build solved. A table that was
    // never built, or whose build failed, therefore answers -1 for every distance.
    if (state.sdk_ballistic_valid_count == 0 || row >= state.sdk_ballistic_valid_count) return -1;
    return row;
}

const ballistic_device_profile &lens(int lens_value)
{
    return ballistic_lens_profile_normalize(lens_value) == 1 ? LENS_50MM : LENS_35MM;
}

}  // namespace

// Both stored values 1 and 57 select the 50 mm lens, and every other value selects the 35 mm lens.
int ballistic_lens_profile_normalize(int value) { return value == 1 || value == 57 ? 1 : 0; }

void ballistic_get_device_profile(int lens_value, ballistic_device_profile *profile)
{
    if (profile != nullptr) *profile = lens(lens_value);
}

double ballistic_lens_hfov_deg(int lens_value) { return lens(lens_value).hfov_deg; }

double ballistic_lens_vfov_deg(int lens_value) { return lens(lens_value).vfov_deg; }

double ballistic_lens_focal_mm(int lens_value) { return lens(lens_value).focal_length_mm; }

double ballistic_moa_to_px(uint32_t pixels, double moa, double fov_deg)
{
    // The negated test also returns 0 for a NaN field of view.
    if (!(fov_deg > 0.0) || pixels == 0) return 0.0;
    return pixels * moa / (fov_deg * 60.0);
}

int calculate_impact_table_ex(int sensor_height_rows, bool atmosphere_on, int drag_model, double v0_mps,
                              double bc, double zero_distance_m, double vfov_deg, double sight_height_m,
                              double pressure_kpa, double temp_c, double bullet_weight_g, double humidity_pct,
                              double slope_deg)
{
    const device_args args{v0_mps,       bc,     zero_distance_m, sight_height_m, pressure_kpa,
                           temp_c,       bullet_weight_g,         humidity_pct,   slope_deg};
    const cebc_input in = make_cebc_input(atmosphere_on, drag_model, args);
    const int rows = usable_sensor_rows(sensor_height_rows);
    const double vfov = usable_vfov(vfov_deg);

    size_t count = 0;
    cebc_zero_result zero{};
    // The whole table is built in one call, writing at most 1001 points at 0.5 m steps up to 500
    // m.
    const int status = cebc_build_table(&in, state.sdk_cebc_points, IMPACT_TABLE_ROWS, &count, &zero,
                                        TABLE_MAX_RANGE_M, TABLE_STEP_M);
    // A flight that ends before 500 m still counts as built when at least one point came back. The
    // valid count then limits lookups to that solved prefix.
    const bool built = status == CEBC_OK || (status == CEBC_ERR_RANGE_NOT_REACHED && count > 0);
    if (!built) {
        state.sdk_ballistic_valid_count = 0;
        // On failure every row is reset, so the drops of an earlier profile cannot be read with
        // the new profile.
        clear_rows_from(0);
        fprintf(log_stream(), "CEBC calculate_impact_table failed: %s (%d)\n", cebc_strerror(status), status);
        return status;
    }
    state.sdk_ballistic_valid_count = static_cast<int>(count);
    for (size_t i = 0; i < count; ++i) {
        const cebc_point &p = state.sdk_cebc_points[i];
        table[i] = {p.range_m, drop_from_point(p, rows, vfov)};
    }
    // This clears the rows the shorter build did not reach, which could still hold drops from a
    // longer previous build.
    clear_rows_from(static_cast<int>(count));
    fprintf(log_stream(),
            "CEBC table ready: count=%zu zero=%.1fm angle=%.2fMOA vfov=%.2f sensor_h=%d mv=%.1fm/s bc=%.3f model=%s "
            "sight=%.1fcm pressure=%.1fkPa temp=%.1fC humidity=%.1f bullet=%.1fg slope=%.1f\n",
            count, zero_distance_m, zero.angle_moa, vfov, rows, v0_mps, bc, in.drag_model == CEBC_DRAG_G7 ? "G7" : "G1",
            sight_height_m * 100.0, pressure_kpa, temp_c, humidity_pct, bullet_weight_g, slope_deg);
    return CEBC_OK;
}

// Fixed conditions are used: drag model 0 (G1), 0 % humidity, 0° slope, 101.1 kPa, 20 °C and the
// fixed bullet weight, whatever the profile stores.
int calculate_impact_table(int sensor_height_rows, double v0_mps, double bc, double zero_distance_m, double vfov_deg,
                           double sight_height_m)
{
    return calculate_impact_table_ex(sensor_height_rows, true, 0, v0_mps, bc, zero_distance_m, vfov_deg,
                                     sight_height_m, FIXED_PRESSURE_KPA, FIXED_TEMPERATURE_C, FIXED_WEIGHT_G, 0.0,
                                     0.0);
}

int calculate_impact_drop_data_realtime_batch(int sensor_height_rows, bool atmosphere_on, int drag_model,
                                              const double *distances_m, int count, impact_drop_data *results,
                                              uint8_t *valid, double v0_mps, double bc, double zero_distance_m,
                                              double vfov_deg, double sight_height_m, double pressure_kpa,
                                              double temp_c, double bullet_weight_g, double humidity_pct,
                                              double slope_deg)
{
    // The null check runs before the count checks. A count of 0 returns 0 without writing valid at
    // all.
    if (distances_m == nullptr || results == nullptr || valid == nullptr) return CEBC_ERR_NULL;
    if (count == 0) return CEBC_OK;
    if (count < 0 || count > BALLISTIC_BATCH_MAX) return CEBC_ERR_RANGE;

    // The kept distances in ascending order, equal ones in input order, each with its input index.
    double sorted[BALLISTIC_BATCH_MAX];
    int index_of[BALLISTIC_BATCH_MAX];
    size_t kept = 0;
    // An insertion sort that uses a strict comparison, so equal distances keep their input order.
    // Worked example: the inputs {300, NaN, 100.3, 100} give sorted {100, 100.5, 300} and index_of
    // {3, 2, 0}, and valid[1] stays 0.
    for (int k = 0; k < count; ++k) {
        valid[k] = 0;
        // A non-finite distance has no snapped value; it is skipped like a negative one.
        if (!std::isfinite(distances_m[k])) continue;
        double d = snap_half_metre(distances_m[k]);
        if (d <= 0.0) continue;
        // Clamping to 500 m means that a distance past the table's end is solved at 500 m rather
        // than skipped.
        if (d > TABLE_MAX_RANGE_M) d = TABLE_MAX_RANGE_M;
        size_t at = kept;
        while (at > 0 && sorted[at - 1] > d) {
            sorted[at] = sorted[at - 1];
            index_of[at] = index_of[at - 1];
            --at;
        }
        sorted[at] = d;
        index_of[at] = k;
        ++kept;
    }
    // When nothing is left to solve, every valid[k] has already been set to 0.
    if (kept == 0) return CEBC_ERR_RANGE;

    const device_args args{v0_mps,       bc,     zero_distance_m, sight_height_m, pressure_kpa,
                           temp_c,       bullet_weight_g,         humidity_pct,   slope_deg};
    const cebc_input in = make_cebc_input(atmosphere_on, drag_model, args);
    cebc_point points[BALLISTIC_BATCH_MAX];
    size_t filled = 0;
    // filled can be smaller than kept when the flight ends early. Because the list is ascending,
    // the unsolved entries are the farthest ones, and their valid flags stay 0.
    const int status = cebc_compute_ranges_partial(&in, sorted, kept, points, &filled, nullptr);
    if (status != CEBC_OK && status != CEBC_ERR_RANGE_NOT_REACHED) return status;

    const int rows = usable_sensor_rows(sensor_height_rows);
    const double vfov = usable_vfov(vfov_deg);
    // index_of maps each solved point back to the caller's slot, so results keep the input order.
    for (size_t i = 0; i < filled; ++i) {
        results[index_of[i]] = drop_from_point(points[i], rows, vfov);
        valid[index_of[i]] = 1;
    }
    return CEBC_OK;
}

int calculate_impact_drop_data_realtime(int sensor_height_rows, bool atmosphere_on, int drag_model,
                                        impact_drop_data *result, double v0_mps, double bc, double zero_distance_m,
                                        double vfov_deg, double sight_height_m, double pressure_kpa, double temp_c,
                                        double bullet_weight_g, double humidity_pct, double slope_deg,
                                        double distance_m)
{
    uint8_t valid = 0;
    const int status = calculate_impact_drop_data_realtime_batch(
        sensor_height_rows, atmosphere_on, drag_model, &distance_m, 1, result, &valid, v0_mps, bc, zero_distance_m,
        vfov_deg, sight_height_m, pressure_kpa, temp_c, bullet_weight_g, humidity_pct, slope_deg);
    if (status != CEBC_OK) return status;
    // When the one distance was skipped or not reached, the batch itself still returns 0, so the
    // skip is reported here as -2.
    return valid != 0 ? CEBC_OK : CEBC_ERR_RANGE;
}

int calculate_impact_drop_data(impact_drop_data *result, double distance_m)
{
    if (result == nullptr) return CEBC_ERR_NULL;
    const int row = solved_row(distance_m);
    // An unsolved row is reported with the same -1 code as a null result, and *result is then left
    // untouched.
    if (row < 0) return CEBC_ERR_NULL;
    *result = table[row].drop;
    return CEBC_OK;
}

double calculate_impact_drop_moa(double distance_m)
{
    impact_drop_data drop;
    // A 0 here cannot be told apart from a row whose drop is really 0 MOA.
    return calculate_impact_drop_data(&drop, distance_m) == CEBC_OK ? drop.drop_moa : 0.0;
}

int calculate_impact_y(uint32_t *aim_row, double distance_m)
{
    if (aim_row == nullptr) return CEBC_ERR_NULL;
    const int row = solved_row(distance_m);
    if (row < 0) {
        *aim_row = 0;
        return CEBC_ERR_NULL;
    }
    const impact_drop_data &drop = table[row].drop;
    // The result is clamped to 0..512. For example, 14.62 px stores 15, and a negative drop (a
    // point above the line of sight) stores 0.
    const double rounded = std::round(drop.y_px);
    *aim_row = rounded < 0.0 ? 0u : rounded > 512.0 ? 512u : static_cast<uint32_t>(rounded);
    fprintf(log_stream(), "CEBC d=%.1f aim_d=%.1f index=%u elev_cm=%.2f drop_moa=%.2f y_px=%.2f aim_y=%u\n",
            distance_m, snap_half_metre(distance_m), static_cast<unsigned>(row), drop.drop_cm, drop.drop_moa,
            drop.y_px, *aim_row);
    return CEBC_OK;
}

// This is the gate used by solved_row. It stays 0 until the first successful build.
int ballistic_impact_table_valid_count() { return state.sdk_ballistic_valid_count; }

// Only the pointer is stored, so the caller keeps ownership of the stream.
void ballistic_adapter_set_log(FILE *stream) { state.log = stream; }
