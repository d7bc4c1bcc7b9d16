// Support for the screen's tests.
#include "screen_fixture.h"

#include "screen/screen_table.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

void screen_test_rebuild()
{
    ui_test_boot();
    standin_set_frame_present(true);
    lv_obj_t *previous = guider_ui.win;
    // The record is zeroed before setup_ui, so no field keeps pointing into the old tree. The old
    // window is deleted only after the new screen has been built and made active.
    guider_ui = guider_ui_widgets{};
    setup_ui(&guider_ui);
    if (previous != nullptr) lv_obj_del(previous);
}

// Rows follow screen_build_order, and each inner label is named after its row with "_label"
// appended.
std::vector<named_widget> screen_test_widgets()
{
    std::vector<named_widget> widgets;
    for (std::span<const widget_row> table : screen_build_order()) {
        for (const widget_row &row : table) {
            widgets.push_back({row.name, guider_ui.*row.field});
            if (row.inner != nullptr) widgets.push_back({std::string(row.name) + "_label", guider_ui.*row.inner});
        }
    }
    return widgets;
}

// Rebuilds the full list and searches it linearly on every call; the first match wins.
lv_obj_t *screen_test_widget(const std::string &name)
{
    for (const named_widget &widget : screen_test_widgets())
        if (widget.name == name) return widget.obj;
    return nullptr;
}

// A null object counts as visible, because the loop never runs.
bool screen_test_visible(const lv_obj_t *obj)
{
    for (; obj != nullptr; obj = lv_obj_get_parent(obj))
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return false;
    return true;
}

void screen_test_show_with_ancestors(lv_obj_t *obj)
{
    for (; obj != nullptr; obj = lv_obj_get_parent(obj)) lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
}

std::vector<uint32_t> screen_test_render()
{
    // Forces a refresh so that the copied frame reflects every flag change made so far.
    ui_test_refresh_now();
    return standin_frame_copy();
}
