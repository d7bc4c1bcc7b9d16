// The system menu's focus step, from the key entering the ring to the flush of the changed frame,
// within a page and across the page change; run beside BM_FrameMemcpy for scale.
#include "bench_support.h"
#include "core/lang.h"
#include "core/menu_node.h"
#include "screen/tests/screen_fixture.h"
#include "settings_menus/system_menu.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

namespace {

// Argument 0: between the first two items (one page); 1: between the eighth and the ninth (the
// page changes every step).
void BM_SystemMenuFocusStepKeyToFlush(benchmark::State &state)
{
    screen_test_rebuild();
    ui_lang_type_set(1);
    main_menu_select = state.range(0) == 0 ? 2 : 11;
    goto_system_menu();
    bench_settle_animations();

    bench_alternating_key_to_flush(state);
    quit_system_menu();
    bench_settle_animations();
}
BENCHMARK(BM_SystemMenuFocusStepKeyToFlush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
