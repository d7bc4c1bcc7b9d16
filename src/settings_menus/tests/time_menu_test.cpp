// The date and time editor: the fields as the clock reads (year out of range, an unreadable
// clock, the 12-hour form), month lengths and leap years, the ring in both forms, and the clock
// written from a copy of the edited time on leaving.
#include "system_menu_fixture.h"

#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/status_bar.h"
#include "settings_menus/general_menu.h"
#include "settings_menus/time_menu.h"
#include "standin/standin_control.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

enum field_index { DAY, MONTH, YEAR, HOUR, MINUTE };

class TimeMenuTest : public SystemMenuTest {
protected:
    void SetUp() override
    {
        SystemMenuTest::SetUp();
        standin_reset();
        standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);  // the device clock moves only with the test's
        UI_PROP_STR.module_time_unit = 0;
    }
    void TearDown() override
    {
        wait_for_clock_written();
        SystemMenuTest::TearDown();
    }

    // Sets the device clock, opens the general menu and the editor on it.
    static void open_editor(const standin_date_time &clock, int time_unit)
    {
        UI_PROP_STR.module_time_unit = time_unit;
        standin_set_date_time(clock);
        open_at(17);
        run_ms(300);
        press(UI_KEY_ENTER);
        press(UI_KEY_NEXT);
        press(UI_KEY_ENTER);
    }

    // Moves the focus to a field (from the first field of the ring) and opens its editor.
    static void edit(field_index field)
    {
        while (menu_item != &day_select) press(UI_KEY_NEXT);
        for (int i = 0; i < field; ++i) press(UI_KEY_NEXT);
        press(UI_KEY_ENTER);
    }

    static void wait_for_clock_written()
    {
        for (int i = 0; i < 5'000 && time_menu_set_time_threads_running() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Leaves the editor with BACK from its field and returns the device clock once written.
    static standin_date_time leave()
    {
        if (menu_item->parent != &time_menu) press(UI_KEY_ENTER);  // close an open field first
        press(UI_KEY_BACK);
        EXPECT_EQ(menu_item, &time_menu);
        wait_for_clock_written();
        return standin_get_date_time();
    }
};

std::string text(lv_obj_t *label) { return lv_label_get_text(label); }

}  // namespace

