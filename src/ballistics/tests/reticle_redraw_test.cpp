// Redraws repaint only what the old and the new drawing cover: after each step of a sequence of
// drawings on the same layers, the frame the display flushed must equal a repaint of the whole
// screen in the same state, so any pixel left stale outside the repainted areas shows up.
#include "ballistics/reticle_dynamic.h"
#include "ballistics/reticle_pz3.h"
#include "core/display.h"
#include "device/device_lib.h"
#include "device/ui_prop.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every step builds its view from these two angles, so between steps only the zoom and the centre
// change.
constexpr double HFOV_35 = 12.522246953227938;
constexpr double VFOV_35 = 10.032155563817257;
// Widening the width to size_t before the multiply keeps the product in size_t; frame_now copies
// exactly this many pixels, one per screen pixel.
constexpr size_t FRAME_PX = size_t{UI_SCREEN_WIDTH} * UI_SCREEN_HEIGHT;

// Only the zoom comes from the caller; the other four values are the same in every step, including
// the trailing 10.
reticle_view view_at(uint32_t zoom_x10) { return {HFOV_35, VFOV_35, 1344, 1080, zoom_x10, 10}; }

// The state a step works on: the test screen and a container away from the screen's origin.
struct scene {
    lv_obj_t *screen;
    lv_obj_t *panel;
};

// The label goes into SCOPED_TRACE so a failure names the step; run mutates the shared scene
// before the test refreshes the display.
struct step {
    const char *what;
    std::function<void(scene &)> run;
};

// Arguments are captured by value, so the step keeps them after this call returns. The render must
// return 1. With in_panel set, the drawing goes into the offset panel, so its coordinates are
// relative to 120,90 rather than to the screen.
step pz3(int style, int cx, int cy, uint32_t zoom_x10 = 10, int color = RETICLE_COLOR_WHITE, bool in_panel = false)
{
    return {"template drawing", [=](scene &s) {
                const reticle_view view = view_at(zoom_x10);
                EXPECT_EQ(reticle_pz3_render(in_panel ? s.panel : s.screen, cx, cy, style, color, &view), 1);
            }};
}

// Unlike pz3, this step does not check the renderer's return value; only the flushed frame is
// compared.
step dyn(int style, int cx, int cy, uint32_t zoom_x10 = 10, int color = RETICLE_COLOR_WHITE, bool in_panel = false)
{
    return {"procedural drawing", [=](scene &s) {
                const reticle_view view = view_at(zoom_x10);
                reticle_dynamic_render(in_panel ? s.panel : s.screen, cx, cy, style, color, &view);
            }};
}

// The bounds initializer takes x_min, x_max, y_min, y_max, which is not the order of this
// function's parameters: avoid(800, 500, 900, 580) keeps x 800..900 and y 500..580 clear. Both
// renderers get the same region, so the step affects whichever one draws next.
step avoid(int x_min, int y_min, int x_max, int y_max)
{
    return {"keep-clear region", [=](scene &) {
                reticle_avoid_region region{};
                region.bounds = {1, x_min, x_max, y_min, y_max};
                reticle_pz3_set_avoid_region(&region);
                reticle_dynamic_set_avoid_region(&region);
            }};
}

// Null clears the region in both renderers, so their next drawings have no cut-out lines.
step no_avoid()
{
    return {"no keep-clear region", [](scene &) {
                reticle_pz3_set_avoid_region(nullptr);
                reticle_dynamic_set_avoid_region(nullptr);
            }};
}

step pz3_visible(bool visible)
{
    return {"template layer shown or hidden", [=](scene &s) { reticle_pz3_set_parent_visible(s.screen, visible); }};
}

// Clears the template renderer's content on the screen parent, so the area it last covered must be
// repainted.
step pz3_clear() { return {"template drawing cleared", [](scene &s) { reticle_pz3_clear_parent(s.screen); }}; }

step dyn_visible(bool visible)
{
    return {"procedural layer shown or hidden", [=](scene &) { reticle_dynamic_set_visible(visible); }};
}

// An opaque box that ends above the reticle's layer until the next drawing raises the layer again.
step box_over_reticle()
{
    return {"opaque box over the reticle", [](scene &s) {
                lv_obj_t *box = lv_obj_create(s.screen);
                lv_obj_remove_style_all(box);
                // At 560,480 with size 200x120, the box covers 560..760 by 480..600, which
                // contains the 672,540 and 680,540 centres the following steps use.
                lv_obj_set_pos(box, 560, 480);
                lv_obj_set_size(box, 200, 120);
                lv_obj_set_style_bg_color(box, lv_color_hex(0x3060A0), 0);
                lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
            }};
}

struct redraw_case {
    const char *name;
    std::vector<step> steps;
};

// Without this, gtest would print a parameter that fails as raw bytes; with it, the case's name is
// printed.
void PrintTo(const redraw_case &c, std::ostream *os) { *os << c.name; }

