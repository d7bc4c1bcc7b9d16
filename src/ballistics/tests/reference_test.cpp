// Our solver, through the adapter the sight uses, against tables from an independent published
// solver (tools/ballistics-reference): six loads given in device units, every 50 m to 500 m, on
// level ground and three of them at a look angle.
#include "ballistics/ballistic_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ReferenceRow {
    std::string load;
    double v0, bc, zero, sight_mm, weight_g, temp_c, pressure, humidity;
    int model;
    double range_m, drop_cm, drop_moa, velocity_mps;
    double look_deg;  // 0 on level ground
    double zero_moa;  // the reference's launch angle above the line of sight, zeroed on level ground
};

std::vector<ReferenceRow> read_reference()
{
    std::ifstream in(std::filesystem::path(SIGHT_BALLISTICS_REFERENCE_DIR) / "reference.csv");
    EXPECT_TRUE(in.good()) << "missing " << SIGHT_BALLISTICS_REFERENCE_DIR << "/reference.csv";
    std::vector<ReferenceRow> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            EXPECT_EQ(line.rfind("load,v0,bc,model,zero,sight_mm,weight_g,temp_c,pressure,humidity,range_m,drop_cm,"
                                 "drop_moa,velocity_mps,",
                                 0),
                      0u);
            header = false;
            continue;
        }
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');) f.push_back(cell);
        EXPECT_GE(f.size(), 14u) << line;
        if (f.size() < 14) continue;
        ReferenceRow r{};
        r.load = f[0];
        r.v0 = std::stod(f[1]);
        r.bc = std::stod(f[2]);
        r.model = f[3] == "G7" ? 1 : 0;
        r.zero = std::stod(f[4]);
        r.sight_mm = std::stod(f[5]);
        r.weight_g = std::stod(f[6]);
        r.temp_c = std::stod(f[7]);
        r.pressure = std::stod(f[8]);
        r.humidity = std::stod(f[9]);
        r.range_m = std::stod(f[10]);
        r.drop_cm = std::stod(f[11]);
        r.drop_moa = std::stod(f[12]);
        r.velocity_mps = std::stod(f[13]);
        EXPECT_GE(f.size(), 18u) << line;
        if (f.size() >= 18) {
            r.look_deg = std::stod(f[16]);
            r.zero_moa = std::stod(f[17]);
        }
        rows.push_back(r);
    }
    return rows;
}

// The drop the sight shows for a reference row: the live view's batch solve with the values a
// stored profile would pass.
impact_drop_data ours(const ReferenceRow &r)
{
    impact_drop_data d{};
    uint8_t valid = 0;
    const double distance = r.range_m;
    EXPECT_EQ(calculate_impact_drop_data_realtime_batch(512, true, r.model, &distance, 1, &d, &valid, r.v0,
                                                        r.bc / 1000.0, r.zero, ballistic_lens_vfov_deg(0),
                                                        r.sight_mm / 1000.0, r.pressure / 10.0, r.temp_c, r.weight_g,
                                                        r.humidity, r.look_deg),
              0);
    EXPECT_EQ(valid, 1);
    return d;
}

// Where the two models differ. We interpolate the drag tables linearly, the reference with a
// monotone cubic through the same points; they part most where the curve bends between rows (the
// transonic rise, the gap at Mach 0.65 in G1): swapping the reference to linear interpolation moves
// its subsonic drop at 500 m by 0.18 %. The reference also lets the air density follow the
// bullet's height, which for a load that falls 29 m by 500 m thins the drag by about 0.1 %; its
// humidity model differs from ours by well under 0.1 % of density. Both integrate RK4 finely
// enough and zero to micrometres, and our drop comes rounded to 0.01 MOA. So the gap grows with
// the part of the drop that drag causes: allow 0.02 MOA plus 0.3 % of the drop.
double allowed_moa(const ReferenceRow &r) { return 0.02 + 0.003 * std::fabs(r.drop_moa); }

std::vector<ReferenceRow> level_rows()
{
    std::vector<ReferenceRow> rows = read_reference();
    std::erase_if(rows, [](const ReferenceRow &r) { return r.look_deg != 0.0; });
    return rows;
}

std::vector<ReferenceRow> sloped_rows()
{
    std::vector<ReferenceRow> rows = read_reference();
    std::erase_if(rows, [](const ReferenceRow &r) { return r.look_deg == 0.0; });
    return rows;
}

