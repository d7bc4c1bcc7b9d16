// The adapter: lens profiles, the impact table of a profile in device units and the batch solve.
#include "ballistics/ballistic_adapter.h"
#include "ballistics/ballistic_impact_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// Equals the stored vertical field of view of lens profile 0 (35 mm), as the lens test checks
// exactly; the pixel checks below divide by it.
constexpr double VFOV_35 = 10.032155563817257;

// A ballistic profile in the units the callers pass: the settings record's default profile.
struct Profile {
    // The fields follow the argument order of the adapter calls, so build, batch and at pass
    // identical values; sight_m 0.050 shows up as the 5.0 cm drop at the muzzle row.
    int sensor_rows = 512;
    bool atmosphere_on = true;
    int drag_model = 0;
    double v0 = 280.0;
    double bc = 0.080;
    double zero_m = 50.0;
    double vfov = VFOV_35;
    double sight_m = 0.050;
    double pressure_kpa = 101.1;
    double temp_c = 20.0;
    double weight_g = 20.0;
    double humidity = 0.0;
    double slope_deg = 0.0;

    // Rewrites the shared global table, so every test that reads table[] builds first; a failed
    // build also wipes whatever table was there before.
    int build() const
    {
        return calculate_impact_table_ex(sensor_rows, atmosphere_on, drag_model, v0, bc, zero_m, vfov, sight_m,
                                         pressure_kpa, temp_c, weight_g, humidity, slope_deg);
    }
    int batch(const double *distances, int count, impact_drop_data *results, uint8_t *valid) const
    {
        return calculate_impact_drop_data_realtime_batch(sensor_rows, atmosphere_on, drag_model, distances, count,
                                                         results, valid, v0, bc, zero_m, vfov, sight_m, pressure_kpa,
                                                         temp_c, weight_g, humidity, slope_deg);
    }
    // Solves one distance directly, without the table; the status is checked here so a failing
    // solve is reported in the calling test.
    impact_drop_data at(double distance) const
    {
        impact_drop_data d{};
        EXPECT_EQ(calculate_impact_drop_data_realtime(sensor_rows, atmosphere_on, drag_model, &d, v0, bc, zero_m, vfov,
                                                      sight_m, pressure_kpa, temp_c, weight_g, humidity, slope_deg,
                                                      distance),
                  0);
        return d;
    }
};

