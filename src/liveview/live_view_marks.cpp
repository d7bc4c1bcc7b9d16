// The table of the live-view marks each menu or screen hides, and the one place that keeps them
// hidden and under the menus' panels while a menu is open, and the distance screen under the live
// view's toasts and popups while one shows.
#include "live_view_marks.h"

#include "aiming_reticle.h"
#include "quick_menu.h"
#include "smart_ballistics.h"
#include "start_menu.h"
#include "aiming/zeroing_axis.h"
#include "core/hidden_flag.h"
#include "core/overlay_owner.h"
#include "device/ui_prop.h"
#include "rangefinder/lrf.h"
#include "rangefinder/lrf_dist_menu.h"
#include "screen/gui_guider.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// A menu or screen over the live view: its panel (the object the marks must stay under), when it
// counts as open (null: while its panel and every parent are shown) and the marks it hides. A row
// counts only while its own screen is open, and most screens hide the one they were reached from
// on entry: so each row names every mark that must stay hidden while its screen shows, without
// counting on the screen below it.
struct covering_screen {
    lv_obj_t *(*panel)();
    bool (*open)();
    uint32_t hides;
};

constexpr uint32_t RETICLE = LIVE_VIEW_MARK_RETICLE;
constexpr uint32_t BALLISTICS = LIVE_VIEW_MARK_BALLISTICS;
constexpr uint32_t DISTANCE = LIVE_VIEW_MARK_DISTANCE;
constexpr uint32_t HOTSPOT = LIVE_VIEW_MARK_HOTSPOT;
constexpr uint32_t COMPASS = LIVE_VIEW_MARK_COMPASS;

// In stacking order, back to front. The system menu hides nothing (the reticle stays visible
// under it on purpose) but no mark may paint over its panel.
constexpr covering_screen COVERING_SCREENS[] = {
    {[] { return guider_ui.system_menu_cont; }, nullptr, 0},
    {quick_menu_view_obj, nullptr, RETICLE | BALLISTICS | COMPASS},
    // The zeroing menu and its pages draw their own reticle: the live view's stays away while
    // they own the overlay.
    {[] { return guider_ui.zeroing_menu_cont; }, [] { return !ui_overlay_owner_allows_main_reticle(); },
     RETICLE | BALLISTICS},
    {[] { return guider_ui.zeroing_axis_cont; }, zeroing_axis_page_active, RETICLE | BALLISTICS},
    // The editor's panel covers the middle of the picture, where the paused hot-spot cursor
    // would show through its values.
    {[] { return guider_ui.ballistic_set_cont; }, nullptr, RETICLE | BALLISTICS | HOTSPOT},
    {[] { return guider_ui.func_menu_cont; }, nullptr, BALLISTICS | DISTANCE},
    {[] { return guider_ui.general_menu_cont; }, nullptr, BALLISTICS | DISTANCE},
    {[] { return guider_ui.device_information_cont; }, nullptr, BALLISTICS | DISTANCE},
    {[] { return guider_ui.dp_cali_cont; }, nullptr, BALLISTICS | DISTANCE | COMPASS},
    // The laser-cursor calibration moves the distance read-out itself as its marker.
    {[] { return guider_ui.lrf_cali_cont; }, nullptr, BALLISTICS},
    {[] { return guider_ui.factory_menu_cont; }, nullptr, RETICLE},
    {[] { return guider_ui.compass_cali_cont; }, nullptr, RETICLE},
};

struct MarksState {
    bool hotspot_hidden_here = false;     // the hot-spot cursor was hidden by this table, not its setting
    bool distance_under_message = false;  // the distance screen was kept under a message at the last apply
};

MarksState g_marks;

// Shown with every parent up to the screen. The table is read several times in every refresh, so
// it trusts the references it is given: the widget record's objects live as long as the screen,
// and the objects made at run time (the quick menu's view, the target frame) forget themselves
// when the toolkit deletes them.
bool shown_on_screen(lv_obj_t *obj)
{
    if (obj == nullptr) return false;
    for (; obj != nullptr; obj = lv_obj_get_parent(obj))
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return false;
    return true;
}

bool screen_open(const covering_screen &screen)
{
    return screen.open != nullptr ? screen.open() : shown_on_screen(screen.panel());
}

// The child of `parent` that holds `obj` (obj itself when it is one); null when obj is not inside.
lv_obj_t *child_holding(lv_obj_t *parent, lv_obj_t *obj)
{
    for (; obj != nullptr; obj = lv_obj_get_parent(obj))
        if (lv_obj_get_parent(obj) == parent) return obj;
    return nullptr;
}

