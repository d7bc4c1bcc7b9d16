// The distance screen: key 3 in both modes, the read-out's placement near the screen edges, the
// hand-off of measured distances to the ballistic overlay, and how soon a reading is on screen.
#include "lrf_fixture.h"

#include "core/distance_point.h"
#include "core/ui_clock.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/charge_menu.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

TEST_F(LrfTest, KeyThreeInSingleModeShowsOneRawReadingBesideTheFrame)
{
    standin_set_lrf_distance_dm(1234);
    switch_lrf_state();
    EXPECT_TRUE(whether_at_lrf_menu());
    EXPECT_TRUE(screen_shown());
    EXPECT_EQ(label(), "----");
    EXPECT_TRUE(standin_trace_contains("app_module_comm"));  // shutter mode for the time of ranging

    ASSERT_TRUE(run_until([] { return label() != "----"; }, 300));
    EXPECT_EQ(label(), "123.4m");
    EXPECT_EQ(lrf_ing_flag.load(), LRF_ING_RESULT_READY);
    run_ms(2000);
    EXPECT_EQ(standin_lrf_reads(), 1u);  // single mode: nothing more until the next key
    EXPECT_TRUE(screen_shown());
}

struct RemeasureCase {
    const char *name;
    uint32_t read_ms;   // how long the module takes for a reading
    uint32_t press_ms;  // second key 3, after the first
    uint32_t reads;     // readings taken in the end
};

class LrfRemeasure : public LrfTest, public ::testing::WithParamInterface<RemeasureCase> {};

TEST_P(LrfRemeasure, ReMeasuresOnlyOnceAResultIsShownAndMoreThan699msPassed)
{
    const RemeasureCase &c = GetParam();
    standin_set_lrf_call_ms("app_lrf_distance_value_get", c.read_ms);
    const uint32_t first = lv_tick_get();
    switch_lrf_state();
    ASSERT_TRUE(whether_at_lrf_menu());
    run_to_tick(first + c.press_ms);
    switch_lrf_state();
    run_ms(c.read_ms + 600);
    EXPECT_EQ(standin_lrf_reads(), c.reads);
    EXPECT_TRUE(whether_at_lrf_menu());  // key 3 never closes a single measurement
}

