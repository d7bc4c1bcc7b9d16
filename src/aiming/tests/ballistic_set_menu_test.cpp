// The ballistic-settings editor: the focus ring, the fast mode's acceleration from the gaps between
// presses, wrapping values, the bullet weight in both units, the key each kept value writes, the
// profile step that carries the zero distance, dimming, and a kept weight read back after a restart.
#include "aiming_fixture.h"

#include "aiming/ballistic_set_menu.h"

#include <filesystem>
#include <map>

namespace {

// Gives profile 0 fixed values so every expected step, key write and label below can be traced
// from known numbers. For example, v0 500 plus one NEXT keeps 501, and bullet 2000 is 20.00 g.
class BallisticEditorTest : public AimingTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first, and then the fields of ballistic[0] are set. The
        // same object is what profile() returns.
        AimingTest::SetUp();
        ballistic_profile &b = UI_REG->ballistic[0];
        // The weight is held in hundredths of a gram whatever the unit, so 2000 is 20.00 g. Unit 0
        // shows it in grams ("g") and unit 1 in grains ("gr").
        b.bullet = 2000;
        b.bullet_unit = 0;
        b.v0 = 500;
        b.drag_model = 0;
        // Scaled as the bounds table names them: bc is ×1000, so 400 stands for 0.400. Pressure is
        // ×10, so 1000 is 100.0.
        b.bc = 400;
        b.zero_dis = 100;
        b.base_h = 50;
        b.slope = 0;
        // Atmosphere on keeps the temperature, pressure and humidity rows in the light colour. The
        // dimming test turns it off.
        b.atmosphere = 1;
        b.temp = 20;
        b.pressure = 1000;
        b.humidity = 50;
        b.drop_color = 4;
    }

    // The zeroing menu, then its ballistic row entered.
    static void open_editor()
    {
        // One PREV from where the zeroing menu opens lands on its ballistic row, and ENTER opens
        // the editor on row 0.
        open_zeroing_menu();
        press(UI_KEY_PREV);
        // An ASSERT failing inside this void helper only returns from the helper. The calling test
        // carries on, and gtest has already recorded the failure.
        ASSERT_EQ(menu_item, &ballistic_set);
        press(UI_KEY_ENTER);
        ASSERT_EQ(menu_item, &para_set_menu);
        ASSERT_EQ(ballistic_set_focus_get(), 0u);
    }

    // Focuses `item` from the first row and starts editing it.
    static void edit_item(unsigned item)
    {
        while (ballistic_set_focus_get() != item) press(UI_KEY_NEXT);
        // `item` must be a row the focus reaches (0–12 or 24, per the focus test). For any other
        // row, the loop above keeps pressing NEXT without end.
        press(UI_KEY_ENTER);
        ASSERT_TRUE(ballistic_set_editing_get());
    }

    // This is always ballistic[0], whatever ballistic_index says, so the profile-step test reads
    // profile 9 through UI_REG directly.
    static ballistic_profile &profile() { return UI_REG->ballistic[0]; }
    static std::string text(lv_obj_t *label) { return lv_label_get_text(label); }
    static uint32_t text_colour(lv_obj_t *label)
    {
        // Masking to the low 24 bits drops the alpha byte, so the result compares directly with
        // the RGB constants LIGHT and GREY.
        return lv_color_to32(lv_obj_get_style_text_color(label, LV_PART_MAIN)) & 0xffffffu;
    }
};

// LIGHT is the text colour of an active row. GREY marks a row dimmed by the atmosphere setting, or
// the read-only lens row.
constexpr uint32_t LIGHT = 0xd8d8d8;
constexpr uint32_t GREY = 0x777777;

