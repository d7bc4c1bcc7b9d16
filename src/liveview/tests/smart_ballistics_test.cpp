// The smart-ballistics overlay: the drop cache, the impact cursor or its off-screen warning, the
// 100/200/300 m rows and the information box.
#include "overlay_fixture.h"

#include "ballistics/ballistic_adapter.h"
#include "ballistics/reticle_dynamic.h"
#include "core/distance_point.h"
#include "core/menu_node.h"
#include "core/overlay_owner.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/aiming_reticle.h"
#include "liveview/charge_menu.h"
#include "liveview/smart_ballistics.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr int AIM_X = 672;  // the sensor centre on the overlay
constexpr int AIM_Y = 539;

// The information box's drop line: its text, or "" while it is hidden.
std::string drop_line()
{
    // The information box holds the title label and the drop label, so the first label child that
    // is not the title is taken as the drop line. A hidden drop label and a missing one both give
    // "", so callers cannot tell the two apart.
    lv_obj_t *cont = guider_ui.configure_info_cont;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(cont); ++i) {
        lv_obj_t *child = lv_obj_get_child(cont, static_cast<int32_t>(i));
        if (child == guider_ui.configure_info_label || !lv_obj_check_type(child, &lv_label_class)) continue;
        return lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN) ? "" : lv_label_get_text(child);
    }
    return "";
}

// Pixels on the overlay for an angle at 1.0x with the 35 mm lens, computed apart from the code.
int v_px(double moa) { return static_cast<int>(std::lround(1080 * moa / (ballistic_lens_vfov_deg(0) * 60))); }

// Every test runs with the calculator on. The loop tests call SetUp() again at the start of each
// case, so one case's register changes do not leak into the next.
class SmartBallistics : public LiveViewOverlay {
protected:
    void SetUp() override
    {
        LiveViewOverlay::SetUp();
        UI_REG->smart_ballistics_on = 1;
    }

    // The cases that expect "Drop 9999 cm" or another marker show that this refresh takes cached
    // slots without solving when the solve context matches. It solves again otherwise.
    static void refresh() { start_menu_smart_ballistics_refresh_for_current_slope(); }

    // A slow bullet with a poor coefficient: it falls 128 MOA by 100 m and never reaches 300 m.
    static void slow_profile()
    {
        // The tests below rely on 100 m and 200 m still solving with these two values and 300 m
        // failing (ok[1..3] in the failed-solve test), so changing either value changes those
        // expectations.
        UI_REG->ballistic[0].v0 = 120;
        UI_REG->ballistic[0].bc = 20;
    }
};

// ---- the drop cache ----

TEST_F(SmartBallistics, TheRowsFillTheirOwnSlotsAndATargetAtARowDistanceIsServedFromThem)
{
    // The target sits at 150 m with the sensor point 320,256. Since 150 is not a row distance, the
    // target takes slot 0 and the 100/200/300 m rows take slots 1 to 3.
    smart_ballistics = {150, 320, 256};
    refresh();
    const uint32_t filled[] = {150, 100, 200, 300};
    for (int slot = 0; slot < SMART_BALLISTICS_CACHE_SLOTS; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(smart_ballistics_drop_cache[slot].valid, 1);
        EXPECT_EQ(smart_ballistics_drop_cache[slot].distance_m, filled[slot]);
    }
    // A marker in a slot shows through only if the next refresh takes the slot without solving.
    smart_ballistics_drop_cache[2].result.drop_cm = 4321;
    // 200 m equals the second row's distance, so the target is served from slot 2 and the drop
    // line shows slot 2's marker instead of a fresh solve.
    smart_ballistics.distance = 200;
    refresh();
    EXPECT_EQ(drop_line(), "Drop 4321 cm");
    EXPECT_EQ(smart_ballistics_drop_cache[0].distance_m, 150u) << "the 200 m target left slot 0 alone";

    // The same check for the target's own slot: back at 150 m, slot 0 still matches and its marker
    // shows through.
    smart_ballistics_drop_cache[0].result.drop_cm = 1234;
    smart_ballistics.distance = 150;
    refresh();
    EXPECT_EQ(drop_line(), "Drop 1234 cm");
}

