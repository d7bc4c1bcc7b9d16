// The function-settings menu: its seven rows, the five switch editors, the run-time watermark row
// and the menu's entry and exit over the live view.
#include "function_menu.h"

#include "dp_cali.h"
#include "settings_widgets.h"
#include "system_menu.h"

#include "core/fonts.h"
#include "core/lang.h"
#include "core/ui_keys.h"
#include "device/module_cmd.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "liveview/pip.h"
#include "liveview/smart_ballistics.h"
#include "liveview/start_menu.h"
#include "liveview/status_bar.h"
#include "rangefinder/lrf.h"
#include "rangefinder/lrf_cali.h"
#include "rangefinder/lrf_dist_menu.h"
#include "screen/fonts/ui_fonts.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"

#include <array>
#include <cstdio>

namespace {

constexpr lv_style_selector_t MAIN = LV_PART_MAIN;
constexpr int ROWS = 7;
constexpr int WATERMARK_ROW = 6;

constexpr settings_row_look WATERMARK_ROW_LOOK = {
    {39, 923}, &_watermark_img_alpha_28x28, {48, 46}, {104, 44}, 831, LV_LABEL_LONG_WRAP, 0, 101,
};

// The watermark row and its switch button are built at run time by
// func_menu_watermark_runtime_ensure rather than taken from `guider_ui`. Both objects stay null
// until that succeeds, so every user either checks them or calls the ensure first.
struct function_menu_state {
    settings_runtime_row watermark;
    settings_runtime_widget watermark_switch;
};

function_menu_state state;

// Views 0..3 of a switch row: focus, unfocus, switch pressed, switch released.
void switch_row_view(lv_obj_t *row, lv_obj_t *button, int view)
{
    // Any view other than 0..3 is ignored.
    switch (view) {
    case 0: settings_set_row_focus(row, true); break;
    case 1: settings_set_row_focus(row, false); break;
    case 2: settings_set_pressed(button, true); break;
    case 3: settings_set_pressed(button, false); break;
    default: break;
    }
}

// The calibration rows have no switch, so only the focus views 0 and 1 act here; views 2 and 3 do
// nothing.
void calibration_row_view(lv_obj_t *row, int view)
{
    if (view == 0 || view == 1) settings_set_row_focus(row, view == 0);
}

// Both pictures are set together: blue for released, white for pressed, each showing on or off. A
// null button (the watermark switch before its row exists) is skipped.
void switch_images(lv_obj_t *button, int value)
{
    if (button == nullptr) return;
    const bool on = value == 1;
    lv_imgbtn_set_src(button, LV_IMGBTN_STATE_RELEASED, nullptr, on ? &_on_blue_alpha_94x40 : &_off_blue_alpha_94x40,
                      nullptr);
    lv_imgbtn_set_src(button, LV_IMGBTN_STATE_PRESSED, nullptr, on ? &_on_white_alpha_94x40 : &_off_white_alpha_94x40,
                      nullptr);
}

// A stored 2 (or anything else that is not 1) counts as off, so the next toggle turns it on.
int toggled(const prop_word &word) { return word == 1 ? 0 : 1; }

// With x = 12 and y = -3 the label reads "X:12      Y:-3". The text is copied into the label, so
// the local buffer may go out of scope.
void write_coordinates(lv_obj_t *label, int x, int y)
{
    if (label == nullptr) return;
    char text[32] = {};  // room for any two int values, not just the four digits the ranges allow
    snprintf(text, sizeof text, "X:%d      Y:%d", x, y);
    lv_label_set_text(label, text);
}

// These are the PREV / NEXT hooks of the row nodes. Each highlights the row it names, by its index
// in the table of gui_func_menu_nevigation_select.
void func_menu_select_burn_protect() { gui_func_menu_nevigation_select(0); }
void func_menu_select_dp_cali() { gui_func_menu_nevigation_select(1); }
void func_menu_select_OSD() { gui_func_menu_nevigation_select(2); }
void func_menu_select_shutter() { gui_func_menu_nevigation_select(3); }
void func_menu_select_compass() { gui_func_menu_nevigation_select(4); }
void func_menu_select_lrf_cali() { gui_func_menu_nevigation_select(5); }
void func_menu_select_watermark() { gui_func_menu_nevigation_select(6); }

// Entering an editor shows its switch pressed (view 2), and leaving it shows it released (view 3).
void goto_burn_protect_adjust() { gui_func_menu_burn_protect_state_update(2); }
void goto_osd_adjust() { gui_func_menu_osd_state_update(2); }
void goto_shutter_adjust() { gui_func_menu_shutter_state_update(2); }
void goto_compass_adjust() { gui_func_menu_compass_state_update(2); }
void goto_watermark_adjust() { gui_func_menu_watermark_state_update(2); }
void quit_burn_protect_value_adjust() { gui_func_menu_burn_protect_state_update(3); }
void quit_osd_value_adjust() { gui_func_menu_osd_state_update(3); }
void quit_shutter_value_adjust() { gui_func_menu_shutter_state_update(3); }
void quit_compass_value_adjust() { gui_func_menu_compass_state_update(3); }
void quit_watermark_value_adjust() { gui_func_menu_watermark_state_update(3); }

}  // namespace

