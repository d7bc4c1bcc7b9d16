// The solver's air model and its drag lookup.
#include "ballistics/ballistic_solver_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace cebc_internal;

namespace {

// Each call resets the shared input to its defaults and sets only its atmosphere, so a context
// kept from an earlier call refers to an input that now holds the later air; the tests read only
// the context's computed fields.
cebc_context context_for(const cebc_atmosphere &air)
{
    static cebc_input in;  // the context refers to it
    cebc_default_input(&in);
    in.atmosphere = air;
    cebc_context c{};
    // EXPECT rather than ASSERT because the function returns a value; if make_context fails, the
    // zero-initialised context is returned.
    EXPECT_EQ(make_context(&in, &c), CEBC_OK);
    return c;
}

TEST(SolverAir, MeasuredAirMatchesTheStandardDayAndKnownTrends)
{
    // 59 °F, 29.92 inHg and dry air are the standard sea-level day: 59 °F is 288.15 K, and
    // 3386.389 Pa per inHg converts the pressure.
    const cebc_context standard_day = context_for(cebc_atmosphere_jbm(59.0, 29.92, 0.0));
    EXPECT_NEAR(standard_day.air_density, 1.225, 0.0005);
    EXPECT_NEAR(standard_day.speed_of_sound_mps, 340.3, 0.05);
    EXPECT_NEAR(standard_day.temperature_k, 288.15, 1e-9);
    EXPECT_NEAR(standard_day.pressure_pa, 29.92 * 3386.389, 1e-6);

    const struct {
        const char *name;
        cebc_atmosphere a;
        cebc_atmosphere b;
        // When this is false, the densities must be bitwise equal, not merely close.
        bool humidity_changes_density;
    } pairs[] = {
        {"at freezing humidity is ignored", cebc_atmosphere_jbm(32.0, 29.92, 0.0), cebc_atmosphere_jbm(32.0, 29.92, 90.0),
         false},
        {"dry air is unaffected", cebc_atmosphere_jbm(80.0, 29.92, 0.0), cebc_atmosphere_jbm(80.0, 29.92, 0.0), false},
        {"just above freezing humidity thins the air", cebc_atmosphere_jbm(32.1, 29.92, 0.0),
         cebc_atmosphere_jbm(32.1, 29.92, 50.0), true},
    };
    // The 32.0 and 32.1 °F pairs pin the threshold: humidity at exactly freezing leaves the
    // density unchanged, while 50% humidity a tenth of a degree above it lowers the density.
    for (const auto &p : pairs) {
        SCOPED_TRACE(p.name);
        const double dry = context_for(p.a).air_density;
        const double humid = context_for(p.b).air_density;
        if (p.humidity_changes_density) {
            EXPECT_LT(humid, dry);
        } else {
            EXPECT_EQ(humid, dry);
        }
    }
    // Hot, humid, low-pressure air is still physical at the limits of the checks.
    const cebc_context extreme = context_for(cebc_atmosphere_jbm(200.0, 10.0, 100.0));
    EXPECT_GT(extreme.air_density, 0.0);
    // Colder, denser air: more density, slower sound.
    const cebc_context cold = context_for(cebc_atmosphere_jbm(-4.0, 31.0, 0.0));
    EXPECT_GT(cold.air_density, standard_day.air_density);
    EXPECT_LT(cold.speed_of_sound_mps, standard_day.speed_of_sound_mps);
}

// Below 11 km the temperature falls 6.5 K per km, so -1000 m gives 288.15 + 6.5 = 294.65 K; from
// 11 km on it stays at 216.65 K, as the 20000 m row checks.
TEST(SolverAir, StandardAtmosphereSwitchesLayersAtElevenKilometres)
{
    const struct {
        double altitude_m;
        double pressure_pa;
        double temperature_k;
    } cases[] = {
        {0.0, 101325.0, 288.15},
        {-1000.0, 113929.2, 294.65},
        {11000.0, 22632.0, 216.65},
        {20000.0, 5474.8, 216.65},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.altitude_m);
        const cebc_context ctx = context_for(cebc_atmosphere_icao(c.altitude_m));
        EXPECT_NEAR(ctx.pressure_pa, c.pressure_pa, 1.0);
        EXPECT_DOUBLE_EQ(ctx.temperature_k, c.temperature_k);
        // The density must follow the ideal gas law for dry air, with R = 287.05 J/(kg K), and the
        // speed of sound must be sqrt(gamma R T), where 1.4 * 287.05 = 401.87.
        EXPECT_NEAR(ctx.air_density, ctx.pressure_pa / (287.05 * ctx.temperature_k), 1e-9);
        EXPECT_NEAR(ctx.speed_of_sound_mps, std::sqrt(401.87 * ctx.temperature_k), 1e-9);
    }
    EXPECT_NEAR(context_for(cebc_atmosphere_icao(0.0)).air_density, 1.2250, 0.0005);
    // Just below the tropopause the lapse formula still applies: the temperature is a hair higher.
    EXPECT_GT(context_for(cebc_atmosphere_icao(10999.9)).temperature_k, 216.65);
    // At the layer boundary the pressure must equal the constant exactly, not merely within 1 Pa.
    EXPECT_DOUBLE_EQ(context_for(cebc_atmosphere_icao(11000.0)).pressure_pa, 22632.0);
}