// Rows 13–23 are never focused. Going forward, row 12 jumps to 24 and 24 wraps to 0; going back, 0
// wraps to 24 and 24 returns to 12.
TEST_F(BallisticEditorTest, TheFocusSkipsTheHiddenAndReadOnlyRowsBothWays)
{
    open_editor();
    std::vector<unsigned> forward;
    for (int i = 0; i < 15; ++i) {
        press(UI_KEY_NEXT);
        forward.push_back(ballistic_set_focus_get());
    }
    EXPECT_EQ(forward, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 24, 0, 1}));
    // After fifteen NEXTs the focus is on row 1. This PREV puts it on 0, so the first PREV of the
    // loop shows the wrap to 24.
    press(UI_KEY_PREV);
    std::vector<unsigned> backward;
    for (int i = 0; i < 3; ++i) {
        press(UI_KEY_PREV);
        backward.push_back(ballistic_set_focus_get());
    }
    EXPECT_EQ(backward, (std::vector<unsigned>{24, 12, 11}));
    // The focus now rests on row 11, whose container alone has the highlight opacity of 120. The
    // humidity row next to it and the lens row stay transparent.
    EXPECT_EQ(lv_obj_get_style_bg_opa(guider_ui.ballistic_set_humidity_cont, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_bg_opa(guider_ui.ballistic_set_pressure_cont, LV_PART_MAIN), 120);
    EXPECT_EQ(lv_obj_get_style_bg_opa(guider_ui.ballistic_set_fov_cont, LV_PART_MAIN), 0);
    EXPECT_EQ(menu_item, &para_set_menu);
}

// Traced from the cases, the gap before a press sets the step. Up to 120 ms gives 50, 125–250 ms
// gives 30, and 300–450 ms gives 20. At 455 ms the step falls back to 10, the first step of the
// mode. A change of direction restarts at 10, and 2 s of quiet ends the mode, giving the plain
// step of 1.
TEST_F(BallisticEditorTest, FastPressesAccelerateWithShortGapsAndTheModeEndsAfterItsWindow)
{
    struct press_at {
        uint32_t wait_ms;  // before the press
        int key;
    };
    struct fast_case {
        const char *name;
        std::vector<press_at> presses;
        std::vector<int> steps;  // change of the muzzle velocity at each press
    };
    // Take "300 ms gives 20": BACK arms the mode without a change (0). The next press at once
    // takes the first fast step (+10), and a press 300 ms later takes +20.
    const std::vector<fast_case> cases = {
        {"back arms, presses 100 ms apart", {{0, UI_KEY_BACK}, {100, UI_KEY_NEXT}, {100, UI_KEY_NEXT}, {100, UI_KEY_NEXT}}, {0, 10, 50, 50}},
        {"120 ms still gives 50", {{0, UI_KEY_FAST_NEXT}, {120, UI_KEY_NEXT}}, {10, 50}},
        {"121 ms gives 30", {{0, UI_KEY_FAST_NEXT}, {125, UI_KEY_NEXT}}, {10, 30}},
        {"fast keys 200 ms apart", {{0, UI_KEY_FAST_NEXT}, {200, UI_KEY_FAST_NEXT}}, {10, 30}},
        {"250 ms gives 30", {{0, UI_KEY_FAST_NEXT}, {250, UI_KEY_FAST_NEXT}}, {10, 30}},
        {"300 ms gives 20", {{0, UI_KEY_BACK}, {0, UI_KEY_NEXT}, {300, UI_KEY_NEXT}}, {0, 10, 20}},
        {"450 ms gives 20", {{0, UI_KEY_FAST_PREV}, {450, UI_KEY_FAST_PREV}}, {-10, -20}},
        {"455 ms gives 10", {{0, UI_KEY_FAST_PREV}, {455, UI_KEY_FAST_PREV}}, {-10, -10}},
        {"a change of direction starts again", {{0, UI_KEY_FAST_NEXT}, {100, UI_KEY_FAST_PREV}}, {10, -10}},
        {"1.8 s after the last press the mode is over", {{0, UI_KEY_FAST_NEXT}, {2000, UI_KEY_NEXT}}, {10, 1}},
        {"a plain press without the mode", {{0, UI_KEY_NEXT}, {50, UI_KEY_NEXT}}, {1, 1}},
    };
    for (const fast_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Calling SetUp and TearDown by hand gives each case a fresh fixture with v0 back at 500.
        // This also clears the fast-mode clock of the case before it.
        SetUp();
        open_editor();
        edit_item(3);
        for (size_t i = 0; i < c.presses.size(); ++i) {
            // A wait of 0 presses without advancing the test clock, so "presses at once" really
            // share one instant.
            if (c.presses[i].wait_ms != 0) ui_test_run_ms(c.presses[i].wait_ms);
            // The value is read before each press, so each step is measured alone rather than as a
            // running total.
            const int before = profile().v0;
            press(c.presses[i].key);
            EXPECT_EQ(profile().v0 - before, c.steps[i]) << "press " << i;
        }
        // BACK during an edit only arms the fast mode, as the first case's zero step shows. The
        // menu and the edit both stay.
        EXPECT_EQ(menu_item, &para_set_menu) << "BACK while editing does not leave";
        EXPECT_TRUE(ballistic_set_editing_get());
        EXPECT_EQ(text(guider_ui.ballistic_set_v0_value_label), std::to_string(profile().v0));
        TearDown();
    }
}

