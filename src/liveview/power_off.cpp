// Low-battery protection (the hints and the 30 s shutdown countdown), the power-off query and the
// preparation of a power-off: an exclusive operation that saves every setting and turns the radio
// and the video output off, undone when the power-off is cancelled or refused.
#include "power_off.h"

#include "aiming_reticle.h"
#include "charge_menu.h"
#include "exclusive_op.h"
#include "live_view_widgets.h"
#include "smart_ballistics.h"
#include "start_menu.h"
#include "core/lang.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "screen/gui_guider.h"

#include <cstdio>

// Band flags for 6..10 %, 2..5 % and 0..1 %. device_low_battery_protect sets each one when the
// level enters its band without charging. It clears each one once the level rises above the band's
// top (10, 5 or 1), so a hint is shown only once per band entry.
int battery_less_10 = 0;
int battery_less_5 = 0;
int battery_less_1 = 0;
// Counts down by one per timer tick. countdown_cancel and power_off_reset set it back to
// LOW_BATTERY_COUNTDOWN_S.
int countdown = LOW_BATTERY_COUNTDOWN_S;
// The only writers are power_off_yes_no_switch, which flips it between 0 and 1, and
// goto_power_off_query_menu and power_off_reset, which set 0. The key handler decides yes or no
// from the current node, not from this value.
int power_off = 0;
// quit_power_off_query_yes takes it, so a manual power-off cannot run while a caller holding it
// (the battery tick) is in the protection code.
std::mutex shutdown_refr_mutex;

