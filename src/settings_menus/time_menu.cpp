// The date and time editor: its select and value nodes, the ring patched for the 12-hour form,
// month lengths and leap years, and the exit that hands a copy of the edited time to a
// short-lived thread which sets the device clock.
#include "time_menu.h"

#include "general_menu.h"
#include "settings_widgets.h"

#include "core/lang.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/live_view_settings.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

// Written only by Confirm_selection_of_AM and Confirm_selection_of_PM, and read by
// quit_time_set_menu to turn the 1..12 hour back into 0..23 before the clock is set.
uint8_t time_switch_am_pm = 0;

namespace {

// The selector handed to the label's text colour, so only the label's main part is recoloured.
constexpr lv_style_selector_t MAIN = LV_PART_MAIN;
// The year span accepted from the clock on entry; any year outside it is replaced by YEAR_MIN, not
// clamped to the nearer end.
constexpr int YEAR_MIN = 2000;
constexpr int YEAR_MAX = 2099;
// The seconds written on leaving: the edited time always starts at second 1, whatever the clock's
// seconds were on entry.
constexpr int NEW_SECOND = 1;

// The count of clock-setting threads. thread_set_time raises it before it creates a thread. Each
// thread lowers it when its write returns, and a failed creation lowers it at once.
std::atomic<int> set_time_threads{0};

// Three pointers-to-member of guider_ui_widgets, so one table row names a field's button, value
// label and arrow container, and field_view reaches each of them through guider_ui.*.
struct field {
    lv_obj_t *guider_ui_widgets::*button;
    lv_obj_t *guider_ui_widgets::*value;
    lv_obj_t *guider_ui_widgets::*arrows;
};

// Focus indexes 2..6.
constexpr std::array<field, 5> FIELDS{{
    {&guider_ui_widgets::time_menu_day_btn, &guider_ui_widgets::time_menu_day_value_label,
     &guider_ui_widgets::time_menu_day_adjust_cont},
    {&guider_ui_widgets::time_menu_month_btn, &guider_ui_widgets::time_menu_month_value_label,
     &guider_ui_widgets::time_menu_month_adjust_cont},
    {&guider_ui_widgets::time_menu_year_btn, &guider_ui_widgets::time_menu_year_value_label,
     &guider_ui_widgets::time_menu_year_adjust_cont},
    {&guider_ui_widgets::time_menu_hour_btn, &guider_ui_widgets::time_menu_hour_value_label,
     &guider_ui_widgets::time_menu_hour_adjust_cont},
    {&guider_ui_widgets::time_menu_min_btn, &guider_ui_widgets::time_menu_min_value_label,
     &guider_ui_widgets::time_menu_min_adjust_cont},
}};

// Views 0 and 1 change the button's pressed state and the value's colour together. Views 2 and 3
// touch only the arrow container, so focus and arrows are set independently.
void field_view(const field &f, int view)
{
    switch (view) {
    case 0:
    case 1: {
        settings_set_pressed(guider_ui.*f.button, view == 0);
        lv_obj_t *value = guider_ui.*f.value;
        // A field without a value label still has its button pressed or released.
        if (value != nullptr)
            lv_obj_set_style_text_color(value, view == 0 ? SETTINGS_FOCUS_COLOR : lv_color_white(), MAIN);
        break;
    }
    case 2: ui_set_hidden(guider_ui.*f.arrows, false); break;
    case 3: ui_set_hidden(guider_ui.*f.arrows, true); break;
    default: break;
    }
}

// Formats into a 16-byte buffer, which holds any value these fields can take; snprintf would
// truncate a longer text rather than overrun. A null label is skipped.
void write_value(lv_obj_t *label, const char *format, int value)
{
    if (label == nullptr) return;
    char text[16];
    snprintf(text, sizeof text, format, value);
    lv_label_set_text(label, text);
}

// The Gregorian rule: 2024 is leap, 2023 is not, and 2000 is leap because it is divisible by 400,
// though it is divisible by 100.
bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Every month number outside the 31- and 30-day lists, including out-of-range ones, gets
// February's length: (2, 2024) gives 29 and (2, 2023) gives 28.
int days_in_month(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    default: return is_leap(year) ? 29 : 28;
    }
}

// One step of one unit in the given direction, with the wrap mode, inside the property's own min
// and max.
void step(int_value_prop &prop, int direction) { int_value_prop_value_change(&prop, 1, direction, VALUE_MODE_WRAP); }

// Only a stored time unit of 1 selects the 12-hour form; every other value means 24 hours.
bool twelve_hour() { return UI_REG->module_time_unit == 1; }

