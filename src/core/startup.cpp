// Start-up sequence and runtime shutdown: brings the system to life in one fixed order.
#include "startup.h"

#include "distance_point.h"
#include "fonts.h"
#include "key_dispatch.h"
#include "lang.h"
#include "menu_node.h"
#include "aiming/zeroing_menu.h"
#include "ballistics/ballistic_adapter.h"
#include "device/device_lib.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "device/phone_bridge.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/aiming_reticle.h"
#include "liveview/charge_menu.h"
#include "liveview/compass_monitor.h"
#include "liveview/pip.h"
#include "liveview/smart_ballistics.h"
#include "liveview/start_menu.h"
#include "liveview/status_bar.h"
#include "rangefinder/lrf.h"
#include "settings_menus/format_reset.h"
#include "settings_menus/system_menu.h"
#include "upgrade/upgrade_worker.h"
#include "ui_clock.h"

#include <cstdio>
#include <cstring>

// Set from the active zeroing point by set_target_point_from_zeroing at start-up and after a
// factory reset; smart_ballistics is not written in this file.
distance_point target_point{};
distance_point smart_ballistics{};

namespace {

// Copied with its terminator into a zeroed 16-byte buffer before ui_version_set, so the string
// plus its terminator must stay within 16 bytes.
constexpr char UI_VERSION[] = "U1.0.10";
constexpr int SENSOR_HEIGHT_ROWS = 512;

// The stored profile index goes through ui_profile_index_normalize before it indexes the profile
// array.
const zeroing_profile &current_zeroing_profile()
{
    return UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)];
}

// An edit-distance index outside 0..3 falls back to the first curve point: -1 or 4 both read
// mcurve[0].
const zeroing_mcurve_point &active_zeroing_point()
{
    const int index = ui_v_edit_distance_index.current;
    return current_zeroing_profile().mcurve[index >= 0 && index < 4 ? index : 0];
}

void set_target_point_from_zeroing()
{
    const zeroing_mcurve_point &point = active_zeroing_point();
    target_point = {point.distance, point.x, point.y};
}

// The status bar is hidden when osd is 0; the rangefinder indicator always starts at 0 whatever
// was shown before.
void status_bar_from_settings()
{
    gui_state_bar_set_visible(UI_REG->osd != 0);
    gui_state_bar_wifi_update(UI_REG->wifi_on);
    gui_compass_angle_set_visible(UI_REG->module_compass != 0);
    gui_state_bar_compass_update(UI_REG->module_compass);
    gui_state_bar_lrf_update(0);
}

// The device starts at 1.0x: the stored main zoom is never restored.
void reset_main_zoom()
{
    app_conf_set_paras("image.zoom", 10);
    UI_REG->image_zoom = 10;
}

// Only a device with no battery linked and usb_power equal to 1 can reach the charge menu, and
// only when goto_charge_menu agrees; every other case opens the start menu. The recoil video state
// is pushed only on the first branch.
void choose_first_screen(int battery_linked)
{
    if (battery_linked != 0 || usb_power != 1) {
        menu_item = &start_menu;
        recoil_video_state_set(UI_REG->recoil_video);
        puts("goto start_menu");
        return;
    }
    if (goto_charge_menu()) {
        menu_item = &charge_menu;
        puts("goto charge_menu");
    } else {
        menu_item = &start_menu;
        puts("charge menu deferred");
    }
}

// The display's state: OLED brightness and shutter mode, each followed by a status check.
void push_display_state()
{
    set_oled_brightness_adjust(UI_REG->oled_brightness);
    module_command_check();
    shutter_mode_state_set(UI_REG->module_shutter_mode);
    module_command_check();
}

// Main zoom back to 1.0x, then picture-in-picture, ultra clear and the watermark.
void push_picture_state()
{
    // The main zoom is forced back to 10 first, so the later zoom labels in ui_features_reset
    // always show 10.
    reset_main_zoom();
    pip_on_off_zoom(UI_REG->module_pip);
    ultraclear_state_set(UI_REG->module_ultra_clear);
    gui_state_bar_hd_update(UI_REG->module_ultra_clear);
    gui_watermark_logo_restore();
}

// Hot-spot cursor, microphone, recoil video and burn protection, then the shutter anomaly
// detection, with their status checks.
void push_capture_state()
{
    gui_hotspot_track_cursor_set_visible(UI_REG->module_hotspot_track != 0);
    mic_switch_state_set(UI_REG->mic);
    recoil_video_state_set(UI_REG->recoil_video);
    burn_protect_set(UI_REG->module_burn_protect);
    module_command_check();
    shutter_anomaly_detection_on();
    module_command_check();
}

void draw_aiming_reticle()
{
    update_aiming_reticle();
    gui_cursor_set_visible(current_zeroing_profile().style != 0);
}

// Shuts the runtime consumers down and reports -1; the device settings pushed before the failing
// step are left as they are.
int fail_startup()
{
    ui_runtime_consumers_shutdown();
    return -1;
}

}  // namespace

void low_battery_not_power_on()
{
    // Powers off only when both the charge state and the level read 0: a battery at 0 % that is
    // charging keeps the device on.
    if (get_battery_charge_state() != 0) return;
    if (get_battery_level() != 0) return;
    printf("The device is not charged and the battery level is %d, device_power_off!!\n", 0);
    device_power_off();
}