INSTANTIATE_TEST_SUITE_P(Cases, LrfRemeasure,
                         ::testing::Values(RemeasureCase{"At699ms", 0, 699, 1}, RemeasureCase{"At700ms", 0, 700, 2},
                                           RemeasureCase{"WhileTheFirstStillMeasures", 900, 800, 1},
                                           RemeasureCase{"AfterASlowFirstReading", 900, 1200, 2}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(LrfTest, KeyThreeInContinuousModeFreezesThenClosesThenOpensAgain)
{
    UI_REG->lrf_mode = 1;
    UI_REG->module_shutter_mode = 1;
    standin_set_lrf_distance_dm(1275);
    switch_lrf_state();
    ASSERT_TRUE(run_until([] { return label() == "128.0m"; }, 600));
    standin_set_lrf_distance_dm(2004);
    ASSERT_TRUE(run_until([] { return label() == "200.0m"; }, 600));  // follows every reading

    switch_lrf_state();  // freeze
    ASSERT_TRUE(run_until([] { return lrf_ing_flag.load() == LRF_ING_RESULT_READY; }, 600));
    EXPECT_TRUE(visible(guider_ui.lrf_freeze_img));
    const uint32_t reads = standin_lrf_reads();
    standin_set_lrf_distance_dm(3000);
    run_ms(1000);
    EXPECT_EQ(standin_lrf_reads(), reads);
    EXPECT_EQ(label(), "200.0m");
    EXPECT_TRUE(screen_shown());

    switch_lrf_state();  // close
    EXPECT_FALSE(whether_at_lrf_menu());
    EXPECT_FALSE(screen_shown());
    EXPECT_FALSE(visible(guider_ui.lrf_freeze_img));
    EXPECT_FALSE(standin_lrf_ready());
    EXPECT_EQ(lrf_ing_flag.load(), LRF_ING_IDLE);

    switch_lrf_state();  // open again
    EXPECT_TRUE(whether_at_lrf_menu());
    EXPECT_TRUE(run_until([] { return label() == "300.0m"; }, 600));
}

TEST_F(LrfTest, KeyFourClosesARunningContinuousMeasurement)
{
    UI_REG->lrf_mode = 1;
    switch_lrf_state();
    ASSERT_TRUE(run_until([] { return lrf_ing_flag.load() == LRF_ING_CONTINUOUS; }));
    quit_lrf_dist_menu_async();
    EXPECT_TRUE(run_until([] { return !whether_at_lrf_menu(); }, 300));
    EXPECT_FALSE(screen_shown());
    EXPECT_FALSE(standin_lrf_ready());
    switch_lrf_state();
    EXPECT_TRUE(whether_at_lrf_menu());
}

TEST_F(LrfTest, TheChargingScreenRefusesTheEntry)
{
    charge_menu_state = 1;
    testing::internal::CaptureStdout();
    switch_lrf_state();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("goto_lrf_dist_menu blocked: charge_menu=1"), std::string::npos);
    EXPECT_FALSE(whether_at_lrf_menu());
    EXPECT_FALSE(screen_shown());
    run_ms(300);
    EXPECT_FALSE(standin_trace_contains("app_lrf_module_init_ms"));
}

struct PlacementCase {
    const char *name;
    int cx, cy;          // the laser-cursor point on screen
    int box_x, box_y;    // where the read-out box goes
};

class LrfPlacement : public LrfTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(LrfPlacement, KeepsTheReadOutBesideTheFrameAndOnTheScreen)
{
    const PlacementCase &c = GetParam();
    UI_REG->lrf_x = c.cx;
    UI_REG->lrf_y = 1079 - c.cy;
    standin_set_lrf_call_ms("app_lrf_distance_value_get", 10000);  // keep the screen as entered
    switch_lrf_state();
    lv_obj_update_layout(guider_ui.win);
    lv_obj_t *frame = lrf_target_frame_get();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(lv_obj_get_x(frame), c.cx - 12);
    EXPECT_EQ(lv_obj_get_y(frame), c.cy - 12);
    EXPECT_EQ(lv_obj_get_x(guider_ui.lrf_dist_cont), c.box_x);
    EXPECT_EQ(lv_obj_get_y(guider_ui.lrf_dist_cont), c.box_y);
    EXPECT_EQ(lv_obj_get_width(guider_ui.lrf_dist_cont), 170);
    EXPECT_EQ(lv_obj_get_height(guider_ui.lrf_dist_cont), 28);
}

INSTANTIATE_TEST_SUITE_P(Cases, LrfPlacement,
                         ::testing::Values(PlacementCase{"Centre", 672, 540, 694, 526},
                                           PlacementCase{"LastPointWithTheBoxOnTheRight", 1152, 540, 1174, 526},
                                           PlacementCase{"NearTheRightEdgeTheBoxGoesLeft", 1153, 540, 961, 526},
                                           PlacementCase{"RightEdge", 1343, 540, 1151, 526},
                                           PlacementCase{"TopEdgeClamps", 300, 0, 322, 0},
                                           PlacementCase{"BottomEdgeClamps", 300, 1079, 322, 1052},
                                           PlacementCase{"LeftEdge", 0, 13, 22, 0}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

struct HandOffCase {
    const char *name;
    int smart_on;
    int edit_distance_index;
    int point;  // of the profile whose x, y go with the distance
    std::vector<int> readings_dm;  // single measurements, one per key 3
    distance_point expected;
};

class LrfHandOff : public LrfTest, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(LrfHandOff, HandsEachChangedDistanceToTheBallisticOverlay)
{
    const HandOffCase &c = GetParam();
    UI_REG->smart_ballistics_on = c.smart_on;
    ui_v_edit_distance_index.current = c.edit_distance_index;
    zeroing_profile &profile = UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)];
    for (int i = 0; i < 4; ++i) {
        profile.mcurve[i].x = 300 + i;
        profile.mcurve[i].y = 200 + i;
    }
    standin_queue_lrf_readings_dm(c.readings_dm);
    for (size_t i = 0; i < c.readings_dm.size(); ++i) {
        SCOPED_TRACE("reading " + std::to_string(c.readings_dm[i]));
        switch_lrf_state();
        run_ms(800);
    }
    EXPECT_EQ(smart_ballistics.distance, c.expected.distance);
    EXPECT_EQ(smart_ballistics.x, c.expected.x);
    EXPECT_EQ(smart_ballistics.y, c.expected.y);
    ui_v_edit_distance_index.current = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LrfHandOff,
    ::testing::Values(HandOffCase{"CalculatorOffHandsNothing", 0, 0, 0, {1234}, {0, 0, 0}},
                      HandOffCase{"WholeMetresOfASingleReading", 1, 0, 0, {1234}, {123, 300, 200}},
                      HandOffCase{"HalfAMetreRoundsUp", 1, 1, 1, {1235}, {124, 301, 201}},
                      HandOffCase{"AnInvalidReadingKeepsTheLastDistance", 1, 2, 2, {1500, 0}, {150, 302, 202}},
                      HandOffCase{"TheLatestChangedDistanceWins", 1, 3, 3, {1500, 800}, {80, 303, 203}},
                      HandOffCase{"ASlotOutsideTheFourUsesTheFirstPoint", 1, 4, 0, {999}, {100, 300, 200}},
                      HandOffCase{"BelowHalfAMetreIsNoTarget", 1, 0, 0, {4}, {0, 0, 0}}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

// Each reading hands over the distance with the zeroing point: a change of any one of the three
// alone reaches the ballistic overlay.
TEST_F(LrfTest, AChangeOfTheDistanceOrOfEitherCoordinateAloneIsHandedOver)
{
    UI_REG->lrf_mode = 1;
    UI_REG->smart_ballistics_on = 1;
    zeroing_mcurve_point &point =
        UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)].mcurve[ui_v_edit_distance_index.current];
    struct Step {
        const char *name;
        int reading_dm;
        int x, y;  // of the zeroing point
        distance_point handed;
    };
    const Step steps[] = {
        {"first reading", 1000, 300, 200, {100, 300, 200}},
        {"the distance alone", 1106, 300, 200, {111, 300, 200}},
        {"x alone", 1106, 444, 200, {111, 444, 200}},
        {"y alone", 1106, 444, 555, {111, 444, 555}},
    };
    switch_lrf_state();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        standin_set_lrf_distance_dm(step.reading_dm);
        point.x = step.x;
        point.y = step.y;
        EXPECT_TRUE(run_until(
            [&] {
                return smart_ballistics.distance == step.handed.distance && smart_ballistics.x == step.handed.x &&
                       smart_ballistics.y == step.handed.y;
            },
            600))
            << "handed over: " << smart_ballistics.distance << " m at " << smart_ballistics.x << ", "
            << smart_ballistics.y;
    }
}

