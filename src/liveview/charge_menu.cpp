// The charging screen: a full-screen animated battery shown on charger power instead of the live
// view, entered as an exclusive operation (recordings stopped, recoil video switched off in the
// device, picture-in-picture suspended) and left only with the power key once the battery link is
// known.
#include "charge_menu.h"

#include "exclusive_op.h"
#include "live_view_widgets.h"
#include "live_view_settings.h"
#include "pip.h"
#include "start_menu.h"
#include "status_bar.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/ui_prop.h"
#include "screen/gui_guider.h"
#include "settings_menus/system_menu.h"

#include <cstdio>

// Runs the full-screen charging animation on charger power and blocks every other key until the
// power key leaves it. goto_charge_menu enters through one shared exclusive_operation built from
// CHARGE_SPEC. That operation takes the rangefinder hold and the recoil-recording gate, stops
// recordings, then applies three changes in order (recoil configuration off, inset suspended,
// animation timer), marking each one. A 1000 ms timer advances a six-frame battery animation and
// powers the device off when the charge state reads "not charging". quit_charge_menu waits for the
// battery link, undoes the changes itself, clears each mark as its change is undone, and gives the
// gates back last.
int usb_power = 0;
int charge_menu_state = 0;
// Advanced only by next_frame_show, which keeps it within 0..CHARGE_FRAMES-1.
int battery_pic = 0;

