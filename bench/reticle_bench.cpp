// Reticle redraws: the object updates of one drawing, and the render and flush of the area the
// toolkit repaints for it, beside a whole-frame repaint and a repaint of the reticle's own bounds.
#include "ballistics/reticle_dynamic.h"
#include "ballistics/reticle_pz3.h"
#include "core/display.h"
#include "testing/ui_test_env.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr double FRAME_PX = double{UI_SCREEN_WIDTH} * UI_SCREEN_HEIGHT;

// Sums the pixels of every flushed area, then hands the area on to the display's own flush.
struct flush_meter {
    static inline uint64_t pixels = 0;
    static inline uint64_t flushes = 0;
    static inline void (*next)(lv_disp_drv_t *, const lv_area_t *, lv_color_t *) = nullptr;

    static void flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *px)
    {
        pixels += static_cast<uint64_t>(lv_area_get_width(area)) * static_cast<uint64_t>(lv_area_get_height(area));
        ++flushes;
        next(drv, area, px);
    }

    static void install()
    {
        lv_disp_drv_t *drv = ui_display_driver();
        if (drv->flush_cb != flush) {
            next = drv->flush_cb;
            drv->flush_cb = flush;
        }
    }

    static void reset()
    {
        pixels = 0;
        flushes = 0;
    }
};

const reticle_view VIEW{12.522246953227938, 10.032155563817257, 1344, 1080, 10, 10};

lv_obj_t *setup_screen()
{
    ui_test_boot();
    flush_meter::install();
    reticle_pz3_destroy();
    reticle_dynamic_destroy();
    lv_obj_t *screen = ui_test_fresh_screen();
    ui_test_refresh_now();
    return screen;
}

void draw(lv_obj_t *parent, int style, int cx, int cy)
{
    if (reticle_style_is_dynamic(style))
        reticle_dynamic_render(parent, cx, cy, style, RETICLE_COLOR_WHITE, &VIEW);
    else
        reticle_pz3_render(parent, cx, cy, style, RETICLE_COLOR_WHITE, &VIEW);
}

void report_area(benchmark::State &state)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["repainted_px"] = benchmark::Counter(static_cast<double>(flush_meter::pixels) / n);
    state.counters["frame_share"] = benchmark::Counter(static_cast<double>(flush_meter::pixels) / n / FRAME_PX);
    state.counters["flushes"] = benchmark::Counter(static_cast<double>(flush_meter::flushes) / n);
}

// One full redraw: every object update of a drawing, then the render and flush of what it
// invalidated. Arg 1: the aim point moves 20 pixels between drawings (a zoom or aim change); arg 0:
// the same drawing again (a redraw for a reason that did not move the reticle).
void BM_ReticleRedraw(benchmark::State &state)
{
    const int style = static_cast<int>(state.range(0));
    const bool moving = state.range(1) != 0;
    lv_obj_t *screen = setup_screen();
    draw(screen, style, 672, 540);
    ui_test_refresh_now();
    flush_meter::reset();
    int k = 0;
    for (auto _ : state) {
        const int dx = moving && (k++ & 1) ? 20 : 0;
        draw(screen, style, 672 + dx, 540);
        ui_test_refresh_now();
    }
    report_area(state);
}

// The object updates alone (the invalidated areas are dropped unrendered).
void BM_ReticleObjectUpdates(benchmark::State &state)
{
    const int style = static_cast<int>(state.range(0));
    lv_obj_t *screen = setup_screen();
    draw(screen, style, 672, 540);
    ui_test_refresh_now();
    for (auto _ : state) {
        draw(screen, style, 672, 540);
        _lv_inv_area(lv_disp_get_default(), nullptr);
    }
}

// The bounding box of what a drawing shows: its lines with their width, and its labels.
lv_area_t drawn_bounds(lv_obj_t *layer)
{
    lv_area_t box{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    auto add = [&](int x1, int y1, int x2, int y2) {
        box.x1 = static_cast<lv_coord_t>(std::min<int>(box.x1, x1));
        box.y1 = static_cast<lv_coord_t>(std::min<int>(box.y1, y1));
        box.x2 = static_cast<lv_coord_t>(std::max<int>(box.x2, x2));
        box.y2 = static_cast<lv_coord_t>(std::max<int>(box.y2, y2));
    };
    lv_obj_update_layout(layer);
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(layer); ++i) {
        lv_obj_t *child = lv_obj_get_child(layer, static_cast<int32_t>(i));
        if (lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN)) continue;
        // Lines and labels span what they draw; their drawing margin covers a stroke's width.
        const lv_coord_t margin = _lv_obj_get_ext_draw_size(child);
        add(child->coords.x1 - margin, child->coords.y1 - margin, child->coords.x2 + margin, child->coords.y2 + margin);
    }
    box.x1 = std::max<lv_coord_t>(box.x1, 0);
    box.y1 = std::max<lv_coord_t>(box.y1, 0);
    box.x2 = std::min<lv_coord_t>(box.x2, UI_SCREEN_WIDTH - 1);
    box.y2 = std::min<lv_coord_t>(box.y2, UI_SCREEN_HEIGHT - 1);
    return box;
}

// Baseline: render and flush of the reticle's own bounding box, the least a redraw has to repaint.
void BM_ReticleBoundsRepaint(benchmark::State &state)
{
    const int style = static_cast<int>(state.range(0));
    lv_obj_t *screen = setup_screen();
    draw(screen, style, 672, 540);
    ui_test_refresh_now();
    const lv_area_t box = drawn_bounds(lv_obj_get_child(screen, -1));
    flush_meter::reset();
    for (auto _ : state) {
        lv_obj_invalidate_area(screen, &box);
        ui_test_refresh_now();
    }
    report_area(state);
}

// Baseline: render and flush of the whole frame with the reticle on it.
void BM_WholeFrameRepaint(benchmark::State &state)
{
    const int style = static_cast<int>(state.range(0));
    lv_obj_t *screen = setup_screen();
    draw(screen, style, 672, 540);
    ui_test_refresh_now();
    flush_meter::reset();
    for (auto _ : state) {
        lv_obj_invalidate(screen);
        ui_test_refresh_now();
    }
    report_area(state);
}

void styles(benchmark::internal::Benchmark *b)
{
    for (int style = 1; style <= 10; ++style) b->Arg(style);
}

void styles_moving(benchmark::internal::Benchmark *b)
{
    for (int style = 1; style <= 10; ++style) {
        b->Args({style, 0});
        b->Args({style, 1});
    }
}

}  // namespace

BENCHMARK(BM_ReticleRedraw)->Apply(styles_moving)->ArgNames({"style", "moving"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReticleObjectUpdates)->Apply(styles)->ArgName("style")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReticleBoundsRepaint)->Apply(styles)->ArgName("style")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrameRepaint)->Arg(1)->Arg(9)->ArgName("style")->Unit(benchmark::kMicrosecond);
