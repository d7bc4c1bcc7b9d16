// The status bar and the menus' title bar: every update of both bars, the clock and battery ticks
// of the live view's refresh timer, and the charge LED.
#include "status_bar.h"

#include "power_off.h"
#include "ballistics/ballistic_adapter.h"
#include "device/device_lib.h"
#include "device/device_wrappers.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "live_view_widgets.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"

#include <cstdio>

// The shared clock record, written in this file only by gui_state_bar_time_init and
// time_hour_min_refresh, each under time_refr_mutex. Until init runs it is zero-initialised.
date_time_fields ui_date_time{};
std::mutex time_refr_mutex;

namespace {

constexpr int CHARGE_LED_PIN = 4;
// time_hour_min_refresh pre-increments its counter before comparing, so the device clock is read
// on the 4th, 8th, 12th… call.
constexpr int CLOCK_READ_EVERY_CALLS = 4;
// With no battery the LED toggles on every 4th call, so one on-and-off cycle takes 8 calls.
constexpr int LED_BLINK_EVERY_CALLS = 4;
// battery_calls is set to 1 after each update and counts up while it is below 59, so an unchanged
// charge state is refreshed on every 59th call. From the zeroed start with charge state 0, the
// first refresh comes on the 60th call.
constexpr int BATTERY_LEVEL_EVERY_CALLS = 59;
// A read year below this counts as an unset clock, not as a failed read.
constexpr int FIRST_VALID_YEAR = 2000;

// The battery picture for the levels above `above`, first match wins.
struct battery_band {
    int above;
    const lv_img_dsc_t *picture;
};
// Ordered from high to low so the first band whose bound the level exceeds wins. Level 85 gets the
// 80–100 picture, while level 80 (not above 80) gets the 60–80 one. Level 5 or below matches
// nothing and keeps the 0–5 default chosen in gui_state_bar_battery_value_update.
constexpr battery_band BATTERY_BANDS[] = {
    {80, &_battery80_100_alpha_62x36}, {60, &_battery60_80_alpha_62x36}, {40, &_battery40_60_alpha_62x36},
    {20, &_battery20_40_alpha_62x36},  {10, &_battery10_20_alpha_62x36}, {5, &_battery5_10_alpha_62x36},
};

// State shared between calls of the two ticks. clock_calls is touched under time_refr_mutex, and
// the battery fields under shutdown_refr_mutex in battery_level_refresh.
// status_bar_tick_state_reset zeroes all of them.
struct Ticks {
    int clock_calls = 0;     // calls since the last clock read
    int light_count = 0;     // calls since the LED last toggled (no battery)
    int light_state = 0;     // the LED's level while it blinks
    int charge_store = 0;    // charge state at the last battery update
    int battery_calls = 0;   // calls since that update
};
Ticks g_ticks;

// Seconds are 0 and the rest comes from the current values of the ui_v_time_* settings, in
// date_time_fields order (seconds, minutes, hours, day, month, year).
date_time_fields default_date_time()
{
    return {0, ui_v_time_min.current, ui_v_time_hour.current, ui_v_time_day.current, ui_v_time_month.current,
            ui_v_time_year.current};
}

// Labels from `ui_date_time`; the caller holds time_refr_mutex.
void show_date_time_locked()
{
    gui_state_bar_time_update(ui_date_time.hours, ui_date_time.minutes);
    gui_state_bar_date_update(ui_date_time.year, ui_date_time.month, ui_date_time.day);
}

// On a non-zero return from date_time_get, `out` is left untouched, so callers keep whatever clock
// they already held.
bool read_device_clock(date_time_fields &out)
{
    date_time_fields read{};
    if (date_time_get(&read.year, &read.month, &read.day, &read.hours, &read.minutes, &read.seconds) != 0) return false;
    out = read;
    return true;
}

// With a battery present, the LED is lit only while charging==1 and the level is below 100. For
// example, charging at level 100 turns it off. light_count is cleared there, so blinking restarts
// from zero once the battery goes.
void drive_charge_led(int present, int charging, int level)
{
    if (present != 0) {
        g_ticks.light_count = 0;
        set_soc_gpio_output_value(CHARGE_LED_PIN, charging == 1 && level < 100 ? 1 : 0);
        return;
    }
    // On the charger alone the LED blinks.
    if (++g_ticks.light_count % LED_BLINK_EVERY_CALLS != 0) return;
    // Flips between 0 and 1 on every LED_BLINK_EVERY_CALLS-th call without a battery.
    g_ticks.light_state = g_ticks.light_state != 0 ? 0 : 1;
    set_soc_gpio_output_value(CHARGE_LED_PIN, g_ticks.light_state);
}

}  // namespace