// A continuous reading reaches the label at the next refresh tick, whatever the phase between the
// worker's reads and the timer.
TEST_F(LrfTest, AReadingIsOnTheLabelWithinOneRefreshPeriod)
{
    UI_REG->lrf_mode = 1;
    uint32_t worst_ms = 0;
    for (uint32_t phase_ms = 0; phase_ms < 250; phase_ms += 10) {
        SCOPED_TRACE("entry phase " + std::to_string(phase_ms));
        run_ms(phase_ms);
        standin_set_lrf_distance_dm(1000 + static_cast<int>(phase_ms) * 10);
        switch_lrf_state();
        ASSERT_TRUE(run_until([] { return standin_lrf_reads() > 0 && lrf_ing_flag.load() == LRF_ING_CONTINUOUS; }));
        const uint32_t reads = standin_lrf_reads();
        standin_set_lrf_distance_dm(5000);
        ASSERT_TRUE(run_1ms_until([&] { return standin_lrf_reads() > reads; }));
        const uint64_t read_at = ui_clock_now_ms();
        ASSERT_TRUE(run_1ms_until([] { return label() == "500.0m"; }));
        worst_ms = std::max<uint32_t>(worst_ms, static_cast<uint32_t>(ui_clock_now_ms() - read_at));
        quit_lrf_dist_menu_async();
        ASSERT_TRUE(run_until([] { return !whether_at_lrf_menu(); }));
        standin_reset();
        standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);
    }
    RecordProperty("worst_reading_to_label_ms", static_cast<int>(worst_ms));
    EXPECT_LE(worst_ms, 250u);
}

}  // namespace