// Every row the focus reaches, stepped past its top and past its bottom by the plain and the fast
// keys: it wraps to the other bound, the rows with a fast mode carrying the rest of a step of 10.
// The bullet weight wraps in its own unit (its test below); the profile row steps the profile's
// index (the field left null).
TEST_F(BallisticEditorTest, EveryRowWrapsPastEachBoundAndOnlyTheNumericRowsTakeTheFastStep)
{
    // `field` is a pointer to a member of the profile. The profile row has none, because it steps
    // UI_REG->ballistic_index instead.
    struct bound_row {
        const char *name;
        unsigned item;
        prop_word ballistic_profile::*field;
        int bottom, top;
        // The fast columns show the carried rest of a step of 10. Muzzle velocity at its top of
        // 1500 takes one unit to wrap to 50 and the other nine to reach 59. From the bottom, it
        // wraps to 1500 and goes down nine more to 1491.
        int fast_past_top, fast_past_bottom;  // after FAST_NEXT from the top, FAST_PREV from the bottom
    };
    // The two-valued rows, the profile row and the drop colour have fast values equal to the plain
    // wrap. On them a fast key moves one step, like a plain key.
    const bound_row rows[] = {
        {"profile", 0, nullptr, 0, 9, 0, 9},
        {"bullet unit", 2, &ballistic_profile::bullet_unit, 0, 1, 0, 1},
        {"muzzle velocity", 3, &ballistic_profile::v0, 50, 1500, 59, 1491},
        {"drag model", 4, &ballistic_profile::drag_model, 0, 1, 0, 1},
        {"bc x1000", 5, &ballistic_profile::bc, 1, 1000, 10, 991},
        {"zero distance", 6, &ballistic_profile::zero_dis, 10, 500, 19, 491},
        {"sight height", 7, &ballistic_profile::base_h, 0, 300, 9, 291},
        {"slope", 8, &ballistic_profile::slope, 0, 1, 0, 1},
        {"atmosphere", 9, &ballistic_profile::atmosphere, 0, 1, 0, 1},
        {"temperature", 10, &ballistic_profile::temp, -30, 50, -21, 41},
        {"pressure x10", 11, &ballistic_profile::pressure, 860, 1060, 869, 1051},
        {"humidity", 12, &ballistic_profile::humidity, 0, 100, 9, 91},
        {"drop colour", 24, &ballistic_profile::drop_color, 1, 6, 1, 6},
    };
    struct press_case {
        const char *name;
        bool from_top;
        int key;
    };
    const press_case presses[] = {{"NEXT from the top", true, UI_KEY_NEXT},
                                  {"PREV from the bottom", false, UI_KEY_PREV},
                                  {"FAST_NEXT from the top", true, UI_KEY_FAST_NEXT},
                                  {"FAST_PREV from the bottom", false, UI_KEY_FAST_PREV}};
    for (const bound_row &row : rows) {
        SetUp();
        open_editor();
        while (ballistic_set_focus_get() != row.item) press(UI_KEY_NEXT);
        // The reference binds to the stored value itself. Setting it before ENTER and reading it
        // after the key therefore both go through the storage the editor changes.
        prop_word &value = row.field != nullptr ? profile().*row.field : UI_REG->ballistic_index;
        for (const press_case &p : presses) {
            SCOPED_TRACE(std::string(row.name) + ", " + p.name);
            // The bound is written directly while the row is not being edited, so the next ENTER
            // starts the edit from it.
            value = p.from_top ? row.top : row.bottom;
            press(UI_KEY_ENTER);  // each edit starts without the fast mode, ended by the previous keep
            ASSERT_TRUE(ballistic_set_editing_get());
            press(p.key);
            const bool fast = p.key == UI_KEY_FAST_NEXT || p.key == UI_KEY_FAST_PREV;
            const int expected = p.from_top ? (fast ? row.fast_past_top : row.bottom) : (fast ? row.fast_past_bottom : row.top);
            EXPECT_EQ(value, expected);
            // This ENTER keeps the value and ends the edit, leaving the row unedited for the next
            // press case.
            press(UI_KEY_ENTER);
        }
        TearDown();
    }
}