void gui_state_bar_set_visible(bool show) { ui_set_hidden(guider_ui.state_bar_cont, !show); }
void gui_state_bar_wifi_update(int on) { ui_set_hidden(guider_ui.state_bar_wifi_img, on == 0); }
void gui_state_bar_compass_update(int on) { ui_set_hidden(guider_ui.state_bar_compass_img, on == 0); }
void gui_state_bar_lrf_update(int on) { ui_set_hidden(guider_ui.state_bar_lrf_img, on == 0); }
void gui_state_bar_hd_update(int on) { ui_set_hidden(guider_ui.state_bar_hd_img, on == 0); }

void gui_state_bar_zoom_val_update(int zoom_x10)
{
    // Negative zoom is clamped to 0 before the unsigned multiply, which then shows as "0X".
    const unsigned zoom = zoom_x10 > 0 ? static_cast<unsigned>(zoom_x10) : 0u;
    const unsigned per_step = ballistic_lens_profile_normalize(ui_ballistic_lens_profile_get()) == 1 ? 25u : 18u;
    // v is the magnification in hundredths. With profile 1, zoom_x10=40 gives 40*25=1000, shown as
    // "10X". Otherwise zoom_x10=15 gives 15*18=270, shown as "2.7X". The hundredths digit is
    // dropped, so 1234 shows as "12.3X".
    const unsigned v = zoom * per_step;
    char text[16];
    if ((v / 10) % 10 == 0)
        snprintf(text, sizeof text, "%uX", v / 100);
    else
        snprintf(text, sizeof text, "%u.%uX", v / 100, (v / 10) % 10);
    live_view_label_set_text(guider_ui.state_bar_zoom_label, text);
}

void gui_state_bar_time_update(int hour, int minute)
{
    char text[16];
    // Time-unit setting 0 selects the 24-hour form, and any other value selects the 12-hour form.
    if (UI_REG->module_time_unit == 0) {
        snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    } else {
        const char *half = hour >= 12 ? "PM" : "AM";
        // Hour 0 shows as "12 AM", hour 12 as "12 PM" and hour 13 as "01 PM".
        int shown = hour % 12;
        if (shown == 0) shown = 12;
        snprintf(text, sizeof text, "%02d:%02d %s", shown, minute, half);
    }
    live_view_label_set_text(guider_ui.state_bar_time_label, text);
    live_view_label_set_text(guider_ui.general_menu_time_value_label, text);
}

void gui_state_bar_date_update(int year, int month, int day)
{
    char text[32];
    // Day first. %02d is only a minimum width, so a four-digit year prints whole, e.g.
    // "05-03-2024".
    snprintf(text, sizeof text, "%02d-%02d-%02d", day, month, year);
    live_view_label_set_text(guider_ui.state_bar_date_label, text);
}