// Byte comparison: results must be bit-identical doubles, not merely close, including the reserved
// fields.
bool same(const impact_drop_data &a, const impact_drop_data &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Builds quietly and returns what it printed.
std::string build_logged(const Profile &p, int *status = nullptr)
{
    // Capturing keeps the build's log line out of the test output and lets tests match its exact
    // text.
    testing::internal::CaptureStdout();
    const int result = p.build();
    if (status != nullptr) *status = result;
    return testing::internal::GetCapturedStdout();
}

TEST(LensProfiles, StoredValuesSelectTheirLens)
{
    const struct {
        int value;
        int profile;
    } cases[] = {{1, 1}, {57, 1}, {0, 0}, {2, 0}, {50, 0}, {-1, 0}, {35, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ballistic_lens_profile_normalize(c.value), c.profile);
        ballistic_device_profile d{};
        ballistic_get_device_profile(c.value, &d);
        const double focal = c.profile == 1 ? 50.0 : 35.0;
        EXPECT_EQ(d.focal_length_mm, focal);
        EXPECT_EQ(ballistic_lens_focal_mm(c.value), focal);
        // The stored constants, exactly: the live view and the reticles place marks with them.
        const double hfov = c.profile == 1 ? 8.783389963820216 : 12.522246953227938;
        const double vfov = c.profile == 1 ? 7.031666391629134 : 10.032155563817257;
        EXPECT_EQ(ballistic_lens_hfov_deg(c.value), hfov);
        EXPECT_EQ(ballistic_lens_vfov_deg(c.value), vfov);
        EXPECT_EQ(d.hfov_deg, hfov);
        EXPECT_EQ(d.vfov_deg, vfov);
        // The stored constants are the fields of view of the sensor behind that lens.
        const double rad_to_deg = 180.0 / 3.141592653589793;
        // The field of view is 2·atan(sensor / 2f); for the 35 mm lens this gives the stored
        // 12.52° horizontal.
        EXPECT_NEAR(d.hfov_deg, 2 * std::atan(d.sensor_width_mm / (2 * focal)) * rad_to_deg, 1e-12);
        EXPECT_NEAR(d.vfov_deg, 2 * std::atan(d.sensor_height_mm / (2 * focal)) * rad_to_deg, 1e-12);
        EXPECT_EQ(d.sensor_height_px, 512u);
        EXPECT_EQ(d.display_width_px, 1344u);
    }
    // A null output must be tolerated.
    ballistic_get_device_profile(1, nullptr);
    // Pixels are rows × MOA / (vfov° × 60): 512 × 60 / (10 × 60) = 51.2; a zero field of view or
    // zero rows gives 0 rather than a division.
    EXPECT_DOUBLE_EQ(ballistic_moa_to_px(512, 60.0, 10.0), 51.2);
    EXPECT_EQ(ballistic_moa_to_px(512, 60.0, 0.0), 0.0);
    EXPECT_EQ(ballistic_moa_to_px(0, 60.0, 10.0), 0.0);
}

TEST(ImpactTable, DefaultProfileFillsEveryRowAndLogsIt)
{
    const Profile p;
    int status = -99;
    const std::string log = build_logged(p, &status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(ballistic_impact_table_valid_count(), IMPACT_TABLE_ROWS);
    // rfind(prefix, 0) == 0 means the log begins with that prefix; count=1001 is every half-metre
    // row from 0 to 500 m.
    EXPECT_EQ(log.rfind("CEBC table ready: count=1001 zero=50.0m angle=", 0), 0u) << log;
    EXPECT_NE(log.find("MOA vfov=10.03 sensor_h=512 mv=280.0m/s bc=0.080 model=G1 sight=5.0cm pressure=101.1kPa "
                       "temp=20.0C humidity=0.0 bullet=20.0g slope=0.0\n"),
              std::string::npos)
        << log;

    // The muzzle: the bullet starts below the line of sight, no angle yet.
    EXPECT_EQ(table[0].range_m, 0.0);
    // At range 0 the drop is the sight height, 5.0 cm, and no angle can be formed, so MOA and
    // pixels stay 0.
    EXPECT_EQ(table[0].drop.drop_cm, 5.0);
    EXPECT_EQ(table[0].drop.drop_moa, 0.0);
    EXPECT_EQ(table[0].drop.y_px, 0.0);
    // Between the first crossing and the zero the bullet flies above the line: negative drops.
    EXPECT_LT(table[60].drop.drop_cm, 0.0);
    EXPECT_LT(table[60].drop.drop_moa, 0.0);
    EXPECT_LT(table[60].drop.y_px, 0.0);
    EXPECT_NEAR(table[100].drop.drop_cm, 0.0, 0.01);
    for (int i = 0; i < IMPACT_TABLE_ROWS; ++i) {
        const impact_table_row &row = table[i];
        // Row i holds i × 0.5 m.
        ASSERT_EQ(row.range_m, i * 0.5);
        for (double reserved : row.drop.reserved) ASSERT_EQ(reserved, 0.0);
        ASSERT_EQ(row.drop.drop_cm, std::round(row.drop.drop_cm * 100) / 100) << "hundredths";
        if (i > 0) {
            // The angles come from the unrounded drop: allow for its rounding seen from the muzzle.
            const double moa = std::atan(row.drop.drop_cm / 100 / row.range_m) * 3437.7467707849396;
            // Slack is the 0.005 cm rounding of the drop seen from the muzzle plus 0.0051 for the
            // MOA's own rounding: at 100 m, 0.005/10000 × 3437.75 ≈ 0.0017, so about 0.0068 MOA.
            const double slack_moa = 0.005 / (100 * row.range_m) * 3437.7467707849396 + 0.0051;
            ASSERT_NEAR(row.drop.drop_moa, moa, slack_moa) << i;
            // With a 10.03° field, 512 / (10.032 × 60) ≈ 0.85 px per MOA, and the slack scales the
            // same way.
            ASSERT_NEAR(row.drop.y_px, 512 * moa / (VFOV_35 * 60), slack_moa * 512 / (VFOV_35 * 60) + 0.0051) << i;
        }
    }
    // The rows agree with the direct solve.
    for (double d : {25.0, 100.0, 333.5, 500.0}) {
        SCOPED_TRACE(d);
        impact_drop_data from_table{};
        // calculate_impact_drop_data reads the table; 333.5 m lands exactly on row 667.
        ASSERT_EQ(calculate_impact_drop_data(&from_table, d), 0);
        EXPECT_TRUE(same(from_table, p.at(d)));
    }
}

TEST(ImpactTable, TableReadersSnapToHalfMetreRows)
{
    ASSERT_EQ(Profile{}.build(), 0);
    const struct {
        double distance;
        int row;
    } cases[] = {{0.2, 0}, {0.25, 1}, {100.24, 200}, {100.25, 201}, {-3.0, 0}, {499.8, 1000}, {9999.0, 1000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distance);
        impact_drop_data d{};
        ASSERT_EQ(calculate_impact_drop_data(&d, c.distance), 0);
        EXPECT_TRUE(same(d, table[c.row].drop));
        EXPECT_EQ(calculate_impact_drop_moa(c.distance), table[c.row].drop.drop_moa);
    }
    impact_drop_data d{};
    EXPECT_EQ(calculate_impact_drop_data(nullptr, 100.0), -1);
    // Unlike -3, NaN and -INF have no row and are rejected.
    EXPECT_EQ(calculate_impact_drop_data(&d, NaN), -1) << "a distance without a row";
    EXPECT_EQ(calculate_impact_drop_data(&d, -INF), -1);

    // Whole rows on the sensor, clamped to 0..512, and the log line.
    uint32_t aim = 77;
    testing::internal::CaptureStdout();
    // Row 400 is 200 m; the aim is y_px rounded to whole pixels.
    EXPECT_EQ(calculate_impact_y(&aim, 200.0), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(aim, static_cast<uint32_t>(std::round(table[400].drop.y_px)));
    EXPECT_EQ(log.rfind("CEBC d=200.0 aim_d=200.0 index=400 elev_cm=", 0), 0u) << log;
    testing::internal::CaptureStdout();
    // At 30 m the bullet is above the line, so y_px is negative and clamps to 0.
    EXPECT_EQ(calculate_impact_y(&aim, 30.0), 0);
    EXPECT_EQ(aim, 0u) << "above the line of sight";
    // A 2° field gives about 4.3 px per MOA, pushing the 500 m drop past 512 rows; the capture
    // opened earlier stays open through this build and is discarded afterwards.
    Profile narrow;
    narrow.vfov = 2.0;
    narrow.build();
    EXPECT_EQ(calculate_impact_y(&aim, 500.0), 0);
    EXPECT_GT(table[1000].drop.y_px, 512.0);
    EXPECT_EQ(aim, 512u) << "below the sensor";
    testing::internal::GetCapturedStdout();
    // A null output pointer fails with -1.
    EXPECT_EQ(calculate_impact_y(nullptr, 200.0), -1);
}

TEST(ImpactTable, AFailedBuildLeavesRangesWithZeroDropsAndEveryReaderFails)
{
    const struct {
        const char *name;
        Profile profile;
        int code;
        const char *message;
    } cases[] = {
        {"no muzzle velocity", [] { Profile p; p.v0 = 0; return p; }(), -3, "invalid input"},
        {"no zero distance", [] { Profile p; p.zero_m = 0; return p; }(), -3, "invalid input"},
        {"zero beyond the flight", [] { Profile p; p.v0 = 50; p.zero_m = 500; return p; }(), -7,
         "trajectory did not reach target range"},
        {"temperature not a number", [] { Profile p; p.temp_c = NaN; return p; }(), -3, "invalid input"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Building a good table first proves the failure clears it rather than leaving stale rows.
        ASSERT_EQ(Profile{}.build(), 0);  // a good table first, which the failure must wipe
        int status = 0;
        const std::string log = build_logged(c.profile, &status);
        EXPECT_EQ(status, c.code);
        // The log format is "CEBC calculate_impact_table failed: <message> (<code>)".
        EXPECT_EQ(log, "CEBC calculate_impact_table failed: " + std::string(c.message) + " (" +
                           std::to_string(c.code) + ")\n");
        EXPECT_EQ(ballistic_impact_table_valid_count(), 0);
        for (int i = 0; i < IMPACT_TABLE_ROWS; ++i) {
            // Ranges survive the failure; every drop is zeroed.
            ASSERT_EQ(table[i].range_m, i * 0.5);
            ASSERT_TRUE(same(table[i].drop, impact_drop_data{}));
        }
        impact_drop_data d{};
        for (double distance : {0.0, 50.0, 250.0, 500.0}) EXPECT_EQ(calculate_impact_drop_data(&d, distance), -1);
        uint32_t aim = 9;
        EXPECT_EQ(calculate_impact_y(&aim, 100.0), -1);
        // A failed read still writes 0 to the aim.
        EXPECT_EQ(aim, 0u);
        // This reader returns 0.0 on failure rather than an error code.
        EXPECT_EQ(calculate_impact_drop_moa(100.0), 0.0);
    }
}

TEST(ImpactTable, ASlowLoadEndsShortOfFiveHundredMetresAndStillBuilds)
{
    // At 50 m/s zeroed at 10 m, the flight ends before 500 m, so only the first count rows are
    // filled.
    Profile slow;
    slow.v0 = 50;
    slow.zero_m = 10;
    int status = -99;
    const std::string log = build_logged(slow, &status);
    ASSERT_EQ(status, 0) << log;
    const int count = ballistic_impact_table_valid_count();
    EXPECT_GT(count, 1);
    EXPECT_LT(count, IMPACT_TABLE_ROWS);
    EXPECT_NE(log.find("count=" + std::to_string(count) + " "), std::string::npos) << log;
    impact_drop_data d{};
    // Row count - 1 is the last readable one; row count keeps its range but an all-zero drop.
    EXPECT_EQ(calculate_impact_drop_data(&d, (count - 1) * 0.5), 0);
    EXPECT_EQ(calculate_impact_drop_data(&d, count * 0.5), -1);
    EXPECT_EQ(table[count].range_m, count * 0.5);
    EXPECT_TRUE(same(table[count].drop, impact_drop_data{}));
}

TEST(ImpactTable, FallbacksForSensorLensWeightAndAir)
{
    const Profile base;
    // Each case pairs an input the adapter replaces with a fallback and a profile stating that
    // fallback outright; byte-equal results show the substitution, e.g. weight 0 becomes 308.65 gr
    // ÷ 15.4323583529 gr/g ≈ 20.0 g.
    const struct {
        const char *name;
        Profile changed;
        Profile equivalent;
    } cases[] = {
        {"sensor height 0 is 512", [] { Profile p; p.sensor_rows = 0; return p; }(), Profile{}},
        {"field of view 0 is the 35 mm lens", [] { Profile p; p.vfov = 0; return p; }(), Profile{}},
        {"weight 0 is 308.65 grains", [] { Profile p; p.weight_g = 0; return p; }(),
         [] { Profile p; p.weight_g = 308.65 / 15.4323583529; return p; }()},
        {"air off ignores the measured values",
         [] { Profile p; p.atmosphere_on = false; p.temp_c = -30; p.pressure_kpa = 86; p.humidity = 100; return p; }(),
         [] { Profile p; p.temp_c = 20; p.pressure_kpa = 101.1; p.humidity = 0; return p; }()},
        {"pressure 0 is 101.1 kPa", [] { Profile p; p.pressure_kpa = 0; return p; }(), Profile{}},
        {"humidity is clamped", [] { Profile p; p.humidity = 250; return p; }(),
         [] { Profile p; p.humidity = 100; return p; }()},
    };
    const double distances[] = {30.0, 120.0, 260.5, 480.0};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        impact_drop_data a[4];
        impact_drop_data b[4];
        uint8_t va[4];
        uint8_t vb[4];
        ASSERT_EQ(c.changed.batch(distances, 4, a, va), 0);
        ASSERT_EQ(c.equivalent.batch(distances, 4, b, vb), 0);
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(same(a[k], b[k])) << distances[k];
    }
    // A different lens changes only the sensor rows.
    Profile fifty = base;
    // Profile 1's field of view, about 7.03°.
    fifty.vfov = ballistic_lens_vfov_deg(1);
    const impact_drop_data wide = base.at(300);
    const impact_drop_data narrow = fifty.at(300);
    EXPECT_EQ(wide.drop_cm, narrow.drop_cm);
    // Pixels scale with 1/vfov: 10.032 / 7.032 ≈ 1.43, while the drop in centimetres is unchanged.
    EXPECT_NEAR(narrow.y_px / wide.y_px, VFOV_35 / fifty.vfov, 1e-3);
}

struct BatchCase {
    const char *name;
    std::vector<double> distances;
    int code;
    std::vector<int> valid;          // expected flags; empty: none touched
    std::vector<double> solved_at;   // the distance each valid entry equals when solved alone
};

TEST(BatchSolve, SnapsSkipsAndOrdersLikeTheLiveViewExpects)
{
    const Profile p;
    // Zero snaps to row 0 and is skipped; 250.2 is solved at 250 and 600 at 500; a list of five is
    // rejected with -2 before any flag is written, while all-skipped input returns -2 with its
    // flags set to 0.
    const BatchCase cases[] = {
        {"mixed", {100, 0, 250.2, 50}, 0, {1, 0, 1, 1}, {100, 0, 250, 50}},
        {"beyond 500 m is solved at 500 m", {600}, 0, {1}, {500}},
        {"0.2 snaps to 0 and is skipped, 0.25 to 0.5", {0.2, 0.25}, 0, {0, 1}, {0, 0.5}},
        {"the same distance twice", {300, 300}, 0, {1, 1}, {300, 300}},
        {"descending input", {400, 200, 100}, 0, {1, 1, 1}, {400, 200, 100}},
        {"not a number and infinities are skipped", {NaN, 150, INF, -INF}, 0, {0, 1, 0, 0}, {0, 150, 0, 0}},
        {"negative alone", {-3}, -2, {0}, {}},
        {"all skipped", {0, NaN, -0.2}, -2, {0, 0, 0}, {}},
        {"five distances", {10, 20, 30, 40, 50}, -2, {}, {}},
    };
    for (const BatchCase &c : cases) {
        SCOPED_TRACE(c.name);
        impact_drop_data results[5];
        // The 0x5a fill and the flag value 7 reveal entries the batch never wrote.
        std::memset(results, 0x5a, sizeof results);
        uint8_t valid[5] = {7, 7, 7, 7, 7};
        EXPECT_EQ(p.batch(c.distances.data(), static_cast<int>(c.distances.size()), results, valid), c.code);
        for (size_t k = 0; k < c.distances.size(); ++k) {
            if (c.valid.empty()) {
                EXPECT_EQ(valid[k], 7) << k;
                continue;
            }
            EXPECT_EQ(valid[k], c.valid[k]) << k;
            if (valid[k] == 1) {
                // Each valid entry equals a single solve at its snapped distance, byte for byte.
                EXPECT_TRUE(same(results[k], p.at(c.solved_at[k]))) << k;
            }
        }
    }
}

TEST(BatchSolve, PointerAndCountRules)
{
    const Profile p;
    const double d[] = {100};
    impact_drop_data r[1];
    uint8_t v[1] = {7};
    EXPECT_EQ(p.batch(nullptr, 1, r, v), -1);
    EXPECT_EQ(p.batch(d, 1, nullptr, v), -1);
    EXPECT_EQ(p.batch(d, 1, r, nullptr), -1);
    // Count 0 succeeds and a negative count returns -2, both leaving the flag untouched.
    EXPECT_EQ(p.batch(d, 0, r, v), 0);
    EXPECT_EQ(p.batch(d, -1, r, v), -2);
    EXPECT_EQ(v[0], 7) << "nothing touched";

    Profile broken = p;
    broken.bc = 0;
    // A profile the solver rejects returns -3 yet still clears the flag to 0.
    EXPECT_EQ(broken.batch(d, 1, r, v), -3);
    EXPECT_EQ(v[0], 0);
}

TEST(BatchSolve, DistancesBeyondTheFlightStayInvalid)
{
    Profile slow;
    slow.v0 = 50;
    slow.zero_m = 10;
    // The slow load's flight ends before 480 m, so 480 and 500 stay invalid while the batch still
    // returns 0.
    const double d[] = {480, 20, 500, 40};
    impact_drop_data r[4];
    uint8_t v[4];
    ASSERT_EQ(slow.batch(d, 4, r, v), 0);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 1);
    impact_drop_data single{};
    // The single solve for the same load reports -2 at 480 m, where the batch only flags the
    // entry.
    EXPECT_EQ(calculate_impact_drop_data_realtime(512, true, 0, &single, 50, 0.08, 10, VFOV_35, 0.05, 101.1, 20, 20, 0,
                                                  0, 480),
              -2);
}

}  // namespace