// The live view's toasts and popups: those of its layer and the recoil video's toast, which lies on
// the screen's level. The layer lies under the distance screen's read-out and frame, so while a
// message shows those two go under it (under the whole layer): no line crosses a message or a
// question put to the user.
std::array<lv_obj_t *, LIVE_VIEW_LAYER_MESSAGES + 1> messages()
{
    std::array<lv_obj_t *, LIVE_VIEW_LAYER_MESSAGES + 1> all{};
    std::ranges::copy(live_view_layer_messages(), all.begin());
    all.back() = guider_ui.recoil_video_start_cont;
    return all;
}

bool message_shown() { return std::ranges::any_of(messages(), shown_on_screen); }

// Moves `obj` under the lowest shown panel of an open screen, and under the lowest shown message,
// in its own parent.
void keep_under_panels_and_messages(lv_obj_t *obj)
{
    if (obj == nullptr) return;
    lv_obj_t *parent = lv_obj_get_parent(obj);
    if (parent == nullptr) return;
    int32_t lowest = -1;
    auto keep_under = [&](lv_obj_t *cover) {
        lv_obj_t *holder = child_holding(parent, cover);
        if (holder == nullptr || holder == obj) return;
        const auto index = static_cast<int32_t>(lv_obj_get_index(holder));
        if (lowest < 0 || index < lowest) lowest = index;
    };
    for (const covering_screen &screen : COVERING_SCREENS) {
        lv_obj_t *panel = screen.panel();
        if (shown_on_screen(panel) && screen_open(screen)) keep_under(panel);
    }
    for (lv_obj_t *message : messages())
        if (shown_on_screen(message)) keep_under(message);
    if (lowest >= 0 && static_cast<int32_t>(lv_obj_get_index(obj)) > lowest) lv_obj_move_to_index(obj, lowest);
}

}  // namespace

std::array<lv_obj_t *, LIVE_VIEW_LAYER_MESSAGES> live_view_layer_messages()
{
    return {guider_ui.photo_success_cont,   guider_ui.storage_not_enough_cont, guider_ui.recording_save_cont,
            guider_ui.check_package_cont,   guider_ui.system_updating_cont,    guider_ui.package_not_exist_cont,
            guider_ui.package_invalid_cont, guider_ui.low_battery_hint_cont,   guider_ui.low_battery_shutdown_cont,
            guider_ui.power_off_query_cont};
}

uint32_t live_view_marks_hidden()
{
    uint32_t hidden = 0;
    for (const covering_screen &screen : COVERING_SCREENS)
        if (screen.hides != 0 && (hidden & screen.hides) != screen.hides && screen_open(screen)) hidden |= screen.hides;
    return hidden;
}

bool live_view_mark_hidden(live_view_mark mark) { return (live_view_marks_hidden() & mark) != 0; }

void live_view_marks_apply()
{
    const uint32_t hidden = live_view_marks_hidden();
    if (hidden & RETICLE) start_menu_hide_aiming_reticle_layers();
    if (hidden & BALLISTICS) smart_ballistics_hide_all();
    if (hidden & DISTANCE) {
        ui_set_hidden(guider_ui.lrf_dist_cont, true);
        ui_set_hidden(lrf_target_frame_get(), true);
    }
    if (hidden & COMPASS) ui_set_hidden(guider_ui.compass_angle_cont, true);
    if (hidden & HOTSPOT) {
        if (shown_on_screen(guider_ui.hotspot_track_cursor_img)) {
            ui_set_hidden(guider_ui.hotspot_track_cursor_img, true);
            g_marks.hotspot_hidden_here = true;
        }
    } else if (g_marks.hotspot_hidden_here) {
        g_marks.hotspot_hidden_here = false;
        gui_hotspot_track_cursor_set_visible(UI_REG != nullptr && UI_REG->module_hotspot_track != 0);
    }
    // Only the distance screen's read-out is a live-view mark: the laser-cursor calibration
    // moves the same box as its own marker, above its panel.
    const bool distance_screen = at_lrf_menu.load(std::memory_order_acquire);
    if (distance_screen)
        for (lv_obj_t *obj : {guider_ui.lrf_dist_cont, lrf_target_frame_get()})
            if (shown_on_screen(obj)) keep_under_panels_and_messages(obj);
    // Once the last message went, back over the live view in the order the screen places them.
    const bool under_message = distance_screen && message_shown();
    if (g_marks.distance_under_message && !under_message && distance_screen)
        for (lv_obj_t *obj : {lrf_target_frame_get(), guider_ui.lrf_dist_cont})
            if (shown_on_screen(obj)) live_view_mark_to_front(obj);
    g_marks.distance_under_message = under_message;
}

void live_view_mark_to_front(lv_obj_t *obj)
{
    if (obj == nullptr) return;
    lv_obj_move_foreground(obj);
    keep_under_panels_and_messages(obj);
}