// Expected values of the form (a + b) / 2 lie at the midpoint between two rows, for example Mach
// 1.175 between 1.15 and 1.20, where linear interpolation gives the mean of the two coefficients.
// Mach -1.0 and 6.0 lie outside 0..5 and must return the end rows.
TEST(SolverDrag, TablesInterpolateLinearlyAndClampAtTheirEnds)
{
    const struct {
        const char *name;
        const drag_table_row *table;
        size_t rows;
        double mach;
        double cd;
    } cases[] = {
        {"G1 first row", g1_table, G1_TABLE_ROWS, 0.0, 0.2629},
        {"G1 below the first row", g1_table, G1_TABLE_ROWS, -1.0, 0.2629},
        {"G1 across the missing 0.65 row", g1_table, G1_TABLE_ROWS, 0.65, 0.20995},
        {"G1 exact row at Mach 1", g1_table, G1_TABLE_ROWS, 1.0, 0.4805},
        {"G1 between 1.15 and 1.20", g1_table, G1_TABLE_ROWS, 1.175, (0.6191 + 0.6393) / 2},
        {"G1 last row", g1_table, G1_TABLE_ROWS, 5.0, 0.4988},
        {"G7 across the missing 1.45 row", g7_table, G7_TABLE_ROWS, 1.45, (0.3580 + 0.3440) / 2},
        {"G7 transonic rise", g7_table, G7_TABLE_ROWS, 0.9875, (0.2993 + 0.3803) / 2},
        {"G7 beyond the table", g7_table, G7_TABLE_ROWS, 6.0, 0.1618},
        {"G7 row at 3.0", g7_table, G7_TABLE_ROWS, 3.0, 0.2424},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(interpolate_cd_table(c.table, c.rows, c.mach), c.cd, 1e-12);
    }
}

TEST(SolverDrag, TablesAreSortedAndSpanMachZeroToFive)
{
    // Strictly increasing Mach values mean every Mach number between two rows falls into exactly
    // one interval; the first and last rows set the limits that clamping uses.
    for (const auto &[table, rows] : {std::pair{g1_table, G1_TABLE_ROWS}, std::pair{g7_table, G7_TABLE_ROWS}}) {
        EXPECT_EQ(table[0].mach, 0.0);
        EXPECT_EQ(table[rows - 1].mach, 5.0);
        for (size_t i = 1; i < rows; ++i) EXPECT_LT(table[i - 1].mach, table[i].mach) << "row " << i;
    }
}

