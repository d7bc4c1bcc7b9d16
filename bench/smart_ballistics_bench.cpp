// The smart-ballistics overlay: one full refresh (cursor, drop rows and information box) from the
// call to the flushed frame, on the built screen with the default settings.
#include "core/display.h"
#include "core/distance_point.h"
#include "core/lang.h"
#include "core/menu_node.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "liveview/aiming_reticle.h"
#include "liveview/quick_menu.h"
#include "liveview/smart_ballistics.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr double FRAME_PX = double{UI_SCREEN_WIDTH} * UI_SCREEN_HEIGHT;

// Sums the pixels of every flushed area, then hands the area on to the display's own flush.
struct repaint_meter {
    static inline uint64_t pixels = 0;
    static inline void (*next)(lv_disp_drv_t *, const lv_area_t *, lv_color_t *) = nullptr;

    static void flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *px)
    {
        pixels += static_cast<uint64_t>(lv_area_get_width(area)) * static_cast<uint64_t>(lv_area_get_height(area));
        next(drv, area, px);
    }
};

void build_live_view()
{
    ui_test_boot();
    standin_reset();
    standin_set_frame_present(true);
    lv_obj_t *previous = guider_ui.win;
    guider_ui = guider_ui_widgets{};
    setup_ui(&guider_ui);
    if (previous != nullptr) lv_obj_del(previous);
    {
        // The settings load's trace would run into the benchmark table.
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
        ui_device_paras_init();
        std::fflush(stdout);
        if (saved >= 0) dup2(saved, STDOUT_FILENO);
        if (null_fd >= 0) close(null_fd);
        if (saved >= 0) close(saved);
    }
    ui_lang_type_set(1);
    UI_REG->smart_ballistics_on = 1;
    UI_REG->image_zoom = 10;
    menu_item = &start_menu;
    target_point = {100, 320, 256};
    smart_ballistics = {150, 320, 256};
    start_menu_smart_ballistics_refresh_for_current_slope();
    ui_test_refresh_now();
}

// Arg 0: the target's aim point moves by 10 sensor pixels between refreshes, every drop comes
// from the cache (a new rangefinder point at the same distance). Arg 1: the target distance
// changes every refresh, so one distance is solved each time (the rows stay cached).
void BM_SmartBallisticsRefresh(benchmark::State &state)
{
    const bool solve = state.range(0) != 0;
    build_live_view();
    lv_disp_drv_t *drv = ui_display_driver();
    repaint_meter::next = drv->flush_cb;
    drv->flush_cb = repaint_meter::flush;
    repaint_meter::pixels = 0;
    int k = 0;
    for (auto _ : state) {
        const bool odd = (k++ & 1) != 0;
        if (solve)
            smart_ballistics.distance = odd ? 151 : 150;
        else
            smart_ballistics.x = odd ? 330 : 320;
        start_menu_smart_ballistics_refresh_for_current_slope();
        ui_test_refresh_now();
    }
    drv->flush_cb = repaint_meter::next;
    const double n = static_cast<double>(state.iterations());
    state.counters["repainted_px"] = benchmark::Counter(static_cast<double>(repaint_meter::pixels) / n);
    state.counters["frame_share"] = benchmark::Counter(static_cast<double>(repaint_meter::pixels) / n / FRAME_PX);
}
BENCHMARK(BM_SmartBallisticsRefresh)->Arg(0)->Arg(1);

// The refresh every zoom, aim or menu value change runs (drop rows, impact cursor, the reticle
// redrawn by the pending reasons, the overlay order), without the frame's render: on the live
// view (arg 0) and under the open quick menu (arg 1), which must keep the marks it hid hidden.
void BM_OverlayRefresh(benchmark::State &state)
{
    build_live_view();
    UI_REG->profile[UI_REG->profile_index].style = 1;
    if (state.range(0) == 1) goto_quick_menu();
    start_menu_overlay_refresh_process_pending();
    ui_test_refresh_now();
    for (auto _ : state) {
        start_menu_refresh_main_zoom_overlays();
        start_menu_overlay_refresh_process_pending();
    }
    if (state.range(0) == 1) quit_quick_menu();
    menu_item = &start_menu;
}
BENCHMARK(BM_OverlayRefresh)->ArgName("quick_menu")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
