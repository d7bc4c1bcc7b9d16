// The system's locks are held inside the toolkit's refresh, animation step, invalidation and glyph
// lookup, whether the toolkit runs from its timers or from an immediate refresh.
#include "core/display.h"
#include "core/toolkit_locks.h"
#include "core/ui_clock.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// trylock returns EBUSY whenever the mutex is locked, by this thread as well, since these locks
// are not recursive. This is how a probe running inside the toolkit sees the toolkit's hold. Any
// other result means the lock was taken here, so it is released at once.
bool held(pthread_mutex_t &m)
{
    if (pthread_mutex_trylock(&m) == EBUSY) return true;
    pthread_mutex_unlock(&m);
    return false;
}

// What the probes saw.
struct Seen {
    // Each pair counts calls and how many of them saw the lock held; the tests require the two to
    // be equal.
    int flushes = 0, flushes_locked = 0;
    int anim_steps = 0, anim_steps_locked = 0;
    int invalidations_in_anim = 0, invalidations_in_anim_locked = 0;
    int glyph_lookups = 0, glyph_lookups_locked = 0;
};
// A global, so the plain callbacks can reach it; it is reset in SetUp and again just before each
// measured run.
Seen seen;

void probe_flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *px)
{
    ++seen.flushes;
    seen.flushes_locked += held(mutex);
    // Forwards to the real flush so the refresh completes as usual.
    flush_ui_cb(drv, area, px);
}

// True only inside probe_anim_exec, so the rounder counts only invalidations caused by animation
// steps.
bool in_anim_step = false;

// Runs inside the invalidation: the toolkit rounds the invalidated area through it.
void probe_rounder(lv_disp_drv_t *, lv_area_t *)
{
    if (!in_anim_step) return;
    ++seen.invalidations_in_anim;
    // The invalidation is checked against inv_mutex, while the step itself is checked against
    // mutex.
    seen.invalidations_in_anim_locked += held(inv_mutex);
}

void probe_anim_exec(void *obj, int32_t value)
{
    ++seen.anim_steps;
    seen.anim_steps_locked += held(mutex);
    in_anim_step = true;
    // Moving the object invalidates its area, which calls the rounder while in_anim_step is true.
    lv_obj_set_x(static_cast<lv_obj_t *>(obj), static_cast<lv_coord_t>(value));  // invalidates
    in_anim_step = false;
}

// A font that answers from Montserrat 14 and notes whether the glyph lock is held.
bool probe_glyph_dsc(const lv_font_t *, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t next)
{
    ++seen.glyph_lookups;
    seen.glyph_lookups_locked += held(glyph_dsc_mutex);
    // Delegates to Montserrat 14 so that the label still lays out normally.
    return lv_font_montserrat_14.get_glyph_dsc(&lv_font_montserrat_14, dsc, letter, next);
}

const uint8_t *probe_glyph_bitmap(const lv_font_t *, uint32_t letter)
{
    return lv_font_montserrat_14.get_glyph_bitmap(&lv_font_montserrat_14, letter);
}

lv_font_t make_probe_font()
{
    // A copy of Montserrat 14 with both glyph callbacks replaced; fallback is cleared so no lookup
    // leaves through another font.
    lv_font_t font = lv_font_montserrat_14;
    font.get_glyph_dsc = probe_glyph_dsc;
    font.get_glyph_bitmap = probe_glyph_bitmap;
    font.fallback = nullptr;
    return font;
}

struct Runner {
    const char *name;
    std::function<void()> run;
};

class LockPoints : public ::testing::TestWithParam<Runner> {
protected:
    void SetUp() override
    {
        ui_test_boot();
        seen = Seen{};
        drv_ = ui_display_driver();
        // Probes go on the display driver; TearDown restores flush_cb and clears rounder_cb.
        drv_->flush_cb = probe_flush;
        drv_->rounder_cb = probe_rounder;
        screen_ = ui_test_fresh_screen();
    }
    void TearDown() override
    {
        lv_anim_del_all();
        drv_->flush_cb = flush_ui_cb;
        drv_->rounder_cb = nullptr;
        ui_test_fresh_screen();
        // After every test, none of the three locks may remain held.
        EXPECT_FALSE(held(mutex));
        EXPECT_FALSE(held(inv_mutex));
        EXPECT_FALSE(held(glyph_dsc_mutex));
    }
    lv_disp_drv_t *drv_ = nullptr;
    lv_obj_t *screen_ = nullptr;
};

TEST_P(LockPoints, RefreshFlushesUnderTheRefreshLock)
{
    lv_obj_t *box = lv_obj_create(screen_);
    lv_obj_set_size(box, 40, 40);
    GetParam().run();
    EXPECT_GT(seen.flushes, 0);
    EXPECT_EQ(seen.flushes_locked, seen.flushes);
}

TEST_P(LockPoints, AnimationStepsAndTheirInvalidationsRunUnderTheirLocks)
{
    lv_obj_t *box = lv_obj_create(screen_);
    lv_obj_set_size(box, 40, 40);
    lv_anim_t anim;
    lv_anim_init(&anim);
    lv_anim_set_var(&anim, box);
    lv_anim_set_exec_cb(&anim, probe_anim_exec);
    lv_anim_set_values(&anim, 0, 300);
    lv_anim_set_time(&anim, 1000);
    lv_anim_start(&anim);
    // Counts are reset after this warm-up, so only the runner's steps are measured.
    ui_test_run_ms(40);  // let the animation start
    seen = Seen{};
    GetParam().run();
    EXPECT_GT(seen.anim_steps, 0);
    EXPECT_EQ(seen.anim_steps_locked, seen.anim_steps);
    EXPECT_GT(seen.invalidations_in_anim, 0);
    EXPECT_EQ(seen.invalidations_in_anim_locked, seen.invalidations_in_anim);
}

TEST_P(LockPoints, GlyphLookupsRunUnderTheGlyphLock)
{
    // Static, because the label's style keeps a pointer to the font.
    static lv_font_t probe_font = make_probe_font();
    lv_obj_t *label = lv_label_create(screen_);
    lv_obj_set_style_text_font(label, &probe_font, 0);
    ui_test_run_ms(40);
    seen = Seen{};
    // The text is set after the reset, so the glyph lookups counted come from the runner's
    // refresh.
    lv_label_set_text(label, "Zeroing 100 m");
    GetParam().run();
    EXPECT_GT(seen.glyph_lookups, 0);
    EXPECT_EQ(seen.glyph_lookups_locked, seen.glyph_lookups);
}

// Each lock test runs through the timer handler over 70 ms and through an immediate refresh.
INSTANTIATE_TEST_SUITE_P(
    Paths, LockPoints,
    ::testing::Values(Runner{"TimerHandler", [] { ui_test_run_ms(70); }},
                      Runner{"RefreshNow", [] {
                          ui_clock_advance_ms(30);  // time for the animation to move
                          ui_test_refresh_now();
                      }}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST(LockPointsOutside, TheLocksAreFreeBetweenToolkitRuns)
{
    ui_test_boot();
    // After boot and a run of the timers, all three locks must be free.
    ui_test_run_ms(40);
    EXPECT_FALSE(held(mutex));
    EXPECT_FALSE(held(inv_mutex));
    EXPECT_FALSE(held(glyph_dsc_mutex));
}

}  // namespace
