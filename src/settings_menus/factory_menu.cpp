// The factory menu and the lens switch: the two rows (the lens row built on first use), entry and
// exit with picture-in-picture suspended, and the lens toggle with everything that follows it.
#include "factory_menu.h"

#include "compass_cali.h"
#include "settings_widgets.h"
#include "system_menu.h"

#include "aiming/zeroing_menu.h"
#include "ballistics/ballistic_adapter.h"
#include "core/fonts.h"
#include "core/lang.h"
#include "core/startup.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/ui_prop.h"
#include "liveview/aiming_reticle.h"
#include "liveview/pip.h"
#include "liveview/start_menu.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr lv_style_selector_t MAIN = LV_PART_MAIN;
constexpr int SENSOR_HEIGHT_ROWS = 512;
// Text ids for multi_lang_text_match: the title, the compass row and the lens row.
constexpr int TEXT_TITLE = 51;
constexpr int TEXT_COMPASS = 52;
constexpr int TEXT_LENS = 53;

struct factory_menu_state {
    // The lens row is built at run time on first entry. Its value label and guide arrow are held
    // beside it.
    settings_runtime_row factory_lens;
    settings_runtime_widget factory_lens_value;
    settings_runtime_widget factory_lens_guide_symbol;
};

factory_menu_state state;

// Profile 1 shows "50mm"; any other profile shows "35mm".
const char *lens_text() { return ui_ballistic_lens_profile_get() == 1 ? "50mm" : "35mm"; }

void factory_menu_select_compass_cali() { gui_factory_menu_nevigation_select(0); }
void factory_menu_select_lens_switch() { gui_factory_menu_nevigation_select(1); }

void style_plain_image(lv_obj_t *img)
{
    lv_obj_clear_flag(img, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_TRANSP, MAIN);
    lv_obj_set_style_img_opa(img, LV_OPA_COVER, MAIN);
}

// The lens row's value: the row's name's font, right-aligned against the guide arrow.
void style_value_label(lv_obj_t *label)
{
    lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
    lv_obj_set_style_text_color(label, lv_color_white(), MAIN);
    lv_obj_set_style_text_font(label, ui_font_i18n_28(), MAIN);
    lv_obj_set_style_text_letter_space(label, 0, MAIN);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_RIGHT, MAIN);
    lv_obj_set_style_bg_opa(label, LV_OPA_TRANSP, MAIN);
}

// The lens row's look. Its text_id (TEXT_LENS) is read again on each entry to refresh the row name
// in the current language.
constexpr settings_row_look LENS_ROW_LOOK = {
    {36, 240}, &_bar_zoom_img_alpha_44x44, {42, 40}, {102, 48}, 640, LV_LABEL_LONG_CLIP, 2, TEXT_LENS,
};

void lens_row_ensure()
{
    // Returns null when the row already stands or no menu container exists, so the value and arrow
    // below are added at most once.
    lv_obj_t *cont = settings_runtime_row_ensure(state.factory_lens, guider_ui.factory_menu_cont, LENS_ROW_LOOK);
    if (cont == nullptr) return;  // standing, or no menu to stand on
    lv_obj_t *value = lv_label_create(cont);
    // The value box spans x 912–1132 with right-aligned text, leaving a gap before the arrow at
    // 1213.
    lv_obj_set_pos(value, 912, 48);
    lv_obj_set_size(value, 220, 36);
    style_value_label(value);
    lv_label_set_text_static(value, lens_text());
    state.factory_lens_value.adopt(value);

    lv_obj_t *guide = lv_img_create(cont);
    lv_img_set_src(guide, &_right_guide_symble_alpha_13x22);
    lv_obj_set_pos(guide, 1213, 51);
    lv_obj_set_size(guide, 13, 22);
    style_plain_image(guide);
    state.factory_lens_guide_symbol.adopt(guide);
}

void row_highlight(lv_obj_t *row, int view)
{
    // View 0 focuses the row and 1 clears focus; any other view leaves the row as it is.
    if (view == 0 || view == 1) settings_set_row_focus(row, view == 0);
}

void factory_menu_leave()
{
    // If quit_factory_menu is deferred, menu_item stays in the factory menu.
    if (quit_factory_menu()) menu_item = &start_menu;
}

}  // namespace

// ---- nodes ----

menu_node compass_cali_menu = {&lens_switch_menu, &lens_switch_menu, nullptr, &compass_cali,
                               factory_menu_state_flow, factory_menu_select_lens_switch,
                               factory_menu_select_lens_switch, nullptr, thread_compass_cali};
// The lens row names itself as child, and its last handler toggles the lens. The compass row
// instead leads to the calibration screen's node.
menu_node lens_switch_menu = {&compass_cali_menu, &compass_cali_menu, nullptr, &lens_switch_menu,
                              factory_menu_state_flow, factory_menu_select_compass_cali,
                              factory_menu_select_compass_cali, nullptr, factory_menu_switch_lens};

// ---- entry and exit ----