constexpr double MOA_PER_RAD = 3437.7467707849396;
constexpr double DEG_TO_RAD = 3.141592653589793 / 180.0;

TEST(ReferenceSolver, AgreesWithThePublishedSolverOnEveryLoad)
{
    const std::vector<ReferenceRow> rows = level_rows();
    ASSERT_EQ(rows.size(), 60u);
    std::map<double, std::pair<double, std::string>> worst;  // range: largest MOA gap and its load
    for (const ReferenceRow &r : rows) {
        SCOPED_TRACE(r.load + " at " + std::to_string(r.range_m) + " m");
        const impact_drop_data d = ours(r);
        const double gap = std::fabs(d.drop_moa - r.drop_moa);
        EXPECT_LE(gap, allowed_moa(r)) << "ours " << d.drop_moa << " MOA, reference " << r.drop_moa;
        // Centimetres tell the same story at the target.
        EXPECT_LE(std::fabs(d.drop_cm - r.drop_cm), allowed_moa(r) * r.range_m * 0.0291 + 0.02);
        auto &w = worst[r.range_m];
        if (gap >= w.first) w = {gap, r.load};
    }
    for (const auto &[range, w] : worst) {
        std::printf("largest gap at %3.0f m: %.3f MOA (%s)\n", range, w.first, w.second.c_str());
    }
}

// The sight does not fly a slanted shot: it takes the level trajectory and scales the bullet's
// height above the bore line (the line of sight moved down to the muzzle) by the cosine of the
// angle. Built from the reference's level rows, that rule gives the sloped drop within the level
// rows' own tolerance, scaled the same way; flying the shot in a tilted frame instead, or a slip
// in the conversion of the angle, moves it far beyond.
TEST(ReferenceSolver, ASlopedShotIsTheLevelTrajectoryScaledByTheCosineOfItsAngle)
{
    const std::vector<ReferenceRow> level = level_rows();
    const std::vector<ReferenceRow> sloped = sloped_rows();
    ASSERT_EQ(sloped.size(), 30u);
    for (const ReferenceRow &r : sloped) {
        SCOPED_TRACE(r.load + " at " + std::to_string(r.look_deg) + " deg, " + std::to_string(r.range_m) + " m");
        const auto flat = std::find_if(level.begin(), level.end(), [&r](const ReferenceRow &l) {
            return l.load == r.load && l.range_m == r.range_m;
        });
        ASSERT_NE(flat, level.end());
        const double c = std::cos(r.look_deg * DEG_TO_RAD);
        const double sight_cm = r.sight_mm / 10.0;
        const double expected_cm = (flat->drop_cm - sight_cm) * c + sight_cm;
        const impact_drop_data d = ours(r);
        EXPECT_NEAR(d.drop_cm, expected_cm, (allowed_moa(*flat) * r.range_m * 0.0291 + 0.02) * c);
    }
}

// The same sloped shots as the reference flies them. Scaling by the cosine also shrinks the rise
// that the launch angle and the sight height give the bullet above the line of sight, which a
// slanted shot keeps: so the sight reads lower by (1 - cos) times the zero angle plus the sight
// height's angle at that distance. Beyond that known gap the two agree as on level ground, with
// some room for what the rule leaves out (gravity along the slanted path speeds or slows the
// bullet a little).
TEST(ReferenceSolver, SlopedShotsAgreeWithThePublishedSolverBeyondTheCosineRulesKnownGap)
{
    const std::vector<ReferenceRow> rows = sloped_rows();
    ASSERT_EQ(rows.size(), 30u);
    for (const ReferenceRow &r : rows) {
        SCOPED_TRACE(r.load + " at " + std::to_string(r.look_deg) + " deg, " + std::to_string(r.range_m) + " m");
        const double k = 1.0 - std::cos(r.look_deg * DEG_TO_RAD);
        const double sight_moa = std::atan(r.sight_mm / 1000.0 / r.range_m) * MOA_PER_RAD;
        const double known_gap = k * (r.zero_moa + sight_moa);
        const impact_drop_data d = ours(r);
        EXPECT_NEAR(d.drop_moa - r.drop_moa, known_gap, allowed_moa(r) + 0.15 * k * std::fabs(r.drop_moa))
            << "ours " << d.drop_moa << " MOA, reference " << r.drop_moa;
    }
}

}  // namespace