TEST_F(SmartBallistics, ASlopeChangeOfATenthOfADegreeMissesEverySlot)
{
    struct Case {
        float from_deg;
        float to_deg;
        bool hit;
    };
    // With the slope flag off, the solve gets slope 0 whatever the compass says, and every case
    // here would hit.
    UI_REG->ballistic[0].slope = 1;
    smart_ballistics = {150, 320, 256};
    // Going from 1.01 to 1.04 degrees keeps every slot, while 1.04 to 1.06 (and the negative
    // mirror) loses every slot, although both changes are under a tenth.
    for (const Case &c : {Case{1.04f, 1.06f, false}, Case{1.01f, 1.04f, true}, Case{-1.04f, -1.06f, false}}) {
        SCOPED_TRACE(std::to_string(c.from_deg) + " to " + std::to_string(c.to_deg));
        standin_set_compass({90, c.from_deg, 0.0f, 0.0f});
        refresh();
        // After the slopes are marked, a hit leaves all four 9999 markers in place and a miss
        // solves every slot again, which overwrites them. That is why the count below is 4 or 0
        // and never in between.
        for (ballistics_drop_cache_entry &entry : smart_ballistics_drop_cache) entry.result.drop_cm = 9999;
        standin_set_compass({90, c.to_deg, 0.0f, 0.0f});
        refresh();
        EXPECT_EQ(drop_line() == "Drop 9999 cm", c.hit);
        int marked = 0;
        for (const ballistics_drop_cache_entry &entry : smart_ballistics_drop_cache) marked += entry.result.drop_cm == 9999;
        EXPECT_EQ(marked, c.hit ? 4 : 0);
    }
}

TEST_F(SmartBallistics, AnEditedProfileOrAnotherLensMissesOnceThenHitsAgain)
{
    smart_ballistics = {150, 320, 256};
    refresh();
    ballistics_solve_context before{};
    // Both captures pass nullptr for the two extra outputs. Only the returned context is compared.
    ASSERT_TRUE(start_menu_ballistics_solve_context_capture(&before, nullptr, nullptr));
    UI_REG->ballistic[0].v0 = 300;
    ballistics_solve_context after{};
    ASSERT_TRUE(start_menu_ballistics_solve_context_capture(&after, nullptr, nullptr));
    EXPECT_FALSE(start_menu_ballistics_solve_context_equal(&before, &after));

    // The profile edit makes the first refresh miss and solve again, which overwrites the marker.
    // The second marker survives because the cache now holds the edited context.
    smart_ballistics_drop_cache[0].result.drop_cm = 9999;
    refresh();
    EXPECT_NE(drop_line(), "Drop 9999 cm");
    smart_ballistics_drop_cache[0].result.drop_cm = 9999;
    refresh();
    EXPECT_EQ(drop_line(), "Drop 9999 cm");

    // A lens change is part of the context as well. It forces one more miss, and slot 0 then
    // records lens profile 1.
    UI_REG->module_lens_profile = 1;
    refresh();
    EXPECT_NE(drop_line(), "Drop 9999 cm");
    EXPECT_EQ(smart_ballistics_drop_cache[0].context.lens_profile, 1);
}

