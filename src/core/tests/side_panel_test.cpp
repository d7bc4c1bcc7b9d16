// A side panel's motion and focus band on a bare panel: when the icon pops, where the band goes,
// each motion's length and path, how the slides end, and that a band the toolkit deleted is built
// again.
#include "core/side_panel.h"

#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

namespace {

lv_obj_t *panel_slot = nullptr;
lv_obj_t *column_slot = nullptr;
lv_obj_t *no_home = nullptr;  // a band home that the screen did not build

void held_slid_in(lv_anim_t *);
void held_slid_out(lv_anim_t *anim);
void quick_slid_out(lv_anim_t *anim);

// One panel whose pop waits for the end of its slide-in, with the band behind every icon, and one
// whose pop does not wait, with the band above the column's background (child 0).
constexpr side_panel_config HELD = {&panel_slot,         &column_slot, 0, side_panel_set_x, side_panel_set_opa,
                                    side_panel_set_zoom, held_slid_in, held_slid_out};
constexpr side_panel_config QUICK = {&panel_slot,         &panel_slot, 1,      side_panel_set_x, side_panel_set_opa,
                                     side_panel_set_zoom, nullptr,     quick_slid_out};

constexpr side_panel_config HOMELESS = {&panel_slot,         &no_home, 0,      side_panel_set_x, side_panel_set_opa,
                                        side_panel_set_zoom, nullptr,  nullptr};

side_panel held{HELD};
side_panel quick{QUICK};
side_panel homeless{HOMELESS};

void held_slid_in(lv_anim_t *) { held.slide_in_ended(); }
void held_slid_out(lv_anim_t *anim) { held.slide_out_ended(anim); }
void quick_slid_out(lv_anim_t *anim) { quick.slide_out_ended(anim); }

bool popping(lv_obj_t *icon) { return lv_anim_get(icon, side_panel_set_zoom) != nullptr; }
bool shown(const lv_obj_t *obj) { return !lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN); }
lv_coord_t panel_x() { return lv_obj_get_style_x(panel_slot, LV_PART_MAIN); }

// The toolkit moves animations on its own timer. A motion started while nothing else moves, with
// that timer made due at once, is seen at whole periods of the motion's own time.
constexpr uint32_t ANIM_TICK_MS = LV_DISP_DEF_REFR_PERIOD;
uint32_t first_tick_from(uint32_t ms) { return (ms + ANIM_TICK_MS - 1) / ANIM_TICK_MS * ANIM_TICK_MS; }

// Where a motion of `length_ms` along `path` from `from` to `to` is `at_ms` after its start.
int32_t path_value(lv_anim_path_cb_t path, int32_t from, int32_t to, uint32_t length_ms, uint32_t at_ms)
{
    lv_anim_t anim;
    lv_anim_init(&anim);
    lv_anim_set_values(&anim, from, to);
    lv_anim_set_time(&anim, length_ms);
    anim.act_time = int32_t(at_ms);
    return path(&anim);
}

class SidePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        lv_obj_t *screen = ui_test_fresh_screen();
        panel_slot = bare(screen, 680, 1080);
        lv_obj_add_flag(panel_slot, LV_OBJ_FLAG_HIDDEN);
        column_slot = bare(panel_slot, 160, 1080);
        lv_obj_t *background = bare(column_slot, 160, 1080);  // child 0 of the column
        (void)background;
        for (side_panel *panel : {&held, &quick}) {
            // A slide cut short by the previous test's screen deletion leaves its flags set.
            panel->clear_closing();
            panel->slide_in_ended();
        }
    }

    static lv_obj_t *bare(lv_obj_t *parent, lv_coord_t w, lv_coord_t h)
    {
        lv_obj_t *obj = lv_obj_create(parent);
        lv_obj_remove_style_all(obj);
        lv_obj_set_size(obj, w, h);
        return obj;
    }

    // An icon of the column, created now (not laid out yet) at (40, y).
    static lv_obj_t *icon_at(lv_coord_t y, lv_coord_t w = 64, lv_coord_t h = 54)
    {
        lv_obj_t *icon = bare(column_slot, w, h);
        lv_obj_set_pos(icon, 40, y);
        return icon;
    }
};

TEST_F(SidePanelTest, ThePopWaitsForTheEndOfTheSlideInOnlyWhereThePanelAsksForIt)
{
    struct pop_case {
        const char *name;
        side_panel *panel;
        bool pops_while_sliding_in;
    };
    for (const pop_case c : {pop_case{"held", &held, false}, pop_case{"quick", &quick, true}}) {
        SCOPED_TRACE(c.name);
        lv_obj_t *icon = icon_at(305);
        c.panel->slide_in();
        c.panel->focus(icon, 305);
        EXPECT_EQ(popping(icon), c.pops_while_sliding_in);
        ui_test_run_ms(250);  // the slide-in takes 210 ms
        EXPECT_FALSE(c.panel->opening());
        c.panel->focus(icon, 305);
        EXPECT_TRUE(popping(icon));
        c.panel->settle_icon(icon);
        EXPECT_FALSE(popping(icon));
        EXPECT_EQ(lv_obj_get_style_transform_zoom(icon, LV_PART_MAIN), 256);
    }
}

