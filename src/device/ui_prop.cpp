// The settings record's storage and the functions that keep its picture-in-picture, index, lens
// and bullet fields valid.
#include "ui_prop.h"

#include "settings_store.h"

// Value-initialised, so every word starts at zero; UI_REG is bound to it before any code runs and
// is the pointer the rest of the program goes through.
ui_prop UI_PROP_STR{};
ui_prop *const UI_REG = &UI_PROP_STR;

namespace {

// Picture-in-picture zoom limits in tenths: 10 is 1.0x and 40 is 4.0x, with values landing on half
// steps of 5.
constexpr int PIP_ZOOM_MIN = 10;  // zoom x 10
constexpr int PIP_ZOOM_MAX = 40;
constexpr int PIP_ZOOM_STEP = 5;
constexpr int PIP_MODE_COUNT = 4;
constexpr int LAST_PROFILE_INDEX = UI_PROFILE_COUNT - 1;
constexpr int LENS_50MM = 1;
constexpr int LENS_50MM_LEGACY = 57;  // what older firmware stored for the 50 mm lens
constexpr uint32_t BULLET_WEIGHT_MIN = 100;  // grams x 100
constexpr uint32_t BULLET_WEIGHT_MAX = 5000;
constexpr int BULLET_WEIGHT_DEFAULT = 2000;
constexpr double GRAINS_PER_GRAM = 15.4323583529;

}  // namespace

int ui_pip_zoom_normalize(int zoom_x10)
{
    if (zoom_x10 < PIP_ZOOM_MIN) return PIP_ZOOM_MIN;
    if (zoom_x10 > PIP_ZOOM_MAX) return PIP_ZOOM_MAX;
    // The bounds are checked first, so the rounding only sees 10..40 and rounds up: 23 gives (23 +
    // 4) / 5 * 5 = 25, and 40 stays 40 because it is already a multiple of 5.
    return (zoom_x10 + PIP_ZOOM_STEP - 1) / PIP_ZOOM_STEP * PIP_ZOOM_STEP;
}

bool ui_pip_zoom_is_valid(int zoom_x10)
{
    return zoom_x10 >= PIP_ZOOM_MIN && zoom_x10 <= PIP_ZOOM_MAX && zoom_x10 % PIP_ZOOM_STEP == 0;
}

// The unsigned cast turns any negative mode into a huge value, so -1 fails the test and gives 0,
// just as 4 does.
int ui_pip_mode_normalize(int mode) { return static_cast<unsigned>(mode) < PIP_MODE_COUNT ? mode : 0; }

int ui_profile_index_normalize(int index)
{
    return static_cast<unsigned>(index) <= LAST_PROFILE_INDEX ? index : 0;
}

int ui_ballistic_index_normalize(int index)
{
    return static_cast<unsigned>(index) <= LAST_PROFILE_INDEX ? index : 0;
}

int ui_lens_profile_normalize(int value) { return value == LENS_50MM || value == LENS_50MM_LEGACY ? 1 : 0; }

int ui_ballistic_lens_profile_get() { return ui_lens_profile_normalize(UI_REG->module_lens_profile); }

void ui_ballistic_lens_profile_apply_all(int value)
{
    const int lens = ui_lens_profile_normalize(value);
    for (ballistic_profile &profile : UI_REG->ballistic) profile.fov = lens;
}

int ui_ballistic_lens_profile_set(int value)
{
    const int lens = ui_lens_profile_normalize(value);
    UI_REG->module_lens_profile = lens;
    ui_ballistic_lens_profile_apply_all(lens);
    // Memory and every profile's fov are updated before the store write, so they keep the new lens
    // even when the write fails.
    return app_conf_set_paras("module.lens_profile", lens);
}

int ui_ballistic_bullet_weight_normalize(int weight)
{
    const uint32_t w = static_cast<uint32_t>(weight);
    // The weight is compared unsigned, so -1 becomes 4294967295 and clamps to 5000, while 50
    // clamps to 100.
    return static_cast<int>(w < BULLET_WEIGHT_MIN ? BULLET_WEIGHT_MIN : w > BULLET_WEIGHT_MAX ? BULLET_WEIGHT_MAX : w);
}

int ui_ballistic_bullet_unit_normalize(int unit) { return unit == 1 ? 1 : 0; }

double ui_ballistic_bullet_weight_g(const ballistic_profile *profile)
{
    if (profile == nullptr) return BULLET_WEIGHT_DEFAULT / 100.0;
    return ui_ballistic_bullet_weight_normalize(profile->bullet) / 100.0;
}

double ui_ballistic_bullet_weight_grain(const ballistic_profile *profile)
{
    return ui_ballistic_bullet_weight_g(profile) * GRAINS_PER_GRAM;
}