// ---- nodes ----

#define ROW(prev_row, next_row, prev_select, next_select, child, enter)                                          \
    menu_node{&prev_row, &next_row, &function_menu, child, func_set_menu_state_flow, prev_select, next_select, \
              quit_func_set_menu, enter}
// In an editor, PREV and NEXT lead back to the editor itself and both run `toggle`, so either
// arrow flips the value. `leave` takes the slot that reset_menu_value_adjust reaches as `on_back`,
// and `on_enter` is empty.
#define SWITCH(self, row, toggle, leave)                                                                        \
    menu_node{&self, &self, &row, nullptr, func_menu_value_adjust, toggle, toggle, leave, nullptr}

// The seven rows form a ring: the burn-protect row's PREV is the watermark row, and the watermark
// row's NEXT is the burn-protect row. Every row has `function_menu` as its parent and
// quit_func_set_menu as its BACK hook.
menu_node burn_protect_menu = ROW(watermark_menu, dp_cali_menu, func_menu_select_watermark, func_menu_select_dp_cali,
                                  &burn_protect_adjust, goto_burn_protect_adjust);
menu_node dp_cali_menu = ROW(burn_protect_menu, osd_menu, func_menu_select_burn_protect, func_menu_select_OSD,
                             &dp_x_select_menu, goto_dp_cali_menu);
menu_node osd_menu = ROW(dp_cali_menu, shutter_menu, func_menu_select_dp_cali, func_menu_select_shutter, &osd_adjust,
                         goto_osd_adjust);
menu_node shutter_menu = ROW(osd_menu, compass_menu, func_menu_select_OSD, func_menu_select_compass, &shutter_adjust,
                             goto_shutter_adjust);
menu_node compass_menu = ROW(shutter_menu, lrf_cali_menu, func_menu_select_shutter, func_menu_select_lrf_cali,
                             &compass_adjust, goto_compass_adjust);
// This row has no enter hook, because func_set_menu_state_flow handles it through
// goto_lrf_set_menu instead.
menu_node lrf_cali_menu = ROW(compass_menu, watermark_menu, func_menu_select_compass, func_menu_select_watermark,
                              &lrf_x_select_menu, nullptr);
menu_node watermark_menu = ROW(lrf_cali_menu, burn_protect_menu, func_menu_select_lrf_cali,
                               func_menu_select_burn_protect, &watermark_adjust, goto_watermark_adjust);

menu_node burn_protect_adjust =
    SWITCH(burn_protect_adjust, burn_protect_menu, switch_burn_protect_state, quit_burn_protect_value_adjust);
menu_node osd_adjust = SWITCH(osd_adjust, osd_menu, switch_osd_state, quit_osd_value_adjust);
menu_node shutter_adjust = SWITCH(shutter_adjust, shutter_menu, switch_shutter_state, quit_shutter_value_adjust);
menu_node compass_adjust = SWITCH(compass_adjust, compass_menu, switch_compass_state, quit_compass_value_adjust);
menu_node watermark_adjust =
    SWITCH(watermark_adjust, watermark_menu, switch_watermark_state, quit_watermark_value_adjust);