// The clock-setting thread's body: works on its own copy, so a status-bar clock read that runs
// after the exit released the lock cannot put the old time back before it is written.
void set_time(date_time_fields when)
{
    // The counter drops only after date_time_set returns, so a reading of 0 means every started
    // write has finished.
    date_time_set(when.year, when.month, when.day, when.hours, when.minutes, when.seconds);
    set_time_threads.fetch_sub(1);
}

// The select nodes' enter hooks show their field's arrows (view 2). The quit hooks below, passed
// to the value nodes as their leave hook, hide them again (view 3).
void goto_day_adjust() { gui_time_menu_day_state_update(2); }
void goto_month_adjust() { gui_time_menu_month_state_update(2); }
void goto_year_adjust() { gui_time_menu_year_state_update(2); }
void goto_hour_adjust() { gui_time_menu_hour_state_update(2); }
void goto_min_adjust() { gui_time_menu_min_state_update(2); }
void quit_day_adjust() { gui_time_menu_day_state_update(3); }
void quit_month_adjust() { gui_time_menu_month_state_update(3); }
void quit_year_adjust() { gui_time_menu_year_state_update(3); }
void quit_hour_adjust() { gui_time_menu_hour_state_update(3); }
void quit_min_adjust() { gui_time_menu_min_state_update(3); }

}  // namespace

// ---- nodes ----

#define SELECT(prev_node, next_node, flow, prev_select, next_select, child, enter) \
    menu_node{&prev_node, &next_node, &time_menu, child, flow, prev_select, next_select, quit_time_set_menu, enter}
// A value node is its own prev and next, so list movement never leaves it. Its decrease and
// increase hooks take the on_prev and on_next slots, its parent is the select node it was entered
// from, and it has no child and no enter hook.
#define VALUE(self, parent_node, decrease, increase, leave) \
    menu_node{&self, &self, &parent_node, nullptr, time_menu_value_adjust, decrease, increase, leave, nullptr}

// Every select node has time_menu as parent and quit_time_set_menu as its back hook. The ring
// written here, min, AM, PM, day, month, year, hour, min, is the 12-hour form. AM and PM have no
// child, and their enter hooks only confirm the half of the day.
menu_node am_select = SELECT(min_select, pm_select, time_menu_am_pm_state_flow, time_menu_select_min,
                             time_menu_select_PM, nullptr, Confirm_selection_of_AM);
menu_node pm_select = SELECT(am_select, day_select, time_menu_am_pm_state_flow, time_menu_select_AM,
                             time_menu_select_day, nullptr, Confirm_selection_of_PM);
// Each field's select node has its value node as child; its enter hook shows that field's arrows.
menu_node day_select = SELECT(pm_select, month_select, time_menu_state_flow, time_menu_select_PM,
                              time_menu_select_month, &day_adjust, goto_day_adjust);
menu_node month_select = SELECT(day_select, year_select, time_menu_state_flow, time_menu_select_day,
                                time_menu_select_year, &month_adjust, goto_month_adjust);
menu_node year_select = SELECT(month_select, hour_select, time_menu_state_flow, time_menu_select_month,
                               time_menu_select_hour, &year_adjust, goto_year_adjust);
menu_node hour_select = SELECT(year_select, min_select, time_menu_state_flow, time_menu_select_year,
                               time_menu_select_min, &hour_adjust, goto_hour_adjust);
menu_node min_select = SELECT(hour_select, am_select, time_menu_state_flow, time_menu_select_hour,
                              time_menu_select_AM, &min_adjust, goto_min_adjust);

// The month and year step hooks also re-clamp the day, and the day, hour and minute hooks only
// step and redraw.
menu_node day_adjust = VALUE(day_adjust, day_select, decrease_day_value, increase_day_value, quit_day_adjust);
menu_node month_adjust = VALUE(month_adjust, month_select, decrease_month_value, increase_month_value, quit_month_adjust);
menu_node year_adjust = VALUE(year_adjust, year_select, decrease_year_value, increase_year_value, quit_year_adjust);
menu_node hour_adjust = VALUE(hour_adjust, hour_select, decrease_hour_value, increase_hour_value, quit_hour_adjust);
menu_node min_adjust = VALUE(min_adjust, min_select, decrease_min_value, increase_min_value, quit_min_adjust);

#undef SELECT
#undef VALUE

// ---- entry and exit ----