namespace {

// One tick per second, so `countdown` counts seconds.
constexpr uint32_t COUNTDOWN_PERIOD_MS = 1000;
// Indices handed to multi_lang_text_match for the countdown label, the low-battery hint and the
// power-off question.
constexpr int TEXT_SHUTDOWN_COUNTDOWN = 41;
constexpr int TEXT_LOW_BATTERY = 42;
constexpr int TEXT_POWER_OFF = 43;

// State of the protection alone. power_off_reset restores it by assigning a value-initialised
// LowBattery.
struct LowBattery {
    int charge_state_last = 0;  // 1 when the previous protection call saw the battery charging
    // Non-null exactly while a countdown runs. countdown_timer_delete nulls it, and
    // low_battery_countdown_running reads it.
    lv_timer_t *shutdown_countdown_timer_id = nullptr;
};

// The power-off preparation; every field under `shutdown_preparation_mutex`.
struct Preparation {
    std::mutex shutdown_preparation_mutex;
    bool shutdown_preparation_active = false;  // holds the gates (complete, or partly undone)
    bool shutdown_preparation_ready = false;   // complete: power-off may be requested
    // Switches Wi-Fi and the AV output off and back on for the changes table. The two texts are
    // printed when a restore after a cancelled shutdown fails.
    exclusive_outputs_off outputs{{0, "failed to restore Wi-Fi after cancelled shutdown\n",
                                   "failed to restore AV output after cancelled shutdown\n"}};
    // True only when cursor_hide really hid the cursor, so cursor_show re-shows only what this
    // preparation hid.
    bool shutdown_smart_cursor_hidden = false;
};

LowBattery g_low;
Preparation g_prep;

// ---- the preparation's own changes (run with `shutdown_preparation_mutex` held) ----

bool cursor_hide()
{
    // With smart ballistics off the cursor is not shown: nothing is hidden and the flag stays
    // false, yet the change counts as made.
    if (UI_REG->smart_ballistics_on == 0) return true;
    gui_smart_ballistic_cursor_set_visible(false);
    g_prep.shutdown_smart_cursor_hidden = true;
    return true;
}

bool cursor_show()
{
    if (!g_prep.shutdown_smart_cursor_hidden) return true;
    gui_smart_ballistic_cursor_set_visible(true);
    g_prep.shutdown_smart_cursor_hidden = false;
    return true;
}

bool settings_save()
{
    // Cannot fail, which is why its table entry has no undo.
    ui_paras_save();
    return true;
}

// Undone in reverse: the video output, the radio, then the cursor. The saved settings stay saved.
constexpr exclusive_change SHUTDOWN_CHANGES[] = {
    {"smart-ballistics cursor hidden", cursor_hide, cursor_show},
    {"settings saved", settings_save, nullptr},
    {"Wi-Fi off", [] { return g_prep.outputs.wifi_off(); }, [] { return g_prep.outputs.wifi_restore(); }},
    {"AV output off", [] { return g_prep.outputs.av_off(); }, [] { return g_prep.outputs.av_restore(); }},
};

// Builds the log texts the exclusive operation prints when a step fails. The two notes are
// assigned by name after the aggregate initialisation.
exclusive_messages shutdown_messages()
{
    exclusive_messages messages{
        "shutdown preparation failed to stop LRF lifecycle\n",
        "shutdown preparation failed to block recoil recording\n",
        "recoil recording remained active during shutdown preparation\n",
        "recording remained active during shutdown preparation\n",
        "shutdown preparation rollback remains pending with gates held\n",
        nullptr,
    };
    messages.recoil_stopped_note = "stop recoil video...\nstop lrf...\n";
    messages.recording_stopped_note = "stop recording... ...\n";
    return messages;
}

// Messages, the same release order for both order fields, and the four changes applied in table
// order.
const exclusive_operation_spec SHUTDOWN_SPEC = {
    shutdown_messages(),
    exclusive_release_order::gate_then_hold,
    exclusive_release_order::gate_then_hold,
    SHUTDOWN_CHANGES,
};

exclusive_operation &shutdown_operation()
{
    // A function-local static, built on the first call and shared by every preparation, undo and
    // reset, so a pending undo survives between calls.
    static exclusive_operation operation(SHUTDOWN_SPEC);
    return operation;
}

// ---- the countdown ----

void countdown_timer_delete()
{
    // Makes deletion repeatable: cancel, the timer's success path and power_off_reset may all call
    // it.
    if (g_low.shutdown_countdown_timer_id == nullptr) return;
    lv_timer_del(g_low.shutdown_countdown_timer_id);
    g_low.shutdown_countdown_timer_id = nullptr;
}

// Stops the countdown because the sight is charging. False (nothing changed) when a power-off
// preparation already made cannot be undone.
bool countdown_cancel()
{
    // A countdown tick may already have prepared a power-off, so that preparation is undone first.
    // If the undo fails, the timer stays, and the next tick tries the cancellation again.
    if (!shutdown_preparation_end()) {
        fputs("low-battery shutdown cancellation restore is still pending\n", stderr);
        return false;
    }
    puts("shutdown_countdown_timer_id delete!");
    countdown_timer_delete();
    // The counter is reset before the label is written, so the hidden popup already holds 30 when
    // a later countdown shows it.
    countdown = LOW_BATTERY_COUNTDOWN_S;
    gui_low_battery_shutdown_set_visible(false);
    gui_low_battery_shutdown_time_update(countdown);
    return true;
}

// Runs once a second. Starting at 30, the ticks show 29 down to 1; the tick that finds 1 powers
// off, about 30 s after the timer was created.
void update_low_battery_shutdown_on_timer(lv_timer_t *)
{
    // A charger connected since the countdown began wins, whatever the battery tick has seen.
    if (get_battery_charge_state_read() == 1) {
        // The result is ignored: a failed cancel keeps the timer, and this branch runs again on
        // the next tick while charging lasts.
        countdown_cancel();
        return;
    }
    if (countdown != 1) {
        --countdown;
        gui_low_battery_shutdown_time_update(countdown);
        return;
    }
    // When the preparation is refused or only finished an earlier undo, `countdown` stays at 1, so
    // the next tick comes straight back here.
    if (!pre_operation_before_shutdown()) return;  // tried again on the next tick
    const int result = device_power_off();
    // 0 is success. The timer is deleted so it cannot fire again, and the preparation stays
    // active, holding its gates.
    if (result == 0) {
        puts("shutdown_countdown_timer_id delete!");
        countdown_timer_delete();
        return;
    }
    // On failure the preparation is undone but the timer is kept, so preparation and power-off are
    // tried again a second later.
    if (!shutdown_preparation_end()) fputs("low-battery shutdown restore is still pending\n", stderr);
    fprintf(stderr, "low-battery power off failed: %d\n", result);
}

void power_off_query_hide() { gui_power_off_query_set_visible(false); }

}  // namespace