void goto_factory_menu()
{
    // If picture-in-picture cannot be suspended, nothing is shown and menu_item is unchanged.
    if (start_menu_suspend_pip_for_menu() != 0) {
        fputs("factory menu entry deferred because PIP suspend failed\n", stderr);
        return;
    }
    lens_row_ensure();
    if (guider_ui.factory_menu_compass_cali_label != nullptr)
        lv_label_set_text_static(guider_ui.factory_menu_compass_cali_label, multi_lang_text_match(TEXT_COMPASS));
    // Row texts are set again on each entry so they follow the current language and lens.
    if (state.factory_lens.label.obj != nullptr)
        lv_label_set_text_static(state.factory_lens.label.obj, multi_lang_text_match(LENS_ROW_LOOK.text_id));
    if (state.factory_lens_value.obj != nullptr) lv_label_set_text_static(state.factory_lens_value.obj, lens_text());

    gui_factory_set_menu_set_visible(true);
    // Focuses the compass row to match menu_item, which is set below.
    gui_factory_menu_nevigation_select(0);
    gui_menu_state_bar_zoom_val_update(multi_lang_text_match(TEXT_TITLE));
    gui_state_bar_set_visible(false);
    gui_menu_state_bar_set_visible(UI_REG->osd != 0);

    menu_item = &compass_cali_menu;
    gui_cursor_set_visible(false);
    gui_watermark_logo_update(false);
}

bool quit_factory_menu()
{
    // On failure the menu stays shown and the caller's menu_item is kept.
    if (start_menu_resume_pip_after_menu() != 0) {
        fputs("factory menu exit deferred because PIP restore failed\n", stderr);
        return false;
    }
    gui_factory_set_menu_set_visible(false);
    gui_state_bar_set_visible(UI_REG->osd != 0);
    gui_menu_state_bar_set_visible(false);

    // Normalized before it indexes the profile array.
    const int profile = ui_profile_index_normalize(UI_REG->profile_index);
    gui_cursor_set_visible(UI_REG->profile[profile].style != 0);
    gui_watermark_logo_restore();
    start_menu_refresh_main_zoom_overlays();
    return true;
}

// ---- keys ----

void factory_menu_state_flow(int key)
{
    switch (key) {
    case UI_KEY_PREV:
    case UI_KEY_NEXT:
        menu_list_handle_key(key, factory_menu_leave);
        break;
    case UI_KEY_ENTER:
        // ENTER on the compass row is handled here rather than by the list handler, because the
        // start can be refused.
        if (menu_item == &compass_cali_menu) {
            // A calibration that did not start leaves the compass row current.
            if (thread_compass_cali_checked()) menu_item = &compass_cali;
            return;
        }
        menu_list_handle_key(key, factory_menu_leave);
        break;
    case UI_KEY_BACK: factory_menu_leave(); break;
    default: break;
    }
}

void factory_menu_switch_lens()
{
    // Toggles 1 to 0 and 0 to 1; any other stored value becomes 1.
    ui_ballistic_lens_profile_set(ui_ballistic_lens_profile_get() == 1 ? 0 : 1);
    if (state.factory_lens_value.obj != nullptr) lv_label_set_text_static(state.factory_lens_value.obj, lens_text());

    // The impact table is rebuilt for the new lens.
    ui_impact_table_rebuild();

    // The magnification the user reads depends on the lens: refresh every label that shows one.
    const int zoom_x10 = UI_REG->module_pip != 0 ? UI_REG->image_pip_zoom : UI_REG->image_zoom;
    gui_zeroing_zoom_val_update(static_cast<unsigned>(zoom_x10));
    gui_state_bar_zoom_val_update(zoom_x10);
    gui_zoom_val_update(static_cast<unsigned>(zoom_x10));

    zeroing_reticle_live_refresh();
    start_menu_refresh_main_zoom_overlays();
    if (UI_REG->module_pip != 0) pip_refresh_center_with_drop(nullptr);
    gui_cursor_set_visible(false);  // the menu covers the picture
}

// ---- widgets ----

void gui_factory_menu_nevigation_select(int row)
{
    // Both rows lose focus first, then only the chosen row (0 compass, 1 lens) is focused; any
    // other value leaves both unfocused.
    gui_factory_menu_compass_cali_state_update(1);
    gui_factory_menu_lens_state_update(1);
    if (row == 0) gui_factory_menu_compass_cali_state_update(0);
    if (row == 1) gui_factory_menu_lens_state_update(0);
}

void gui_factory_menu_compass_cali_state_update(int view)
{
    row_highlight(guider_ui.factory_menu_compass_cali_cont, view);
}

void gui_factory_menu_lens_state_update(int view) { row_highlight(state.factory_lens.cont.obj, view); }

void gui_factory_set_menu_set_visible(bool visible) { ui_set_hidden(guider_ui.factory_menu_cont, !visible); }

lv_obj_t *factory_lens_value_get() { return state.factory_lens_value.obj; }
lv_obj_t *factory_lens_cont_get() { return state.factory_lens.cont.obj; }

extern "C" int ui_open_menu_by_name(const char *name)
{
    // Opens only the factory menu, and only from the start menu. It returns 0 only when entry
    // actually reached the compass row; a deferred PIP suspend leaves menu_item at start_menu and
    // yields -1.
    if (name == nullptr || strcmp(name, "factory_menu") != 0 || menu_item != &start_menu) return -1;
    goto_factory_menu();
    return menu_item == &compass_cali_menu ? 0 : -1;
}
