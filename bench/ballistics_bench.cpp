// Ballistics: the impact-table build that runs on the user-interface thread at start-up and after
// every zeroing change, and the live view's batch solve; tools/ballistics-reference/run.sh speed
// times the same trajectories in py-ballisticcalc against these.
#include "ballistics/ballistic_adapter.h"
#include "ballistics/ballistic_solver.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A ballistic profile as the callers pass it.
struct profile {
    bool atmosphere_on;
    int drag_model;
    double v0, bc, zero_m, sight_m, pressure_kpa, temp_c, weight_g, humidity;
};

// The settings record's default: 280 m/s, G1 0.080, zeroed at 50 m, subsonic all the way.
constexpr profile DEFAULT_PROFILE = {true, 0, 280, 0.080, 50, 0.050, 101.1, 20, 20.0, 0};
// A flat-nosed rifle load at 730 m/s, G1 0.193, zeroed at 100 m: through Mach 1 near 350 m.
constexpr profile SLOW_TRANSONIC = {true, 0, 730, 0.193, 100, 0.040, 101.3, 15, 9.72, 0};

// The build prints its log line; keep it out of the benchmark's output.
struct quiet_log {
    FILE *sink = std::fopen("/dev/null", "w");
    quiet_log() { ballistic_adapter_set_log(sink); }
    ~quiet_log()
    {
        ballistic_adapter_set_log(nullptr);
        if (sink != nullptr) std::fclose(sink);
    }
};

void BM_ImpactTableBuild(benchmark::State &state, profile p)
{
    const quiet_log quiet;
    const double vfov = ballistic_lens_vfov_deg(0);
    for (auto _ : state) {
        const int status = calculate_impact_table_ex(512, p.atmosphere_on, p.drag_model, p.v0, p.bc, p.zero_m, vfov,
                                                     p.sight_m, p.pressure_kpa, p.temp_c, p.weight_g, p.humidity, 0.0);
        if (status != 0) state.SkipWithError("table build failed");
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK_CAPTURE(BM_ImpactTableBuild, default_profile, DEFAULT_PROFILE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImpactTableBuild, slow_transonic, SLOW_TRANSONIC)->Unit(benchmark::kMillisecond);

// The zero search alone: the part of a build that the bisection's trajectories to the zero cost.
void BM_ZeroSearch(benchmark::State &state, profile p)
{
    cebc_input in;
    cebc_default_input(&in);
    in.projectile = cebc_projectile_from_common(p.drag_model == 1 ? CEBC_DRAG_G7 : CEBC_DRAG_G1,
                                                p.weight_g * 15.4323583529, 0.308, p.bc, p.v0 * 3.280839895013123);
    in.drag_model = in.projectile.bc_model;
    in.atmosphere = cebc_atmosphere_jbm(p.temp_c * 9 / 5 + 32, p.pressure_kpa * 0.295299830714, p.humidity);
    in.sight_height_m = p.sight_m;
    in.zero_range_m = p.zero_m;
    cebc_zero_result zero{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(cebc_zero_angle(&in, &zero));
        state.counters["bisections"] = zero.iterations;
    }
}
BENCHMARK_CAPTURE(BM_ZeroSearch, default_profile, DEFAULT_PROFILE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZeroSearch, slow_transonic, SLOW_TRANSONIC)->Unit(benchmark::kMillisecond);

// The live view's solve of the smart-ballistics distance and three drop rows.
void BM_BatchSolveFour(benchmark::State &state, profile p)
{
    const double distances[] = {87.5, 150, 300, 450};
    impact_drop_data results[4];
    uint8_t valid[4];
    const double vfov = ballistic_lens_vfov_deg(0);
    for (auto _ : state) {
        const int status = calculate_impact_drop_data_realtime_batch(
            512, p.atmosphere_on, p.drag_model, distances, 4, results, valid, p.v0, p.bc, p.zero_m, vfov, p.sight_m,
            p.pressure_kpa, p.temp_c, p.weight_g, p.humidity, 0.0);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK_CAPTURE(BM_BatchSolveFour, default_profile, DEFAULT_PROFILE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BatchSolveFour, slow_transonic, SLOW_TRANSONIC)->Unit(benchmark::kMillisecond);

}  // namespace