// ---- the query's nodes ----

menu_node power_off_yes = {&power_off_no, &power_off_no, &start_menu, nullptr, start_menu_value_adjust,
                           power_off_yes_no_switch, power_off_yes_no_switch, nullptr, nullptr};
menu_node power_off_no = {&power_off_yes, &power_off_yes, &start_menu, nullptr, start_menu_value_adjust,
                          power_off_yes_no_switch, power_off_yes_no_switch, nullptr, nullptr};

// PREV and NEXT run the hook of the node being left, then move to its neighbour. ENTER and BACK
// both choose according to which node is current, so BACK on yes also powers off.
void start_menu_value_adjust(int key)
{
    menu_node *const node = menu_item;
    switch (key) {
    case UI_KEY_PREV:
        if (node->on_prev != nullptr) node->on_prev();
        menu_item = menu_item->prev;
        return;
    case UI_KEY_NEXT:
        if (node->on_next != nullptr) node->on_next();
        menu_item = menu_item->next;
        return;
    case UI_KEY_ENTER:
    case UI_KEY_BACK: {
        // The selection is kept as it is: after a "no" that could not be left, the popup still
        // shows "no" and the next switch must move to "yes" together with the picture.
        const bool done = node == &power_off_yes ? quit_power_off_query_yes() : quit_power_off_query_no();
        // Only a completed choice leaves the query; on false the current node stays and the popup
        // remains usable.
        if (done) menu_item = menu_item->parent;
        return;
    }
    default:
        return;
    }
}

// Alternates 0 and 1 on every move. 0 draws the released picture and 1 the pressed one, keeping
// the button in step with the node reached.
void power_off_yes_no_switch()
{
    power_off = 1 - power_off;
    gui_power_off_yes_no_set_value(power_off);
    printf("power_off is %d \n", power_off);
}

bool quit_power_off_query_yes()
{
    printf("*********%s.\n", "quit_power_off_query_yes");
    // Held over the whole choice, including the preparation and the power-off request.
    std::lock_guard lock(shutdown_refr_mutex);
    if (get_battery_charge_state() != 1) {
        // A refused preparation keeps the query on screen.
        if (!pre_operation_before_shutdown()) return false;
        const int result = device_power_off();
        if (result == 0) {
            puts("shutdown");
            return true;
        }
        // A failed power-off gives back what the preparation changed and keeps the query on
        // screen.
        if (!shutdown_preparation_end()) fputs("manual shutdown restore is still pending\n", stderr);
        fprintf(stderr, "manual power off failed: %d\n", result);
        return false;
    }
    // While charging, nothing is prepared. Only the charge screen's entry can keep the query open.
    if (!goto_charge_menu()) return false;
    power_off_query_hide();
    menu_item = &charge_menu;
    puts("shutdown");
    return true;
}

bool quit_power_off_query_no()
{
    // A failed power-off request or the low-battery countdown may have left a preparation in
    // place. "No" must undo it, and it stays in the query while the undo is incomplete.
    if (!shutdown_preparation_end()) {
        fputs("power-off cancellation restore is still pending\n", stderr);
        return false;
    }
    power_off_query_hide();
    return true;
}

void goto_power_off_query_menu()
{
    // Selection, picture and stored value all start at yes (0), so the first switch moves all
    // three to no together.
    power_off = 0;
    gui_power_off_query_set_visible(true);
    gui_power_off_yes_no_set_value(0);
}