void judge_display_12h_option_set_visible()
{
    // Both branches rewrite all four links. A change of format between two entries therefore
    // rebuilds the ring either way. In the 12-hour form, AM and PM sit between min and day and
    // focus starts on AM (index 0). Otherwise day and min close the ring over the five fields and
    // focus starts on day (index 2).
    if (twelve_hour()) {
        day_select.prev = &pm_select;
        day_select.on_prev = time_menu_select_PM;
        min_select.next = &am_select;
        min_select.on_next = time_menu_select_AM;
        // menu_item is the node that receives keys; it must agree with the focus index drawn on
        // the next line.
        menu_item = &am_select;
        gui_time_menu_nevigation_select(0);
        gui_time_menu_12h_set_visible(true);
    } else {
        day_select.prev = &min_select;
        day_select.on_prev = time_menu_select_min;
        min_select.next = &day_select;
        min_select.on_next = time_menu_select_day;
        menu_item = &day_select;
        gui_time_menu_nevigation_select(2);
        gui_time_menu_12h_set_visible(false);
    }
}

void goto_time_set_menu()
{
    // The ring, the first focus and the 12-hour container are settled before the clock is read.
    judge_display_12h_option_set_visible();
    gui_time_menu_set_visible(true);
    // Text 23 fills the status bar's zoom slot while the editor is open; quit_time_set_menu puts
    // text 15 back.
    gui_menu_state_bar_zoom_val_update(multi_lang_text_match(23));

    // Zeroed first, so fields that date_time_get leaves unwritten still reach the clamps below:
    // month 0 becomes 1, day 0 becomes 1 and year 0 becomes 2000.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    date_time_get(&year, &month, &day, &hour, &minute, &second);
    // A clock that reads nonsense (an unset or failed real-time clock) would otherwise reach the
    // fields as it is and be written back on leaving: bring every field into its range.
    if (year < YEAR_MIN || year > YEAR_MAX) year = YEAR_MIN;
    month = std::clamp(month, 1, 12);
    // The day is clamped after the year and month are final, so its bound is that month's length:
    // day 31 read with February 2023 becomes 28.
    day = std::clamp(day, 1, days_in_month(month, year));
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    {
        // ui_date_time is shared with the status-bar clock under time_refr_mutex. The braces fill
        // it seconds first and year last; the seconds are not clamped.
        std::lock_guard<std::mutex> lock(time_refr_mutex);
        ui_date_time = {second, minute, hour, day, month, year};
    }

    // Each property's current is set before its label is drawn; the labels show the property's
    // value.
    ui_v_time_year.current = year;
    gui_year_val_update(year);
    ui_v_time_month.current = month;
    gui_month_val_update(month);
    ui_v_time_day.current = day;
    gui_day_val_update(day);
    // The hour's label is drawn only after the 12-hour conversion below.
    ui_v_time_hour.current = hour;
    ui_v_time_min.current = minute;
    gui_min_val_update(minute);
    // Runs after the month and year properties are set, so the day's max is that month's length;
    // the day itself is already in range.
    sys_time_date_auto_adjust();
    printf("*********%s.\n", "sys_time_auto_adjust");

    // The conversion from 24 to 12 hours: 0 becomes 12 AM, 1..11 stay AM, 12 is 12 PM and 13..23
    // lose 12 as PM, so 15 becomes 3 PM. The 24-hour branch restores 0..23, because an earlier
    // entry may have left the range at 1..12.
    if (twelve_hour()) {
        int h = hour;
        if (h < 12) {
            Confirm_selection_of_AM();
            if (h == 0) h = 12;
        } else {
            Confirm_selection_of_PM();
            if (h != 12) h -= 12;
        }
        ui_v_time_hour.current = h;
        ui_v_time_hour.min = 1;
        ui_v_time_hour.max = 12;
    } else {
        ui_v_time_hour.min = 0;
        ui_v_time_hour.max = 23;
    }
    gui_hour_val_update(ui_v_time_hour.current);
    printf("ui_v_time_hour.current_value is %d \n", ui_v_time_hour.current);
}

