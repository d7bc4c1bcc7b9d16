// The distance screen: its entry and keys, the target frame and read-out box at the laser-cursor
// point, and the display step with the hand-off to the ballistic overlay.
#include "lrf_dist_menu.h"

#include "lrf_lifecycle_internal.h"
#include "liveview/aiming_reticle.h"

#include "core/distance_point.h"
#include "core/fonts.h"
#include "core/hidden_flag.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/charge_menu.h"
#include "liveview/live_view_marks.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Stored cursor coordinates are clamped to 0..1343 by 0..1079 before y is flipped.
constexpr int SCREEN_MAX_X = 1343;
constexpr int SCREEN_MAX_Y = 1079;
// With the gap checked as elapsed ≤ 699, a re-press 699 ms after the last start is ignored and one
// at 700 ms goes through.
constexpr uint32_t REMEASURE_MIN_GAP_MS = 699;  // a re-measure needs more than this since the last
constexpr uint32_t FRAME_COLOR = 0x00EB37;
constexpr int FRAME_SIZE = 24;
constexpr int FRAME_BORDER = 2;
// For a cursor at (500, 300) the box goes to x 522; for one at (1160, 300), x 1182 passes the
// limit, so the box goes to 1160 − 192 = 968.
constexpr int BOX_GAP_X = 22;               // from the cursor to the box on its right
constexpr int BOX_FLIP_LIMIT_X = 1174;      // beyond it the box goes to the left of the cursor
constexpr int BOX_LEFT_OFFSET_X = 192;
constexpr int BOX_OFFSET_Y = 14;
constexpr int BOX_MAX_Y = 1052;

// The box's rectangle, then the icon and label rectangles relative to the box.
struct BoxLayout {
    int x, y, w, h;
    int icon_x, icon_y, icon_w, icon_h;
    int label_x, label_y, label_w, label_h;
};

// x and y are zero because box_position_for_cursor overwrites them on every update.
constexpr BoxLayout SCREEN_LAYOUT_SIZE = {0, 0, 170, 28, 0, 5, 18, 18, 26, 0, 144, 28};
// The 20 x 20 icon sits at the box's origin, which is why the calibration offsets the box by half
// the icon.
constexpr BoxLayout CALI_LAYOUT = {96, 414, 298, 200, 0, 0, 20, 20, 29, 0, 398, 36};
// The position is inside the configure-information panel, the parent apply_box_layout gives it.
constexpr BoxLayout CONFIGURE_INFO_LAYOUT = {10, 38, 170, 28, 0, 5, 18, 18, 26, 0, 144, 28};

struct DistMenu {
    lv_obj_t *lrf_target_frame = nullptr;  // created on first use, cleared when the toolkit deletes it
};

DistMenu g_menu;

// Any non-zero charge-menu state counts as the charging screen being up, and it suppresses the
// frame and the box.
bool charging_screen_active() { return charge_menu_state != 0; }

lv_obj_t *screen_object() { return guider_ui.win != nullptr ? guider_ui.win : lv_scr_act(); }

// This clears the pointer when the toolkit deletes the frame, so the next target_frame_ensure
// builds a new one.
void frame_deleted(lv_event_t *) { g_menu.lrf_target_frame = nullptr; }

