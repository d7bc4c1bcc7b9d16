// Support for the live-view overlay tests.
#include "overlay_fixture.h"

#include "core/distance_point.h"
#include "core/lang.h"
#include "core/menu_node.h"
#include "core/overlay_owner.h"
#include "ballistics/reticle_pz3.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/aiming_reticle.h"
#include "liveview/pip_overlay.h"
#include "liveview/smart_ballistics.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <set>

namespace {

// Reads back what the live-view layer shows, and rebuilds the screen with default settings before
// each overlay test. The probe walks the layer's visible children and sorts them into two-point
// lines, labels and 3 x 3 dots. It makes line points absolute and masks colours to 24-bit RGB. The
// widget record holds every pointer in the built UI struct from the live-view container to its
// end. A layer child outside that record which has children and is 1344 wide counts as a reticle
// layer. SetUp restores the zoom centres, aim point, drop cache and overlay owner that these
// readings depend on.
uint32_t rgb(lv_color_t c) { return lv_color_to32(c) & 0xFFFFFFu; }

std::set<const lv_obj_t *> record_widgets()
{
    std::set<const lv_obj_t *> widgets;
    // Reads every member from the live-view container to the end of guider_ui as a widget pointer,
    // so the set includes the container itself.
    const auto *refs = reinterpret_cast<lv_obj_t *const *>(&guider_ui.start_menu_cont);
    const auto *end = reinterpret_cast<lv_obj_t *const *>(&guider_ui + 1);
    for (; refs < end; ++refs) widgets.insert(*refs);
    return widgets;
}

}  // namespace

const shown_label *shown_marks::label(const std::string &text) const
{
    for (const shown_label &l : labels)
        if (l.text == text) return &l;
    return nullptr;
}

shown_marks probe_live_view_layer()
{
    shown_marks marks;
    lv_obj_t *layer = guider_ui.start_menu_cont;
    lv_obj_update_layout(layer);  // as before a refresh: sizes settle and labels fit their text
    const uint32_t n = lv_obj_get_child_cnt(layer);
    for (uint32_t i = 0; i < n; ++i) {
        lv_obj_t *child = lv_obj_get_child(layer, static_cast<int32_t>(i));
        if (lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN)) continue;
        // Positions come from the style x and y, not from the laid-out coordinates, and line
        // points are offsets from them.
        const int x = lv_obj_get_style_x(child, 0);
        const int y = lv_obj_get_style_y(child, 0);
        if (lv_obj_check_type(child, &lv_line_class)) {
            const auto *line = reinterpret_cast<const lv_line_t *>(child);
            // Only lines with exactly two points are reported.
            if (line->point_num != 2) continue;
            shown_line shown{x + line->point_array[0].x, y + line->point_array[0].y, x + line->point_array[1].x,
                             y + line->point_array[1].y, rgb(lv_obj_get_style_line_color(child, 0))};
            // The toolkit paints a horizontal line up to the column before its right end point:
            // report the columns painted.
            if (shown.y1 == shown.y2) (shown.x1 < shown.x2 ? shown.x2 : shown.x1) -= 1;
            marks.lines.push_back(shown);
        } else if (lv_obj_check_type(child, &lv_label_class)) {
            marks.labels.push_back({lv_label_get_text(child), x, y});
        } else if (lv_obj_get_style_width(child, 0) == 3 && lv_obj_get_style_height(child, 0) == 3) {
            marks.dots.push_back({x, y});
        }
    }
    return marks;
}

std::vector<lv_obj_t *> reticle_layers()
{
    const std::set<const lv_obj_t *> widgets = record_widgets();
    std::vector<lv_obj_t *> layers;
    lv_obj_t *cont = guider_ui.start_menu_cont;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(cont); ++i) {
        lv_obj_t *child = lv_obj_get_child(cont, static_cast<int32_t>(i));
        if (widgets.count(child) == 0 && lv_obj_get_child_cnt(child) > 0 && lv_obj_get_style_width(child, 0) == 1344)
            layers.push_back(child);
    }
    return layers;
}

void LiveViewOverlay::SetUp()
{
    ui_test_boot();
    standin_reset();
    standin_set_frame_present(true);
    // guider_ui is cleared so that setup_ui fills every member afresh. The previous window is
    // deleted only after the new screen is built.
    lv_obj_t *previous = guider_ui.win;
    guider_ui = guider_ui_widgets{};
    setup_ui(&guider_ui);
    if (previous != nullptr) lv_obj_del(previous);

    // Captures the start-up output of ui_device_paras_init and drops it so that it does not reach
    // the test log.
    testing::internal::CaptureStdout();
    ui_device_paras_init();
    testing::internal::GetCapturedStdout();
    ui_lang_type_set(1);  // English
    UI_REG->image_zoom = 10;
    ui_v_edit_distance_index.current = 0;
    menu_item = &start_menu;
    ui_overlay_owner_set(UI_OVERLAY_OWNER_MAIN);
    pip_overlay_video_visible = 0;
    target_point = {50, 320, 256};
    smart_ballistics = {0, 320, 256};
    main_zoom_view_center_x = 320;
    main_zoom_view_center_y = 256;
    main_zoom_view_center_valid = 0;
    main_zoom_command_center_x = 320;
    main_zoom_command_center_y = 256;
    main_zoom_command_center_valid = 0;
    for (ballistics_drop_cache_entry &entry : smart_ballistics_drop_cache) entry = {};
    smart_ballistics_rendered_context = {};
    smart_ballistics_rendered_result = 0;
    reticle_pz3_set_avoid_region(nullptr);
    reticle_dynamic_set_avoid_region(nullptr);
}

void LiveViewOverlay::TearDown()
{
    // This runs even when a test stops early on a failed assertion, so these globals are put back
    // before the next test.
    ui_overlay_owner_set(UI_OVERLAY_OWNER_MAIN);
    pip_overlay_video_visible = 0;
}