TEST_F(BallisticEditorTest, TheBulletWeightStepsInItsUnitAndWrapsWithinOneToFiftyGrams)
{
    struct weight_case {
        int unit;
        int start;
        int key;
        int expected;  // hundredths of a gram
        const char *shown;
    };
    // In grains, 20.00 g is about 308.6 gr, shown as 309. One NEXT gives 310 gr, which is about
    // 20.09 g and stored as 2009. In grams, a plain step moves 0.01 g and a fast step 0.10 g, and
    // both wrap between 1.00 and 50.00 g.
    for (const weight_case c : {weight_case{1, 5000, UI_KEY_NEXT, 100, "15"},  // 772 gr + 1 wraps to 15 gr: 0.97 g, held at 1.00 g
                                weight_case{1, 2000, UI_KEY_NEXT, 2009, "310"},
                                weight_case{1, 100, UI_KEY_PREV, 5000, "772"},
                                weight_case{0, 5000, UI_KEY_NEXT, 100, "1.00"},
                                weight_case{0, 100, UI_KEY_PREV, 5000, "50.00"},
                                weight_case{0, 2000, UI_KEY_FAST_NEXT, 2010, "20.10"},
                                weight_case{1, 5000, UI_KEY_FAST_NEXT, 100, "15"},
                                weight_case{1, 100, UI_KEY_FAST_PREV, 5000, "772"},
                                weight_case{0, 5000, UI_KEY_FAST_NEXT, 100, "1.00"},
                                weight_case{0, 100, UI_KEY_FAST_PREV, 5000, "50.00"},
                                weight_case{0, 9000, UI_KEY_NEXT, 100, "1.00"}}) {  // out of range: held at 50 g first
        SCOPED_TRACE("unit " + std::to_string(c.unit) + " from " + std::to_string(c.start) + ", key " + std::to_string(c.key));
        SetUp();
        // The unit and weight are set before the editor opens, so the rows are built from them
        // rather than from the fixture's defaults.
        profile().bullet_unit = c.unit;
        profile().bullet = c.start;
        open_editor();
        edit_item(1);
        press(c.key);
        EXPECT_EQ(profile().bullet, c.expected);
        EXPECT_EQ(text(guider_ui.ballistic_set_bullet_value_label), c.shown);
        EXPECT_EQ(text(guider_ui.ballistic_set_bullet_unit_label), c.unit == 1 ? "gr" : "g");
        TearDown();
    }
}

