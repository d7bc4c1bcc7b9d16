// The thermal picture: the simulator's rendering of one frame as the camera shows it (1.0x,
// 8.0x, and 1.0x with the inset), and a zoom key from the key ring to the flushed frame with the
// reticle redrawn by the refresh tick; each to set beside BM_FrameMemcpy of the same run.
#include "bench_support.h"
#include "core/display.h"
#include "core/key_dispatch.h"
#include "core/menu_node.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "liveview/main_zoom.h"
#include "liveview/start_menu.h"
#include "screen/tests/screen_fixture.h"
#include "sim/picture.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

namespace {

// Argument 0: 1.0x; 1: 8.0x; 2: 1.0x with the inset at 4.0x.
void BM_SimPictureFrame(benchmark::State &state)
{
    ui_test_boot();
    standin_reset();
    (void)sim_scene_heat();  // the scene itself is made once per process
    image_zoom_adjust(state.range(0) == 1 ? 80 : 10, 320, 256);
    if (state.range(0) == 2) {
        pip_zoom_set(40);
        pip_center_set(320, 256);
        pip_state_set(1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(sim_picture_render());
    standin_reset();
}
BENCHMARK(BM_SimPictureFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void settle()
{
    ui_test_run_ms(300);
    ui_test_refresh_now();
}

// From the zoom key entering the ring until the frame with the new magnification label and the
// reticle redrawn at the next refresh tick has been flushed.
void BM_ZoomKeyToFlushedFrame(benchmark::State &state)
{
    screen_test_rebuild();
    standin_set_frame_present(true);
    ui_device_paras_init();
    UI_REG->image_zoom = 10;
    menu_item = &start_menu;
    start_menu_refresh_timer_create();
    settle();
    ui_key_dispatch_timer_create();
    ui_key_dispatch_open();
    FlushCounter counter;
    int key = UI_KEY_NEXT;
    for (auto _ : state) {
        counter.reset();
        menu_deal_with_key(key);
        // Until the key's change and the refresh tick's reticle drawing are both on screen.
        bool drawn = false;
        while (!drawn || counter.flushes() == 0) {
            bench_loop_turn();
            drawn = drawn || (counter.flushes() > 0 && start_menu_overlay_refresh_pending_reasons.load() == 0);
        }
        ui_test_refresh_now();
        state.PauseTiming();
        if (UI_REG->image_zoom != (key == UI_KEY_NEXT ? 20 : 10)) state.SkipWithError("the key did not zoom");
        key = key == UI_KEY_NEXT ? UI_KEY_PREV : UI_KEY_NEXT;
        settle();
        state.ResumeTiming();
    }
    ui_key_dispatch_close();
    start_menu_refresh_timer_delete();
    settle();
}
BENCHMARK(BM_ZoomKeyToFlushedFrame)->Unit(benchmark::kMicrosecond);

// The zoom transaction alone (device command, labels, overlays re-placed, setting written), without
// any rendering: what the key costs before the toolkit draws.
void BM_ZoomTransactionOnly(benchmark::State &state)
{
    screen_test_rebuild();
    ui_device_paras_init();
    UI_REG->image_zoom = 10;
    unsigned zoom = 20;
    for (auto _ : state) {
        start_menu_apply_main_zoom(zoom, false);
        zoom = zoom == 20 ? 10 : 20;
    }
    start_menu_overlay_refresh_pending_reasons.store(0);
    settle();
}
BENCHMARK(BM_ZoomTransactionOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