// Each sequence changes what was drawn before it by shrinking, moving, recolouring, hiding,
// clearing or covering it, so the previous drawing's area must be repainted where the new one does
// not reach.
std::vector<redraw_case> cases()
{
    return {
        {"TemplateThenSmallerTemplates", {pz3(1, 672, 540), pz3(6, 672, 540), pz3(7, 700, 500), pz3(1, 690, 520, 50)}},
        {"TemplateZoomAndColourChanges",
         {pz3(1, 672, 540, 50), pz3(1, 672, 540, 10), pz3(5, 600, 600, 20, RETICLE_COLOR_AUTO),
          pz3(5, 620, 600, 20, RETICLE_COLOR_RED), pz3(2, 620, 600, 20)}},
        {"ProceduralStylesMoveAndShrink",
         {dyn(8, 672, 540, 50), dyn(9, 672, 540, 10, RETICLE_COLOR_AUTO), dyn(10, 692, 540, 20, RETICLE_COLOR_GREEN),
          dyn(8, 300, 900), dyn(9, 20, 20, 45)}},
        {"KeepClearRegionsCutAndRestoreLines",
         {dyn(8, 672, 540), avoid(800, 500, 900, 580), dyn(8, 672, 540), pz3(3, 672, 540), dyn_visible(false),
          no_avoid(), pz3(3, 672, 540)}},
        {"RenderersTakeTurns",
         {pz3(5, 672, 540), pz3_visible(false), dyn(9, 672, 540), dyn_visible(false), pz3(4, 650, 560),
          pz3_visible(true)}},
        {"ClearedAndHiddenLayersRedrawn",
         {pz3(2, 672, 540), pz3_clear(), pz3(4, 672, 540), pz3_visible(false), pz3(4, 700, 540), pz3_visible(true),
          pz3(6, 700, 540)}},
        {"LayerRaisedAboveAnotherObject", {pz3(1, 672, 540), box_over_reticle(), pz3(1, 680, 540), box_over_reticle(),
                                           dyn(8, 672, 540)}},
        {"ParentAwayFromTheScreenOrigin",
         {pz3(1, 350, 250, 10, RETICLE_COLOR_WHITE, true), pz3(3, 360, 250, 20, RETICLE_COLOR_WHITE, true),
          dyn(10, 350, 250, 10, RETICLE_COLOR_WHITE, true), dyn(10, 340, 240, 10, RETICLE_COLOR_WHITE, true),
          dyn(8, 672, 540)}},
    };
}

// The copy is taken right after a refresh, so the second refresh in the test cannot change it.
std::vector<uint32_t> frame_now() { return {ui_vir_buff, ui_vir_buff + FRAME_PX}; }

class ReticleRedraw : public ::testing::TestWithParam<redraw_case> {
protected:
    // Destroying both renderers and clearing their regions keeps state from an earlier case out of
    // this one. The image palette is saved and set to 0 for the whole case. The closing refresh
    // flushes the empty scene, so the first step is compared against a settled frame.
    void SetUp() override
    {
        ui_test_boot();
        reticle_pz3_destroy();
        reticle_dynamic_destroy();
        reticle_pz3_set_avoid_region(nullptr);
        reticle_dynamic_set_avoid_region(nullptr);
        saved_palette = UI_REG->image_palette;
        UI_REG->image_palette = 0;
        s.screen = ui_test_fresh_screen();
        s.panel = lv_obj_create(s.screen);
        lv_obj_remove_style_all(s.panel);
        lv_obj_set_pos(s.panel, 120, 90);
        lv_obj_set_size(s.panel, 720, 520);
        ui_test_refresh_now();
    }
    // Restores the palette saved in SetUp and resets the renderers, so tests that run later see
    // the same starting state.
    void TearDown() override
    {
        reticle_pz3_destroy();
        reticle_dynamic_destroy();
        reticle_pz3_set_avoid_region(nullptr);
        reticle_dynamic_set_avoid_region(nullptr);
        UI_REG->image_palette = saved_palette;
    }

    scene s{};
    int32_t saved_palette = 0;
};

TEST_P(ReticleRedraw, LeavesTheFrameAsAWholeRepaintWould)
{
    const redraw_case &c = GetParam();
    int n = 0;
    for (const step &st : c.steps) {
        SCOPED_TRACE("step " + std::to_string(++n) + ": " + st.what);
        st.run(s);
        // This refresh repaints only the areas the step invalidated, so its frame is the one under
        // test.
        ui_test_refresh_now();
        const std::vector<uint32_t> flushed = frame_now();
        // Invalidating the whole screen forces the second refresh to repaint everything, which
        // gives the reference frame for the same state.
        lv_obj_invalidate(s.screen);
        ui_test_refresh_now();
        const std::vector<uint32_t> whole = frame_now();

        size_t stale = 0;
        size_t first = 0;
        for (size_t i = 0; i < FRAME_PX; ++i) {
            if (flushed[i] == whole[i]) continue;
            // The post-increment is 0 only on the first mismatch, so first keeps that pixel's
            // index while stale goes on counting every mismatch.
            if (stale++ == 0) first = i;
        }
        // Converts the index to coordinates: an index of 2 * UI_SCREEN_WIDTH + 5 prints as 5,2.
        EXPECT_EQ(stale, 0u) << "first stale pixel at " << first % UI_SCREEN_WIDTH << "," << first / UI_SCREEN_WIDTH
                             << ": 0x" << std::hex << flushed[first] << " instead of 0x" << whole[first];
    }
}

// Each generated test is named after its case, so the case names must be unique and valid as gtest
// names.
INSTANTIATE_TEST_SUITE_P(Sequences, ReticleRedraw, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<redraw_case> &param) { return std::string(param.param.name); });

}  // namespace