TEST_F(SidePanelTest, TheIconPopsAboutItsCentreAndSpringsBackToItsSize)
{
    lv_obj_t *icon = icon_at(203, 64, 54);  // created since the last layout pass
    quick.focus(icon, 203);
    EXPECT_EQ(lv_obj_get_style_transform_pivot_x(icon, LV_PART_MAIN), 32);
    EXPECT_EQ(lv_obj_get_style_transform_pivot_y(icon, LV_PART_MAIN), 27);
    ui_test_run_ms(60);
    EXPECT_GT(lv_obj_get_style_transform_zoom(icon, LV_PART_MAIN), 290);  // 307 at 70 ms
    ui_test_run_ms(200);  // 70 ms out, 110 ms back
    EXPECT_FALSE(popping(icon));
    EXPECT_EQ(lv_obj_get_style_transform_zoom(icon, LV_PART_MAIN), 256);
}

TEST_F(SidePanelTest, TheBandLiesCentredBehindTheFocusedIconAsAGradientOf32Strips)
{
    struct band_case {
        const char *name;
        side_panel *panel;
        int32_t index;  // among the column's children
    };
    for (const band_case c : {band_case{"held", &held, 0}, band_case{"quick", &quick, 1}}) {
        SCOPED_TRACE(c.name);
        lv_obj_t *icon = icon_at(407, 64, 54);
        c.panel->focus(icon, 407);
        lv_obj_t *band = c.panel->band();
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(shown(band));
        EXPECT_EQ(lv_obj_get_parent(band), column_slot);
        EXPECT_EQ(lv_obj_get_index(band), c.index);
        lv_obj_update_layout(band);
        EXPECT_EQ(lv_obj_get_y(band), 407 + (54 - 90) / 2);
        EXPECT_EQ(lv_obj_get_width(band), 140);
        EXPECT_EQ(lv_obj_get_height(band), 90);
        ASSERT_EQ(lv_obj_get_child_cnt(band), 32u);
        lv_coord_t next_x = 0;
        for (uint32_t k = 0; k < 32; ++k) {
            lv_obj_t *strip = lv_obj_get_child(band, int32_t(k));
            EXPECT_EQ(lv_obj_get_x(strip), next_x);
            const lv_coord_t width = lv_obj_get_width(strip);
            EXPECT_TRUE(width == 4 || width == 5) << "strip " << k;
            next_x = lv_coord_t(next_x + width);
        }
        EXPECT_EQ(next_x, 140);
        EXPECT_EQ(lv_obj_get_style_bg_opa(lv_obj_get_child(band, 0), LV_PART_MAIN), 112);
        EXPECT_EQ(lv_obj_get_style_bg_opa(lv_obj_get_child(band, 31), LV_PART_MAIN), 0);
        c.panel->hide_band();
        EXPECT_FALSE(shown(band));
    }
}

TEST_F(SidePanelTest, ARunTimeReferenceForgetsItsWidgetWhenTheToolkitDeletesIt)
{
    runtime_widget alone;
    runtime_widget with_parent;
    lv_obj_t *parent = bare(column_slot, 10, 10);
    alone.adopt(bare(column_slot, 10, 10));
    with_parent.adopt(bare(parent, 10, 10));
    lv_obj_del(alone.obj);
    EXPECT_EQ(alone.obj, nullptr);
    EXPECT_NE(with_parent.obj, nullptr);
    lv_obj_del(parent);
    EXPECT_EQ(with_parent.obj, nullptr);
}

TEST_F(SidePanelTest, ABandTheToolkitDeletedIsForgottenAndBuiltAgain)
{
    held.focus(icon_at(203), 203);
    ASSERT_NE(held.band(), nullptr);
    lv_obj_del(column_slot);  // a rebuilt tree takes the band with it
    EXPECT_EQ(held.band(), nullptr);
    held.hide_band();  // nothing left to hide, nothing touched

    column_slot = bare(panel_slot, 160, 1080);
    lv_obj_t *icon = icon_at(305);
    held.focus(icon, 305);
    ASSERT_NE(held.band(), nullptr);
    EXPECT_EQ(lv_obj_get_parent(held.band()), column_slot);
    EXPECT_TRUE(shown(held.band()));
}

TEST_F(SidePanelTest, WithoutItsHomeNoBandIsMadeAndNoStrayScreenEither)
{
    lv_disp_t *display = lv_disp_get_default();
    const uint32_t screens = display->screen_cnt;
    lv_obj_t *icon = icon_at(203);
    homeless.focus(icon, 203);
    EXPECT_EQ(homeless.band(), nullptr);
    EXPECT_EQ(display->screen_cnt, screens);
    EXPECT_FALSE(popping(icon));
}