#undef ROW
#undef SWITCH

// ---- entry and exit ----

bool goto_func_set_menu_checked()
{
    // Picture-in-picture is suspended first. When that fails nothing else has changed and the
    // caller stays where it was.
    if (start_menu_suspend_pip_for_menu() != 0) {
        fputs("function menu entry deferred because PIP suspend failed\n", stderr);
        return false;
    }
    gui_system_menu_set_visible(false);
    // The watermark row is built before the highlight, the switch pictures and the captions below,
    // so all of them find it.
    func_menu_watermark_runtime_ensure();
    gui_watermark_logo_update(false);
    gui_func_set_menu_set_visible(true);
    gui_func_menu_nevigation_select(0);
    gui_func_menu_dp_cali_value_update();
    gui_func_menu_lrf_cali_value_update();

    // Under the menu the live status bar is hidden, and the menu's own bar shows only while OSD is
    // on.
    gui_menu_state_bar_zoom_val_update(multi_lang_text_match(14));
    gui_state_bar_set_visible(false);
    gui_menu_state_bar_set_visible(UI_REG->osd != 0);

    // The switch pictures follow the stored values, so a stored value other than 1 shows as off.
    gui_burn_protect_on_off_switch(UI_REG->module_burn_protect);
    gui_osd_on_off_switch(UI_REG->osd);
    gui_shutter_on_off_switch(UI_REG->module_shutter_mode);
    gui_compass_on_off_switch(UI_REG->module_compass);
    gui_watermark_on_off_switch(UI_REG->module_watermark);

    // The range icon and the ballistic cursor are hidden under the menu;
    // quit_func_set_menu_checked shows them again.
    gui_lrf_set_icon_with_distance_set_visible(false);
    gui_smart_ballistic_cursor_set_visible(false);

    // The captions are rewritten on each entry so that they follow the current language. A null
    // label is skipped, such as the watermark caption when its row could not be built.
    const std::array<std::pair<lv_obj_t *, int>, 7> captions{{
        {guider_ui.func_menu_burn_protect_label, 16},
        {guider_ui.func_menu_dp_cali_label, 17},
        {guider_ui.func_menu_osd_label, 18},
        {guider_ui.func_menu_shutter_label, 19},
        {guider_ui.func_menu_compass_label, 20},
        {guider_ui.func_menu_lrf_cali_label, 21},
        {state.watermark.label.obj, WATERMARK_ROW_LOOK.text_id},
    }};
    for (const auto &[label, text] : captions)
        if (label != nullptr) lv_label_set_text_static(label, multi_lang_text_match(text));
    return true;
}

// This unchecked form serves as a node hook, and its result is dropped.
void goto_func_set_menu() { goto_func_set_menu_checked(); }

bool quit_func_set_menu_checked()
{
    // This mirrors the entry: when picture-in-picture cannot be resumed, the menu stays open and
    // visible.
    if (start_menu_resume_pip_after_menu() != 0) {
        fputs("function menu exit deferred because PIP restore failed\n", stderr);
        return false;
    }
    gui_func_set_menu_set_visible(false);
    gui_system_menu_set_visible(true);
    gui_watermark_logo_restore();
    gui_state_bar_set_visible(UI_REG->osd != 0);
    gui_menu_state_bar_set_visible(false);
    // The range icon comes back only while the rangefinder menu is active, and the cursor only
    // while smart ballistics is on.
    gui_lrf_set_icon_with_distance_set_visible(at_lrf_menu.load());
    gui_smart_ballistic_cursor_set_visible(UI_REG->smart_ballistics_on != 0);
    return true;
}

// This is the BACK hook of every row, and it drops the result. func_set_menu_state_flow uses the
// checked form instead, so that it moves to the parent only on success.
void quit_func_set_menu() { quit_func_set_menu_checked(); }

// ---- keys ----

