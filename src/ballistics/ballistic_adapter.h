// Impact table of the current ballistic profile and the lens profiles.
#pragma once

/** Rebuilds the impact table; 0 or a solver error code. */
int calculate_impact_table_ex(int sensor_height_rows, bool atmosphere_on, int drag_model, double v0_mps,
                              double bc, double zero_distance_m, double vfov_deg, double sight_height_m,
                              double pressure_kpa, double temp_c, double bullet_weight_g, double humidity_pct,
                              double slope_deg);
/** Vertical field of view of lens profile 0 (35 mm) or 1 (50 mm), degrees. */
double ballistic_lens_vfov_deg(int lens_profile);