namespace {

// The drawn screen: the green frame around the laser-cursor point and a read-out beside it; with
// SIGHT_SNAPSHOT_DIR set, each state is written there (over the scene) for a person to look at.
void snapshot(const char *name)
{
    ui_test_refresh_now();
    if (const char *dir = std::getenv("SIGHT_SNAPSHOT_DIR")) {
        EXPECT_TRUE(standin_write_frame_png(std::string(dir) + "/" + name + ".png", true));
    }
}

bool drawn_in(const std::vector<uint32_t> &frame, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((frame[static_cast<size_t>(y) * 1344 + static_cast<size_t>(x)] >> 24) != 0) return true;
    return false;
}

TEST_F(LrfTest, TheScreenDrawsAGreenFrameAtTheCursorAndTheReadOutBesideIt)
{
    UI_REG->lrf_mode = 1;
    UI_REG->lrf_x = 900;
    UI_REG->lrf_y = 1079 - 400;
    standin_set_lrf_distance_dm(3426);
    switch_lrf_state();
    ASSERT_TRUE(run_until([] { return label() == "343.0m"; }, 600));
    ui_test_refresh_now();
    const std::vector<uint32_t> frame = standin_frame_copy();
    ASSERT_EQ(frame.size(), size_t{1344} * 1080);
    EXPECT_EQ(frame[400u * 1344 + 888], 0xFF00EB37u);  // left border, 12 px left of the point
    EXPECT_EQ(frame[389u * 1344 + 900], 0xFF00EB37u);  // top border
    EXPECT_EQ(frame[400u * 1344 + 900] >> 24, 0u);      // the point itself stays clear
    EXPECT_TRUE(drawn_in(frame, 922 + 26, 386, 922 + 170, 386 + 28));  // the distance text
    snapshot("lrf-continuous-343m");

    standin_set_lrf_distance_dm(804);
    ASSERT_TRUE(run_until([] { return label() == "80.0m"; }, 600));
    snapshot("lrf-continuous-80m");
    switch_lrf_state();
    ASSERT_TRUE(run_until([] { return visible(guider_ui.lrf_freeze_img); }, 600));
    snapshot("lrf-continuous-frozen");
    switch_lrf_state();
    snapshot("lrf-closed");
    ui_test_refresh_now();
    const std::vector<uint32_t> closed = standin_frame_copy();
    EXPECT_FALSE(drawn_in(closed, 876, 376, 922 + 170, 424));
}

struct screen_rect {
    int x0, y0, x1, y1;  // x1 and y1 excluded
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool operator==(const screen_rect &) const = default;
};

struct EdgeCase {
    const char *name;
    int cx, cy;          // the laser-cursor point on screen
    int box_x, box_y;    // where the read-out goes
};

// A single reading with the cursor in the middle and in the top right corner, where the read-out
// turns to the left of the frame and is held on the screen: the frame is drawn around the point,
// the distance whole in the read-out, and nothing else changes but the status bar's rangefinder
// icon. With SIGHT_SNAPSHOT_DIR set, both are written there to look at.
TEST_F(LrfTest, ASingleReadingDrawsTheFrameAndTheReadOutAlsoNearTheEdges)
{
    const EdgeCase cases[] = {{"centre", 672, 540, 694, 526}, {"top-right", 1250, 6, 1058, 0}};
    standin_set_lrf_distance_dm(1275);
    std::vector<screen_rect> drawn_text;  // where the distance's pixels lie in the read-out
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        UI_REG->lrf_x = c.cx;
        UI_REG->lrf_y = 1079 - c.cy;
        lv_obj_invalidate(lv_scr_act());  // the stand-in's frame starts empty: draw all of it
        ui_test_refresh_now();
        const std::vector<uint32_t> closed = standin_frame_copy();
        switch_lrf_state();
        ASSERT_TRUE(run_until([] { return label() == "127.5m"; }, 600));
        snapshot((std::string("lrf-single-127.5m-") + c.name).c_str());
        const std::vector<uint32_t> open = standin_frame_copy();
        ASSERT_EQ(open.size(), size_t{1344} * 1080);
        const auto at = [](const std::vector<uint32_t> &frame, int x, int y) {
            return frame[static_cast<size_t>(y) * 1344 + static_cast<size_t>(x)];
        };
        // The 24 x 24 frame with its 2 px green border around the point, clear inside.
        for (const int x : {c.cx - 12, c.cx - 11, c.cx + 10, c.cx + 11}) {
            EXPECT_EQ(at(open, x, c.cy), 0xFF00EB37u) << "border column " << x - c.cx;
        }
        EXPECT_EQ(at(open, c.cx, c.cy + 11), 0xFF00EB37u) << "bottom border";
        EXPECT_EQ(at(open, c.cx - 10, c.cy), at(closed, c.cx - 10, c.cy)) << "inside the border";
        EXPECT_EQ(at(open, c.cx, c.cy), at(closed, c.cx, c.cy)) << "the point itself";

        const screen_rect frame{c.cx - 12, c.cy - 12, c.cx + 12, c.cy + 12};
        const screen_rect box{c.box_x, c.box_y, c.box_x + 170, c.box_y + 28};
        const screen_rect text{c.box_x + 26, c.box_y, c.box_x + 170, c.box_y + 28};
        lv_area_t icon_area;
        lv_obj_get_coords(guider_ui.state_bar_lrf_img, &icon_area);
        const screen_rect icon{icon_area.x1, icon_area.y1, icon_area.x2 + 1, icon_area.y2 + 1};
        screen_rect glyphs{170, 28, 0, 0};  // relative to the read-out
        int stray = 0;
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1344; ++x) {
                if (at(open, x, y) == at(closed, x, y) || icon.holds(x, y)) continue;
                if (text.holds(x, y)) {
                    glyphs = {std::min(glyphs.x0, x - c.box_x), std::min(glyphs.y0, y - c.box_y),
                              std::max(glyphs.x1, x - c.box_x + 1), std::max(glyphs.y1, y - c.box_y + 1)};
                }
                if (!frame.holds(x, y) && !box.holds(x, y)) ++stray;
            }
        EXPECT_LT(glyphs.x0, glyphs.x1) << "the distance is written in the read-out";
        EXPECT_EQ(stray, 0) << "pixels changed outside the frame, the read-out and the icon";
        drawn_text.push_back(glyphs);
        quit_lrf_dist_menu_async();
        ASSERT_TRUE(run_until([] { return !whether_at_lrf_menu(); }, 300));
    }
    ASSERT_EQ(drawn_text.size(), 2u);
    EXPECT_TRUE(drawn_text[1] == drawn_text[0]) << "the distance is cut or moved within the read-out near the edge";
}

}  // namespace