// Stepping the unit row from g to gr relabels the unit row and the weight row. The same 20.00 g is
// then shown as 309 grains.
TEST_F(BallisticEditorTest, ChangingTheUnitRewritesTheWeightInTheNewUnit)
{
    open_editor();
    edit_item(2);
    press(UI_KEY_NEXT);
    EXPECT_EQ(profile().bullet_unit, 1);
    EXPECT_EQ(text(guider_ui.ballistic_set_windage_line_value_label), "gr");
    EXPECT_EQ(text(guider_ui.ballistic_set_bullet_value_label), "309");
    EXPECT_EQ(text(guider_ui.ballistic_set_bullet_unit_label), "gr");
}

// Steps change only memory, and the keep writes the row's keys. Each row steps one from the
// fixture's values: atmosphere wraps from 1 to 0 and drop colour goes from 4 to 5. The zero
// distance also writes the aim curve's distance ahead of its own key.
TEST_F(BallisticEditorTest, KeepingAValueWritesItsKeyAndStepsWriteNothing)
{
    struct keep_case {
        unsigned item;
        std::vector<std::string> writes;
    };
    const std::vector<keep_case> cases = {
        // A store never saved: the weight negated, its format mark, then the weight.
        {1, {"ballistic0.bullet=-2001", "ballistic0.bullet_scale=100", "ballistic0.bullet=2001"}},
        {2, {"ballistic0.bullet_unit=1"}},
        {3, {"ballistic0.v0=501"}},
        {4, {"ballistic0.drag_model=1"}},
        {5, {"ballistic0.bc=401"}},
        {6, {"profile0.mcurve0.distance=101", "ballistic0.zero_dis=101"}},
        {7, {"ballistic0.base_h=51"}},
        {8, {"ballistic0.slope=1"}},
        {9, {"ballistic0.atmosphere=0"}},
        {10, {"ballistic0.temp=21"}},
        {11, {"ballistic0.pressure=1001"}},
        {12, {"ballistic0.humidity=51"}},
        {24, {"ballistic0.drop_color=5"}},
    };
    for (const keep_case &c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item));
        SetUp();
        open_editor();
        edit_item(c.item);
        // The trace is cleared after the ENTER that began the edit. Only the step's and the keep's
        // writes are left to compare.
        standin_trace_clear();
        press(UI_KEY_NEXT);
        EXPECT_TRUE(key_writes().empty());
        press(UI_KEY_ENTER);
        EXPECT_FALSE(ballistic_set_editing_get());
        EXPECT_EQ(key_writes(), c.writes);
        // The map keeps the last value written per key. The bullet, written as -2001 and then
        // 2001, is therefore checked in the store as 2001.
        std::map<std::string, int> last;
        for (const std::string &write : c.writes) {
            const size_t eq = write.find('=');
            last[write.substr(0, eq)] = std::stoi(write.substr(eq + 1));
        }
        for (const auto &[key, value] : last) EXPECT_EQ(standin_conf_value(key), value) << key;
        TearDown();
    }
}

// Index 9 shows as "J" and index 0 as "A", and NEXT wraps the profile row from 9 to 0. Unlike the
// other rows, the step writes at once: first the index, then the new profile's zero distance (200,
// not profile 9's 300) into the aim curve and its own key.
TEST_F(BallisticEditorTest, StepingTheProfileFromJToAWritesTheIndexAndCarriesItsZeroDistance)
{
    UI_REG->ballistic_index = 9;
    UI_REG->ballistic[9].zero_dis = 300;
    profile().zero_dis = 200;
    open_editor();
    EXPECT_EQ(text(guider_ui.ballistic_set_para_value_label), "J");
    edit_item(0);
    standin_trace_clear();
    press(UI_KEY_NEXT);
    EXPECT_EQ(UI_REG->ballistic_index, 0);
    EXPECT_EQ(key_writes(), (std::vector<std::string>{"ballistic_index=0", "profile0.mcurve0.distance=200",
                                                      "ballistic0.zero_dis=200"}));
    EXPECT_EQ(UI_REG->profile[0].mcurve[0].distance, 200);
    EXPECT_EQ(text(guider_ui.ballistic_set_para_value_label), "A");
    EXPECT_EQ(text(guider_ui.ballistic_set_zero_dis_value_label), "200");
    EXPECT_TRUE(ballistic_set_editing_get()) << "the edit goes on";
}