void ui_impact_table_rebuild()
{
    // The zero distance is overwritten in memory only. Stored fields are scaled before the solver:
    // a bc of 250 becomes 0.25, a base_h of 1000 becomes 1.0 and a pressure of 10132 becomes
    // 1013.2.
    ballistic_profile &profile = UI_REG->ballistic[ui_ballistic_index_normalize(UI_REG->ballistic_index)];
    profile.zero_dis = active_zeroing_point().distance;  // in memory only

    calculate_impact_table_ex(SENSOR_HEIGHT_ROWS, profile.atmosphere != 0, profile.drag_model, profile.v0,
                              profile.bc / 1000.0, profile.zero_dis,
                              ballistic_lens_vfov_deg(ui_ballistic_lens_profile_get()), profile.base_h / 1000.0,
                              profile.pressure / 10.0, profile.temp, ui_ballistic_bullet_weight_g(&profile),
                              profile.humidity, start_menu_ballistics_slope_deg(profile));
}

int ui_features_init()
{
    printf("\33[1;30;33mINFO  :[%s:%d] LVGL DEMO. Build at %s %s\33[0m\n", __func__, __LINE__, __DATE__, __TIME__);

    // When no battery is linked and usb_power is 1, shutdown_with_usb(0) is called before any
    // other set-up step.
    const int battery_linked = get_battery_linked_state();
    usb_power = get_battery_charge_state();
    if (battery_linked == 0 && usb_power == 1) shutdown_with_usb(0);

    ui_device_paras_init();
    ui_font_init();
    set_target_point_from_zeroing();
    gui_configure_with_distance_update();
    ui_lang_type_set(UI_REG->local_language);
    label_text_font_set_to_misans();

    gui_state_bar_battery_init();
    gui_state_bar_time_init();
    status_bar_from_settings();

    // Waits one second on ui_clock before asking for the module stream; ui_clock is the same clock
    // the loop tests drive virtually.
    ui_clock_sleep_us(1000 * 1000);
    get_module_stream_ready();
    module_command_check();
    push_display_state();
    push_picture_state();
    push_capture_state();

    draw_aiming_reticle();

    choose_first_screen(battery_linked);
    // The drop rows are drawn only over the live view, so the refreshes above (before any screen
    // was current) left them hidden; with no measured distance the tick would never redraw them.
    start_menu_smart_ballistics_refresh_for_current_slope();

    // AV out is forced off on every start and reset, whatever the stored value was.
    UI_REG->av_out = 0;
    av_out_state_set(0);

    // The || chain stops at the first timer that fails, so the later ones are never created before
    // fail_startup runs.
    if (!formatting_completion_timer_init() || !system_upgrade_ui_timer_init() || !lrf_timer_init())
        return fail_startup();
    if (!ui_key_dispatch_timer_create()) {
        fputs("ui key dispatch timer creation failed\n", stderr);
        return fail_startup();
    }
    if (!start_menu_refresh_timer_create()) return fail_startup();
    if (app_initUIKeys(menu_deal_with_key) != 0) {
        fputs("app_initUIKeys failed\n", stderr);
        return fail_startup();
    }
    if (!create_compass_monitor_thread()) {
        fputs("compass monitor initialization failed\n", stderr);
        return fail_startup();
    }

    // The buffer is zeroed and sizeof UI_VERSION counts the terminator, so the copied version is
    // always terminated.
    char version[16] = {};
    std::memcpy(version, UI_VERSION, sizeof UI_VERSION);
    ui_version_set(version);
    compass_angle_init();
    ui_impact_table_rebuild();
    oled_display_offset_set(2, 0);
    wifi_set_name_from_mac();

    // Activation is tried only after init returns 0; either failure shuts the consumers down.
    if (app_phone_callback_init() != 0 || app_phone_callback_activate() != 0) {
        fputs("phone callback initialization failed\n", stderr);
        return fail_startup();
    }
    // Key intake opens only after every consumer is up, and the ready notification is posted last.
    ui_key_dispatch_open();
    if (emit_ui_ready_sem_post() != 0) {
        fputs("UI ready notification failed\n", stderr);
        return fail_startup();
    }
    return 0;
}

void ui_runtime_consumers_shutdown()
{
    // Key intake is closed first, before the phone bridge, the compass monitor and the timers.
    ui_key_dispatch_close();
    app_phone_callback_fail_closed();
    compass_monitor_runtime_shutdown();
    lrf_timer_deinit();
    start_menu_refresh_timer_delete();
    system_upgrade_ui_timer_deinit();
    formatting_completion_timer_deinit();
}

// Unlike ui_features_init there is no one-second wait, no timer or thread creation, no choice of
// screen and no rebuild of the impact table; it also pushes the smart-ballistics cursor and the
// zoom labels.
int ui_features_reset()
{
    ui_device_paras_init();
    UI_REG->av_out = 0;
    av_out_state_set(0);
    set_target_point_from_zeroing();
    gui_configure_with_distance_update();
    ui_lang_type_set(UI_REG->local_language);
    status_bar_from_settings();
    push_display_state();
    gui_smart_ballistic_cursor_set_visible(UI_REG->smart_ballistics_on != 0);
    push_picture_state();
    gui_zeroing_zoom_val_update(UI_REG->image_zoom);
    gui_state_bar_zoom_val_update(UI_REG->image_zoom);
    gui_zoom_val_update(UI_REG->image_zoom);
    module_command_check();
    push_capture_state();
    draw_aiming_reticle();
    return 0;
}
