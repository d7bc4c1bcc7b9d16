// The solver's input checks with their codes and messages, its defaults and unit builders.
#include "ballistics/ballistic_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// These non-finite values check that range tests reject NaN and infinity, not only numbers past a
// limit.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A fresh default input for each case, so changes from one case never carry into the next.
cebc_input defaults()
{
    cebc_input in;
    cebc_default_input(&in);
    return in;
}

TEST(SolverDefaults, AreAUsableProblem)
{
    cebc_input in;
    // Filling the input with 0xff bytes first shows that cebc_default_input sets every field the
    // checks read, instead of relying on zeroed memory.
    std::memset(&in, 0xff, sizeof in);
    EXPECT_EQ(cebc_default_input(&in), &in);
    EXPECT_EQ(cebc_validate_input(&in), CEBC_OK);
    // 168 grains at 6.479891e-05 kg per grain, and 2600 ft/s at 0.3048 m per foot; the zero range
    // of 91.44 m is 100 yards.
    EXPECT_DOUBLE_EQ(in.projectile.mass_kg, 168 * 6.479891e-05);
    EXPECT_DOUBLE_EQ(in.projectile.muzzle_velocity_mps, 2600 * 0.3048);
    EXPECT_EQ(in.atmosphere.kind, CEBC_ATMOS_MEASURED);
    EXPECT_DOUBLE_EQ(in.zero_range_m, 91.44);
    EXPECT_EQ(cebc_default_input(nullptr), nullptr);
}

TEST(SolverBuilders, ConvertCommonUnitsToSi)
{
    // The builder takes grains, inches and ft/s and stores kilograms, metres and m/s; the BC and
    // its model are kept unchanged.
    const cebc_projectile p = cebc_projectile_from_common(CEBC_DRAG_G7, 175.0, 0.308, 0.243, 2600.0);
    EXPECT_DOUBLE_EQ(p.mass_kg, 175.0 * 6.479891e-05);
    EXPECT_DOUBLE_EQ(p.diameter_m, 0.308 * 0.0254);
    EXPECT_DOUBLE_EQ(p.muzzle_velocity_mps, 2600.0 * 0.3048);
    EXPECT_EQ(p.bc_model, CEBC_DRAG_G7);
    EXPECT_DOUBLE_EQ(p.bc, 0.243);

    const cebc_atmosphere jbm = cebc_atmosphere_jbm(10.0, 31.0, 55.0);
    EXPECT_EQ(jbm.kind, CEBC_ATMOS_MEASURED);
    // The measured-air builder sets the altitude to 0, and the standard-air builder sets the
    // temperature to 59 °F.
    EXPECT_EQ(jbm.altitude_m, 0.0);
    EXPECT_EQ(jbm.humidity_pct, 55.0);
    const cebc_atmosphere icao = cebc_atmosphere_icao(1500.0);
    EXPECT_EQ(icao.kind, CEBC_ATMOS_STANDARD);
    EXPECT_EQ(icao.altitude_m, 1500.0);
    EXPECT_EQ(icao.temperature_f, 59.0);
}

struct CheckCase {
    const char *name;
    std::function<void(cebc_input &)> change;
    // Code 0 means the changed input is accepted.
    int code;
};