// ---- the preparation ----

bool pre_operation_before_shutdown()
{
    // A unique_lock, because it must be released before shutdown_preparation_end, which takes the
    // same mutex.
    std::unique_lock lock(g_prep.shutdown_preparation_mutex);
    // Active and ready means already prepared; repeated countdown ticks land here and return true
    // without redoing anything.
    if (g_prep.shutdown_preparation_active) {
        if (g_prep.shutdown_preparation_ready) return true;
        // Partly undone: finish that first (the undo takes the lock itself).
        lock.unlock();
        shutdown_preparation_end();
        return false;
    }
    exclusive_operation &operation = shutdown_operation();
    // The steps run in order: gates, then recordings stopped, then the four changes in table
    // order.
    if (!operation.take_gates()) return false;
    if (!operation.stop_recordings()) return false;
    // On full success both flags are set, so later calls return true at once until
    // shutdown_preparation_end clears them.
    if (operation.apply_changes()) {
        g_prep.shutdown_preparation_active = true;
        g_prep.shutdown_preparation_ready = true;
        return true;
    }
    // A complete undo gave the gates back; a failed one keeps them with the undo pending.
    g_prep.shutdown_preparation_active = operation.pending();
    g_prep.shutdown_preparation_ready = false;
    return false;
}

bool shutdown_preparation_end()
{
    std::lock_guard lock(g_prep.shutdown_preparation_mutex);
    if (!g_prep.shutdown_preparation_active) return true;
    // Cleared before the undo, so a failed undo leaves the state active but not ready.
    // pre_operation_before_shutdown reads that state as an undo still to finish.
    g_prep.shutdown_preparation_ready = false;
    exclusive_operation &operation = shutdown_operation();
    if (!operation.finish_undo()) return false;
    g_prep.shutdown_preparation_active = false;
    // The gates are released only after every change is restored.
    operation.release();
    return true;
}

bool shutdown_preparation_is_active()
{
    std::lock_guard lock(g_prep.shutdown_preparation_mutex);
    return g_prep.shutdown_preparation_active;
}

// ---- protection ----

void device_low_battery_protect(int charging, int level)
{
    // Called with the current charge state. Band flags are cleared at the end of every call,
    // whichever branch ran.
    if (charging == 1) {
        // A countdown is cancelled whenever its timer runs, also after the level rose past 1 %
        // and cleared the band's flag: a charging sight must never power itself off.
        if (battery_less_1 == 1 || g_low.shutdown_countdown_timer_id != nullptr) {
            // A failed cancel returns before charge_state_last and the band flags change, so the
            // next call repeats the whole charging branch.
            if (!countdown_cancel()) return;
        }
        // Hides the hint only when a band flag says it may be showing.
        if (battery_less_5 == 1 || battery_less_10 == 1) gui_low_battery_hint_set_visible(0);
        // Remembered so that unplugging inside a band shows its hint again. For example: at 8 %
        // the flag is set, plugging in hides the hint, unplugging at 8 % re-enters the first
        // branch because charge_state_last is 1.
        g_low.charge_state_last = 1;
    } else {
        if (level >= 6 && level <= 10 && (battery_less_10 == 0 || g_low.charge_state_last == 1)) {
            battery_less_10 = 1;
            gui_low_battery_hint_set_visible(1);
        } else if (level >= 2 && level <= 5 && (battery_less_5 == 0 || g_low.charge_state_last == 1)) {
            battery_less_5 = 1;
            gui_low_battery_hint_set_visible(1);
        } else if (level >= 0 && level <= 1) {
            // An existing timer is left alone, so repeated calls at 0..1 % never restart the
            // countdown. If creation fails, the next call finds null and tries again.
            if (g_low.shutdown_countdown_timer_id == nullptr) {
                gui_low_battery_hint_set_visible(0);
                gui_low_battery_shutdown_set_visible(true);
                g_low.shutdown_countdown_timer_id =
                    lv_timer_create(update_low_battery_shutdown_on_timer, COUNTDOWN_PERIOD_MS, nullptr);
                if (g_low.shutdown_countdown_timer_id == nullptr)
                    fputs("low-battery countdown timer could not be created\n", stderr);
            }
            battery_less_1 = 1;
        }
        g_low.charge_state_last = 0;
    }
    // Example: a level of 12 clears all three flags, while 7 clears only the 5 % and 1 % flags and
    // keeps the 10 % one.
    if (level > 10) battery_less_10 = 0;
    if (level > 5) battery_less_5 = 0;
    if (level > 1) battery_less_1 = 0;
}