TEST_F(SidePanelTest, TheSlideOutHidesTheBandAndEndsWithThePanelHiddenAtRestAndOpaque)
{
    lv_obj_t *icon = icon_at(203);
    held.slide_in();
    ui_test_run_ms(250);
    held.focus(icon, 203);
    ASSERT_NE(held.band(), nullptr);
    held.slide_out();
    EXPECT_TRUE(held.closing());
    EXPECT_FALSE(shown(held.band()));
    held.focus(icon, 203);  // no band while the panel slides out
    EXPECT_FALSE(shown(held.band()));
    ui_test_run_ms(100);
    EXPECT_TRUE(shown(panel_slot));
    EXPECT_LT(panel_x(), 0);
    ui_test_run_ms(100);  // the slide-out takes 160 ms, and so does its fade
    EXPECT_FALSE(held.closing());
    EXPECT_FALSE(shown(panel_slot));
    EXPECT_EQ(panel_x(), 0);
    EXPECT_EQ(lv_obj_get_style_opa(panel_slot, LV_PART_MAIN), LV_OPA_COVER);
}

TEST_F(SidePanelTest, SlidingInDuringTheSlideOutDropsItsEndAndTheNextFocusPlacesTheBand)
{
    lv_obj_t *icon = icon_at(203);
    quick.slide_in();
    ui_test_run_ms(250);
    quick.slide_out();
    ui_test_run_ms(80);
    quick.slide_in();
    EXPECT_FALSE(quick.closing());
    ui_test_run_ms(300);
    EXPECT_TRUE(shown(panel_slot));
    EXPECT_EQ(panel_x(), 0);
    EXPECT_EQ(lv_obj_get_style_opa(panel_slot, LV_PART_MAIN), LV_OPA_COVER);
    quick.focus(icon, 203);
    ASSERT_NE(quick.band(), nullptr);
    EXPECT_TRUE(shown(quick.band()));
}

TEST_F(SidePanelTest, EachMotionRunsItsLengthAlongItsPath)
{
    struct motion_case {
        const char *name;
        void (*begin)(lv_obj_t *icon);  // from rest: the panel shown at x 0, opaque
        int32_t (*seen)(lv_obj_t *icon);
        int32_t from, to;
        uint32_t length_ms;
        lv_anim_path_cb_t path;
        uint32_t starts_ms;  // after `begin`: the pop's way back starts where its way out ended
        int32_t at_rest;     // once the motion has ended
    };
    const auto slide_in = [](lv_obj_t *) { held.slide_in(); };
    const auto slide_out = [](lv_obj_t *) { held.slide_out(); };
    const auto pop = [](lv_obj_t *icon) { quick.focus(icon, 305); };
    const auto x = [](lv_obj_t *) { return int32_t(panel_x()); };
    const auto opa = [](lv_obj_t *) { return int32_t(lv_obj_get_style_opa(panel_slot, LV_PART_MAIN)); };
    const auto zoom = [](lv_obj_t *icon) { return int32_t(lv_obj_get_style_transform_zoom(icon, LV_PART_MAIN)); };
    const motion_case cases[] = {
        {"slide-in", slide_in, x, -680, 0, 210, lv_anim_path_overshoot, 0, 0},
        {"fade-in", slide_in, opa, 0, 255, 120, lv_anim_path_ease_out, 0, 255},
        {"slide-out", slide_out, x, 0, -680, 160, lv_anim_path_ease_in, 0, 0},  // then hidden at rest
        {"fade-out", slide_out, opa, 255, 0, 160, lv_anim_path_ease_out, 0, 255},
        {"pop out", pop, zoom, 256, 307, 70, lv_anim_path_overshoot, 0, 307},
        {"pop back", pop, zoom, 307, 256, 110, lv_anim_path_overshoot, first_tick_from(70), 256},
    };
    for (const motion_case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        lv_obj_clear_flag(panel_slot, LV_OBJ_FLAG_HIDDEN);
        lv_obj_t *icon = icon_at(305);
        ASSERT_EQ(lv_anim_count_running(), 0u);
        c.begin(icon);
        lv_timer_ready(lv_anim_get_timer());

        ui_test_run_ms(c.starts_ms);
        uint32_t at_ms = ANIM_TICK_MS;
        for (; at_ms < c.length_ms; at_ms += ANIM_TICK_MS) {
            ui_test_run_ms(ANIM_TICK_MS);
            EXPECT_EQ(c.seen(icon), path_value(c.path, c.from, c.to, c.length_ms, at_ms)) << at_ms << " ms in";
        }
        ui_test_run_ms(ANIM_TICK_MS);
        EXPECT_EQ(c.seen(icon), c.at_rest) << "at the first tick from the end, " << at_ms << " ms in";
    }
}

}  // namespace
