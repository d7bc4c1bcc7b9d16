// The live view's 240 ms refresh tick over a steady scene (compass on, battery and clock
// unchanged), alone (argument 0) and with the rendering it causes (1), to set beside
// BM_FrameMemcpy of the same run. The device calls it makes are the stand-in's, with its trace.
#include "core/menu_node.h"
#include "core/ui_clock.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LiveViewIdleTick(benchmark::State &state)
{
    ui_test_boot();
    standin_set_frame_present(true);
    lv_obj_t *previous = guider_ui.win;
    guider_ui = guider_ui_widgets{};
    setup_ui(&guider_ui);
    if (previous != nullptr) lv_obj_del(previous);
    compass_angle_init();  // its animations follow the rebuilt widgets
    ui_device_paras_init();
    UI_REG->module_compass = 1;
    menu_item = &start_menu;
    gui_compass_angle_set_visible(true);
    // Settle: the first ticks write the labels and move the rulers once.
    for (int i = 0; i < 8; ++i) {
        start_menu_refresh_on_timer(nullptr);
        ui_test_run_ms(START_MENU_REFRESH_PERIOD_MS);
    }
    ui_test_refresh_now();
    for (auto _ : state) {
        start_menu_refresh_on_timer(nullptr);
        ui_clock_advance_ms(START_MENU_REFRESH_PERIOD_MS);
        if (state.range(0) == 1) ui_test_refresh_now();
    }
    UI_REG->module_compass = 0;
}
BENCHMARK(BM_LiveViewIdleTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
