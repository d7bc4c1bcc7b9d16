// One slope rule: the impact table and the live solve hand the solver the same slope for every
// compass reading. The solver refuses steep slopes and nothing reads the table, so only the
// arguments show the rule: the linker routes both solver entry points through recorders here
// (see CMakeLists.txt), which pass every call on unchanged.
#include "ballistics/ballistic_adapter.h"
#include "core/startup.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "liveview/smart_ballistics.h"
#include "standin/standin_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

std::optional<double> g_table_slope_deg;  // the last impact table build's slope
std::optional<double> g_live_slope_deg;   // the last live batch solve's slope

}  // namespace

// The two C++ functions are wrapped under their mangled names.
extern "C" {
int __real__Z25calculate_impact_table_exibidddddddddd(int sensor_height_rows, bool atmosphere_on, int drag_model,
                                                       double v0_mps, double bc, double zero_distance_m,
                                                       double vfov_deg, double sight_height_m, double pressure_kpa,
                                                       double temp_c, double bullet_weight_g, double humidity_pct,
                                                       double slope_deg);
int __real__Z41calculate_impact_drop_data_realtime_batchibiPKdiP16impact_drop_dataPhdddddddddd(
    int sensor_height_rows, bool atmosphere_on, int drag_model, const double *distances_m, int count,
    impact_drop_data *results, uint8_t *valid, double v0_mps, double bc, double zero_distance_m, double vfov_deg,
    double sight_height_m, double pressure_kpa, double temp_c, double bullet_weight_g, double humidity_pct,
    double slope_deg);

int __wrap__Z25calculate_impact_table_exibidddddddddd(int sensor_height_rows, bool atmosphere_on, int drag_model,
                                                       double v0_mps, double bc, double zero_distance_m,
                                                       double vfov_deg, double sight_height_m, double pressure_kpa,
                                                       double temp_c, double bullet_weight_g, double humidity_pct,
                                                       double slope_deg)
{
    g_table_slope_deg = slope_deg;
    return __real__Z25calculate_impact_table_exibidddddddddd(sensor_height_rows, atmosphere_on, drag_model, v0_mps, bc,
                                                             zero_distance_m, vfov_deg, sight_height_m, pressure_kpa,
                                                             temp_c, bullet_weight_g, humidity_pct, slope_deg);
}

int __wrap__Z41calculate_impact_drop_data_realtime_batchibiPKdiP16impact_drop_dataPhdddddddddd(
    int sensor_height_rows, bool atmosphere_on, int drag_model, const double *distances_m, int count,
    impact_drop_data *results, uint8_t *valid, double v0_mps, double bc, double zero_distance_m, double vfov_deg,
    double sight_height_m, double pressure_kpa, double temp_c, double bullet_weight_g, double humidity_pct,
    double slope_deg)
{
    g_live_slope_deg = slope_deg;
    return __real__Z41calculate_impact_drop_data_realtime_batchibiPKdiP16impact_drop_dataPhdddddddddd(
        sensor_height_rows, atmosphere_on, drag_model, distances_m, count, results, valid, v0_mps, bc,
        zero_distance_m, vfov_deg, sight_height_m, pressure_kpa, temp_c, bullet_weight_g, humidity_pct, slope_deg);
}
}

namespace {

struct SlopeCase {
    const char *name;
    float pitch_deg;     // what the compass reports
    bool slope_on;       // the profile's slope flag
    bool compass_fails;  // the compass read fails
    double slope_deg;    // what both must use
};

TEST(SlopeRule, TheImpactTableAndTheLiveSolveTakeTheSameSlopeFromTheCompass)
{
    constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
    const SlopeCase cases[] = {
        {"past vertical, up", 120.0f, true, false, 90.0},
        {"past vertical, down", -135.0f, true, false, -90.0},
        {"just past vertical", 90.5f, true, false, 90.0},
        {"upward", 25.5f, true, false, 25.5},
        {"downward", -10.0f, true, false, -10.0},
        {"no number", NOT_A_NUMBER, true, false, 0.0},
        {"infinite", std::numeric_limits<float>::infinity(), true, false, 0.0},
        {"compass read failing", 30.0f, true, true, 0.0},
        {"slope off", 30.0f, false, false, 0.0},
    };
    standin_reset();
    testing::internal::CaptureStdout();
    ui_device_paras_init();  // the factory record from an empty store
    testing::internal::GetCapturedStdout();

    for (const SlopeCase &c : cases) {
        SCOPED_TRACE(c.name);
        UI_REG->ballistic[0].slope = c.slope_on ? 1 : 0;
        standin_set_compass({90, c.pitch_deg, 0.0f, 0.0f});
        if (c.compass_fails) standin_script_result("app_compass_angle_get", -1, 1);
        for (ballistics_drop_cache_entry &entry : smart_ballistics_drop_cache) entry.valid = 0;
        g_table_slope_deg.reset();
        g_live_slope_deg.reset();

        testing::internal::CaptureStdout();
        ui_impact_table_rebuild();
        impact_drop_data drop{};
        start_menu_ballistics_drop_realtime(200, &drop);
        testing::internal::GetCapturedStdout();
        standin_script_result("app_compass_angle_get", 0, 0);

        ASSERT_TRUE(g_table_slope_deg.has_value());
        ASSERT_TRUE(g_live_slope_deg.has_value());
        EXPECT_EQ(*g_table_slope_deg, c.slope_deg);
        EXPECT_EQ(*g_live_slope_deg, c.slope_deg);
    }
}

}  // namespace