bool low_battery_countdown_running() { return g_low.shutdown_countdown_timer_id != nullptr; }

// ---- widgets ----

void gui_low_battery_hint_set_visible(int visible)
{
    // The text is written only when showing. Every show or hide here is followed by
    // start_menu_overlay_zorder_refresh.
    if (visible != 0 && guider_ui.low_battery_hint_label != nullptr)
        lv_label_set_text(guider_ui.low_battery_hint_label, multi_lang_text_match(TEXT_LOW_BATTERY));
    ui_set_hidden(guider_ui.low_battery_hint_cont, visible == 0);
    start_menu_overlay_zorder_refresh();
}

void gui_low_battery_shutdown_time_update(int seconds)
{
    if (guider_ui.low_battery_shutdown_label == nullptr) return;
    // The seconds are padded to two digits: 30 gives "30s" and 5 gives "05s", after text 41.
    lv_label_set_text_fmt(guider_ui.low_battery_shutdown_label, "%s%02ds", multi_lang_text_match(TEXT_SHUTDOWN_COUNTDOWN),
                          seconds);
}

void gui_low_battery_shutdown_set_visible(bool visible)
{
    // Writes the current `countdown` before the popup appears, so it never shows the seconds of an
    // earlier countdown.
    if (visible) gui_low_battery_shutdown_time_update(countdown);
    ui_set_hidden(guider_ui.low_battery_shutdown_cont, !visible);
    start_menu_overlay_zorder_refresh();
}

void gui_power_off_query_set_visible(bool show)
{
    if (show && guider_ui.power_off_query_label != nullptr)
        lv_label_set_text(guider_ui.power_off_query_label, multi_lang_text_match(TEXT_POWER_OFF));
    ui_set_hidden(guider_ui.power_off_query_cont, !show);
    start_menu_overlay_zorder_refresh();
}

void gui_power_off_yes_no_set_value(int value)
{
    // Anything but 0 or 1, or a button not built, leaves the picture as it is.
    if ((value != 0 && value != 1) || guider_ui.power_off_yes_no_btn == nullptr) return;
    lv_imgbtn_set_state(guider_ui.power_off_yes_no_btn, value == 0 ? LV_IMGBTN_STATE_RELEASED : LV_IMGBTN_STATE_PRESSED);
}

void power_off_reset()
{
    // Deleted outside the preparation lock; the timer is not a preparation field.
    countdown_timer_delete();
    {
        std::lock_guard lock(g_prep.shutdown_preparation_mutex);
        exclusive_operation &operation = shutdown_operation();
        // The change flags are cleared without running any undo, so release gives the gates back
        // while the device is left untouched.
        for (size_t i = 0; i < std::size(SHUTDOWN_CHANGES); ++i) operation.set_change_made(i, false);
        operation.release();
        g_prep.shutdown_preparation_active = false;
        g_prep.shutdown_preparation_ready = false;
        g_prep.outputs.forget();
        g_prep.shutdown_smart_cursor_hidden = false;
    }
    // The timer handle was already nulled by countdown_timer_delete, so only charge_state_last
    // really changes here.
    g_low = LowBattery{};
    battery_less_10 = battery_less_5 = battery_less_1 = 0;
    countdown = LOW_BATTERY_COUNTDOWN_S;
    power_off = 0;
}
