// The status bar: magnification, clock and date, the clock at start-up, the battery picture and
// the battery tick's pace with the charge LED.
#include "live_view_fixture.h"

#include "device/ui_prop.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"
#include "standin/standin_control.h"

namespace {

// One row per case: the zoom in tenths, the lens profile, and the text the bar must show. The
// texts equal the zoom times 1.8 on profile 0 and times 2.5 on profile 1, to one decimal with a
// trailing ".0" dropped. For example, 15 at profile 1 gives 3.75, which is expected as "3.7X", and
// 40 at profile 1 gives "10X".
struct ZoomCase {
    int zoom_x10;
    int lens;  // 0 35 mm, 1 50 mm
    const char *label;
};

class ZoomLabel : public LiveView, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomLabel, ShowsTheMagnificationOfTheLens)
{
    // The label depends on the lens profile, so the profile is set before the zoom update reads
    // it.
    UI_REG->module_lens_profile = GetParam().lens;
    gui_state_bar_zoom_val_update(GetParam().zoom_x10);
    EXPECT_EQ(text_of(guider_ui.state_bar_zoom_label), GetParam().label);
    // Leaves the shared register at 0 again, the profile the 35 mm rows expect.
    UI_REG->module_lens_profile = 0;
}

INSTANTIATE_TEST_SUITE_P(BothLenses, ZoomLabel,
                         ::testing::Values(ZoomCase{10, 0, "1.8X"}, ZoomCase{15, 0, "2.7X"}, ZoomCase{50, 0, "9X"},
                                           ZoomCase{80, 0, "14.4X"}, ZoomCase{10, 1, "2.5X"}, ZoomCase{15, 1, "3.7X"},
                                           ZoomCase{40, 1, "10X"}, ZoomCase{80, 1, "20X"}),
                         [](const auto &case_info) {
                             // Names a case from its zoom and lens, e.g. {15, 1} becomes
                             // "Zoom15At50mm". All eight pairs differ, so no two generated names
                             // collide.
                             return "Zoom" + std::to_string(case_info.param.zoom_x10) + (case_info.param.lens ? "At50mm" : "At35mm");
                         });

// unit 0 expects 24-hour text and unit 1 expects 12-hour text with AM or PM, hours padded to two
// digits: 0:05 becomes "12:05 AM", 12:30 becomes "12:30 PM" and 13:00 becomes "01:00 PM".
struct ClockCase {
    int unit;
    int hour, minute;
    const char *text;
};

class ClockLabel : public LiveView, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockLabel, FollowsTheTimeUnitOnTheBarAndTheGeneralMenu)
{
    UI_REG->module_time_unit = GetParam().unit;
    gui_state_bar_time_update(GetParam().hour, GetParam().minute);
    EXPECT_EQ(text_of(guider_ui.state_bar_time_label), GetParam().text);
    // The same formatted text must also reach the general menu's time value, not only the bar.
    EXPECT_EQ(text_of(guider_ui.general_menu_time_value_label), GetParam().text);
    UI_REG->module_time_unit = 0;
}

INSTANTIATE_TEST_SUITE_P(Hours, ClockLabel,
                         ::testing::Values(ClockCase{0, 0, 5, "00:05"}, ClockCase{0, 23, 59, "23:59"},
                                           ClockCase{1, 0, 5, "12:05 AM"}, ClockCase{1, 1, 0, "01:00 AM"},
                                           ClockCase{1, 11, 59, "11:59 AM"}, ClockCase{1, 12, 30, "12:30 PM"},
                                           ClockCase{1, 13, 0, "01:00 PM"}, ClockCase{1, 23, 59, "11:59 PM"}));

// A device year before 2000 counts as unset: 1970 and 1999 both lead to exactly one write of
// 2000-01-01 00:00:00. A failed read shows that default but writes nothing. The date is shown day
// first, as in "14-07-2024".
struct ClockStartCase {
    const char *name;
    int year;          // the device clock's year
    bool read_fails;
    bool writes_default;
    const char *time;
    const char *date;
};

class ClockAtStartUp : public LiveView, public ::testing::WithParamInterface<ClockStartCase> {};

