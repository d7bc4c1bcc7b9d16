// The solver joined to the sight: the two lens profiles, the conversion of a ballistic profile
// from device units, the impact table of the current profile and the direct solve of up to four
// distances for the live view.
#pragma once

#include <cstdint>
#include <cstdio>

/** Sensor and lens geometry of one lens profile. */
struct ballistic_device_profile {
    uint32_t sensor_width_px;
    uint32_t sensor_height_px;
    uint32_t display_width_px;
    uint32_t display_height_px;
    double pixel_pitch_um;
    double focal_length_mm;
    double sensor_width_mm;
    double sensor_height_mm;
    double hfov_deg;
    double vfov_deg;
};

/** The drop at one range; positive values lie below the aim point or line of sight. */
struct impact_drop_data {
    double y_px;         // sensor rows on a 512-row basis
    double drop_cm;
    double drop_moa;
    double reserved[3];  // always 0; the live view reads reserved[2] as a horizontal offset in MOA
};

/** One row of the impact table. */
struct impact_table_row {
    double range_m;
    impact_drop_data drop;
};

inline constexpr int IMPACT_TABLE_ROWS = 1001;  // 0 to 500 m in steps of 0.5 m
inline constexpr int BALLISTIC_BATCH_MAX = 4;

/** 1 (50 mm lens) for the stored lens values 1 and 57, else 0 (35 mm lens). */
int ballistic_lens_profile_normalize(int value);
/** Fills `profile` with the geometry of the normalised lens value; a null `profile` is ignored. */
void ballistic_get_device_profile(int lens_value, ballistic_device_profile *profile);
/** Horizontal field of view of the normalised lens value, degrees. */
double ballistic_lens_hfov_deg(int lens_value);
/** Vertical field of view of the normalised lens value, degrees. */
double ballistic_lens_vfov_deg(int lens_value);
/** Focal length of the normalised lens value: 50.0 or 35.0 mm. */
double ballistic_lens_focal_mm(int lens_value);
/** pixels x moa / (fov_deg x 60); 0 when fov_deg is not above 0 or pixels is 0. */
double ballistic_moa_to_px(uint32_t pixels, double moa, double fov_deg);

/** Rebuilds the impact table from a ballistic profile in device units (m/s, the coefficient, m,
 *  degrees, m, kPa, °C, g, %, degrees) and prints its "CEBC" line. 0 (also when the flight time
 *  limit ended the table early: the rows beyond hold zeros) or the solver's error code, after
 *  which every row holds its range with zero drops. User-interface thread only. */
int calculate_impact_table_ex(int sensor_height_rows, bool atmosphere_on, int drag_model, double v0_mps,
                              double bc, double zero_distance_m, double vfov_deg, double sight_height_m,
                              double pressure_kpa, double temp_c, double bullet_weight_g, double humidity_pct,
                              double slope_deg);

/** The table rebuilt with measured air of 101.1 kPa, 20 °C, dry, a 20 g bullet, G1 and no slope. */
int calculate_impact_table(int sensor_height_rows, double v0_mps, double bc, double zero_distance_m, double vfov_deg,
                           double sight_height_m);

/** Solves up to four distances (m) directly. For each index k, valid[k] is 1 when results[k] was
 *  written. Distances snap to 0.5 m; negative, zero and non-finite ones are skipped and those
 *  above 500 m solved at 500 m. Returns 0 (also when the flight ended before the farthest),
 *  -1 (a null pointer), -2 (a count above four or below 0, or nothing to solve) or another solver
 *  code. Keeps nothing between calls; any thread, as long as the buffers are its own. */
int calculate_impact_drop_data_realtime_batch(int sensor_height_rows, bool atmosphere_on, int drag_model,
                                              const double *distances_m, int count, impact_drop_data *results,
                                              uint8_t *valid, double v0_mps, double bc, double zero_distance_m,
                                              double vfov_deg, double sight_height_m, double pressure_kpa,
                                              double temp_c, double bullet_weight_g, double humidity_pct,
                                              double slope_deg);

/** One distance through the batch; -2 when it was not solved. */
int calculate_impact_drop_data_realtime(int sensor_height_rows, bool atmosphere_on, int drag_model,
                                        impact_drop_data *result, double v0_mps, double bc, double zero_distance_m,
                                        double vfov_deg, double sight_height_m, double pressure_kpa, double temp_c,
                                        double bullet_weight_g, double humidity_pct, double slope_deg,
                                        double distance_m);

/** Copies the table's drop at a distance (snapped to its 0.5 m row); 0, or -1 for a null result,
 *  a non-finite distance or a row the last build did not solve. User-interface thread. */
int calculate_impact_drop_data(impact_drop_data *result, double distance_m);
/** The table's drop at a distance in MOA, 0 when the row is not solved. */
double calculate_impact_drop_moa(double distance_m);
/** Stores the table's drop at a distance in whole sensor rows (0..512) in *aim_row and logs it;
 *  stores 0 and returns -1 when the row is not solved (or -1 for a null aim_row). */
int calculate_impact_y(uint32_t *aim_row, double distance_m);

/** Number of leading table rows the last build solved; 0 before the first build and after a
 *  failed one. User-interface thread. */
int ballistic_impact_table_valid_count();

/** Where the "CEBC" lines go: standard output unless a stream is given (nullptr restores it). The
 *  stream must stay open while set. User-interface thread. */
void ballistic_adapter_set_log(FILE *stream);