void gui_state_bar_time_init()
{
    printf("*********%s.\n", "gui_state_bar_time_init");
    // The lock is held across the read, the possible write-back and the label update, so the
    // clock-setting thread cannot interleave.
    std::lock_guard lock(time_refr_mutex);
    date_time_fields now{};
    if (!read_device_clock(now)) {
        // A clock that cannot be read is not a clock that is unset: show the default, write nothing.
        puts("The time cannot be read, showing the default value of 2000.01.01.00.00.00");
        ui_date_time = default_date_time();
    } else if (now.year < FIRST_VALID_YEAR) {
        puts("The time is not set, set to the default value of 2000.01.01.00.00.00");
        ui_date_time = default_date_time();
        // Only this branch writes to the device clock, pushing the default back so later reads
        // return a year of at least 2000.
        date_time_set(ui_date_time.year, ui_date_time.month, ui_date_time.day, ui_date_time.hours,
                      ui_date_time.minutes, ui_date_time.seconds);
    } else {
        ui_date_time = now;
    }
    show_date_time_locked();
}

void time_hour_min_refresh()
{
    std::lock_guard lock(time_refr_mutex);
    // Three of every four calls return here without touching the clock or the labels.
    if (++g_ticks.clock_calls < CLOCK_READ_EVERY_CALLS) return;
    g_ticks.clock_calls = 0;
    date_time_fields now{};
    // The counter is already reset, so after a failed read the labels keep the old time and the
    // next attempt comes four calls later.
    if (!read_device_clock(now)) return;
    ui_date_time = now;
    show_date_time_locked();
}

void gui_state_bar_battery_value_update(int charging, int level)
{
    // The charging icon shows only for charging==1 with a level of 99 or less. This runs before
    // the null check on the battery image, so it still applies when that image is absent.
    ui_set_hidden(guider_ui.state_bar_charging_img, charging != 1 || level > 99);
    if (guider_ui.state_bar_battery_img == nullptr) return;
    const lv_img_dsc_t *picture = &_battery0_5_alpha_62x36;
    for (const battery_band &band : BATTERY_BANDS) {
        if (level > band.above) {
            picture = band.picture;
            break;
        }
    }
    // The source is set only when the chosen picture differs from the current one.
    if (lv_img_get_src(guider_ui.state_bar_battery_img) != picture) lv_img_set_src(guider_ui.state_bar_battery_img, picture);
}

void gui_state_bar_battery_init()
{
    printf("*********%s.\n", "gui_state_bar_battery_init");
    const int charging = get_battery_charge_state();
    const int level = get_battery_level();
    gui_state_bar_battery_value_update(charging, level);
    // Runs once at start-up with the same readings, independently of the tick counters, so
    // battery_level_refresh still follows its own schedule afterwards.
    device_low_battery_protect(charging, level);
}

void battery_level_refresh()
{
    std::lock_guard lock(shutdown_refr_mutex);
    const int present = get_battery_present_state();
    const int charging = get_battery_charge_state();
    const int level = get_battery_level();
    // The LED is driven on every call, before the throttling below, so blinking keeps its own
    // pace.
    drive_charge_led(present, charging, level);

    // A change of charge state skips the wait and updates at once, whatever the counter says.
    if (charging == g_ticks.charge_store && g_ticks.battery_calls < BATTERY_LEVEL_EVERY_CALLS) {
        ++g_ticks.battery_calls;
        return;
    }
    printf("----*-----battery_value: %d.\n", level);
    gui_state_bar_battery_value_update(charging, level);
    device_low_battery_protect(charging, level);
    g_ticks.charge_store = charging;
    // Restarting at 1 (not 0) makes the next level refresh come 59 calls after this one.
    g_ticks.battery_calls = 1;
}

void status_bar_tick_state_reset() { g_ticks = Ticks{}; }

void gui_menu_state_bar_set_visible(bool show) { ui_set_hidden(guider_ui.menu_state_bar_cont, !show); }

void gui_menu_state_bar_zoom_val_update(const char *text)
{
    // A null or empty text becomes a single space, so the label is never given an empty string.
    live_view_label_set_text(guider_ui.menu_state_bar_title_label, text != nullptr && text[0] != '\0' ? text : " ");
}