TEST_P(ClockAtStartUp, SetsAnUnsetClockToTheDefaultAndNeverWritesAfterAFailedRead)
{
    const ClockStartCase &c = GetParam();
    standin_set_date_time({c.year, 7, 14, 9, 41, 30});
    // Scripts the device read to fail for this case only.
    if (c.read_fails) standin_script_result("app_date_time_get", 1, 1);
    // Clears the trace so that only calls made by the init below are checked.
    standin_trace_clear();

    // The output that printed returns is not used here.
    printed([] { gui_state_bar_time_init(); });

    EXPECT_EQ(standin_trace_contains("app_date_time_set(2000, 1, 1, 0, 0, 0)"), c.writes_default);
    EXPECT_EQ(device_calls("app_date_time_set"), c.writes_default ? 1 : 0);
    EXPECT_EQ(text_of(guider_ui.state_bar_time_label), c.time);
    EXPECT_EQ(text_of(guider_ui.state_bar_date_label), c.date);
    std::lock_guard lock(time_refr_mutex);
    // Even when the read failed or the clock was unset, the year kept in memory must be 2000 or
    // later.
    EXPECT_GE(ui_date_time.year, 2000) << "no year 0 in memory";
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockAtStartUp,
    ::testing::Values(ClockStartCase{"Set", 2024, false, false, "09:41", "14-07-2024"},
                      ClockStartCase{"Year1970", 1970, false, true, "00:00", "01-01-2000"},
                      ClockStartCase{"Year1999", 1999, false, true, "00:00", "01-01-2000"},
                      ClockStartCase{"FailedRead", 2024, true, false, "00:00", "01-01-2000"}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

// The device is read on calls 4 and 8 only. After each call, call / 4 gives the expected count: 0,
// 0, 0, 1, 1, 1, 1, 2.
TEST_F(LiveView, TheClockTickReadsTheDeviceOnEveryFourthCall)
{
    standin_set_date_time({2025, 3, 5, 18, 7, 0});
    for (int call = 1; call <= 8; ++call) {
        time_hour_min_refresh();
        // Tags each failure with the call number that produced it.
        SCOPED_TRACE(call);
        EXPECT_EQ(device_calls("app_date_time_get"), call / 4);
    }
    EXPECT_EQ(text_of(guider_ui.state_bar_date_label), "05-03-2025");
    EXPECT_EQ(text_of(guider_ui.state_bar_time_label), "18:07");
}

struct BatteryCase {
    int charging, level;
    const lv_img_dsc_t *picture;
    bool charging_icon;
};

class BatteryPicture : public LiveView, public ::testing::WithParamInterface<BatteryCase> {};

// The lower edge of each band belongs to the band below: 81 shows the 80–100 picture and 80 shows
// 60–80; 5 and 0 both show 0–5. The charging icon is shown only while charging below 100: it shows
// at 99 and 5 and is hidden at 100.
TEST_P(BatteryPicture, FollowsTheLevelWithTheChargingIconBelowFull)
{
    const BatteryCase &c = GetParam();
    gui_state_bar_battery_value_update(c.charging, c.level);
    EXPECT_EQ(lv_img_get_src(guider_ui.state_bar_battery_img), c.picture);
    EXPECT_EQ(shown(guider_ui.state_bar_charging_img), c.charging_icon);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BatteryPicture,
    ::testing::Values(BatteryCase{1, 100, &_battery80_100_alpha_62x36, false},
                      BatteryCase{1, 99, &_battery80_100_alpha_62x36, true},
                      BatteryCase{0, 81, &_battery80_100_alpha_62x36, false},
                      BatteryCase{0, 80, &_battery60_80_alpha_62x36, false},
                      BatteryCase{0, 41, &_battery40_60_alpha_62x36, false},
                      BatteryCase{0, 21, &_battery20_40_alpha_62x36, false},
                      BatteryCase{0, 11, &_battery10_20_alpha_62x36, false},
                      BatteryCase{0, 6, &_battery5_10_alpha_62x36, false},
                      BatteryCase{1, 5, &_battery0_5_alpha_62x36, true},
                      BatteryCase{0, 0, &_battery0_5_alpha_62x36, false}));

class BatteryTick : public LiveView {
protected:
    // Counts how many of the given ticks printed the battery_value marker; the tests count each
    // such tick as one update.
    static int updates(int calls)
    {
        int found = 0;
        for (int i = 0; i < calls; ++i) {
            const std::string out = printed([] { battery_level_refresh(); });
            if (out.find("----*-----battery_value:") != std::string::npos) ++found;
        }
        return found;
    }
};

// Plugging in updates on the first tick. The next 58 ticks leave the 60–80 picture for level 70,
// and tick 59 switches to 40–60 for level 50. Ten ticks later, unplugging updates on the very next
// tick.
TEST_F(BatteryTick, TheLevelFollowsEvery59TicksAndAChargeChangeAtOnce)
{
    standin_set_battery({70, 1, 1, 1});
    EXPECT_EQ(updates(1), 1) << "the charger was plugged in";
    standin_set_battery({50, 1, 1, 1});
    EXPECT_EQ(updates(58), 0);
    EXPECT_EQ(lv_img_get_src(guider_ui.state_bar_battery_img), &_battery60_80_alpha_62x36);
    EXPECT_EQ(updates(1), 1) << "59 ticks after the last update";
    EXPECT_EQ(lv_img_get_src(guider_ui.state_bar_battery_img), &_battery40_60_alpha_62x36);

    EXPECT_EQ(updates(10), 0);
    standin_set_battery({50, 0, 1, 1});
    EXPECT_EQ(updates(1), 1) << "unplugged: the next tick, not 59 later";
    EXPECT_FALSE(shown(guider_ui.state_bar_charging_img));
}

// The pin read by standin_gpio_level(4) is high while charging below full and low at 100. With the
// last battery field at 0, the pin is low for ticks 1–3, high for 4–7, low for 8–11, high for
// 12–15 and low again at 16.
TEST_F(BatteryTick, TheChargeLedIsOnWhileChargingAndBlinksWithoutABattery)
{
    standin_set_battery({60, 1, 1, 1});
    updates(1);
    EXPECT_EQ(standin_gpio_level(4), 1);
    standin_set_battery({100, 1, 1, 1});
    updates(1);
    EXPECT_EQ(standin_gpio_level(4), 0) << "full";

    standin_set_battery({0, 1, 1, 0});
    std::vector<int> levels;
    for (int i = 0; i < 16; ++i) {
        updates(1);
        levels.push_back(standin_gpio_level(4));
    }
    const std::vector<int> expected = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0};
    EXPECT_EQ(levels, expected) << "a period of 8 ticks";
}

TEST_F(LiveView, TheMenuTitleIsNeverEmpty)
{
    for (const char *text : {static_cast<const char *>(nullptr), "", "Zeroing"}) {
        gui_menu_state_bar_zoom_val_update(text);
        // Both a null and an empty title show a single space; any other text is shown unchanged.
        EXPECT_EQ(text_of(guider_ui.menu_state_bar_title_label), text != nullptr && *text ? text : " ");
    }
}

}  // namespace
