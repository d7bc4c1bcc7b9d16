// The overlay owner: which screen may draw the aiming reticle over the live image. The zeroing
// screens set it; the live view asks it before drawing its reticle and ballistic marks.
#pragma once

#include <cstdint>

enum ui_overlay_owner : int32_t {
    UI_OVERLAY_OWNER_MAIN = 0,             // the live view draws
    UI_OVERLAY_OWNER_ZEROING_PREVIEW = 1,
    UI_OVERLAY_OWNER_ZEROING_AXIS = 2,
    UI_OVERLAY_OWNER_LRF = 3,
    UI_OVERLAY_OWNER_SUPPRESSED = 4,
};

/** Stores the owner (release ordering). */
void ui_overlay_owner_set(int32_t owner);
/** The owner (acquire ordering); 0 at process start. Any thread. */
int32_t ui_overlay_owner_get();
bool ui_overlay_owner_is(int32_t owner);
bool ui_overlay_owner_is_zeroing_axis();
/** True exactly while the owner is UI_OVERLAY_OWNER_MAIN. */
bool ui_overlay_owner_allows_main_reticle();
/** The owner's name in the log ("main", "zeroing_preview", ...), "unknown" for other values. */
const char *ui_overlay_owner_name(int32_t owner);
