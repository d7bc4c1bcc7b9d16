// The settings record's storage.
#include "ui_prop.h"

ui_prop UI_PROP_STR{};
ui_prop *const UI_REG = &UI_PROP_STR;

namespace {
constexpr int32_t BULLET_WEIGHT_MIN = 100;  // grams x 100
constexpr int32_t BULLET_WEIGHT_MAX = 5000;
constexpr int32_t BULLET_WEIGHT_DEFAULT = 2000;
}  // namespace

int ui_profile_index_normalize(int index) { return static_cast<unsigned>(index) <= 9u ? index : 0; }

int ui_ballistic_index_normalize(int index) { return static_cast<unsigned>(index) <= 9u ? index : 0; }

int ui_ballistic_lens_profile_get()
{
    const int32_t stored = UI_REG->module_lens_profile;
    return stored == 1 || stored == 57 ? 1 : 0;
}

double ui_ballistic_bullet_weight_g(const ballistic_profile *profile)
{
    if (profile == nullptr) return BULLET_WEIGHT_DEFAULT / 100.0;
    const uint32_t weight = static_cast<uint32_t>(profile->bullet);
    const uint32_t clamped = weight < BULLET_WEIGHT_MIN ? BULLET_WEIGHT_MIN
                             : weight > BULLET_WEIGHT_MAX ? BULLET_WEIGHT_MAX
                                                          : weight;
    return clamped / 100.0;
}
