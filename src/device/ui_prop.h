// The settings record: every persistent user setting, one signed 32-bit word each, edited in
// place by every subsystem and stored key by key in the device library's key-value store, plus
// the small functions that keep some of its fields valid.
#pragma once

#include <atomic>
#include <cstdint>

/** One word of the settings record, used like an int32_t. The user-interface thread edits the
 *  record while the upgrade worker may save it, so every read and write is one whole relaxed
 *  atomic access (an aligned 32-bit load or store on the device; no lock, no fence). Not
 *  formattable with printf directly: convert with `int(word)` first. */
class prop_word {
public:
    constexpr prop_word(int32_t value = 0) noexcept : value_(value) {}
    prop_word(const prop_word &other) noexcept : value_(other.get()) {}
    prop_word &operator=(const prop_word &other) noexcept
    {
        set(other.get());
        return *this;
    }
    prop_word &operator=(int32_t value) noexcept
    {
        set(value);
        return *this;
    }
    operator int32_t() const noexcept { return get(); }
    int32_t get() const noexcept { return value_.load(std::memory_order_relaxed); }
    void set(int32_t value) noexcept { value_.store(value, std::memory_order_relaxed); }
    // Read-modify-write in two steps: only one thread (the user-interface thread) ever writes.
    // The arithmetic wraps like the device's 32-bit words instead of overflowing.
    prop_word &operator+=(int32_t delta) noexcept { return *this = wrapped_sum(get(), delta); }
    prop_word &operator-=(int32_t delta) noexcept { return *this = wrapped_sum(get(), -static_cast<int64_t>(delta)); }
    prop_word &operator++() noexcept { return *this += 1; }
    prop_word &operator--() noexcept { return *this -= 1; }
    int32_t operator++(int) noexcept
    {
        const int32_t old = get();
        ++*this;
        return old;
    }
    int32_t operator--(int) noexcept
    {
        const int32_t old = get();
        --*this;
        return old;
    }

private:
    static int32_t wrapped_sum(int32_t value, int64_t delta) noexcept
    {
        return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
    }
    std::atomic<int32_t> value_;
};
static_assert(sizeof(prop_word) == 4 && alignof(prop_word) == 4);
static_assert(std::atomic<int32_t>::is_always_lock_free);

/** One zeroing distance of a zeroing profile and its aim point. */
struct zeroing_mcurve_point {
    prop_word distance;   // zeroing distance, metres
    prop_word x;          // aim point column, sensor pixels
    prop_word y;          // aim point row, sensor pixels, counted upward
    prop_word osd_x2;     // aim point overlay column, doubled (half pixels)
    prop_word osd_y2;     // aim point overlay row (counted downward), doubled
    prop_word display_x;  // horizontal click count shown to the user (signed)
    prop_word display_y;  // vertical click count shown to the user (signed)
};

inline constexpr int ZEROING_POINTS_USED = 4;  // of the eight a profile holds; the rest stay zero

/** Reticle style and colour plus the aim points of one zeroing profile. */
struct zeroing_profile {
    prop_word style;  // 0 no reticle, 1..7 template reticles
    prop_word color;  // reticle colour index 3..7 (7 automatic)
    zeroing_mcurve_point mcurve[8];
};

/** Cartridge, rifle and atmosphere of one ballistic profile, as scaled integers. */
struct ballistic_profile {
    prop_word v0;            // muzzle velocity, m/s
    prop_word drag_model;    // 0 G1, 1 G7
    prop_word bc;            // ballistic coefficient x 1000
    prop_word pressure;      // kPa x 10
    prop_word temp;          // degrees Celsius, -30..50
    prop_word atmosphere;    // 1 measured atmosphere, 0 standard
    prop_word humidity;      // percent
    prop_word base_h;        // sight height above the bore, mm
    prop_word zero_dis;      // zero distance, m
    prop_word bullet;        // bullet weight, grams x 100
    prop_word bullet_unit;   // 0 grams, 1 grains
    prop_word slope;         // use the compass pitch as shot slope
    prop_word wind_enable;
    prop_word wind_speed;    // x 10
    prop_word wind_dir;
    prop_word spin_drift;
    prop_word twist;         // x 10
    prop_word twist_dir;     // 0 left, 1 right
    prop_word diameter;      // x 1000
    prop_word length;        // x 10
    prop_word drop_section;  // 0..2
    prop_word drop_unit;     // 0 cm, 1 MIL, 2 MOA
    prop_word drop_color;    // reticle colour index 1..6
    prop_word fov;           // lens profile, a copy of module_lens_profile
};