lv_obj_t *target_frame_ensure()
{
    // The validity check also covers a frame deleted without the callback having run.
    if (g_menu.lrf_target_frame != nullptr && lv_obj_is_valid(g_menu.lrf_target_frame)) return g_menu.lrf_target_frame;
    lv_obj_t *frame = lv_obj_create(screen_object());
    lv_obj_remove_style_all(frame);
    lv_obj_set_size(frame, FRAME_SIZE, FRAME_SIZE);
    lv_obj_set_style_border_width(frame, FRAME_BORDER, 0);
    lv_obj_set_style_border_color(frame, lv_color_hex(FRAME_COLOR), 0);
    lv_obj_set_style_border_opa(frame, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(frame, 0, 0);
    lv_obj_set_style_shadow_width(frame, 0, 0);
    lv_obj_set_style_bg_opa(frame, LV_OPA_TRANSP, 0);
    lv_obj_clear_flag(frame, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(frame, LV_OBJ_FLAG_SCROLLABLE);
    // The frame starts hidden; only the cursor update or the visibility setter reveals it.
    ui_set_hidden(frame, true);
    lv_obj_add_event_cb(frame, frame_deleted, LV_EVENT_DELETE, nullptr);
    g_menu.lrf_target_frame = frame;
    return frame;
}

void move_to_parent(lv_obj_t *obj, lv_obj_t *parent)
{
    // The object is re-parented only when it has moved, which skips a needless parent change on
    // every update.
    if (lv_obj_get_parent(obj) != parent) lv_obj_set_parent(obj, parent);
}

// All three must exist because apply_box_layout dereferences the box, the icon and the label.
bool read_out_exists()
{
    return guider_ui.lrf_dist_cont != nullptr && guider_ui.lrf_dist_icon_img != nullptr &&
           guider_ui.lrf_dist_label != nullptr;
}

void apply_box_layout(lv_obj_t *parent, const BoxLayout &l, bool plain_box)
{
    lv_obj_t *box = guider_ui.lrf_dist_cont;
    move_to_parent(box, parent);
    lv_obj_set_pos(box, static_cast<lv_coord_t>(l.x), static_cast<lv_coord_t>(l.y));
    lv_obj_set_size(box, static_cast<lv_coord_t>(l.w), static_cast<lv_coord_t>(l.h));
    lv_obj_set_style_bg_opa(box, LV_OPA_TRANSP, 0);
    // The distance screen's box drops its border and shadow; the calibration layout keeps whatever
    // the box already has.
    if (plain_box) {
        lv_obj_set_style_border_width(box, 0, 0);
        lv_obj_set_style_shadow_width(box, 0, 0);
    }
    lv_obj_t *icon = guider_ui.lrf_dist_icon_img;
    lv_obj_set_pos(icon, static_cast<lv_coord_t>(l.icon_x), static_cast<lv_coord_t>(l.icon_y));
    lv_obj_set_size(icon, static_cast<lv_coord_t>(l.icon_w), static_cast<lv_coord_t>(l.icon_h));
    ui_set_hidden(icon, false);
    lv_obj_t *label = guider_ui.lrf_dist_label;
    lv_obj_set_pos(label, static_cast<lv_coord_t>(l.label_x), static_cast<lv_coord_t>(l.label_y));
    lv_obj_set_size(label, static_cast<lv_coord_t>(l.label_w), static_cast<lv_coord_t>(l.label_h));
    lv_obj_set_style_text_font(label, ui_font_i18n_24(), 0);
    lv_obj_set_style_text_letter_space(label, 0, 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_LEFT, 0);
}

// Where the read-out box goes beside a cursor at (cx, cy): to its right, or to its left near the
// right edge, and always inside the screen.
void box_position_for_cursor(int cx, int cy, int &x, int &y)
{
    x = cx + BOX_GAP_X;
    if (x > BOX_FLIP_LIMIT_X) x = cx - BOX_LEFT_OFFSET_X;
    x = std::max(x, 0);
    // The top is kept within 0..1052: a cursor at y 5 gives 5 − 14 = −9, which is clamped to 0.
    y = std::clamp(cy - BOX_OFFSET_Y, 0, BOX_MAX_Y);
}

// The laser-cursor point in the zoomed main view.
void laser_cursor_on_screen(int &cx, int &cy)
{
    // With lrf_x 2000 and lrf_y 100 the OSD point is (1343, 979), which is then mapped into the
    // zoomed main view.
    const int x = std::clamp(static_cast<int>(UI_REG->lrf_x), 0, SCREEN_MAX_X);
    const int y = SCREEN_MAX_Y - std::clamp(static_cast<int>(UI_REG->lrf_y), 0, SCREEN_MAX_Y);
    start_menu_osd_to_main_osd(x, y, &cx, &cy);
}

void hand_off_to_ballistics(float distance_dm)
{
    // Decimetres are rounded to whole metres: 1234 dm gives 123, 5 dm gives 1, and 4 dm gives 0,
    // which is skipped.
    const long metres = std::lround(static_cast<double>(distance_dm) / 10.0);
    if (metres == 0) return;
    const zeroing_profile &profile = UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)];
    const int index = ui_v_edit_distance_index.current;
    // An out-of-range edit index falls back to point 0 of the current profile's curve.
    const zeroing_mcurve_point &point = profile.mcurve[index >= 0 && index < ZEROING_POINTS_USED ? index : 0];
    const distance_point next{static_cast<int32_t>(metres), point.x, point.y};
    // An unchanged distance and point leave the shared value unwritten.
    if (next.distance == smart_ballistics.distance && next.x == smart_ballistics.x && next.y == smart_ballistics.y)
        return;
    smart_ballistics = next;
}

// This undoes the visible part of an entry whose worker did not start: it hides the read-out,
// clears the status-bar mark and gives back the configured shutter mode.
void restore_after_refused_entry()
{
    gui_lrf_dist_menu_set_visible(false);
    gui_state_bar_lrf_update(0);
    shutter_mode_state_set(UI_REG->module_shutter_mode);
}

}  // namespace