void quit_time_set_menu()
{
    date_time_fields edited;
    {
        std::lock_guard<std::mutex> lock(time_refr_mutex);
        ui_date_time.day = ui_v_time_day.current;
        ui_date_time.month = ui_v_time_month.current;
        ui_date_time.year = ui_v_time_year.current;
        if (twelve_hour()) {
            // Back to 0..23: PM adds 12 except to 12, and AM turns 12 into 0, so 3 PM gives 15, 12
            // PM stays 12 and 12 AM gives 0. The property's current keeps the converted value.
            if (time_switch_am_pm == 1 && ui_v_time_hour.current != 12) ui_v_time_hour.current += 12;
            if (time_switch_am_pm == 0 && ui_v_time_hour.current == 12) ui_v_time_hour.current = 0;
        }
        ui_date_time.seconds = NEW_SECOND;
        ui_date_time.minutes = ui_v_time_min.current;
        ui_date_time.hours = ui_v_time_hour.current;
        // The copy taken under the lock is what the thread and the status bar receive; later
        // writes to ui_date_time do not reach them.
        edited = ui_date_time;
        // Returns once the detached thread is started, so the status bar is redrawn while the
        // clock write may still be running.
        thread_set_time(edited.year, edited.month, edited.day, edited.hours, edited.minutes, edited.seconds);
        gui_state_bar_time_update(edited.hours, edited.minutes);
        gui_state_bar_date_update(edited.year, edited.month, edited.day);
        gui_menu_state_bar_zoom_val_update(multi_lang_text_match(15));
        gui_time_menu_set_visible(false);
    }
    menu_level = 2;
}

void thread_set_time(int year, int month, int day, int hour, int minute, int second)
{
    // The braces follow the date_time_fields order, seconds first and year last, as in
    // goto_time_set_menu.
    const date_time_fields when{second, minute, hour, day, month, year};
    // Raised before the thread exists. A thread that finishes at once can then never lower the
    // count first, so the count is nonzero for as long as any thread runs.
    set_time_threads.fetch_add(1);
    try {
        // std::thread throws std::system_error when no thread can be started; the catch undoes the
        // increment. The thread receives its own copy of `when`.
        std::thread worker(set_time, when);
        puts("set_time_thread create success");
        // No one joins the thread; the counter is the only way to see that it is done.
        worker.detach();
    } catch (const std::system_error &) {
        set_time_threads.fetch_sub(1);
        puts("set_time_thread create failed");
    }
}

// An atomic load, so any thread may poll it.
int time_menu_set_time_threads_running() { return set_time_threads.load(); }

void sys_time_date_auto_adjust()
{
    printf("*********%s.\n", "sys_time_date_auto_adjust");
    // Stepping February 2024 to 2023 with day 29 gives max 28, and the day and its label come down
    // to 28. A day already within the bound is left as it is.
    const int max = days_in_month(ui_v_time_month.current, ui_v_time_year.current);
    ui_v_time_day.max = max;
    if (ui_v_time_day.current > max) {
        ui_v_time_day.current = max;
        gui_day_val_update(max);
    }
}

// ---- keys ----

void time_menu_state_flow(int key)
{
    // The lambda is the back action of the list handler: it runs the current select node's back
    // hook and then moves to its parent.
    menu_list_handle_key(key, [] {
        menu_item->on_back();  // sets the clock
        menu_item = menu_item->parent;
    });
}

void time_menu_am_pm_state_flow(int key)
{
    // ENTER is handled here and never reaches the list handler; every other key takes the common
    // path.
    if (key == UI_KEY_ENTER) {
        menu_item->on_enter();  // confirms the half of the day; the node stays current
        return;
    }
    time_menu_state_flow(key);
}

// BACK does nothing inside a field: ENTER closes it.
void time_menu_value_adjust(int key) { menu_value_handle_key(key, settings_ignore_key); }

// ---- focus and views ----

void gui_time_menu_nevigation_select(int focus)
{
    // Clears every mark, both AM and PM buttons and all five fields, before pressing one. A focus
    // outside 0..6 therefore leaves everything released.
    settings_set_pressed(guider_ui.time_menu_am_btn, false);
    settings_set_pressed(guider_ui.time_menu_pm_btn, false);
    for (const field &f : FIELDS) field_view(f, 1);
    if (focus == 0) settings_set_pressed(guider_ui.time_menu_am_btn, true);
    if (focus == 1) settings_set_pressed(guider_ui.time_menu_pm_btn, true);
    // focus - 2 maps 2..6 onto FIELDS[0..4]: focus 5 selects FIELDS[3], the hour.
    if (focus >= 2 && focus <= 6) field_view(FIELDS[size_t(focus - 2)], 0);
}

void time_menu_select_AM() { gui_time_menu_nevigation_select(0); }
void time_menu_select_PM() { gui_time_menu_nevigation_select(1); }
void time_menu_select_day() { gui_time_menu_nevigation_select(2); }
void time_menu_select_month() { gui_time_menu_nevigation_select(3); }
void time_menu_select_year() { gui_time_menu_nevigation_select(4); }
void time_menu_select_hour() { gui_time_menu_nevigation_select(5); }
void time_menu_select_min() { gui_time_menu_nevigation_select(6); }