void func_set_menu_state_flow(int key)
{
    // Keys other than ENTER go to the list helper. Its leave callback moves `menu_item` to the
    // parent only after the exit has succeeded.
    if (key != UI_KEY_ENTER) {
        menu_list_handle_key(key, [] {
            if (quit_func_set_menu_checked()) menu_item = menu_item->parent;
        });
        return;
    }
    menu_node *const row = menu_item;
    // The calibration row moves to its child only when goto_lrf_set_menu returns true; otherwise
    // the row stays current.
    if (row == &lrf_cali_menu) {
        if (goto_lrf_set_menu()) menu_item = row->child;
        return;
    }
    // The enter hook runs before the move, which for a switch row shows the switch pressed.
    row->on_enter();
    // A calibration screen that is not there yet has no key handler: the row stays current.
    if (menu_item->child != nullptr && menu_item->child->state_flow != nullptr) menu_item = menu_item->child;
}

// BACK does nothing inside a switch: it is left with ENTER.
void func_menu_value_adjust(int key) { menu_value_handle_key(key, settings_ignore_key); }

// ---- widgets ----

void gui_func_set_menu_set_visible(bool visible) { ui_set_hidden(guider_ui.func_menu_cont, !visible); }

void gui_func_menu_dp_cali_value_update()
{
    write_coordinates(guider_ui.func_menu_dp_cali_value_label, UI_REG->dpcali_x, UI_REG->dpcali_y);
}

void gui_func_menu_lrf_cali_value_update()
{
    write_coordinates(guider_ui.func_menu_lrf_cali_value_label, UI_REG->lrf_x, UI_REG->lrf_y);
}

void gui_func_menu_nevigation_select(int row)
{
    using view_fn = void (*)(int);
    constexpr std::array<view_fn, ROWS> views{
        gui_func_menu_burn_protect_state_update, gui_func_menu_dp_cali_state_update,
        gui_func_menu_osd_state_update,          gui_func_menu_shutter_state_update,
        gui_func_menu_compass_state_update,      gui_func_menu_lrf_cali_state_update,
        gui_func_menu_watermark_state_update};
    for (view_fn view : views) view(1);
    if (row >= 0 && row < ROWS) views[size_t(row)](0);
}

void gui_func_menu_burn_protect_state_update(int view)
{
    switch_row_view(guider_ui.func_menu_burn_protect_cont, guider_ui.func_menu_burn_protect_switch_btn, view);
}
void gui_func_menu_dp_cali_state_update(int view) { calibration_row_view(guider_ui.func_menu_dp_cali_cont, view); }
void gui_func_menu_osd_state_update(int view)
{
    switch_row_view(guider_ui.func_menu_osd_cont, guider_ui.func_menu_osd_switch_btn, view);
}
void gui_func_menu_shutter_state_update(int view)
{
    switch_row_view(guider_ui.func_menu_shutter_cont, guider_ui.func_menu_shutter_switch_btn, view);
}
void gui_func_menu_compass_state_update(int view)
{
    switch_row_view(guider_ui.func_menu_compass_cont, guider_ui.func_menu_compass_switch_btn, view);
}
void gui_func_menu_lrf_cali_state_update(int view) { calibration_row_view(guider_ui.func_menu_lrf_cali_cont, view); }
// If the run-time row could not be built, the view change is dropped.
void gui_func_menu_watermark_state_update(int view)
{
    func_menu_watermark_runtime_ensure();
    if (state.watermark.cont.obj == nullptr || state.watermark_switch.obj == nullptr) return;
    switch_row_view(state.watermark.cont.obj, state.watermark_switch.obj, view);
}

void gui_burn_protect_on_off_switch(int value) { switch_images(guider_ui.func_menu_burn_protect_switch_btn, value); }
void gui_osd_on_off_switch(int value) { switch_images(guider_ui.func_menu_osd_switch_btn, value); }
void gui_shutter_on_off_switch(int value) { switch_images(guider_ui.func_menu_shutter_switch_btn, value); }
void gui_compass_on_off_switch(int value) { switch_images(guider_ui.func_menu_compass_switch_btn, value); }
void gui_watermark_on_off_switch(int value)
{
    // The row is built first so that the pictures land on its button rather than being skipped on
    // a null button.
    func_menu_watermark_runtime_ensure();
    switch_images(state.watermark_switch.obj, value);
}