namespace {

constexpr uint32_t CHARGE_REFRESH_PERIOD_MS = 1000;
// Must equal the number of images listed in battery_frame.
constexpr int CHARGE_FRAMES = 6;
// With LINK_RETRY_US this bounds the link wait in battery_link_confirmed to 5 x 100 ms = 500 ms of
// sleeping.
constexpr int LINK_RETRIES = 5;
constexpr uint64_t LINK_RETRY_US = 100 * 1000;

struct ChargeState {
    // Zero means there is nothing to re-apply.
    int charge_pip_restore_mode = 0;  // the inset mode to re-apply if the entry is undone
    // Null while no animation timer exists; refresh_timer_create and charge_refresh_timer_del keep
    // it in step with the real timer.
    lv_timer_t *charge_refresh_timer_id = nullptr;
};

ChargeState g_charge;

// Maps a frame number to its image; any frame outside 0..5 yields nullptr.
lv_obj_t *battery_frame(int frame)
{
    lv_obj_t *const frames[CHARGE_FRAMES] = {
        guider_ui.charge_menu_battery0_img, guider_ui.charge_menu_battery1_img, guider_ui.charge_menu_battery2_img,
        guider_ui.charge_menu_battery3_img, guider_ui.charge_menu_battery4_img, guider_ui.charge_menu_battery5_img,
    };
    return frame >= 0 && frame < CHARGE_FRAMES ? frames[frame] : nullptr;
}

// Declared ahead because refresh_timer_create names the callback before its definition.
void charge_refresh_timer_timeout(lv_timer_t *);

// The entry's own changes, undone in reverse (inset first, then the recoil configuration).
bool recoil_configuration_off()
{
    // A false return leaves the change unmarked, so a later undo will not restore the recoil
    // configuration.
    if (recoil_video_state_set(0) != 0) {
        fputs("charge entry failed to disable recoil configuration\n", stderr);
        return false;
    }
    return true;
}

// Restores by re-sending the stored setting, not a value remembered at entry.
bool recoil_configuration_restore() { return recoil_video_state_set(UI_REG->recoil_video) == 0; }

bool pip_suspend()
{
    // The mode is read before suspending but stored only after success, so a failed suspend leaves
    // nothing to re-apply.
    const int mode = UI_REG->module_pip;
    if (start_menu_suspend_for_charge() != 0) {
        fputs("charge entry failed to suspend image/PIP hardware\n", stderr);
        return false;
    }
    g_charge.charge_pip_restore_mode = mode;
    return true;
}

bool pip_reapply()
{
    // On a failed re-apply the mode is kept, so the change stays marked and a later undo retries
    // it.
    if (g_charge.charge_pip_restore_mode == 0) return true;
    if (start_menu_set_pip_runtime_state(g_charge.charge_pip_restore_mode) != 0) return false;
    g_charge.charge_pip_restore_mode = 0;
    return true;
}

bool refresh_timer_create()
{
    // An existing timer is kept, so a retried entry never creates a second one. This change has no
    // undo, so only charge_refresh_timer_del removes the timer.
    if (g_charge.charge_refresh_timer_id == nullptr) {
        g_charge.charge_refresh_timer_id = lv_timer_create(charge_refresh_timer_timeout, CHARGE_REFRESH_PERIOD_MS, nullptr);
        if (g_charge.charge_refresh_timer_id == nullptr) {
            fputs("charge entry failed to create refresh timer\n", stderr);
            return false;
        }
        puts("charge_refresh_timer_id create!");
    }
    return true;
}

// These indices must follow the order of CHARGE_CHANGES; quit_charge_menu clears marks by them.
enum charge_change_index : size_t { CHANGE_RECOIL, CHANGE_PIP, CHANGE_TIMER };

// apply_changes applies these top to bottom, and finish_undo undoes them bottom to top.
constexpr exclusive_change CHARGE_CHANGES[] = {
    {"recoil configuration off", recoil_configuration_off, recoil_configuration_restore},
    {"inset suspended", pip_suspend, pip_reapply},
    {"animation timer", refresh_timer_create, nullptr},
};

// Both release orders are hold_then_gate, so the rangefinder hold is given back before the recoil
// gate, on refusal and at exit alike. The null message is skipped by say.
const exclusive_operation_spec CHARGE_SPEC = {
    {
        "charge entry failed to stop LRF lifecycle\n",
        "charge entry failed to block recoil recording\n",
        "recoil recording remained active before charge entry\n",
        "recording remained active before charge entry\n",
        "charge entry rollback remains pending with gates held\n",
        nullptr,
    },
    exclusive_release_order::hold_then_gate,
    exclusive_release_order::hold_then_gate,
    CHARGE_CHANGES,
};

exclusive_operation &charge_operation()
{
    // A function-local static, built on first use and shared by entry, exit, reset and the gate
    // queries, so their marks and held flags agree.
    static exclusive_operation operation(CHARGE_SPEC);
    return operation;
}

void next_frame_show()
{
    // Wraps after the last frame: 4 becomes 5, then 5 becomes 0. From a reset, entry therefore
    // shows frame 1 first.
    battery_pic = battery_pic <= CHARGE_FRAMES - 2 ? battery_pic + 1 : 0;
    ui_set_hidden(guider_ui.charge_menu_cont, false);
    show_battery_pic(battery_pic);
}

void charge_refresh_timer_timeout(lv_timer_t *)
{
    // Only a charge state read as "not charging" means the charger was pulled; a reading that
    // failed must not switch off a sight that is still on its charger.
    if (get_battery_charge_state_read() == 0) device_power_off();
    next_frame_show();
}

// Waits for a present battery to be linked. False when the link stays unknown or unlinked.
bool battery_link_confirmed()
{
    const int linked = get_battery_linked_state();
    const int present = get_battery_present_state();
    const auto known = [](int state) { return state == 0 || state == 1; };
    // Any value other than 0 or 1, such as a failed read, defers the exit instead of guessing.
    if (!known(linked) || !known(present)) {
        fputs("charge exit deferred because battery link state is unknown\n", stderr);
        return false;
    }
    // With no battery present, or one already linked, the exit may go ahead at once.
    if (present == 0 || linked == 1) return true;
    // Only the link state is re-read; for example, a battery that links on the third read, after
    // 300 ms, lets the exit proceed.
    for (int attempt = 0; attempt < LINK_RETRIES; ++attempt) {
        ui_clock_sleep_us(LINK_RETRY_US);
        const int again = get_battery_linked_state();
        if (!known(again)) {
            fputs("charge exit deferred because battery link retry failed\n", stderr);
            return false;
        }
        if (again == 1) return true;
    }
    return false;
}

void charge_menu_state_flow(int key)
{
    printf("user func *********%s.\n", "charge_menu_state_flow");
    printf("usb_power is %d\n", usb_power);
    // Every other key, or the power key while usb_power is not 1, is ignored, which is how the
    // screen blocks the rest of the user interface.
    if (key != UI_KEY_POWER || usb_power != 1) return;
    // A refused exit keeps the screen shown and the gates held.
    if (!quit_charge_menu()) fputs("charge exit deferred until hardware state is known and restored\n", stderr);
    printf("end key is %d\n", usb_power);
}

}  // namespace