// With atmosphere off, the temperature and pressure names and the humidity value are grey. The
// lens row stays grey and shows "35mm" whatever the atmosphere.
TEST_F(BallisticEditorTest, TheAtmosphereRowsAreGreyWhileTheAtmosphereIsOff)
{
    profile().atmosphere = 0;
    open_editor();
    for (lv_obj_t *name : {guider_ui.ballistic_set_temp_name_label, guider_ui.ballistic_set_pressure_name_label,
                           guider_ui.ballistic_set_humidity_value_label})
        EXPECT_EQ(text_colour(name), GREY);
    EXPECT_EQ(text_colour(guider_ui.ballistic_set_v0_name_label), LIGHT);
    EXPECT_EQ(text_colour(guider_ui.ballistic_set_fov_value_label), GREY) << "the lens is read only";
    EXPECT_EQ(text(guider_ui.ballistic_set_fov_value_label), "35mm");

    // Row 9 steps from 0 to 1 and is kept, and all three labels return to LIGHT.
    edit_item(9);
    press(UI_KEY_NEXT);
    press(UI_KEY_ENTER);
    for (lv_obj_t *name : {guider_ui.ballistic_set_temp_name_label, guider_ui.ballistic_set_pressure_name_label,
                           guider_ui.ballistic_set_humidity_value_label})
        EXPECT_EQ(text_colour(name), LIGHT);
}

// The first BACK comes during an edit, so it stays on para_set_menu. After ENTER has kept the
// value, BACK returns to the ballistic row and hides the editor's container.
TEST_F(BallisticEditorTest, BackLeavesTheEditorOnlyWhenNothingIsBeingEdited)
{
    open_editor();
    EXPECT_TRUE(screen_test_visible(guider_ui.ballistic_set_cont));
    edit_item(3);
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &para_set_menu);
    press(UI_KEY_ENTER);
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &ballistic_set);
    EXPECT_FALSE(screen_test_visible(guider_ui.ballistic_set_cont));
}

// Stdout is captured only to silence the exit's output. The stepped 501 stays in memory, but no
// key is stored because the edit was never kept.
TEST_F(BallisticEditorTest, TheHomeKeyWhileEditingLeavesTheValueInMemoryWithoutItsKey)
{
    open_editor();
    edit_item(3);
    press(UI_KEY_NEXT);
    testing::internal::CaptureStdout();
    ui_exit_to_start_menu();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_FALSE(ballistic_set_editing_get());
    EXPECT_FALSE(screen_test_visible(guider_ui.ballistic_set_cont));
    EXPECT_EQ(profile().v0, 501);
    EXPECT_FALSE(standin_conf_value("ballistic0.v0").has_value());
}

