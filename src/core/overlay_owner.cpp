// The overlay owner, one atomic value.
#include "overlay_owner.h"

#include <atomic>

namespace {
// The owner starts as UI_OVERLAY_OWNER_MAIN, so the live view may draw its reticle until a screen
// stores another owner.
std::atomic<int32_t> active_owner{UI_OVERLAY_OWNER_MAIN};
}

// A thread whose acquire load sees this owner also sees what the storing thread wrote before the
// store.
void ui_overlay_owner_set(int32_t owner) { active_owner.store(owner, std::memory_order_release); }

int32_t ui_overlay_owner_get() { return active_owner.load(std::memory_order_acquire); }

bool ui_overlay_owner_is(int32_t owner) { return ui_overlay_owner_get() == owner; }

bool ui_overlay_owner_is_zeroing_axis() { return ui_overlay_owner_is(UI_OVERLAY_OWNER_ZEROING_AXIS); }

bool ui_overlay_owner_allows_main_reticle() { return ui_overlay_owner_is(UI_OVERLAY_OWNER_MAIN); }

// Any value outside the enum, negatives included, reads "unknown".
const char *ui_overlay_owner_name(int32_t owner)
{
    switch (owner) {
    case UI_OVERLAY_OWNER_MAIN: return "main";
    case UI_OVERLAY_OWNER_ZEROING_PREVIEW: return "zeroing_preview";
    case UI_OVERLAY_OWNER_ZEROING_AXIS: return "zeroing_axis";
    case UI_OVERLAY_OWNER_LRF: return "lrf";
    case UI_OVERLAY_OWNER_SUPPRESSED: return "suppressed";
    default: return "unknown";
    }
}
