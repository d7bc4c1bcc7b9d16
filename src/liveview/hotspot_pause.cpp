// Run-time pause of hot-spot tracking, counted so that overlapping pausers each give back their own.
#include "hotspot_pause.h"

#include "device/ui_prop.h"

#include <atomic>

namespace {
std::atomic<int> g_pauses{0};
}  // namespace

bool hotspot_track_pause()
{
    if (UI_REG->module_hotspot_track == 0) return false;
    g_pauses.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void hotspot_track_resume()
{
    int held = g_pauses.load(std::memory_order_acquire);
    while (held > 0 && !g_pauses.compare_exchange_weak(held, held - 1, std::memory_order_acq_rel)) {
    }
}

bool hotspot_track_paused() { return g_pauses.load(std::memory_order_acquire) > 0; }

bool hotspot_track_active() { return UI_REG->module_hotspot_track != 0 && !hotspot_track_paused(); }
