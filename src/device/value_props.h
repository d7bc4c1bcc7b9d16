// Value properties: one static record per value the user steps with the keys (its current value,
// bounds and default), stepped with clamping or wrap-around by one shared function. The menus copy
// a setting into `current`, step it and copy it back; the loader takes defaults from them.
#pragma once

#include <cstdint>

struct int_value_prop {
    int32_t current;
    int32_t max;
    int32_t min;
    int32_t default_value;
};

struct float_value_prop {
    float current;
    float max;
    float min;
    float default_value;
};

inline constexpr int VALUE_STEP_DOWN = 0;
inline constexpr int VALUE_STEP_UP = 1;
inline constexpr int VALUE_MODE_CLAMP = 0;
inline constexpr int VALUE_MODE_WRAP = 1;

// All of them are user-interface-thread only.
extern int_value_prop ui_v_image_brightness;
extern int_value_prop ui_v_image_contrast;
extern int_value_prop ui_v_image_sharpness;
extern int_value_prop ui_v_image_scene;
extern int_value_prop ui_v_image_zoom;  // main zoom in half steps (zoom x 10 / 5)
extern int_value_prop ui_v_image_palette;
extern int_value_prop ui_v_dp_x;
extern int_value_prop ui_v_dp_y;
extern int_value_prop ui_v_reticle_style;
extern int_value_prop ui_v_reticle_color;  // only its default is used
extern int_value_prop ui_v_edit_distance_index;  // the active zeroing point, 0..3
extern int_value_prop ui_v_zeroing_distance;
extern int_value_prop ui_v_zeroing_x;
extern int_value_prop ui_v_zeroing_y;
extern int_value_prop ui_v_user_profile_index;
extern int_value_prop ui_v_lrf_x;
extern int_value_prop ui_v_lrf_y;
extern int_value_prop ui_v_local_language;
extern int_value_prop ui_v_time_year;
extern int_value_prop ui_v_time_month;
extern int_value_prop ui_v_time_day;  // the time editor sets `max` to the month's length
extern int_value_prop ui_v_time_hour;
extern int_value_prop ui_v_time_min;
extern int_value_prop ui_v_lrf_state;
extern int_value_prop ui_v_oled_brightness;
extern int_value_prop cn_v_ballistic_index;
extern int_value_prop cn_v_shot_v0;
extern int_value_prop cn_v_shot_drag_model;
extern int_value_prop cn_v_shot_bc_1000;
extern int_value_prop cn_v_shot_pressure_10;
extern int_value_prop cn_v_shot_temp;
extern int_value_prop cn_v_shot_atmosphere_enable;
extern int_value_prop cn_v_shot_humidity;
extern int_value_prop cn_v_shot_baseline_h;
extern int_value_prop cn_v_shot_zero_dis;
extern int_value_prop cn_v_shot_bullet;
extern int_value_prop cn_v_shot_bullet_unit;
extern int_value_prop cn_v_shot_slope_enable;
extern int_value_prop cn_v_shot_twist_10;
extern int_value_prop cn_v_shot_twist_dir;
extern int_value_prop cn_v_shot_diameter_1000;
extern int_value_prop cn_v_shot_length_10;
extern int_value_prop cn_v_shot_drop_section;
extern int_value_prop cn_v_shot_drop_unit;
extern int_value_prop cn_v_shot_drop_color;

/** Steps `current` by `step`: `direction` VALUE_STEP_DOWN (0) or VALUE_STEP_UP (1); `mode`
 *  VALUE_MODE_CLAMP (0) stops at the bound stepped towards, VALUE_MODE_WRAP (1) comes round from
 *  the other end. Any other direction or mode, or a NULL property, changes nothing. Callers pass a
 *  positive step smaller than the range (max - min + 1). */
void int_value_prop_value_change(int_value_prop *prop, int step, int direction, int mode);

/** `current` becomes `default_value`. */
void int_value_prop_reset_to_default(int_value_prop *prop);

/** The same stepping on floats; wrapping up lands on min + fmod(value - min, max - min + 1). */
void float_value_prop_value_change(float_value_prop *prop, float step, int direction, int mode);
