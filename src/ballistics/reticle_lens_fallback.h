// Temporary: stands in for the lens functions and the interface font until their branches land.
#pragma once

#include "lvgl.h"

inline double reticle_lens_hfov_fallback() { return 12.522246953227938; }
inline double reticle_lens_vfov_fallback() { return 10.032155563817257; }
inline const lv_font_t *reticle_label_font_fallback() { return &lv_font_montserrat_14; }
