// The live view's node and key map, the key lock with its padlock, the photo and record keys, the
// 240 ms refresh tick and the pending overlay-refresh reasons.
#include "start_menu.h"

#include "aiming_reticle.h"
#include "hotspot_pause.h"
#include "live_view_marks.h"
#include "main_zoom.h"
#include "power_off.h"
#include "quick_menu.h"
#include "recording.h"
#include "sleep_wake.h"
#include "smart_ballistics.h"
#include "status_bar.h"
#include "aiming/zeroing_menu.h"
#include "core/distance_point.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "device/ui_prop.h"
#include "rangefinder/lrf_dist_menu.h"
#include "screen/gui_guider.h"
#include "settings_menus/factory_menu.h"
#include "settings_menus/system_menu.h"
#include "upgrade/upgrade_worker.h"

#include <cmath>
#include <cstdio>
#include <cstring>

menu_node start_menu = {nullptr, nullptr, nullptr, nullptr, start_menu_state_flow,
                        nullptr, nullptr, nullptr, nullptr};
uint8_t key_freeze_state = 0;
std::atomic<uint32_t> start_menu_overlay_refresh_pending_reasons{0};
uint8_t start_menu_overlay_refresh_processing = 0;

namespace {

constexpr unsigned REASON_BITS = 9;
constexpr unsigned COUNTDOWN_REFUSE_AT_S = 5;

// The padlock: a container with three plain parts, built on first use.
struct KeyLockIcon {
    lv_obj_t *key_lock_icon_layer = nullptr;
    lv_obj_t *key_lock_shackle = nullptr;
    lv_obj_t *key_lock_body = nullptr;
    lv_obj_t *key_lock_hole = nullptr;
};

// The service way into the factory menu: the lock key, a fixed run of keys while locked (each
// still only shows the padlock), then the unlocking lock key. Every key of the run and the unlock
// come within FACTORY_KEY_GAP_MS of the key before; the lock key starts the clock.
constexpr int FACTORY_KEY_RUN[] = {UI_KEY_LRF, UI_KEY_SHUTTER, UI_KEY_PREV, UI_KEY_NEXT, UI_KEY_NEXT, UI_KEY_BACK};
constexpr size_t FACTORY_KEY_RUN_LENGTH = sizeof FACTORY_KEY_RUN / sizeof FACTORY_KEY_RUN[0];
constexpr uint32_t FACTORY_KEY_GAP_MS = 1500;

struct FactoryKeyRun {
    size_t matched = 0;          // keys of the run seen in order so far
    uint32_t last_key_tick = 0;  // toolkit tick of the last key while locked, the lock key included
};

struct RefreshTick {
    lv_timer_t *start_menu_refresh_timer_id = nullptr;
    int refresh_count = 0;                    // hot-spot divider
    uint8_t last_active = 0;                  // the smart-ballistics overlay was active last tick
    uint8_t last_on_live_view = 0;            // and drawn while the live view was current
    uint32_t last_poll_tick = 0;              // toolkit tick of the last shutter poll
    bool polled = false;                      // apart from the tick: the tick itself may read 0
    uint8_t shutter_lock_poll_supported = 1;  // cleared for good once the device cannot tell
    void (*draw)() = update_aiming_reticle;
};

KeyLockIcon g_lock;
FactoryKeyRun g_factory_run;
RefreshTick g_tick;

// ---- padlock ----

void key_lock_part_deleted(lv_event_t *event)
{
    const lv_obj_t *deleted = lv_event_get_target(event);
    if (deleted == g_lock.key_lock_icon_layer) {
        g_lock = KeyLockIcon{};
        return;
    }
    for (lv_obj_t **part : {&g_lock.key_lock_shackle, &g_lock.key_lock_body, &g_lock.key_lock_hole})
        if (*part == deleted) *part = nullptr;
}

lv_obj_t *start_menu_key_lock_part_create(lv_obj_t *parent)
{
    lv_obj_t *part = lv_obj_create(parent);
    if (part == nullptr) return nullptr;
    lv_obj_remove_style_all(part);
    lv_obj_clear_flag(part, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_scrollbar_mode(part, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_style_pad_all(part, 0, 0);
    lv_obj_set_style_shadow_width(part, 0, 0);
    lv_obj_add_event_cb(part, key_lock_part_deleted, LV_EVENT_DELETE, nullptr);
    return part;
}

struct key_lock_part_style {
    lv_obj_t *KeyLockIcon::*ref;
    lv_coord_t x, y, w, h;
    uint32_t bg_color;
    lv_opa_t bg_opa;
    int border_width;  // in red, when not 0
    lv_coord_t radius;
};

// Back to front: the keyhole lies on the body.
constexpr key_lock_part_style KEY_LOCK_PARTS[] = {
    {&KeyLockIcon::key_lock_shackle, 10, 2, 20, 26, 0x000000, LV_OPA_TRANSP, 4, 12},
    {&KeyLockIcon::key_lock_body, 5, 18, 30, 24, 0xFF0000, LV_OPA_COVER, 0, 4},
    {&KeyLockIcon::key_lock_hole, 17, 27, 6, 8, 0x000000, LV_OPA_COVER, 0, LV_RADIUS_CIRCLE},
};

void key_lock_icon_ensure()
{
    if (g_lock.key_lock_icon_layer != nullptr && !lv_obj_is_valid(g_lock.key_lock_icon_layer)) g_lock = KeyLockIcon{};
    if (guider_ui.start_menu_cont == nullptr) return;
    if (g_lock.key_lock_icon_layer == nullptr) {
        lv_obj_t *layer = start_menu_key_lock_part_create(guider_ui.start_menu_cont);
        if (layer == nullptr) return;
        lv_obj_set_pos(layer, 652, 64);
        lv_obj_set_size(layer, 40, 44);
        lv_obj_set_style_bg_opa(layer, LV_OPA_TRANSP, 0);
        lv_obj_set_style_border_width(layer, 0, 0);
        lv_obj_add_flag(layer, LV_OBJ_FLAG_HIDDEN);
        g_lock.key_lock_icon_layer = layer;
    }
    for (const key_lock_part_style &style : KEY_LOCK_PARTS) {
        lv_obj_t *&part = g_lock.*style.ref;
        if (part != nullptr && !lv_obj_is_valid(part)) part = nullptr;
        if (part != nullptr) continue;
        part = start_menu_key_lock_part_create(g_lock.key_lock_icon_layer);
        if (part == nullptr) continue;
        lv_obj_set_pos(part, style.x, style.y);
        lv_obj_set_size(part, style.w, style.h);
        lv_obj_set_style_bg_color(part, lv_color_hex(style.bg_color), 0);
        lv_obj_set_style_bg_opa(part, style.bg_opa, 0);
        lv_obj_set_style_border_width(part, style.border_width, 0);
        if (style.border_width != 0) {
            lv_obj_set_style_border_color(part, lv_color_hex(0xFF0000), 0);
            lv_obj_set_style_border_opa(part, LV_OPA_COVER, 0);
        }
        lv_obj_set_style_radius(part, style.radius, 0);
    }
    for (const key_lock_part_style &style : KEY_LOCK_PARTS)
        if (lv_obj_t *part = g_lock.*style.ref; part != nullptr) lv_obj_move_foreground(part);
}

// ---- keys ----

// The power key opens the power-off query, but in the last percent only while charging.
void power_off_query_open_checked()
{
    if (battery_less_1 == 1) {
        if (get_battery_charge_state() != 1) return;
    } else if (battery_less_1 != 0) {
        return;
    }
    power_off = 0;
    gui_power_off_query_set_visible(true);
    gui_power_off_yes_no_set_value(0);
    menu_item = &power_off_yes;
}

bool shutdown_countdown_too_close() { return static_cast<unsigned>(countdown) <= COUNTDOWN_REFUSE_AT_S; }

// ---- the factory key run ----

// Whether this key came within the run's time of the key before, and it now is the key before.
bool factory_run_key_in_time()
{
    const bool in_time = lv_tick_elaps(g_factory_run.last_key_tick) <= FACTORY_KEY_GAP_MS;
    g_factory_run.last_key_tick = lv_tick_get();
    return in_time;
}

void factory_run_start()
{
    g_factory_run.matched = 0;
    g_factory_run.last_key_tick = lv_tick_get();
}

// A key while locked: a late or wrong key starts the match again (a wrong key that is the run's
// first key counts as its start). That first key appears in the run only once, so this restart
// never misses a run that begins inside a broken one.
void factory_run_step(int key)
{
    if (!factory_run_key_in_time()) {
        g_factory_run.matched = 0;
        return;
    }
    if (g_factory_run.matched < FACTORY_KEY_RUN_LENGTH && key == FACTORY_KEY_RUN[g_factory_run.matched])
        ++g_factory_run.matched;
    else
        g_factory_run.matched = key == FACTORY_KEY_RUN[0] ? 1 : 0;
}

// The unlocking key: whether it ends a whole run in time. The match is used up either way.
bool factory_run_complete()
{
    const bool whole = g_factory_run.matched == FACTORY_KEY_RUN_LENGTH;
    const bool in_time = factory_run_key_in_time();
    g_factory_run.matched = 0;
    return whole && in_time;
}

// ---- the tick ----

void hotspot_cursor_step()
{
    if (g_tick.refresh_count <= 0) {
        ++g_tick.refresh_count;
        return;
    }
    if (!hotspot_track_active()) return;
    g_tick.refresh_count = 0;
    int x = 0;
    int y = 0;
    hotspot_track_coor_get(&x, &y);
    gui_hotspot_track_cursor_move(x, y);
}

void compass_step()
{
    if (UI_REG->module_compass == 0) return;
    int heading = 0;
    float pitch = 0.0f;
    float roll = 0.0f;
    int spare = 0;
    compass_angle_get(&heading, &pitch, &roll, &spare);
    // A value that is not a number is no reading: show what a failed read shows.
    if (!std::isfinite(pitch) || !std::isfinite(roll)) {
        heading = 0;
        pitch = 0.0f;
        roll = 0.0f;
    }
    gui_compass_angle_set_value(heading, pitch, roll);
}

void smart_ballistics_step()
{
    const bool active = UI_REG->smart_ballistics_on != 0 && smart_ballistics.distance != 0 &&
                        !live_view_mark_hidden(LIVE_VIEW_MARK_BALLISTICS);
    if (!active) {
        if (g_tick.last_active != 0) start_menu_smart_ballistics_refresh_for_current_slope();
        smart_ballistics_rendered_result = 0;
        g_tick.last_active = 0;
        return;
    }
    ballistics_render_context context{};
    if (!start_menu_ballistics_render_context_capture(&context)) return;
    // The drop rows are drawn only while the live view is current: a drawing made under a menu
    // (a zero committed by the zeroing menu) is made again once the live view is back.
    const uint8_t on_live_view = menu_item == &start_menu ? 1 : 0;
    if (g_tick.last_active == 0 || smart_ballistics_rendered_result == 0 ||
        (on_live_view != 0 && g_tick.last_on_live_view == 0) ||
        std::memcmp(&context, &smart_ballistics_rendered_context, sizeof context) != 0)
        start_menu_smart_ballistics_refresh_for_current_slope();
    g_tick.last_active = 1;
    g_tick.last_on_live_view = on_live_view;
}

void shutter_poll_step()
{
    if (UI_REG->module_burn_protect == 0) {
        gui_shutter_protection_hint_set_visible(false);
        return;
    }
    if (g_tick.shutter_lock_poll_supported == 0) return;
    if (g_tick.polled && lv_tick_elaps(g_tick.last_poll_tick) < SHUTTER_LOCK_POLL_MS) return;
    g_tick.last_poll_tick = lv_tick_get();
    g_tick.polled = true;
    const int locked = shutter_lock_state_get();
    if (locked < 0) {
        g_tick.shutter_lock_poll_supported = 0;
        gui_shutter_protection_hint_set_visible(false);
        return;
    }
    gui_shutter_protection_hint_set_visible(locked != 0);
}

void overlay_refresh_run_pending()
{
    start_menu_overlay_refresh_processing = 1;
    uint32_t taken = start_menu_overlay_refresh_pending_reasons.exchange(0, std::memory_order_acq_rel);
    while (taken != 0) {
        g_tick.draw();
        taken = start_menu_overlay_refresh_pending_reasons.exchange(0, std::memory_order_acq_rel);
    }
    start_menu_overlay_refresh_processing = 0;
}

}  // namespace

// ---- keys ----

void start_menu_state_flow(int key)
{
    printf("user func *********%s.\n", "start_menu_state_flow");
    if (key == UI_KEY_LOCK) {
        const bool unlocking = key_freeze_state == 1;
        const bool factory = unlocking && factory_run_complete();
        if (!unlocking) factory_run_start();
        key_freeze_state = static_cast<uint8_t>(1 - key_freeze_state);
        start_menu_key_lock_icon_set_visible(key_freeze_state == 1);
        // Opened from the unlocked live view, as any menu is: the lock itself never lets one open.
        if (factory) goto_factory_menu();
        return;
    }
    if (key_freeze_state == 1) {
        factory_run_step(key);
        start_menu_key_lock_icon_set_visible(true);
        return;
    }
    switch (key) {
    case UI_KEY_HOME: device_sleep(); break;
    case UI_KEY_POWER: power_off_query_open_checked(); break;
    case UI_KEY_LRF: switch_lrf_state(); break;
    case UI_KEY_RECORD:
        if (whether_at_lrf_menu())
            quit_lrf_dist_menu_async();
        else
            recording_start_stop();
        break;
    case UI_KEY_SHUTTER: gui_shutter_protection_hint_set_visible(manual_shutter() != 0); break;
    case UI_KEY_PHOTO: take_one_picture(); break;
    case UI_KEY_UPGRADE: device_system_upgrade(); break;
    case UI_KEY_PREV: start_menu_decrease_zoom_value(); break;
    case UI_KEY_NEXT: start_menu_increase_zoom_value(); break;
    case UI_KEY_ENTER: goto_quick_menu(); break;
    case UI_KEY_BACK: goto_system_menu(); break;
    case UI_KEY_FAST_PREV: zeroing_quick_switch_distance(0); break;
    case UI_KEY_FAST_NEXT: zeroing_quick_switch_distance(1); break;
    default: break;
    }
}

void start_menu_key_lock_icon_set_visible(bool show)
{
    key_lock_icon_ensure();
    lv_obj_t *layer = g_lock.key_lock_icon_layer;
    if (layer == nullptr) return;
    if (show) {
        lv_obj_clear_flag(layer, LV_OBJ_FLAG_HIDDEN);
        lv_obj_move_foreground(layer);
    } else {
        lv_obj_add_flag(layer, LV_OBJ_FLAG_HIDDEN);
    }
}

lv_obj_t *start_menu_key_lock_icon_obj() { return g_lock.key_lock_icon_layer; }

void take_one_picture()
{
    if (shutdown_countdown_too_close()) {
        fputs("countdown to shutdown, take picture fail!!", stdout);
        return;
    }
    puts(ui_take_picture() == 0 ? "take picture success... ..." : "take picture fail... ...");
}

void recording_start_stop()
{
    if (ui_recording_state_check() != 0) {
        if (ui_recording_state_check() != 1) return;
        if (ui_record_stop() != 0) return;  // the recording retries the stop itself
        gui_recording_cont_set_visible(false);
        puts("stop recording... ...");
        return;
    }
    if (shutdown_countdown_too_close()) {
        puts("countdown to shutdown, recording fail!!");
        return;
    }
    if (ui_record_start() != 0) {
        puts("record fail... ...");
        return;
    }
    gui_recording_cont_set_visible(true);
    gui_recording_time_update(0, 0);
    puts("start recording... ...");
}

// ---- the refresh tick ----

bool start_menu_refresh_timer_create()
{
    if (g_tick.start_menu_refresh_timer_id != nullptr) return true;
    g_tick.start_menu_refresh_timer_id = lv_timer_create(start_menu_refresh_on_timer, START_MENU_REFRESH_PERIOD_MS, nullptr);
    if (g_tick.start_menu_refresh_timer_id == nullptr) {
        fputs("start-menu refresh timer creation failed\n", stderr);
        return false;
    }
    return true;
}

void start_menu_refresh_timer_delete()
{
    if (g_tick.start_menu_refresh_timer_id == nullptr) return;
    lv_timer_del(g_tick.start_menu_refresh_timer_id);
    g_tick.start_menu_refresh_timer_id = nullptr;
}

void start_menu_refresh_on_timer(lv_timer_t *)
{
    hotspot_cursor_step();
    time_hour_min_refresh();
    battery_level_refresh();
    compass_step();
    smart_ballistics_step();
    shutter_poll_step();
    if (start_menu_overlay_refresh_processing == 0) overlay_refresh_run_pending();
    live_view_marks_apply();
}

void start_menu_refresh_state_reset()
{
    lv_timer_t *timer = g_tick.start_menu_refresh_timer_id;
    void (*draw)() = g_tick.draw;
    g_tick = RefreshTick{};
    g_tick.start_menu_refresh_timer_id = timer;
    g_tick.draw = draw;
}

// ---- pending overlay-refresh reasons ----

void start_menu_overlay_refresh_request(uint32_t reason_bits)
{
    start_menu_overlay_refresh_pending_reasons.fetch_or(reason_bits, std::memory_order_release);
}

void start_menu_request_overlay_refresh() { start_menu_overlay_refresh_request(OVERLAY_REFRESH_GENERIC); }

void start_menu_request_overlay_refresh_reason(unsigned reason)
{
    start_menu_overlay_refresh_request(reason < REASON_BITS ? 1u << reason : OVERLAY_REFRESH_GENERIC);
}

void gui_update_aiming_reticle_style() { start_menu_overlay_refresh_request(OVERLAY_REFRESH_RETICLE_STYLE); }
void gui_update_aiming_reticle_color() { start_menu_overlay_refresh_request(OVERLAY_REFRESH_RETICLE_COLOR); }

void start_menu_overlay_refresh_process_pending()
{
    if (start_menu_overlay_refresh_processing != 0) return;
    overlay_refresh_run_pending();
}

void start_menu_overlay_refresh_draw_hook_set(void (*draw)()) { g_tick.draw = draw != nullptr ? draw : update_aiming_reticle; }