TEST_F(SmartBallistics, AFailedSolveInvalidatesItsSlotAndIsNeverReportedAsADrop)
{
    smart_ballistics = {150, 320, 256};
    refresh();
    // Slot 2 must be valid under the default profile first, so the checks after the batch show
    // what the batch itself did to the cache.
    ASSERT_EQ(smart_ballistics_drop_cache[2].valid, 1);
    slow_profile();
    const uint32_t distances[] = {0, 100, 200, 300};
    impact_drop_data results[4] = {};
    // The flags are pre-filled with 9, so each entry shows that the batch wrote it rather than
    // leaving it alone.
    uint8_t ok[4] = {9, 9, 9, 9};
    // The batch returns 0 even though two entries fail. Per-distance success is reported only
    // through the flags.
    EXPECT_EQ(start_menu_ballistics_drop_realtime_batch(distances, 4, results, ok), 0);
    EXPECT_EQ(ok[0], 0) << "distance 0 is skipped";
    EXPECT_EQ(ok[1], 1);
    EXPECT_EQ(ok[2], 1);
    EXPECT_EQ(ok[3], 0);
    // The batch also updates the shared cache. The 200 m slot stays valid, and the failed 300 m
    // solve clears slot 3, so no later lookup can serve the old 300 m drop.
    EXPECT_EQ(smart_ballistics_drop_cache[2].valid, 1);
    EXPECT_EQ(smart_ballistics_drop_cache[3].valid, 0);

    impact_drop_data one{};
    // A single solve at an unreachable distance returns non-zero. Distance 0 returns -1, and so
    // does a batch whose distances are all 0, because it has nothing to solve.
    EXPECT_NE(start_menu_ballistics_drop_realtime(300, &one), 0);
    EXPECT_EQ(start_menu_ballistics_drop_realtime(0, &one), -1);
    const uint32_t none[] = {0, 0};
    EXPECT_EQ(start_menu_ballistics_drop_realtime_batch(none, 2, results, ok), -1);
}

// ---- screen geometry ----

TEST_F(SmartBallistics, AnglesBecomePixelsAtTheLiveViewsMagnificationAndSaturate)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        int zoom_x10;
        int pip_mode;
        int lens;
        double moa;
        int x;
        int y;
    };
    // 4 MOA is 7 pixels at 1.0x but 29 at 4.0x, not 4 × 7 = 28, so the scaling happens before
    // rounding. Picture-in-picture ignores the zoom. Results saturate at the 16-bit limits, and
    // NaN goes to +32767, off screen.
    const Case cases[] = {
        {"4 MOA at 1.0x", 10, 0, 0, 4.0, 7, 7},
        {"-4 MOA at 1.0x", 10, 0, 0, -4.0, -7, -7},
        {"4 MOA at 4.0x", 40, 0, 0, 4.0, 29, 29},
        {"4 MOA at 4.0x with picture-in-picture is 1.0x", 40, 1, 0, 4.0, 7, 7},
        {"4 MOA at 4.0x with the 50 mm lens", 40, 0, 1, 4.0, 41, 41},
        {"far beyond the screen saturates", 10, 0, 0, 1e9, 32767, 32767},
        {"far above the screen saturates", 10, 0, 0, -1e9, -32768, -32768},
        {"infinity", 10, 0, 0, inf, 32767, 32767},
        {"not a number is off screen", 10, 0, 0, nan, 32767, 32767},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UI_REG->image_zoom = c.zoom_x10;
        UI_REG->module_pip = c.pip_mode;
        UI_REG->module_lens_profile = c.lens;
        // x and y are expected to be equal in every case, so the same scale applies along both
        // axes.
        EXPECT_EQ(smart_ballistics_moa_to_px_x(c.moa), c.x);
        EXPECT_EQ(smart_ballistics_moa_to_px_y(c.moa), c.y);
    }
}

// ---- the cursor or its warning ----

struct CursorCase {
    const char *name;
    double drop_moa;
    bool inside;
};

