// The quick menu's row move, from the key entering the ring to the flush of the changed frame (the
// new row's icon, value, title, band and arrow); run beside BM_FrameMemcpy for scale.
#include "core/display.h"
#include "core/key_dispatch.h"
#include "core/lang.h"
#include "core/menu_node.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/settings_store.h"
#include "liveview/quick_menu.h"
#include "liveview/start_menu.h"
#include "screen/tests/screen_fixture.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

namespace {

int flushes = 0;
void counting_flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *pixels)
{
    ++flushes;
    flush_ui_cb(drv, area, pixels);
}

// Runs the loop's 5 ms turns until the icon pulse has ended and the frame is up to date.
void settle()
{
    for (int turn = 0; turn < 80 && lv_anim_count_running() > 0; ++turn) {
        lv_timer_handler();
        ui_clock_advance_ms(5);
    }
    ui_test_refresh_now();
}

void BM_QuickMenuMoveKeyToFlush(benchmark::State &state)
{
    screen_test_rebuild();
    standin_reset();
    standin_set_frame_present(true);
    ui_device_paras_init();
    ui_lang_type_set(1);
    menu_item = &start_menu;
    goto_quick_menu();
    settle();

    ui_key_dispatch_timer_create();
    ui_key_dispatch_open();
    lv_disp_drv_t *drv = ui_display_driver();
    drv->flush_cb = counting_flush;
    int key = UI_KEY_NEXT;
    for (auto _ : state) {
        flushes = 0;
        menu_deal_with_key(key);
        while (flushes == 0) {
            lv_timer_handler();
            ui_clock_advance_ms(5);
        }
        state.PauseTiming();
        key = key == UI_KEY_NEXT ? UI_KEY_PREV : UI_KEY_NEXT;
        settle();
        state.ResumeTiming();
    }
    drv->flush_cb = flush_ui_cb;
    ui_key_dispatch_close();
    quit_quick_menu();
    settle();
}
BENCHMARK(BM_QuickMenuMoveKeyToFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