void func_menu_watermark_runtime_ensure()
{
    // The helper returns a container only when it builds the row now, so the switch below is
    // created at most once per row.
    lv_obj_t *cont = settings_runtime_row_ensure(state.watermark, guider_ui.func_menu_cont, WATERMARK_ROW_LOOK);
    if (cont == nullptr) return;  // standing, or no menu to stand on
    lv_obj_t *button = lv_imgbtn_create(cont);
    lv_obj_add_flag(button, LV_OBJ_FLAG_CHECKABLE);
    // The button has the same 94 x 40 size as its pictures.
    lv_obj_set_pos(button, 1133, 40);
    lv_obj_set_size(button, 94, 40);
    lv_obj_set_style_pad_all(button, 0, MAIN);
    lv_obj_set_style_text_color(button, lv_color_black(), MAIN);
    lv_obj_set_style_text_font(button, &lv_font_montserratMedium_11, MAIN);
    lv_obj_set_style_text_opa(button, LV_OPA_COVER, MAIN);
    lv_obj_set_style_text_align(button, LV_TEXT_ALIGN_CENTER, MAIN);
    lv_obj_set_style_radius(button, 0, MAIN);
    lv_obj_set_style_clip_corner(button, true, MAIN);
    lv_obj_set_style_shadow_width(button, 0, MAIN);
    // From here on the switch is reached through `state`, where its getter and its view updates
    // find it.
    state.watermark_switch.adopt(button);
    // The new switch shows the stored value at once, without waiting for the next menu entry.
    switch_images(button, UI_REG->module_watermark);
}

// Both getters return null until the run-time row has been built.
lv_obj_t *func_menu_watermark_cont_get() { return state.watermark.cont.obj; }
lv_obj_t *func_menu_watermark_switch_get() { return state.watermark_switch.obj; }

// ---- toggles ----

void switch_burn_protect_state()
{
    // Each toggle follows the same order: the stored property, then the device, then the picture,
    // then the saved configuration.
    UI_REG->module_burn_protect = toggled(UI_REG->module_burn_protect);
    const int on = UI_REG->module_burn_protect;
    burn_protect_set(on);
    // Turning burn protection off also hides the shutter-protection hint.
    if (on == 0) gui_shutter_protection_hint_set_visible(false);
    gui_burn_protect_on_off_switch(on);
    app_conf_set_paras("module.burn_protect", on);
}

void switch_osd_state()
{
    UI_REG->osd = toggled(UI_REG->osd);
    const int on = UI_REG->osd;
    // Only the menu's bar follows OSD here; the live status bar takes the new value when the menu
    // is left.
    gui_menu_state_bar_set_visible(on != 0);
    gui_osd_on_off_switch(on);
    app_conf_set_paras("ui_prop.osd", on);
}

void switch_shutter_state()
{
    UI_REG->module_shutter_mode = toggled(UI_REG->module_shutter_mode);
    const int mode = UI_REG->module_shutter_mode;
    shutter_mode_state_set(mode);
    gui_shutter_on_off_switch(mode);
    app_conf_set_paras("module.shutter_mode", mode);
}

void switch_compass_state()
{
    UI_REG->module_compass = toggled(UI_REG->module_compass);
    const int on = UI_REG->module_compass;
    // The compass angle display and the status bar's compass follow the new value straight away.
    gui_compass_angle_set_visible(on != 0);
    gui_state_bar_compass_update(on);
    gui_compass_on_off_switch(on);
    app_conf_set_paras("module.compass", on);
}

void switch_watermark_state()
{
    UI_REG->module_watermark = toggled(UI_REG->module_watermark);
    const int on = UI_REG->module_watermark;
    // The logo is refreshed from the property that was just toggled, before the switch picture and
    // the saved configuration.
    gui_watermark_logo_update(false);
    gui_watermark_on_off_switch(on);
    app_conf_set_paras("module.watermark", on);
}