TEST_F(SmartBallistics, TheCursorMarksTheImpactPointOrTheWarningReplacesIt)
{
    // An angle whose pixel count, cut to 16 bits, would wrap back onto the screen.
    const double wraps_onto_screen = (65536 + 50) / (1080 / (ballistic_lens_vfov_deg(0) * 60));
    // A drop whose impact point falls exactly on row 1079, the last of the 1080 rows, is still
    // expected to give the warning instead of the cross.
    const CursorCase cases[] = {
        {"on the aim point", 0.0, true},
        {"83 MOA below", 83.0, true},
        {"on the bottom row", (1079 - AIM_Y) / (1080 / (ballistic_lens_vfov_deg(0) * 60)), false},
        {"beyond 16 bits", wraps_onto_screen, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
    };
    smart_ballistics = {300, 320, 256};
    // The drop colour chosen here is why the cross lines are expected to be 0xFF0000.
    UI_REG->ballistic[0].drop_color = RETICLE_COLOR_RED;
    for (const CursorCase &c : cases) {
        SCOPED_TRACE(c.name);
        impact_drop_data drop{};
        drop.drop_moa = c.drop_moa;
        // The drop is passed in directly, so the cursor is placed from drop_moa alone, without a
        // solve.
        gui_smart_ballistics_cursor_move_with_drop(320, 256, &drop);
        const shown_marks marks = probe_live_view_layer();
        const shown_label *warning = marks.label("Impact off screen");
        // Off screen, the fixed-position warning replaces the whole mark: no cross lines and no
        // wind dots.
        if (!c.inside) {
            ASSERT_NE(warning, nullptr);
            EXPECT_EQ(warning->x, 362);
            EXPECT_EQ(warning->y, 420);
            EXPECT_TRUE(marks.lines.empty());
            EXPECT_TRUE(marks.dots.empty());
            continue;
        }
        EXPECT_EQ(warning, nullptr);
        // The expected row comes from v_px, which computes the pixel drop separately from the code
        // under test.
        const int y = AIM_Y + v_px(c.drop_moa);
        ASSERT_EQ(marks.lines.size(), 2u);
        // The cross is two diagonals spanning ±10 pixels about the impact point. The first runs
        // from top-left to bottom-right, the second from bottom-left to top-right.
        EXPECT_EQ(marks.lines[0].x1, AIM_X - 10);
        EXPECT_EQ(marks.lines[0].y1, y - 10);
        EXPECT_EQ(marks.lines[0].x2, AIM_X + 10);
        EXPECT_EQ(marks.lines[0].y2, y + 10);
        EXPECT_EQ(marks.lines[1].y1, y + 10);
        EXPECT_EQ(marks.lines[1].y2, y - 10);
        EXPECT_EQ(marks.lines[0].color_hex, 0xFF0000u);
        const int offsets[] = {-36, -29, -21, -14, -7, 7, 14, 21, 29, 36};  // 4 MOA steps at 1.0x
        ASSERT_EQ(marks.dots.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            // Each dot is reported one pixel up and left of its offset point, on the impact row.
            EXPECT_EQ(marks.dots[i].x, AIM_X + offsets[i] - 1);
            EXPECT_EQ(marks.dots[i].y, y - 1);
        }
    }
}

TEST_F(SmartBallistics, AWarningDeletedByTheToolkitIsBuiltAgainOnItsNextUse)
{
    smart_ballistics = {300, 320, 256};
    impact_drop_data far_below{};
    far_below.drop_moa = 5000.0;
    gui_smart_ballistics_cursor_move_with_drop(320, 256, &far_below);
    // After the toolkit deletes the label, the accessor returns nullptr rather than the old
    // pointer, and the next cursor move builds a new warning.
    lv_obj_t *warning = smart_ballistics_offscreen_warning_obj();
    ASSERT_NE(warning, nullptr);
    lv_obj_del(warning);
    EXPECT_EQ(smart_ballistics_offscreen_warning_obj(), nullptr);
    gui_smart_ballistics_cursor_move_with_drop(320, 256, &far_below);
    EXPECT_NE(probe_live_view_layer().label("Impact off screen"), nullptr);
}

// ---- drop rows ----

TEST_F(SmartBallistics, WithoutATargetOnlyTheThreeRowsAreDrawnBelowTheAimPoint)
{
    // No target is assigned in this test, so refresh draws only the rows. Each row's drop is then
    // solved on its own to know where it should be.
    refresh();
    impact_drop_data drops[3] = {};
    for (int r = 0; r < 3; ++r) ASSERT_EQ(start_menu_ballistics_drop_realtime(bdc_overlay_distances_m[r], &drops[r]), 0);
    const shown_marks marks = probe_live_view_layer();
    EXPECT_EQ(marks.label("Impact off screen"), nullptr);
    ASSERT_EQ(marks.lines.size(), 3u) << "rows only, no cursor";
    // One, two and three pairs of wind dots make 12 dots for the three rows.
    EXPECT_EQ(marks.dots.size(), 2u + 4u + 6u) << "one, two and three pairs of wind marks";
    const char *names[] = {"100m", "200m", "300m"};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(names[r]);
        const int y = AIM_Y + v_px(drops[r].drop_moa);
        const shown_label *label = marks.label(names[r]);
        ASSERT_NE(label, nullptr);
        // The row line spans AIM_X ± 3 at 1.0x. The label starts 8 pixels past its right end and
        // 15 pixels above the line.
        EXPECT_EQ(label->x, AIM_X + 3 + 8);
        EXPECT_EQ(label->y, y - 15);
        bool line = false;
        for (const shown_line &l : marks.lines) line |= l.y1 == y && l.y2 == y && l.x1 == AIM_X - 3 && l.x2 == AIM_X + 3;
        EXPECT_TRUE(line);
    }
    EXPECT_EQ(drop_line(), "");
    // No target means an empty drop line and a rendered result of 0, even though three rows are on
    // screen.
    EXPECT_EQ(smart_ballistics_rendered_result, 0) << "rows alone are not a rendered target";
}

