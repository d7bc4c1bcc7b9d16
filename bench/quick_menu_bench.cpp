// The quick menu's row move, from the key entering the ring to the flush of the changed frame (the
// new row's icon, value, title, band and arrow); run beside BM_FrameMemcpy for scale.
#include "bench_support.h"
#include "core/lang.h"
#include "core/menu_node.h"
#include "device/settings_store.h"
#include "liveview/quick_menu.h"
#include "liveview/start_menu.h"
#include "screen/tests/screen_fixture.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

namespace {

void BM_QuickMenuMoveKeyToFlush(benchmark::State &state)
{
    screen_test_rebuild();
    standin_reset();
    standin_set_frame_present(true);
    ui_device_paras_init();
    ui_lang_type_set(1);
    menu_item = &start_menu;
    goto_quick_menu();
    bench_settle_animations();

    bench_alternating_key_to_flush(state);
    quit_quick_menu();
    bench_settle_animations();
}
BENCHMARK(BM_QuickMenuMoveKeyToFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