TEST_F(TimeMenuTest, TheEditorOpensOnTheClockAsItReads)
{
    struct open_case {
        const char *name;
        standin_date_time clock;
        int time_unit;
        bool clock_fails;
        const char *year, *month, *day, *hour, *minute;
        int am_pm;  // -1 in the 24-hour form
    };
    const open_case cases[] = {
        {"24-hour", {2024, 2, 29, 13, 5, 0}, 0, false, "2024", "02", "29", "13", "05", -1},
        {"year 1970", {1970, 7, 14, 9, 30, 0}, 0, false, "2000", "07", "14", "09", "30", -1},
        {"past midnight, 12-hour", {2025, 3, 1, 0, 15, 0}, 1, false, "2025", "03", "01", "12", "15", 0},
        {"past noon, 12-hour", {2025, 3, 1, 12, 40, 0}, 1, false, "2025", "03", "01", "12", "40", 1},
        {"afternoon, 12-hour", {2025, 3, 1, 13, 5, 0}, 1, false, "2025", "03", "01", "01", "05", 1},
        {"unreadable clock", {2025, 3, 1, 13, 5, 0}, 0, true, "2000", "01", "01", "00", "00", -1},
    };
    for (const open_case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.clock_fails) standin_script_result("app_date_time_get", 1, 1);
        open_editor(c.clock, c.time_unit);
        EXPECT_TRUE(shown(guider_ui.time_menu_cont));
        EXPECT_EQ(shown(guider_ui.time_menu_12h_cont), c.am_pm >= 0);
        EXPECT_EQ(menu_item, c.am_pm >= 0 ? &am_select : &day_select);
        EXPECT_EQ(text(guider_ui.time_menu_year_value_label), c.year);
        EXPECT_EQ(text(guider_ui.time_menu_month_value_label), c.month);
        EXPECT_EQ(text(guider_ui.time_menu_day_value_label), c.day);
        EXPECT_EQ(text(guider_ui.time_menu_hour_value_label), c.hour);
        EXPECT_EQ(text(guider_ui.time_menu_min_value_label), c.minute);
        if (c.am_pm >= 0) {
            EXPECT_EQ(time_switch_am_pm, c.am_pm);
            EXPECT_EQ(lv_obj_has_state(guider_ui.time_menu_pm_check_btn, LV_STATE_PRESSED), c.am_pm == 1);
        }
        const standin_date_time written = leave();
        EXPECT_EQ(std::to_string(written.year), c.year);  // what is shown is what is written
        EXPECT_EQ(written.second, 1);
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

// The day never exceeds its month and is clamped down, never raised again.
TEST_F(TimeMenuTest, MonthLengthsAndLeapYearsClampTheDayDown)
{
    struct step_case {
        const char *name;
        standin_date_time clock;
        field_index field;
        int keys[3];  // applied in order; 0 ends
        int day, month, year;
    };
    const step_case cases[] = {
        {"29 Feb to a non-leap year and back", {2024, 2, 29, 8, 0, 0}, YEAR, {UI_KEY_NEXT, UI_KEY_PREV, 0}, 28, 2, 2024},
        {"31 March to April and back", {2025, 3, 31, 8, 0, 0}, MONTH, {UI_KEY_NEXT, UI_KEY_PREV, 0}, 30, 3, 2025},
        {"28 Feb 2023 up wraps to 1", {2023, 2, 28, 8, 0, 0}, DAY, {UI_KEY_NEXT, 0, 0}, 1, 2, 2023},
        {"1 Feb 2023 down wraps to 28", {2023, 2, 1, 8, 0, 0}, DAY, {UI_KEY_PREV, 0, 0}, 28, 2, 2023},
        {"2000 is a leap year", {2000, 2, 28, 8, 0, 0}, DAY, {UI_KEY_NEXT, 0, 0}, 29, 2, 2000},
        {"2099 up wraps to 2000", {2099, 1, 10, 8, 0, 0}, YEAR, {UI_KEY_NEXT, 0, 0}, 10, 1, 2000},
        {"31 Jan down to December", {2025, 1, 31, 8, 0, 0}, MONTH, {UI_KEY_PREV, 0, 0}, 31, 12, 2025},
    };
    for (const step_case &c : cases) {
        SCOPED_TRACE(c.name);
        open_editor(c.clock, 0);
        edit(c.field);
        for (const int key : c.keys)
            if (key != 0) press(key);
        EXPECT_EQ(ui_v_time_day.current, c.day);
        char day[4];
        snprintf(day, sizeof day, "%02d", c.day);
        EXPECT_EQ(text(guider_ui.time_menu_day_value_label), day);
        const standin_date_time written = leave();
        EXPECT_EQ(written.day, c.day);
        EXPECT_EQ(written.month, c.month);
        EXPECT_EQ(written.year, c.year);
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

// Only ENTER on AM or PM changes the half of the day; leaving converts back to 0..23.
TEST_F(TimeMenuTest, TheTwelveHourFormConvertsTheHourBothWays)
{
    struct convert_case {
        int clock_hour;
        int confirm;  // UI_KEY_ENTER on AM (0) or PM (1), -1: none
        int hour_written;
    };
    const convert_case cases[] = {
        {0, -1, 0}, {12, 0, 0}, {12, -1, 12}, {1, 1, 13}, {13, 0, 1}, {23, -1, 23},
    };
    for (const convert_case &c : cases) {
        SCOPED_TRACE("hour " + std::to_string(c.clock_hour) + " confirm " + std::to_string(c.confirm));
        open_editor({2025, 6, 1, c.clock_hour, 20, 0}, 1);
        ASSERT_EQ(menu_item, &am_select);
        press(UI_KEY_NEXT);  // onto PM: focus alone changes nothing
        EXPECT_EQ(time_switch_am_pm, c.clock_hour >= 12 ? 1 : 0);
        if (c.confirm == 0) press(UI_KEY_PREV);
        if (c.confirm >= 0) press(UI_KEY_ENTER);
        const standin_date_time written = leave();
        EXPECT_EQ(written.hour, c.hour_written);
        EXPECT_EQ(written.minute, 20);
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

TEST_F(TimeMenuTest, TheRingSkipsAmAndPmInTheTwentyFourHourForm)
{
    open_editor({2025, 6, 1, 10, 20, 0}, 0);
    ASSERT_EQ(menu_item, &day_select);
    press(UI_KEY_PREV);
    EXPECT_EQ(menu_item, &min_select);
    EXPECT_TRUE(lv_obj_has_state(guider_ui.time_menu_min_btn, LV_STATE_PRESSED));
    press(UI_KEY_NEXT);
    EXPECT_EQ(menu_item, &day_select);
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &day_adjust);
    EXPECT_TRUE(shown(guider_ui.time_menu_day_adjust_cont));
    press(UI_KEY_BACK);  // nothing inside a field
    EXPECT_EQ(menu_item, &day_adjust);
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &day_select);
    EXPECT_FALSE(shown(guider_ui.time_menu_day_adjust_cont));
    leave();
    EXPECT_FALSE(shown(guider_ui.time_menu_cont));
    EXPECT_TRUE(shown(guider_ui.general_menu_cont));

    open_editor({2025, 6, 1, 10, 20, 0}, 1);
    ASSERT_EQ(menu_item, &am_select);
    press(UI_KEY_PREV);
    EXPECT_EQ(menu_item, &min_select);
    render_snapshot("time-menu-12h");
}

// The clock-setting thread writes the time the user left with, even when the status bar's clock
// read replaces the shared record before the thread gets to run.
TEST_F(TimeMenuTest, TheClockIsSetFromTheEditedTimeNotTheSharedRecordOnLeaving)
{
    open_editor({2025, 6, 1, 10, 20, 0}, 0);
    edit(MINUTE);
    press(UI_KEY_NEXT);
    press(UI_KEY_ENTER);
    press(UI_KEY_BACK);
    EXPECT_EQ(text(guider_ui.state_bar_time_label), "10:21");
    EXPECT_EQ(text(guider_ui.general_menu_time_value_label), "10:21");
    // The status bar's clock tick takes the same lock the exit took: it must be free again, and
    // the thread must not read the record the tick rewrites.
    for (int i = 0; i < 20; ++i) {
        time_hour_min_refresh();
        std::lock_guard<std::mutex> lock(time_refr_mutex);
        ui_date_time = {0, 0, 0, 1, 1, 2000};  // what a clock read of an unchanged device would put
    }
    wait_for_clock_written();
    const standin_date_time written = standin_get_date_time();
    EXPECT_EQ(written.year, 2025);
    EXPECT_EQ(written.hour, 10);
    EXPECT_EQ(written.minute, 21);
}