void Confirm_selection_of_AM()
{
    // Both marks are set on each call, so exactly one of AM and PM shows as confirmed.
    // goto_time_set_menu also calls these to match the clock's hour.
    settings_set_pressed(guider_ui.time_menu_am_check_btn, true);
    settings_set_pressed(guider_ui.time_menu_pm_check_btn, false);
    time_switch_am_pm = 0;
}

void Confirm_selection_of_PM()
{
    settings_set_pressed(guider_ui.time_menu_am_check_btn, false);
    settings_set_pressed(guider_ui.time_menu_pm_check_btn, true);
    time_switch_am_pm = 1;
}

// The FIELDS index follows table order: day, month, year, hour, minute.
void gui_time_menu_day_state_update(int view) { field_view(FIELDS[0], view); }
void gui_time_menu_month_state_update(int view) { field_view(FIELDS[1], view); }
void gui_time_menu_year_state_update(int view) { field_view(FIELDS[2], view); }
void gui_time_menu_hour_state_update(int view) { field_view(FIELDS[3], view); }
void gui_time_menu_min_state_update(int view) { field_view(FIELDS[4], view); }

void gui_time_menu_AM_state_update(int view)
{
    if (view == 0 || view == 1) settings_set_pressed(guider_ui.time_menu_am_btn, view == 0);
    if (view == 2 || view == 3) settings_set_pressed(guider_ui.time_menu_am_check_btn, view == 2);
}

void gui_time_menu_PM_state_update(int view)
{
    if (view == 0 || view == 1) settings_set_pressed(guider_ui.time_menu_pm_btn, view == 0);
    if (view == 2 || view == 3) settings_set_pressed(guider_ui.time_menu_pm_check_btn, view == 2);
}

// ui_set_hidden takes "hidden", hence the negation.
void gui_time_menu_set_visible(bool visible) { ui_set_hidden(guider_ui.time_menu_cont, !visible); }
void gui_time_menu_12h_set_visible(bool visible) { ui_set_hidden(guider_ui.time_menu_12h_cont, !visible); }

void gui_day_val_update(int day) { write_value(guider_ui.time_menu_day_value_label, "%02d", day); }
void gui_month_val_update(int month) { write_value(guider_ui.time_menu_month_value_label, "%02d", month); }
// The year is printed unpadded and the other fields in two digits, so 7 shows as "07".
void gui_year_val_update(int year) { write_value(guider_ui.time_menu_year_value_label, "%d", year); }
void gui_hour_val_update(int hour) { write_value(guider_ui.time_menu_hour_value_label, "%02d", hour); }
void gui_min_val_update(int minute) { write_value(guider_ui.time_menu_min_value_label, "%02d", minute); }

// ---- steps ----

void decrease_day_value() { step(ui_v_time_day, VALUE_STEP_DOWN); gui_day_val_update(ui_v_time_day.current); }
// Day steps do not re-clamp anything. The day's bound comes from the month and year steps and from
// the entry.
void increase_day_value() { step(ui_v_time_day, VALUE_STEP_UP); gui_day_val_update(ui_v_time_day.current); }

void decrease_month_value()
{
    // The day is re-clamped before the month label is drawn, so both labels agree: 31 March
    // stepped down to February 2023 shows 28.
    step(ui_v_time_month, VALUE_STEP_DOWN);
    sys_time_date_auto_adjust();
    gui_month_val_update(ui_v_time_month.current);
}
void increase_month_value()
{
    step(ui_v_time_month, VALUE_STEP_UP);
    sys_time_date_auto_adjust();
    gui_month_val_update(ui_v_time_month.current);
}
void decrease_year_value()
{
    // A year step changes the day's bound only in February, for example 29 February 2024 stepped
    // to 2023 becomes 28.
    step(ui_v_time_year, VALUE_STEP_DOWN);
    sys_time_date_auto_adjust();
    gui_year_val_update(ui_v_time_year.current);
}
void increase_year_value()
{
    step(ui_v_time_year, VALUE_STEP_UP);
    sys_time_date_auto_adjust();
    gui_year_val_update(ui_v_time_year.current);
}
// The hour steps wrap within the range set on entry, 1..12 or 0..23.
void decrease_hour_value() { step(ui_v_time_hour, VALUE_STEP_DOWN); gui_hour_val_update(ui_v_time_hour.current); }
void increase_hour_value() { step(ui_v_time_hour, VALUE_STEP_UP); gui_hour_val_update(ui_v_time_hour.current); }
void decrease_min_value() { step(ui_v_time_min, VALUE_STEP_DOWN); gui_min_val_update(ui_v_time_min.current); }
void increase_min_value() { step(ui_v_time_min, VALUE_STEP_UP); gui_min_val_update(ui_v_time_min.current); }