TEST_F(SmartBallistics, ARowWhoseSolveFailedIsHiddenNotDrawnOnTheAimPoint)
{
    slow_profile();
    smart_ballistics = {100, 320, 256};
    refresh();
    const shown_marks marks = probe_live_view_layer();
    // With the slow profile only the 100 m row solves. The failed rows leave no label and no line
    // at AIM_Y, the zero-drop position, while the solved 100 m target still records result 1.
    EXPECT_NE(marks.label("100m"), nullptr);
    EXPECT_EQ(marks.label("200m"), nullptr);
    EXPECT_EQ(marks.label("300m"), nullptr);
    for (const shown_line &l : marks.lines) EXPECT_NE(l.y1, AIM_Y) << "no mark at drop 0";
    EXPECT_EQ(smart_ballistics_rendered_result, 1);
}

TEST_F(SmartBallistics, RowsStayHiddenWhenTheLiveViewMayNotShowThem)
{
    smart_ballistics = {150, 320, 256};
    struct Case {
        const char *name;
        void (*apply)();
        bool cursor;
    };
    const Case cases[] = {
        {"reticle off", [] { UI_REG->profile[0].style = 0; }, true},
        {"a menu is open", [] { menu_item = &charge_menu; }, true},
        {"another screen owns the overlay", [] { ui_overlay_owner_set(UI_OVERLAY_OWNER_LRF); }, false},
        {"calculator off", [] { UI_REG->smart_ballistics_on = 0; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fixture setup runs again so the previous case's change (style, menu, owner or calculator
        // flag) is undone before the rows are checked.
        SetUp();
        smart_ballistics = {150, 320, 256};
        refresh();
        ASSERT_NE(probe_live_view_layer().label("200m"), nullptr);
        c.apply();
        refresh();
        const shown_marks marks = probe_live_view_layer();
        EXPECT_EQ(marks.label("100m"), nullptr);
        EXPECT_EQ(marks.label("200m"), nullptr);
        EXPECT_EQ(marks.label("300m"), nullptr);
        // With the reticle off or a menu open, the cursor's two lines remain while the rows go.
        // Another overlay owner or the calculator switched off removes everything.
        EXPECT_EQ(marks.lines.size(), c.cursor ? 2u : 0u);
    }
}

TEST_F(SmartBallistics, RowsNearTheEdgesKeepTheirLinesAndLabelsOnScreen)
{
    struct Case {
        const char *name;
        int sensor_x;
        int sensor_y;
        int line_x1;
        int line_x2;
        int label_x;
        int label_y;  // the 100 m row
    };
    // Sensor x 1 is overlay x 2; x 639 is 1342; sensor y 15 is overlay row 1047.
    const Case cases[] = {
        {"left edge", 1, 256, 0, 5, 13, -1},
        {"right edge", 639, 256, 1339, 1343, 1272, -1},
        {"bottom", 320, 15, AIM_X - 3, AIM_X + 3, AIM_X + 11, 1050},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // These tests place the aim through target_point, with the sensor column and row in its
        // second and third fields.
        target_point = {50, c.sensor_x, c.sensor_y};
        refresh();
        const shown_marks marks = probe_live_view_layer();
        const shown_label *label = marks.label("100m");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->x, c.label_x);
        // A label_y of -1 means the row's line position is checked instead. The line is found 15
        // pixels below the label, matching the spacing in the rows test.
        if (c.label_y >= 0) {
            EXPECT_EQ(label->y, c.label_y);
            continue;
        }
        bool line = false;
        for (const shown_line &l : marks.lines) line |= l.x1 == c.line_x1 && l.x2 == c.line_x2 && l.y1 == label->y + 15;
        EXPECT_TRUE(line);
    }
}

// Rendered, a row covers every column from X0 - h to X0 + h (held on the screen), both ends
// included: 2h + 1 pixels away from the edges.
TEST_F(SmartBallistics, EachRowPaintsItsFullWidthUpToTheScreenEdges)
{
    struct Case {
        const char *name;
        int zoom_x10;
        int sensor_x;
        int first;  // the row's first and last painted column
        int last;
    };
    // At 1.0x the rows are 7 pixels long (h = 3); at 2.0x 4 MOA spans 14 pixels or more, so
    // h = 7. Near the edges at 2.0x the picture is centred clear of the edge (sensor column 160
    // or 479): sensor 1 lands on overlay column 4, sensor 638 on 1340.
    const Case cases[] = {
        {"h 3 about the centre", 10, 320, 669, 675},
        {"h 3 at the left edge", 10, 1, 0, 5},
        {"h 3 at the right edge", 10, 639, 1339, 1343},
        {"h 7 about the centre", 20, 320, 665, 679},
        {"h 7 at the left edge", 20, 1, 0, 11},
        {"h 7 at the right edge", 20, 638, 1333, 1343},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        UI_REG->image_zoom = c.zoom_x10;
        UI_REG->profile[0].color = RETICLE_COLOR_GREEN;
        // The pixel length of 4 MOA decides the row's half width h. The assertion ties each case
        // to the threshold the comment above names: below 14 pixels at 1.0x, 14 or more at 2.0x.
        const int p4 = std::abs(smart_ballistics_moa_to_px_x(4.0));
        ASSERT_TRUE(c.zoom_x10 == 10 ? p4 < 14 : p4 >= 14) << "p4 " << p4;
        target_point = {50, c.sensor_x, 256};
        refresh();
        const shown_marks marks = probe_live_view_layer();
        const shown_label *label = marks.label("100m");
        ASSERT_NE(label, nullptr);
        // The row's y is taken from its label, 15 pixels above, because near the edges only the
        // label is easy to find.
        const int y = label->y + 15;
        // Time passes and a refresh is forced so that the frame copy holds the drawn pixels and
        // not the previous frame.
        ui_test_run_ms(50);
        ui_test_refresh_now();
        const std::vector<uint32_t> frame = standin_frame_copy();
        const uint32_t row_color = 0xFF000000u | reticle_color_to_hex(RETICLE_COLOR_GREEN);
        // The frame is 1344 pixels wide in ARGB with full alpha. Columns off the screen count as
        // unpainted, so at the left edge the check of column -1 holds trivially.
        const auto painted = [&](int x) { return x >= 0 && x < 1344 && frame[size_t(y) * 1344 + size_t(x)] == row_color; };
        for (int x = c.first; x <= c.last; ++x) EXPECT_TRUE(painted(x)) << "column " << x;
        EXPECT_FALSE(painted(c.first - 1));
        EXPECT_FALSE(painted(c.last + 1));
    }
}

// ---- the full refresh's record ----

TEST_F(SmartBallistics, TheRefreshRecordsWhatItDrew)
{
    smart_ballistics = {150, 320, 256};
    refresh();
    EXPECT_EQ(smart_ballistics_rendered_result, 1);
    ballistics_render_context now{};
    ASSERT_TRUE(start_menu_ballistics_render_context_capture(&now));
    // The stored context must equal a fresh capture taken right after the refresh. Any field the
    // refresh forgets to record would make the two differ.
    EXPECT_EQ(smart_ballistics_rendered_context, now);
    EXPECT_EQ(now.target_distance, 150);
    EXPECT_EQ(now.edit_x, UI_REG->profile[0].mcurve[0].x);

    // With an out-of-range edit index, the capture falls back to curve point 0 instead of reading
    // past the curve.
    ui_v_edit_distance_index.current = 9;  // out of range: point 0
    ASSERT_TRUE(start_menu_ballistics_render_context_capture(&now));
    EXPECT_EQ(now.edit_y, UI_REG->profile[0].mcurve[0].y);

    slow_profile();
    // Result 2 records a target whose solve failed while a row still solved. Nothing of the target
    // is drawn: no cross, no warning, no drop.
    smart_ballistics.distance = 400;  // beyond the slow bullet's flight; the rows' 100 m still solves
    refresh();
    EXPECT_EQ(smart_ballistics_rendered_result, 2);
    const shown_marks marks = probe_live_view_layer();
    EXPECT_TRUE(marks.lines.empty());
    EXPECT_EQ(marks.label("Impact off screen"), nullptr);
    EXPECT_EQ(drop_line(), "");

    UI_REG->smart_ballistics_on = 0;
    refresh();
    EXPECT_EQ(smart_ballistics_rendered_result, 0);
}

TEST_F(SmartBallistics, HidingTheCursorHidesEveryMark)
{
    smart_ballistics = {150, 320, 256};
    gui_smart_ballistic_cursor_set_visible(true);
    ASSERT_FALSE(probe_live_view_layer().lines.empty());
    // Hiding removes every line, dot and label as well as the cursor image, not just the image.
    gui_smart_ballistic_cursor_set_visible(false);
    const shown_marks marks = probe_live_view_layer();
    EXPECT_TRUE(marks.lines.empty());
    EXPECT_TRUE(marks.dots.empty());
    EXPECT_TRUE(marks.labels.empty());
    EXPECT_TRUE(lv_obj_has_flag(guider_ui.smart_ballistics_cursor_img, LV_OBJ_FLAG_HIDDEN));
}

// ---- information box ----

TEST_F(SmartBallistics, TheInformationBoxShowsTheProfileLetterTheZeroingDistanceAndItsDrop)
{
    struct Case {
        const char *name;
        int profile_index;
        int edit_index;
        int distance;
        bool calculator;
        const char *title;
        const char *drop;
        int stored_index;
    };
    // The default ballistic profile drops 247 cm at 200 m; the zero distance has no drop.
    const Case cases[] = {
        {"profile A at 200 m", 0, 1, 200, true, "A-200m", "Drop 247 cm", 0},
        {"profile D", 3, 0, 50, true, "D-050m", "Drop 0 cm", 3},
        {"an index beyond the ten profiles reads as A", 12, 1, 200, true, "A-200m", "Drop 247 cm", 0},
        {"a distance that cannot be solved shows 0", 0, 2, 0, true, "A-000m", "Drop 0 cm", 0},
        {"calculator off hides the drop", 0, 1, 200, false, "A-200m", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UI_REG->profile_index = c.profile_index;
        UI_REG->smart_ballistics_on = c.calculator ? 1 : 0;
        ui_v_edit_distance_index.current = c.edit_index;
        // The distance is written through the normalised index, so the case edits the same profile
        // the box reads.
        UI_REG->profile[ui_profile_index_normalize(c.profile_index)].mcurve[c.edit_index].distance = c.distance;
        gui_configure_with_distance_update();
        EXPECT_STREQ(lv_label_get_text(guider_ui.configure_info_label), c.title);
        EXPECT_EQ(drop_line(), c.drop);
        EXPECT_EQ(UI_REG->profile_index, c.stored_index);
    }
    UI_REG->smart_ballistics_on = 1;
    // The box can also be updated with an explicit distance, here 300 m, apart from the edit
    // point.
    gui_configure_ballistic_info_update(true, 300);
    EXPECT_EQ(drop_line(), "Drop 724 cm");
}

}  // namespace

// ---- the drawn frame ----

// Renders the live view with reticle and overlay; with SIGHT_SNAPSHOT_DIR set, each scene is also
// written there (over the simulator's thermal scene) for a person to look at.
TEST_F(SmartBallistics, TheFrameShowsTheImpactCrossInTheDropColour)
{
    const char *dir = std::getenv("SIGHT_SNAPSHOT_DIR");
    // Each render updates the reticle and forces a refresh before copying the frame. Otherwise the
    // copy could miss the latest overlay.
    auto render = [dir](const char *name) {
        update_aiming_reticle();
        ui_test_refresh_now();
        if (dir != nullptr) {
            EXPECT_TRUE(standin_write_frame_png(std::string(dir) + "/" + name + ".png", true));
        }
        return standin_frame_copy();
    };
    UI_REG->profile[0].color = RETICLE_COLOR_GREEN;
    UI_REG->ballistic[0].drop_color = RETICLE_COLOR_RED;
    gui_configure_with_distance_update();
    smart_ballistics = {250, 320, 256};
    refresh();
    impact_drop_data drop{};
    ASSERT_EQ(start_menu_ballistics_drop_realtime(250, &drop), 0);
    int x = 0;
    int y = 0;
    // The impact point's overlay coordinates are needed to find the cross's lower arms in the
    // frame.
    ASSERT_TRUE(smart_ballistics_drop_point_osd_with_drop(320, 256, &drop, &x, &y));
    const std::vector<uint32_t> frame = render("cursor-1x");
    for (int d : {-7, 7}) {
        SCOPED_TRACE(d);
        // The diagonal is antialiased: pure red, at least half covered.
        const uint32_t px = frame[size_t(y + 7) * 1344 + size_t(x + d)];
        EXPECT_EQ(px & 0xFFFFFFu, 0xFF0000u) << "a lower arm of the cross, not the reticle's green";
        EXPECT_GE(px >> 24, 0x7Fu);
    }

    // Distance 0 removes the target, so this scene shows only the rows.
    smart_ballistics.distance = 0;
    refresh();
    render("rows-only");

    UI_REG->image_zoom = 40;
    main_zoom_view_center_valid = 1;
    smart_ballistics.distance = 150;
    refresh();
    render("cursor-4x");

    UI_REG->image_zoom = 10;
    // These are the slow profile's values. They still solve at 200 m, but the drop falls below the
    // screen, so the scene must show the warning.
    UI_REG->ballistic[0].v0 = 120;
    UI_REG->ballistic[0].bc = 20;
    smart_ballistics.distance = 200;
    refresh();
    render("off-screen");
    EXPECT_NE(probe_live_view_layer().label("Impact off screen"), nullptr);
}