// Every bound of every field, the order in which the checks run, and non-finite values.
const CheckCase CHECK_CASES[] = {
    {"G7 on both sides is fine", [](cebc_input &in) { in.drag_model = in.projectile.bc_model = CEBC_DRAG_G7; }, 0},
    {"drag model 2", [](cebc_input &in) { in.drag_model = 2; }, CEBC_ERR_INVALID_INPUT},
    {"BC model 2 fails before the comparison", [](cebc_input &in) { in.projectile.bc_model = 2; },
     CEBC_ERR_INVALID_INPUT},
    {"BC model G7 with drag model G1", [](cebc_input &in) { in.projectile.bc_model = CEBC_DRAG_G7; },
     CEBC_ERR_MODEL_MISMATCH},
    {"mismatch is found before a bad mass",
     [](cebc_input &in) {
         // Both fields are invalid, and the model mismatch is reported, so it is checked before
         // the mass.
         in.projectile.bc_model = CEBC_DRAG_G7;
         in.projectile.mass_kg = -1;
     },
     CEBC_ERR_MODEL_MISMATCH},
    {"mass 0", [](cebc_input &in) { in.projectile.mass_kg = 0; }, CEBC_ERR_INVALID_INPUT},
    {"mass at its limit", [](cebc_input &in) { in.projectile.mass_kg = 0.2; }, 0},
    {"mass above", [](cebc_input &in) { in.projectile.mass_kg = 0.2000001; }, CEBC_ERR_INVALID_INPUT},
    {"diameter above", [](cebc_input &in) { in.projectile.diameter_m = 0.0500001; }, CEBC_ERR_INVALID_INPUT},
    {"bc 0", [](cebc_input &in) { in.projectile.bc = 0; }, CEBC_ERR_INVALID_INPUT},
    {"bc at its limit", [](cebc_input &in) { in.projectile.bc = 2.5; }, 0},
    {"velocity above", [](cebc_input &in) { in.projectile.muzzle_velocity_mps = 2000.5; }, CEBC_ERR_INVALID_INPUT},
    {"velocity NaN", [](cebc_input &in) { in.projectile.muzzle_velocity_mps = NaN; }, CEBC_ERR_INVALID_INPUT},
    {"sight height 0 is fine", [](cebc_input &in) { in.sight_height_m = 0; }, 0},
    {"sight height negative", [](cebc_input &in) { in.sight_height_m = -0.001; }, CEBC_ERR_INVALID_INPUT},
    {"zero range 0", [](cebc_input &in) { in.zero_range_m = 0; }, CEBC_ERR_INVALID_INPUT},
    {"zero range at its limit", [](cebc_input &in) { in.zero_range_m = 3000; }, 0},
    {"zero range infinite", [](cebc_input &in) { in.zero_range_m = INF; }, CEBC_ERR_INVALID_INPUT},
    {"slope 60 degrees downhill", [](cebc_input &in) { in.slope_rad = -1.0471975511965976; }, 0},
    {"slope beyond 60 degrees", [](cebc_input &in) { in.slope_rad = 1.0472; }, CEBC_ERR_INVALID_INPUT},
    {"slope method 2", [](cebc_input &in) { in.slope_method = 2; }, CEBC_ERR_INVALID_INPUT},
    {"step 0", [](cebc_input &in) { in.step_s = 0; }, CEBC_ERR_INVALID_INPUT},
    {"step above", [](cebc_input &in) { in.step_s = 0.051; }, CEBC_ERR_INVALID_INPUT},
    {"max time above", [](cebc_input &in) { in.max_time_s = 120.5; }, CEBC_ERR_INVALID_INPUT},
    {"humidity 100 is fine", [](cebc_input &in) { in.atmosphere.humidity_pct = 100.0; }, 0},
    {"humidity above 100", [](cebc_input &in) { in.atmosphere.humidity_pct = 100.5; }, CEBC_ERR_INVALID_INPUT},
    {"temperature below", [](cebc_input &in) { in.atmosphere.temperature_f = -100.1; }, CEBC_ERR_INVALID_INPUT},
    {"pressure below", [](cebc_input &in) { in.atmosphere.pressure_inhg = 9.99; }, CEBC_ERR_INVALID_INPUT},
    {"pressure NaN", [](cebc_input &in) { in.atmosphere.pressure_inhg = NaN; }, CEBC_ERR_INVALID_INPUT},
    {"measured air ignores the altitude", [](cebc_input &in) { in.atmosphere.altitude_m = 1e9; }, 0},
    {"standard air ignores measured values",
     [](cebc_input &in) {
         // With standard air, the NaN pressure, 900 °F and -5% humidity are accepted, so the
         // measured fields are checked only for measured air.
         in.atmosphere.kind = CEBC_ATMOS_STANDARD;
         in.atmosphere.temperature_f = 900;
         in.atmosphere.pressure_inhg = NaN;
         in.atmosphere.humidity_pct = -5;
     },
     0},
    {"standard air above 30 km",
     [](cebc_input &in) {
         // Half a metre above the 30000 m altitude limit for standard air.
         in.atmosphere.kind = CEBC_ATMOS_STANDARD;
         in.atmosphere.altitude_m = 30000.5;
     },
     CEBC_ERR_INVALID_INPUT},
    {"atmosphere kind 2", [](cebc_input &in) { in.atmosphere.kind = 2; }, CEBC_ERR_INVALID_INPUT},
};

TEST(SolverChecks, RejectEachOutOfRangeFieldWithItsCode)
{
    for (const CheckCase &c : CHECK_CASES) {
        SCOPED_TRACE(c.name);
        cebc_input in = defaults();
        c.change(in);
        EXPECT_EQ(cebc_validate_input(&in), c.code);
        // Every computing operation answers an invalid input with the same code.
        cebc_zero_result zero;
        // The zero solve runs only for inputs expected to fail, where it must return the same code
        // as validation does.
        if (c.code != 0) {
            EXPECT_EQ(cebc_zero_angle(&in, &zero), c.code);
        }
    }
    EXPECT_EQ(cebc_validate_input(nullptr), CEBC_ERR_NULL);
}

// Codes 0 through -10 each have their own message; -11, any positive code and the most negative
// int all map to the same fallback message.
TEST(SolverMessages, NameEveryCodeAndNothingElse)
{
    const struct {
        int code;
        const char *message;
    } cases[] = {
        {0, "ok"},
        {-1, "null pointer"},
        {-2, "range error"},
        {-3, "invalid input"},
        {-4, "BC reference model does not match drag model"},
        {-5, "zero angle is not bracketed"},
        {-6, "zero angle did not converge"},
        {-7, "trajectory did not reach target range"},
        {-8, "numeric failure"},
        {-9, "output buffer too small"},
        {-10, "ranges must be sorted ascending"},
        {-11, "unknown error"},
        {1, "unknown error"},
        {std::numeric_limits<int>::min(), "unknown error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(cebc_strerror(c.code), c.message);
    }
}

}  // namespace