void switch_lrf_state()
{
    const int mode = UI_REG->lrf_mode;
    printf("switch_lrf_state: at=%d ing=%d mode=%u charge_menu=%u charge=%d\n",
           at_lrf_menu.load(std::memory_order_acquire) ? 1 : 0, lrf_ing_flag.load(std::memory_order_acquire),
           static_cast<unsigned>(mode), static_cast<unsigned>(charge_menu_state), get_battery_charge_state());
    // Off the screen any press enters it. In continuous mode a press freezes a running loop and
    // otherwise quits. In single mode a press re-measures.
    if (!at_lrf_menu.load(std::memory_order_acquire)) {
        goto_lrf_dist_menu();
        return;
    }
    if (mode == 1) {
        if (lrf_ing_flag.load(std::memory_order_acquire) == LRF_ING_CONTINUOUS)
            abort_lrf_loop_menu();
        else
            quit_lrf_dist_menu_async();
        return;
    }
    // A re-measure needs a result on screen and no single worker still running.
    if (!lrf_once_ready_for_remeasure() || lrf_once_worker_running()) return;
    uint32_t last_tick = 0;
    bool marked = false;
    {
        std::lock_guard lock(lrf_lifecycle_lock());
        marked = lrf_once_trigger_get_locked(last_tick);
    }
    // Without a recorded start there is no gap to wait for.
    if (marked && lv_tick_elaps(last_tick) <= REMEASURE_MIN_GAP_MS) return;
    lrf_once_get_distance_thread();
}

void goto_lrf_dist_menu()
{
    int mode = 0;
    {
        std::unique_lock lock(lrf_lifecycle_lock());
        // The lock is dropped before the log line and the widget call, so neither runs under it.
        if (charging_screen_active() || !lrf_entry_admissible_locked()) {
            lock.unlock();
            printf("goto_lrf_dist_menu blocked: charge_menu=%u charge=%d\n", static_cast<unsigned>(charge_menu_state),
                   get_battery_charge_state());
            gui_lrf_dist_menu_set_visible(false);
            return;
        }
        // The mark is set under the lock and the screen is drawn outside it. The second locked
        // block then checks whether a quit or hold arrived in between.
        lrf_entry_mark_set_locked(true);
        mode = UI_REG->lrf_mode;
        at_lrf_menu.store(true, std::memory_order_release);
    }
    printf("goto_lrf_dist_menu start: mode=%u\n", static_cast<unsigned>(mode));

    gui_lrf_cursor_refresh_position();
    gui_state_bar_lrf_update(1);
    gui_lrf_dist_menu_set_visible(true);
    shutter_mode_state_set(0);

    const bool continuous = mode == 1;
    bool started = false;
    {
        std::unique_lock lock(lrf_lifecycle_lock());
        // If the entry was interrupted, no worker starts, and the pending quit is finished here
        // with the timer re-enabled.
        if (lrf_entry_interrupted_locked()) {
            lrf_entry_mark_set_locked(false);
            lock.unlock();
            lrf_timer_enable();
            lrf_finalize_pending_quit();
            return;
        }
        started = lrf_worker_start_locked(continuous, LRF_WORKER_SCREEN_ENTRY);
        // Cleared whether or not the worker came: a mark left behind would refuse every later
        // entry and keep every exclusive operation's forced quit from completing.
        lrf_entry_mark_set_locked(false);
        // Only a single measurement records its start tick, which sets the re-measure gap.
        if (started && !continuous) lrf_once_trigger_mark_locked(lv_tick_get());
        // The flag is cleared under the same lock that failed the start, so no other thread sees
        // an open screen without a worker.
        if (!started) at_lrf_menu.store(false, std::memory_order_release);
    }
    if (!started) {
        restore_after_refused_entry();
        return;
    }
    puts(continuous ? "continuous distance" : "once distance");
}

void gui_lrf_dist_menu_set_visible(bool visible)
{
    if (!read_out_exists()) return;
    // The frame and box show only while the screen is open, not charging and not hidden by a menu;
    // every other case hides both.
    if (visible && at_lrf_menu.load(std::memory_order_acquire) && !charging_screen_active() &&
        !live_view_mark_hidden(LIVE_VIEW_MARK_DISTANCE)) {
        gui_update_lrf_cursor();
        lrf_target_frame_set_visible(true);
        ui_set_hidden(guider_ui.lrf_dist_cont, false);
        // The box shows "----" until the first reading replaces it.
        lv_label_set_text(guider_ui.lrf_dist_label, "----");
        return;
    }
    ui_set_hidden(guider_ui.lrf_dist_cont, true);
    lrf_target_frame_set_visible(false);
}