inline constexpr int UI_PROFILE_COUNT = 10;  // zeroing profiles, and ballistic profiles

struct ui_prop {
    zeroing_profile profile[UI_PROFILE_COUNT];
    prop_word profile_index;
    ballistic_profile ballistic[UI_PROFILE_COUNT];
    prop_word ballistic_index;
    prop_word oled_brightness;
    prop_word image_contrast;
    prop_word image_brightness;
    prop_word image_sharpness;
    prop_word image_palette;
    prop_word image_zoom;      // zoom x 10
    prop_word image_pip_zoom;  // zoom x 10
    prop_word image_pip_position;
    prop_word image_scene;
    prop_word module_ultra_clear;
    prop_word module_shutter_mode;
    prop_word module_pip;
    prop_word av_out;  // memory only
    prop_word module_hotspot_track;
    prop_word module_watermark;
    prop_word module_burn_protect;
    prop_word lrf_x;  // overlay pixels
    prop_word lrf_y;  // overlay pixels, counted upward
    prop_word lrf_mode;
    prop_word local_language;
    prop_word dpcali_x;  // sensor pixels
    prop_word dpcali_y;
    prop_word osd;
    prop_word module_time_unit;
    prop_word wifi_on;  // memory only
    prop_word module_compass;
    prop_word mic;
    prop_word recoil_video;
    prop_word smart_ballistics_on;
    prop_word module_lens_profile;
};
static_assert(sizeof(ui_prop) == 852 * sizeof(int32_t), "the record is 852 words, none of them padding");

/** The record, zero at process start, filled by the first load. */
extern ui_prop UI_PROP_STR;
/** Points at UI_PROP_STR from process start; never changes. */
extern ui_prop *const UI_REG;

/** Picture-in-picture zoom x 10: below 10 gives 10, above 40 gives 40, else rounded up to a
 *  multiple of 5. */
int ui_pip_zoom_normalize(int zoom_x10);
/** True for 10..40 when a multiple of 5. */
bool ui_pip_zoom_is_valid(int zoom_x10);
/** The picture-in-picture mode when 0..3, else 0. */
int ui_pip_mode_normalize(int mode);
/** The index when 0..9, else 0 (also for a negative index). */
int ui_profile_index_normalize(int index);
int ui_ballistic_index_normalize(int index);
/** A stored lens value normalised: 1 (50 mm lens) for 1 or 57, else 0 (35 mm). */
int ui_lens_profile_normalize(int value);
/** `module_lens_profile` normalised. */
int ui_ballistic_lens_profile_get();
/** Normalises `value`, stores it in `module_lens_profile` and in the `fov` of all ten ballistic
 *  profiles, and writes "module.lens_profile"; that write's result (0 or -1). User-interface
 *  thread. */
int ui_ballistic_lens_profile_set(int value);
/** Normalises `value` and copies it into the `fov` of all ten ballistic profiles (memory only). */
void ui_ballistic_lens_profile_apply_all(int value);
/** Bullet weight (grams x 100) clamped to 100..5000, compared unsigned (a negative weight gives
 *  5000). */
int ui_ballistic_bullet_weight_normalize(int weight);
/** 1 when `unit` is 1, else 0. */
int ui_ballistic_bullet_unit_normalize(int unit);
/** The profile's bullet weight clamped to 1.00..50.00 g, in grams; 20.0 without a profile. */
double ui_ballistic_bullet_weight_g(const ballistic_profile *profile);
/** The same weight in grains. */
double ui_ballistic_bullet_weight_grain(const ballistic_profile *profile);