// A kept weight cut at any of its writes (that write failing, or it and every later one lost with
// the power) loads after a restart as the weight before or the one kept, on every kind of store.
TEST_F(BallisticEditorTest, AKeptWeightCutAtAnyWriteLoadsAsTheWeightBeforeOrTheOneKept)
{
    // For each store and each way of cutting, the write index grows run by run. The loop stops
    // with the first run in which no traced app_conf_set_int call shows a result of 1. In that run
    // the weight must be the kept one.
    struct store_case {
        const char *name;
        std::vector<std::pair<std::string, int>> stored;
        int before;  // grams x 100
    };
    // `before` is the weight after the first load. A bare 150 loads as 1500 (15.00 g) and a bare 5
    // as 500, while a weight with the scale mark of 100 loads as it stands.
    const store_case stores[] = {
        {"never saved", {}, 2000},
        {"older format, tenths", {{"ballistic0.bullet", 150}}, 1500},
        {"older format, whole grams", {{"ballistic0.bullet", 5}}, 500},
        {"marked", {{"ballistic0.bullet", 1500}, {"ballistic0.bullet_scale", 100}}, 1500},
    };
    for (const store_case &store : stores) {
        for (const bool power_lost : {false, true}) {
            for (int write = 0;; ++write) {
                SCOPED_TRACE(std::string(store.name) + (power_lost ? ": power lost at" : ": failed") + " write " +
                             std::to_string(write + 1));
                SetUp();
                // The keys go into the store before the load, so ui_device_paras_init reads the
                // weight in that store's format.
                for (const auto &[key, value] : store.stored) app_conf_set_paras(key.c_str(), value);
                testing::internal::CaptureStdout();
                ui_device_paras_init();
                testing::internal::GetCapturedStdout();
                ASSERT_EQ(profile().bullet, store.before);
                open_editor();
                edit_item(1);
                press(UI_KEY_NEXT);
                const int kept = profile().bullet;
                standin_trace_clear();
                standin_script_value_after("app_conf_set_int", write, power_lost ? -1 : 1, 1);
                press(UI_KEY_ENTER);
                standin_script_value("app_conf_set_int", 0, 0);
                bool landed = false;
                for (const std::string &entry : standin_trace())
                    landed = landed || (entry.rfind("app_conf_set_int(", 0) == 0 && entry.ends_with(" = 1"));
                testing::internal::CaptureStdout();
                ui_exit_to_start_menu();
                // Resetting the whole property block means the second load finds nothing left in
                // memory. The weight comes from the store alone.
                UI_PROP_STR = ui_prop{};
                ui_device_paras_init();  // the next start
                testing::internal::GetCapturedStdout();
                const int weight = profile().bullet;
                EXPECT_TRUE(weight == store.before || weight == kept)
                    << weight << ", neither " << store.before << " nor " << kept;
                TearDown();
                if (!landed) {
                    EXPECT_EQ(weight, kept);
                    break;
                }
            }
        }
    }
}

// A kept weight must come back as it was after a restart that no whole save preceded.
TEST_F(BallisticEditorTest, AKeptBulletWeightReadsBackFromAFreshStoreFileAfterARestart)
{
    // The scratch file is removed for each unit, so every run starts from a store holding only
    // defaults.
    const scratch_settings_file scratch;
    const std::string file = scratch.path();

    for (const int unit : {0, 1}) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        std::filesystem::remove(file);
        standin_conf_set_path(file);
        testing::internal::CaptureStdout();
        ui_device_paras_init();  // a fresh store: defaults only
        testing::internal::GetCapturedStdout();
        UI_REG->ballistic_index = 0;
        profile().bullet = 2000;
        profile().bullet_unit = unit;
        // The unit is written to the store as well, so the restart reads back the same unit, as
        // the final check expects.
        app_conf_set_paras("ballistic0.bullet_unit", unit);
        open_editor();
        edit_item(1);
        // Grains step down and grams step up. Either way the weight leaves 2000, which the
        // ASSERT_NE below needs.
        press(unit == 1 ? UI_KEY_PREV : UI_KEY_NEXT);
        press(UI_KEY_ENTER);
        const int kept = profile().bullet;
        ASSERT_NE(kept, 2000);
        // No ui_paras_save follows, so the restart sees only what the keep itself wrote.
        ui_exit_to_start_menu();

        standin_conf_set_path(file);  // the next start reads the file again
        UI_PROP_STR = ui_prop{};
        testing::internal::CaptureStdout();
        ui_device_paras_init();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(profile().bullet, kept);
        EXPECT_EQ(profile().bullet_unit, unit);
    }
}

}  // namespace