TEST(SolverDrag, DecelerationFollowsTheModelAndVanishesAtRest)
{
    cebc_input in;
    cebc_default_input(&in);
    cebc_context c{};
    ASSERT_EQ(make_context(&in, &c), CEBC_OK);
    // Zero and near-zero speeds must give exactly 0, not a tiny value or a NaN.
    EXPECT_EQ(drag_deceleration(c, 0.0), 0.0);
    EXPECT_EQ(drag_deceleration(c, 5e-10), 0.0);
    // Below Mach 0.001 the coefficient is that of Mach 0.001.
    const double slow = 0.0001;
    // Dividing by drag_factor * v^2 recovers the coefficient; at Mach 0.0001 this must equal the
    // Mach 0.001 value, 0.262758.
    EXPECT_NEAR(drag_deceleration(c, slow) / (c.drag_factor * slow * slow), 0.262758, 1e-12);

    const double v = 800.0;
    // i is the sectional density in lb/in^2 divided by the BC: the mass in pounds over the
    // diameter in inches squared.
    const double i = (in.projectile.mass_kg / 0.453592) / std::pow(in.projectile.diameter_m / 0.0254, 2) / in.projectile.bc;
    const double r = in.projectile.diameter_m * 0.5;
    const double cd = interpolate_cd_table(g1_table, G1_TABLE_ROWS, v / c.speed_of_sound_mps);
    // The deceleration is rho/2 * v^2 * (i * Cd) * frontal area / mass, written out here
    // independently of drag_factor.
    const double expected = c.air_density * 0.5 * v * v * (i * cd) * (3.141592653589793 * r * r) / in.projectile.mass_kg;
    EXPECT_NEAR(drag_deceleration(c, v), expected, expected * 1e-12);

    // The same bullet against the G7 table with its own coefficient.
    in.drag_model = in.projectile.bc_model = CEBC_DRAG_G7;
    ASSERT_EQ(make_context(&in, &c), CEBC_OK);
    const double cd7 = interpolate_cd_table(g7_table, G7_TABLE_ROWS, v / c.speed_of_sound_mps);
    EXPECT_NEAR(drag_deceleration(c, v), expected / cd * cd7, expected * 1e-12);
}

// Whatever interval a lookup reuses from an earlier call must give the same coefficient as a fresh
// table search.
TEST(SolverDrag, RememberedIntervalNeverChangesTheCoefficient)
{
    for (uint32_t model : {CEBC_DRAG_G1, CEBC_DRAG_G7}) {
        SCOPED_TRACE(model);
        cebc_input in;
        cebc_default_input(&in);
        in.drag_model = in.projectile.bc_model = model;
        cebc_context c{};
        ASSERT_EQ(make_context(&in, &c), CEBC_OK);
        const drag_table_row *table = model == CEBC_DRAG_G7 ? g7_table : g1_table;
        const size_t rows = model == CEBC_DRAG_G7 ? G7_TABLE_ROWS : G1_TABLE_ROWS;
        // Creeping down as a bullet slows, then jumping about, exact rows included.
        std::vector<double> speeds;
        // Each speed is 0.3% below the last, about 2500 steps from 1900 m/s down to 1 m/s, so most
        // lookups land in the same row interval as the previous one or the one next to it.
        for (double v = 1900.0; v > 1.0; v *= 0.997) speeds.push_back(v);
        // Jumps in both directions, Mach numbers that fall exactly on rows, the 5.0 end row and
        // 0.0005, which is below the 0.001 floor.
        for (double mach : {0.3, 4.5, 1.0, 1.45, 0.65, 2.0, 0.98, 5.0, 0.0005, 1.2}) {
            speeds.push_back(mach * c.speed_of_sound_mps);
        }
        for (double v : speeds) {
            // This floor matches the one drag_deceleration applies, so the two coefficients are
            // compared at the same Mach number.
            const double mach = std::max(v / c.speed_of_sound_mps, 0.001);
            const double cd = drag_deceleration(c, v) / (c.drag_factor * v * v);
            // ASSERT stops at the first mismatch instead of reporting thousands of them.
            ASSERT_NEAR(cd, interpolate_cd_table(table, rows, mach), 1e-12) << "at Mach " << mach;
        }
    }
}

}  // namespace