menu_node charge_menu = {nullptr, nullptr, &charge_menu, nullptr, charge_menu_state_flow,
                         nullptr, nullptr, nullptr, nullptr};

bool goto_charge_menu()
{
    puts("goto_charge_menu");
    exclusive_operation &operation = charge_operation();
    const bool lrf_held = operation.lrf_held();
    const bool gate_held = operation.gate_held();
    // Already shown with both gates held counts as success without re-entering. One gate held
    // without the other is an inconsistent state and is refused.
    if (lrf_held && gate_held && charge_menu_state == 1) return true;
    if (lrf_held != gate_held) return false;
    // enter() first finishes any undo left by an earlier failed entry.
    if (!operation.enter()) return false;
    gui_recording_cont_set_visible(false);
    usb_power = 1;
    charge_menu_state = 1;
    menu_level = 1;
    next_frame_show();
    return true;
}

bool quit_charge_menu()
{
    puts("quit_charge_menu");
    // Checked before anything changes, so a deferred exit leaves the device exactly as it was.
    if (!battery_link_confirmed()) return false;
    exclusive_operation &operation = charge_operation();
    if (recoil_video_state_set(UI_REG->recoil_video) != 0) {
        fputs("charge exit failed to restore recoil configuration\n", stderr);
        return false;
    }
    // The mark is cleared once the recoil change is really undone, so a later undo will not repeat
    // it.
    operation.set_change_made(CHANGE_RECOIL, false);
    // If the image restore fails, recoil is switched back off and re-marked. The device then
    // matches the charging screen again, and the next attempt repeats both steps.
    if (start_menu_restore_after_charge() != 0) {
        if (recoil_video_state_set(0) != 0) fputs("charge exit failed to roll recoil configuration back off\n", stderr);
        operation.set_change_made(CHANGE_RECOIL, true);
        fputs("charge exit failed to restore image/PIP hardware\n", stderr);
        return false;
    }
    menu_item = &start_menu;
    menu_level = 0;
    main_menu_select = 0;
    // The inset mode and its mark are cleared here, so pip_reapply cannot apply the inset a second
    // time later.
    g_charge.charge_pip_restore_mode = 0;
    operation.set_change_made(CHANGE_PIP, false);
    usb_power = 0;
    charge_menu_state = 0;
    ui_set_hidden(guider_ui.charge_menu_cont, true);
    gui_state_bar_wifi_update(UI_REG->wifi_on);
    charge_refresh_timer_del();
    operation.set_change_made(CHANGE_TIMER, false);
    // Runs last, after every mark is clear, so the gates are never given back while a change is
    // still in effect.
    operation.release();
    return true;
}

void shutdown_with_usb(int frame)
{
    // Shows a frame without the timer or any state change.
    ui_set_hidden(guider_ui.charge_menu_cont, false);
    show_battery_pic(frame);
}

void show_battery_pic(int frame)
{
    // Hides all six frames first, so that at most one stays visible.
    for (int i = 0; i < CHARGE_FRAMES; ++i) ui_set_hidden(battery_frame(i), true);
    ui_set_hidden(battery_frame(frame), false);
}

void gui_charge_menu_set_visible(bool show) { ui_set_hidden(guider_ui.charge_menu_cont, !show); }

void charge_refresh_timer_del()
{
    if (g_charge.charge_refresh_timer_id == nullptr) return;
    puts("charge_refresh_timer_id delete!");
    lv_timer_del(g_charge.charge_refresh_timer_id);
    g_charge.charge_refresh_timer_id = nullptr;
}

// Needs both gates; one alone does not count as held.
bool charge_menu_gates_held() { return charge_operation().lrf_held() && charge_operation().gate_held(); }

bool charge_menu_entry_rollback_pending() { return charge_operation().pending(); }

void charge_menu_reset()
{
    charge_refresh_timer_del();
    exclusive_operation &operation = charge_operation();
    // Clears the marks without running any undo, so nothing is sent to the device before the gates
    // are given back.
    for (size_t i = 0; i < std::size(CHARGE_CHANGES); ++i) operation.set_change_made(i, false);
    operation.release();
    g_charge.charge_pip_restore_mode = 0;
    usb_power = 0;
    charge_menu_state = 0;
    battery_pic = 0;
}
