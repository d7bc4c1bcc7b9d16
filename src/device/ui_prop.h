// The settings record: every persistent user setting, one signed 32-bit word each, edited in
// place by every subsystem and stored key by key in the device library's key-value store.
#pragma once

#include <cstdint>

/** One zeroing distance of a zeroing profile and its aim point. */
struct zeroing_mcurve_point {
    int32_t distance;   // zeroing distance, metres
    int32_t x;          // aim point column, sensor pixels
    int32_t y;          // aim point row, sensor pixels, counted upward
    int32_t osd_x2;     // aim point overlay column, doubled (half pixels)
    int32_t osd_y2;     // aim point overlay row (counted downward), doubled
    int32_t display_x;  // horizontal click count shown to the user
    int32_t display_y;  // vertical click count shown to the user
};

/** Reticle style and colour plus the aim points of one zeroing profile (four of eight used). */
struct zeroing_profile {
    int32_t style;  // 0 no reticle, 1..7 template reticles
    int32_t color;  // reticle colour index 3..7 (7 automatic)
    zeroing_mcurve_point mcurve[8];
};

/** Cartridge, rifle and atmosphere of one ballistic profile, as scaled integers. */
struct ballistic_profile {
    int32_t v0;            // muzzle velocity, m/s
    int32_t drag_model;    // 0 G1, 1 G7
    int32_t bc;            // ballistic coefficient x 1000
    int32_t pressure;      // kPa x 10
    int32_t temp;          // degrees Celsius
    int32_t atmosphere;    // 1 measured atmosphere, 0 standard
    int32_t humidity;      // percent
    int32_t base_h;        // sight height above the bore, mm
    int32_t zero_dis;      // zero distance, m
    int32_t bullet;        // bullet weight, grams x 100
    int32_t bullet_unit;   // 0 grams, 1 grains
    int32_t slope;         // use the compass pitch as shot slope
    int32_t wind_enable;
    int32_t wind_speed;    // x 10
    int32_t wind_dir;
    int32_t spin_drift;
    int32_t twist;         // x 10
    int32_t twist_dir;     // 0 left, 1 right
    int32_t diameter;      // x 1000
    int32_t length;        // x 10
    int32_t drop_section;  // 0..2
    int32_t drop_unit;     // 0 cm, 1 MIL, 2 MOA
    int32_t drop_color;    // reticle colour index 1..6
    int32_t fov;           // lens profile, a copy of module_lens_profile
};

struct ui_prop {
    zeroing_profile profile[10];
    int32_t profile_index;
    ballistic_profile ballistic[10];
    int32_t ballistic_index;
    int32_t oled_brightness;
    int32_t image_contrast;
    int32_t image_brightness;
    int32_t image_sharpness;
    int32_t image_palette;
    int32_t image_zoom;          // zoom x 10
    int32_t image_pip_zoom;      // zoom x 10
    int32_t image_pip_position;
    int32_t image_scene;
    int32_t module_ultra_clear;
    int32_t module_shutter_mode;
    int32_t module_pip;
    int32_t av_out;
    int32_t module_hotspot_track;
    int32_t module_watermark;
    int32_t module_burn_protect;
    int32_t lrf_x;
    int32_t lrf_y;
    int32_t lrf_mode;
    int32_t local_language;
    int32_t dpcali_x;
    int32_t dpcali_y;
    int32_t osd;
    int32_t module_time_unit;
    int32_t wifi_on;
    int32_t module_compass;
    int32_t mic;
    int32_t recoil_video;
    int32_t smart_ballistics_on;
    int32_t module_lens_profile;
};

/** The record, zero at process start, filled by the first load. */
extern ui_prop UI_PROP_STR;
/** Points at UI_PROP_STR from process start; never changes. */
extern ui_prop *const UI_REG;

/** The index when at most 9, else 0. */
int ui_profile_index_normalize(int index);
int ui_ballistic_index_normalize(int index);
/** `module_lens_profile` normalised: 1 (50 mm lens) for a stored 1 or 57, else 0 (35 mm). */
int ui_ballistic_lens_profile_get();
/** The profile's bullet weight clamped to 1.00..50.00 g, in grams; 20.0 without a profile. */
double ui_ballistic_bullet_weight_g(const ballistic_profile *profile);