void gui_lrf_cursor_refresh_position() { gui_update_lrf_cursor(); }

void gui_update_lrf_cursor()
{
    if (!at_lrf_menu.load(std::memory_order_acquire)) {
        ui_set_hidden(g_menu.lrf_target_frame, true);
        return;
    }
    int cx = 0;
    int cy = 0;
    laser_cursor_on_screen(cx, cy);
    lv_obj_t *frame = target_frame_ensure();
    // Under a menu that hides the distance screen the frame stays hidden; under the others it
    // stays below the menu's panel.
    const bool hidden_by_menu = live_view_mark_hidden(LIVE_VIEW_MARK_DISTANCE);
    if (!charging_screen_active() && !hidden_by_menu) {
        move_to_parent(frame, screen_object());
        // The frame's top-left is offset by half its size, so a cursor at (600, 400) puts it at
        // (588, 388).
        lv_obj_set_pos(frame, static_cast<lv_coord_t>(cx - FRAME_SIZE / 2), static_cast<lv_coord_t>(cy - FRAME_SIZE / 2));
        ui_set_hidden(frame, false);
        live_view_mark_to_front(frame);
    } else {
        ui_set_hidden(frame, true);
    }
    if (!read_out_exists()) return;
    BoxLayout layout = SCREEN_LAYOUT_SIZE;
    // The box keeps its size but follows the cursor on each update.
    box_position_for_cursor(cx, cy, layout.x, layout.y);
    apply_box_layout(screen_object(), layout, true);
    live_view_mark_to_front(guider_ui.lrf_dist_cont);
}

void gui_lrf_distance_layout_restore()
{
    // Off the distance screen the box returns to the calibration layout.
    if (at_lrf_menu.load(std::memory_order_acquire))
        gui_update_lrf_cursor();
    else
        gui_lrf_distance_layout_cali_cursor();
}

void gui_lrf_distance_layout_cali_cursor()
{
    if (!read_out_exists()) return;
    apply_box_layout(screen_object(), CALI_LAYOUT, false);
}

void gui_lrf_distance_layout_configure_info()
{
    if (!read_out_exists() || guider_ui.configure_info_cont == nullptr) return;
    lv_obj_t *info = guider_ui.configure_info_cont;
    // The box's own labels other than its title carry the ballistic text.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(info); ++i) {
        lv_obj_t *child = lv_obj_get_child(info, static_cast<int32_t>(i));
        // The title label keeps its text and every other label child is emptied.
        if (child != guider_ui.configure_info_label && lv_obj_check_type(child, &lv_label_class))
            lv_label_set_text(child, "");
    }
    apply_box_layout(info, CONFIGURE_INFO_LAYOUT, true);
}

void gui_lrf_distance_val_update(int got, float distance_m)
{
    if (guider_ui.lrf_dist_label == nullptr) return;
    // Any value other than 1 counts as no reading and shows the placeholder.
    if (got != 1) {
        lv_label_set_text(guider_ui.lrf_dist_label, "----");
        return;
    }
    char text[32];
    // A distance of 123.4 m is shown as "123.4m".
    snprintf(text, sizeof text, "%.1fm", static_cast<double>(distance_m));
    lv_label_set_text(guider_ui.lrf_dist_label, text);
}

void lrf_target_frame_set_visible(bool visible)
{
    lv_obj_t *frame = target_frame_ensure();
    if (visible && at_lrf_menu.load(std::memory_order_acquire) && !charging_screen_active() &&
        !live_view_mark_hidden(LIVE_VIEW_MARK_DISTANCE)) {
        ui_set_hidden(frame, false);
        live_view_mark_to_front(frame);
    } else {
        ui_set_hidden(frame, true);
    }
}

void gui_lrf_freeze_img_visible(bool visible) { ui_set_hidden(guider_ui.lrf_freeze_img, !visible); }

lv_obj_t *lrf_target_frame_get() { return g_menu.lrf_target_frame; }

void lrf_dist_menu_display_step(int got, float distance_dm)
{
    // The snapshot is in decimetres: 1234 dm shows as 123.4 m.
    gui_lrf_distance_val_update(got, distance_dm / 10.0f);
    // The hand-off runs only with smart ballistics on and a valid, positive reading.
    if (UI_REG->smart_ballistics_on != 0 && got == 1 && distance_dm > 0.0f) hand_off_to_ballistics(distance_dm);
    puts("lrf_refresh_on_timer");
}
