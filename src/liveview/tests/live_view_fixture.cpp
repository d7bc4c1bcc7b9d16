// The live view's test fixture.
#include "live_view_fixture.h"

#include "capture_fixture.h"

#include "core/distance_point.h"
#include "core/lang.h"
#include "core/menu_node.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "liveview/live_view_settings.h"
#include "liveview/power_off.h"
#include "liveview/start_menu.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

namespace {
// The screen is built only once per process; later tests reuse the same objects and only reset
// their state.
bool screen_built = false;
}

void LiveView::SetUp()
{
    ui_test_boot();
    standin_reset();
    if (!screen_built) {
        setup_ui(&guider_ui);
        screen_built = true;
    }
    // Device parameter setup prints to the console; its output is discarded.
    testing::internal::CaptureStdout();
    ui_device_paras_init();
    testing::internal::GetCapturedStdout();
    ui_lang_type_set(1);  // English
    menu_item = &start_menu;
    menu_level = 0;
    key_freeze_state = 0;
    countdown = 30;
    power_off = 0;
    battery_less_1 = 0;
    smart_ballistics = {};
    start_menu_overlay_refresh_pending_reasons.store(0);
    start_menu_refresh_state_reset();
    status_bar_tick_state_reset();
    start_menu_key_lock_icon_set_visible(false);
    gui_shutter_protection_hint_set_visible(false);
    standin_trace_clear();
}

void LiveView::TearDown()
{
    end_recording_left_running();
    start_menu_overlay_refresh_draw_hook_set(nullptr);
    start_menu_refresh_timer_delete();
}

// An entry such as "f(1) = 0 x4" counts 4. The " x" must come after " = ", so a " x" inside the
// arguments is not read as a repeat count, and an entry with no result counts 1.
int LiveView::device_calls(const std::string &prefix)
{
    int count = 0;
    for (const std::string &entry : standin_trace()) {
        if (entry.rfind(prefix, 0) != 0) continue;
        const size_t times = entry.rfind(" x");
        count += times != std::string::npos && entry.find(" = ") < times ? std::stoi(entry.substr(times + 2)) : 1;
    }
    return count;
}

// Checks only the object's own hidden flag, not its parents'; a null object counts as not shown.
bool LiveView::shown(const lv_obj_t *obj) { return obj != nullptr && !lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN); }

std::string LiveView::text_of(const lv_obj_t *label) { return label != nullptr ? lv_label_get_text(label) : ""; }

lv_obj_t *LiveView::padlock() { return start_menu_key_lock_icon_obj(); }

lv_obj_t *LiveView::shutter_hint() { return gui_shutter_protection_hint_obj(); }
