// The system menu carousel: the item table and its ring of nodes, the two-page layout, the focus
// visuals (pressed icon, guide arrow; the band, the icon pop and the slides are its side panel's),
// the widgets the built tree lacks, and the panel's opening and closing.
#include "system_menu.h"

#include "function_menu.h"
#include "general_menu.h"
#include "scene_label.h"
#include "system_menu_values.h"

#include "aiming/zeroing_menu.h"
#include "core/hidden_flag.h"
#include "core/lang.h"
#include "core/side_panel.h"
#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "liveview/aiming_reticle.h"
#include "liveview/live_view_settings.h"
#include "liveview/start_menu.h"
#include "screen/fonts/ui_fonts.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"

#include <cstdint>
#include <cstdio>

// ---- constants ----

namespace {

// Number of entries in both tables below. The ring's wrap-around in system_menu_model_rebuild
// works modulo this count, so the two tables must always grow together.
constexpr int ITEM_COUNT = 13;
// With 13 items, indices 0 to 7 fill page 0 and indices 8 to 12 fill the first five rows of page
// 1. page_of assumes there are never more than two pages.
constexpr int ROWS_PER_PAGE = 8;
// This id must exist in system_menu_items; sys_menu_back_to_last_focus indexes the table with
// index_of(FALLBACK_ID) without checking the result. Here it resolves to index 0.
constexpr int FALLBACK_ID = 2;  // the first item; focused whenever the stored id is not in the ring

// Top y of each row, shared by both pages. row_y picks the entry by index % 8, so index 10 lands
// on row 2 at y 407. Each value box is placed at this y plus its own value_dy.
constexpr int16_t system_menu_row_y[ROWS_PER_PAGE] = {203, 305, 407, 507, 610, 714, 812, 916};

// x of the guide arrow inside the icon column; its y is centred on the focused icon's row in
// place_guide_symbol.
constexpr lv_coord_t GUIDE_X = 123;
constexpr lv_coord_t GUIDE_WIDTH = 13;
// place_guide_symbol subtracts this height from the icon's height to centre the arrow vertically.
constexpr lv_coord_t GUIDE_HEIGHT = 23;

// Shorthand for the style selector that targets the main part of a widget.
constexpr lv_style_selector_t MAIN = LV_PART_MAIN;

// ---- types ----

// What the item's view changes while its value is being edited.
enum class editing_kind : uint8_t {
    // Used by the three submenu items (zeroing, function, general), whose editing views change
    // nothing in this file.
    none,
    shown,       // a widget shown (view 2) and hidden (view 3)
    pressed,     // a switch pressed (view 2) and released (view 3)
    // The arrows live in state.pip_up and state.pip_down rather than in a table slot, so this kind
    // has no editing_widget.
    pip_arrows,  // the PIP label's two arrows shown and hidden
};

// One ring entry: it ties an item's menu node and hooks to the widgets that
// system_menu_apply_layout positions for it.
struct system_menu_item {
    int32_t id;                     // kept in main_menu_select while focused
    // Points to a global node that system_menu_model_rebuild overwrites completely.
    menu_node *node;
    menu_node *child;               // the value node, or the submenu's first row
    void (*select)();               // focuses the item and refreshes its value
    void (*enter)();                // the node's on_enter: shows the editor
    // View 0 focuses the item, 1 unfocuses it, 2 starts editing and 3 ends editing; item_view
    // implements all four.
    void (*state_update)(int view);
    // A pointer to a pointer, so the table can be constexpr while the widgets are created later.
    // It is dereferenced at each use, and the result may be null.
    lv_obj_t **icon;                // a widget-record slot or a run-time reference
    lv_obj_t **value_cont;          // null for submenu items
    int16_t icon_x;
    int16_t value_x;
    // Offset of the value box from the row's y. The OLED item in row 0 sits at (149, 203 - 27 =
    // 176).
    int16_t value_dy;
};

// Visuals that item_view applies; entries are indexed in step with system_menu_items.
struct item_look {
    // Passed to multi_lang_text_match to get the title text when the item gains focus.
    int title_text;
    editing_kind editing;
    // Null for the none and pip_arrows kinds; the shown and pressed kinds dereference it.
    lv_obj_t **editing_widget;
};

// ---- state ----

// The band is created in the panel and kept behind the icons, above the column's background image
// (child 0). The panel counts as opening only while its slide-in is being set up.
constexpr side_panel_config PANEL_CONFIG = {&guider_ui.system_menu_cont, &guider_ui.system_menu_cont, 1,
                                            system_menu_set_x_cb, system_menu_set_opa_cb, system_menu_set_zoom_cb,
                                            nullptr, system_menu_hide_ready_cb};

struct system_menu_state {
    // The page currently shown, 0 or 1. Only gui_system_menu_set_page_change writes it.
    int current_page = 0;
    // The slides, band and pop. From the slide-out's start to its end (closing()) neither the band
    // nor the guide arrow is placed.
    side_panel panel{PANEL_CONFIG};
    // Created lazily by guide_symbol_ensure, and created again once valid() reports it gone. Both
    // pages share this one arrow.
    runtime_widget guide_symbol;
    // hd_img is the HD item's icon, hd_cont its value box, and hd_select_img the switch image
    // inside that box. All three are created by system_menu_hd_runtime_ensure.
    runtime_widget hd_img;
    runtime_widget hd_cont;
    runtime_widget hd_select_img;
    // The PIP mode label and its two arrows, created inside the built PIP value box by
    // system_menu_pip_runtime_ensure.
    runtime_widget pip_label;
    runtime_widget pip_up;
    runtime_widget pip_down;
};

// The file's single instance; the constexpr tables take the addresses of its runtime_widget
// members.
system_menu_state state;

// ---- hooks named in the tables ----

// Each item's value is shown again as it gains focus: other paths (the phone, the quick menu, the
// live view's keys) may have changed it while the menu was closed.
void system_menu_select_oled_brightness()
{
    // Focus comes first and the value is refreshed after it. Focusing shows the value box through
    // item_view but never writes its text.
    system_menu_select_item(2);
    gui_oled_brightness_val_update(UI_REG->oled_brightness);
}
void system_menu_select_hd()
{
    system_menu_select_item(3);
    gui_hd_on_off_switch(UI_REG->module_ultra_clear);
}
void system_menu_select_pip()
{
    system_menu_select_item(4);
    gui_pip_mode_update(UI_REG->module_pip);
}
void system_menu_select_sharpness()
{
    system_menu_select_item(5);
    gui_sharpness_val_update(unsigned(UI_REG->image_sharpness));
}
void system_menu_select_scene()
{
    system_menu_select_item(6);
    gui_scene_val_update(UI_REG->image_scene);
}
// The zeroing, function and general items have no value box, so their select hooks only move the
// focus.
void system_menu_select_zeroing() { system_menu_select_item(8); }
void system_menu_select_lrf()
{
    system_menu_select_item(10);
    gui_lrf_duration_update(UI_REG->lrf_mode);
}
void system_menu_select_zoom()
{
    system_menu_select_item(11);
    // While picture-in-picture is on (module_pip nonzero), the zoom row shows the PIP zoom;
    // otherwise it shows the main image zoom.
    gui_zoom_val_update(unsigned(UI_REG->module_pip != 0 ? UI_REG->image_pip_zoom : UI_REG->image_zoom));
}
void system_menu_select_hot_trak()
{
    system_menu_select_item(12);
    gui_hot_track_on_off_switch(UI_REG->module_hotspot_track);
}
void system_menu_select_pre_video()
{
    system_menu_select_item(13);
    gui_pre_video_on_off_switch(UI_REG->recoil_video);
}
void system_menu_select_wifi()
{
    system_menu_select_item(14);
    gui_wifi_on_off_switch(UI_REG->wifi_on);
}
void system_menu_select_function_menu() { system_menu_select_item(16); }
void system_menu_select_general_menu() { system_menu_select_item(17); }

// The enter hooks, reached as each node's on_enter, ask their item for view 2, which shows or
// presses its editing widget.
void goto_oled_brightness_adjust() { gui_system_menu_oled_brightness_state_update(2); }
void goto_hd_adjust() { gui_system_menu_hd_state_update(2); }
void goto_pip_adjust() { gui_system_menu_pip_state_update(2); }
void goto_sharpness_adjust() { gui_system_menu_sharpness_state_update(2); }
void goto_scene_adjust() { gui_system_menu_scene_state_update(2); }
void goto_lrf_adjust() { gui_system_menu_lrf_state_update(2); }
void goto_zoom_adjust() { gui_system_menu_zoom_state_update(2); }
void goto_hot_track_adjust() { gui_system_menu_hot_track_state_update(2); }
void goto_pre_video_adjust() { gui_system_menu_pre_video_state_update(2); }
void goto_wifi_adjust()
{
    gui_system_menu_wifi_state_update(2);
    puts("goto_wifi_adjust");
}

// ---- the tables ----

using G = guider_ui_widgets;

// Ring order; an item's page is index / 8 and its row index % 8.
constexpr system_menu_item system_menu_items[ITEM_COUNT] = {
    {2, &oled_brightness_menu, &oled_brightness_adjust, system_menu_select_oled_brightness, goto_oled_brightness_adjust,
     gui_system_menu_oled_brightness_state_update, &guider_ui.system_menu_oled_brightness_icon_btn,
     &guider_ui.system_menu_oled_brightness_cont, 45, 149, -27},
    {3, &hd_menu, &hd_adjust, system_menu_select_hd, goto_hd_adjust, gui_system_menu_hd_state_update,
     &state.hd_img.obj, &state.hd_cont.obj, 47, 149, -7},
    {4, &pip_menu, &pip_adjust, system_menu_select_pip, goto_pip_adjust, gui_system_menu_pip_state_update,
     &guider_ui.system_menu_pip_icon_btn, &guider_ui.system_menu_pip_cont, 45, 149, -29},
    {5, &sharpness_menu, &sharpness_adjust, system_menu_select_sharpness, goto_sharpness_adjust,
     gui_system_menu_sharpness_state_update, &guider_ui.system_menu_sharpness_icon_btn,
     &guider_ui.system_menu_sharpness_cont, 43, 149, -26},
    {6, &scene_menu, &scene_adjust, system_menu_select_scene, goto_scene_adjust, gui_system_menu_scene_state_update,
     &guider_ui.system_menu_scene_icon_btn, &guider_ui.system_menu_scene_cont, 48, 149, -33},
    {8, &zeroing_menu, &zeroing_configure_menu, system_menu_select_zeroing, goto_zeroing_menu,
     gui_system_menu_zeroing_state_update, &guider_ui.system_menu_zeroing_icon_btn, nullptr, 48, 149, 0},
    {10, &lrf_menu, &lrf_adjust, system_menu_select_lrf, goto_lrf_adjust, gui_system_menu_lrf_state_update,
     &guider_ui.system_menu_lrf_icon_btn, &guider_ui.system_menu_lrf_cont, 47, 149, -31},
    {11, &zoom_menu, &zoom_adjust, system_menu_select_zoom, goto_zoom_adjust, gui_system_menu_zoom_state_update,
     &guider_ui.system_menu_zoom_icon_btn, &guider_ui.system_menu_zoom_cont, 47, 149, -29},
    {12, &hot_track_menu, &hot_track_adjust, system_menu_select_hot_trak, goto_hot_track_adjust,
     gui_system_menu_hot_track_state_update, &guider_ui.system_menu_hot_track_icon_btn,
     &guider_ui.system_menu_hot_track_cont, 45, 149, -9},
    {13, &pre_video_menu, &pre_video_adjust, system_menu_select_pre_video, goto_pre_video_adjust,
     gui_system_menu_pre_video_state_update, &guider_ui.system_menu_pre_video_icon_btn,
     &guider_ui.system_menu_pre_video_cont, 48, 149, -10},
    {14, &wifi_menu, &wifi_adjust, system_menu_select_wifi, goto_wifi_adjust, gui_system_menu_wifi_state_update,
     &guider_ui.system_menu_wifi_icon_btn, &guider_ui.system_menu_wifi_cont, 46, 149, -7},
    {16, &function_menu, &burn_protect_menu, system_menu_select_function_menu, goto_func_set_menu,
     gui_system_menu_function_menu_state_update, &guider_ui.system_menu_function_menu_icon_btn, nullptr, 48, 149, 0},
    {17, &general_menu, &language_menu, system_menu_select_general_menu, goto_general_menu,
     gui_system_menu_general_menu_state_update, &guider_ui.system_menu_general_menu_icon_btn, nullptr, 47, 149, 0},
};

// Title text and editing widget of each item, in the same order.
constexpr item_look system_menu_looks[ITEM_COUNT] = {
    {99, editing_kind::shown, &guider_ui.system_menu_oled_brightness_adjust_cont},
    {100, editing_kind::pressed, &state.hd_select_img.obj},
    {2, editing_kind::pip_arrows, nullptr},
    {3, editing_kind::shown, &guider_ui.system_menu_sharpness_adjust_cont},
    {4, editing_kind::shown, &guider_ui.system_menu_scene_adjust_cont},
    {6, editing_kind::none, nullptr},
    {8, editing_kind::shown, &guider_ui.system_menu_lrf_adjust_cont},
    {9, editing_kind::shown, &guider_ui.system_menu_zoom_adjust_cont},
    {10, editing_kind::pressed, &guider_ui.system_menu_hot_track_switch_btn},
    {11, editing_kind::pressed, &guider_ui.system_menu_pre_video_switch_btn},
    {13, editing_kind::pressed, &guider_ui.system_menu_wifi_switch_btn},
    {14, editing_kind::none, nullptr},
    {15, editing_kind::none, nullptr},
};

// The icons and value boxes of the older items: hidden at every layout. The PIP item's built icon
// and box stand in the ring; every layout is followed by the page and focus steps that show or hide
// them, so hiding them here too would only redraw their row at every step.
constexpr lv_obj_t *G::*retired_widgets[] = {
    &G::system_menu_brightness_icon_btn,         &G::system_menu_brightness_cont,
    &G::system_menu_contrast_icon_btn,           &G::system_menu_contrast_cont,
    &G::system_menu_zero_configuration_icon_btn, &G::system_menu_zero_configuration_cont,
    &G::system_menu_smart_ballistic_icon_btn,    &G::system_menu_smart_ballistic_cont,
    &G::system_menu_audio_icon_btn,              &G::system_menu_audio_cont,
};

// ---- helpers ----

int index_of(int id)
{
    // Linear search over the 13 entries. Ids that are not in the ring, such as 7, 9 or 15, return
    // -1.
    for (int i = 0; i < ITEM_COUNT; ++i)
        if (system_menu_items[i].id == id) return i;
    return -1;
}

// Only index 8 and above moves to the second page. Nothing here handles a third page.
int page_of(int index) { return index >= ROWS_PER_PAGE ? 1 : 0; }
// Both pages reuse the same row positions; index 9 maps to row 1, y 305.
lv_coord_t row_y(int index) { return system_menu_row_y[index % ROWS_PER_PAGE]; }

void set_pressed(lv_obj_t *button, bool pressed)
{
    // Setting an image button's state redraws it even when the state stays the same.
    if (button == nullptr || lv_obj_has_state(button, LV_STATE_PRESSED) == pressed) return;
    lv_imgbtn_set_state(button, pressed ? LV_IMGBTN_STATE_PRESSED : LV_IMGBTN_STATE_RELEASED);
}

void move_into(lv_obj_t *obj, lv_obj_t *parent)
{
    // The reparent is skipped when the object is already in place, so its order among its siblings
    // stays unchanged.
    if (lv_obj_get_parent(obj) != parent) lv_obj_set_parent(obj, parent);
}

lv_obj_t *guide_symbol_ensure(lv_obj_t *parent)
{
    if (state.guide_symbol.valid()) return state.guide_symbol.obj;
    // Drops a stale pointer before creating, so a failed create leaves null rather than a
    // reference to a deleted widget.
    state.guide_symbol.obj = nullptr;
    lv_obj_t *arrow = lv_imgbtn_create(parent);
    if (arrow == nullptr) return nullptr;
    lv_obj_add_flag(arrow, LV_OBJ_FLAG_CHECKABLE);
    // Not clickable, so the arrow never takes input from the focused row.
    lv_obj_clear_flag(arrow, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(arrow, LV_OBJ_FLAG_SCROLLABLE);
    // Starts hidden; only place_guide_symbol shows it.
    lv_obj_add_flag(arrow, LV_OBJ_FLAG_HIDDEN);
    lv_obj_set_size(arrow, GUIDE_WIDTH, GUIDE_HEIGHT);
    lv_obj_set_style_radius(arrow, 0, MAIN);
    lv_obj_set_style_clip_corner(arrow, true, MAIN);
    lv_obj_set_style_shadow_width(arrow, 0, MAIN);
    // place_guide_symbol always sets the pressed state, so the pressed image is the one that is
    // shown.
    lv_imgbtn_set_src(arrow, LV_IMGBTN_STATE_RELEASED, nullptr, &_right_guide_symbol_blue_alpha_13x23, nullptr);
    lv_imgbtn_set_src(arrow, LV_IMGBTN_STATE_PRESSED, nullptr, &_right_guide_symble_alpha_13x23, nullptr);
    state.guide_symbol.adopt(arrow);
    return arrow;
}

// Puts the arrow beside the focused icon, or hides it while the panel slides out.
void place_guide_symbol(int index)
{
    lv_obj_t *icon = *system_menu_items[index].icon;
    // The parent is null while the HD icon has not been created yet; the arrow is then hidden
    // instead of placed.
    lv_obj_t *parent = icon != nullptr ? lv_obj_get_parent(icon) : nullptr;
    if (state.panel.closing() || parent == nullptr) {
        system_menu_guide_symbol_hide();
        return;
    }
    lv_obj_t *arrow = guide_symbol_ensure(parent);
    if (arrow == nullptr) return;
    // The arrow follows the focused icon into whichever page's column holds it.
    move_into(arrow, parent);
    // Example: for the HD item at index 1, with a 54-pixel icon, y = 305 + (54 - 23) / 2 = 305 +
    // 15 = 320.
    lv_obj_set_pos(arrow, GUIDE_X, lv_coord_t(row_y(index) + (side_panel_icon_height(icon) - GUIDE_HEIGHT) / 2));
    set_pressed(arrow, true);
    ui_set_hidden(arrow, false);
    // Raised last, so it stays above the icons and the band that item_view just placed.
    lv_obj_move_foreground(arrow);
}

// Applies one view to the item at a table index. View 0 sets the title, presses the icon, shows
// the value box and moves the band. View 1 reverses the icon and box. Views 2 and 3 toggle the
// editing widget. Any other view does nothing.
void item_view(int index, int view)
{
    const system_menu_item &item = system_menu_items[index];
    const item_look &look = system_menu_looks[index];
    lv_obj_t *icon = *item.icon;
    lv_obj_t *value_cont = item.value_cont != nullptr ? *item.value_cont : nullptr;
    switch (view) {
    case 0:
        // The title is skipped when the built tree has no title label.
        if (guider_ui.system_menu_title_label != nullptr)
            lv_label_set_text_static(guider_ui.system_menu_title_label, multi_lang_text_match(look.title_text));
        set_pressed(icon, true);
        ui_set_hidden(value_cont, false);
        // Looks the item up again by id to place the side panel's band at its row.
        system_menu_highlight_focus(item.id);
        break;
    case 1:
        set_pressed(icon, false);
        ui_set_hidden(value_cont, true);
        state.panel.settle_icon(icon);
        break;
    case 2:
    case 3: {
        const bool editing = view == 2;
        // View 2 shows or presses the widget and view 3 hides or releases it. Items of kind none
        // are left as they are.
        if (look.editing == editing_kind::pip_arrows) {
            ui_set_hidden(state.pip_up.obj, !editing);
            ui_set_hidden(state.pip_down.obj, !editing);
        } else if (look.editing == editing_kind::shown) {
            ui_set_hidden(*look.editing_widget, !editing);
        } else if (look.editing == editing_kind::pressed) {
            set_pressed(*look.editing_widget, editing);
        }
        break;
    }
    default: break;
    }
}

// Passed as the exit action to menu_list_handle_key. After the panel starts closing, the current
// node returns to start_menu.
void close_to_live_view()
{
    quit_system_menu();
    menu_item = &start_menu;
}

// The cancel action for value editing does nothing, because each step is already applied.
void ignore_key() {}

bool reticle_shown()
{
    // The profile index is normalized before it is used. The reticle counts as shown whenever the
    // active profile's style is nonzero.
    return UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)].style != 0;
}

}  // namespace

// ---- nodes ----

int main_menu_select = FALLBACK_ID;

// The ring's links are rewritten at every opening and focus step; the older items' nodes stay as
// they are, since nothing reaches them.
menu_node function_menu = {};
menu_node general_menu = {};
menu_node wifi_menu = {};
menu_node audio_menu = {};
menu_node hot_track_menu = {};
menu_node pre_video_menu = {};
menu_node lrf_menu = {};
menu_node zoom_menu = {};
menu_node zeroing_menu = {};
menu_node smart_ballistic_menu = {};
menu_node zero_configuration_menu = {};
menu_node scene_menu = {};
menu_node sharpness_menu = {};
menu_node pip_menu = {};
menu_node brightness_menu = {};
menu_node contrast_menu = {};
menu_node hd_menu = {};
menu_node oled_brightness_menu = {};

// ---- opening and closing ----

void goto_system_menu()
{
    // The ring is relinked and the widgets are laid out before any focus step, because the select
    // hooks dereference nodes and widget slots.
    menu_level = 1;
    system_menu_model_rebuild();
    system_menu_apply_layout();
    system_menu_apply_page_visibility(state.current_page);
    // Cleared before focusing: place_guide_symbol hides the arrow while closing() holds, so
    // reopening during a slide-out would otherwise show no arrow.
    state.panel.clear_closing();
    if (index_of(main_menu_select) < 0) main_menu_select = FALLBACK_ID;
    // Starts from a clean state, with every item unfocused and neither band nor arrow shown,
    // before the single focus step in sys_menu_back_to_last_focus.
    system_menu_defocus_all();
    system_menu_highlight_hide();
    system_menu_guide_symbol_hide();
    gui_watermark_logo_update(false);
    sys_menu_back_to_last_focus();
    // Without the panel container there is no slide, but the focus and menu_item are still set.
    if (guider_ui.system_menu_cont != nullptr) system_menu_motion_enter();
    gui_cursor_set_visible(reticle_shown());
}

void quit_system_menu()
{
    menu_level = 0;
    // motion_exit hides the guide arrow before it starts the slide-out.
    if (guider_ui.system_menu_cont != nullptr) system_menu_motion_exit();
    // Undoes the watermark change made in goto_system_menu.
    gui_watermark_logo_restore();
    gui_cursor_set_visible(reticle_shown());
}

void sys_menu_back_to_last_focus()
{
    int index = index_of(main_menu_select);
    // A stale or unknown id is replaced by the first item, so the table is never indexed with -1.
    if (index < 0) {
        main_menu_select = FALLBACK_ID;
        index = index_of(FALLBACK_ID);
    }
    const system_menu_item &item = system_menu_items[index];
    // The item's own select hook, not the bare focus: its value label still holds the screen's
    // sample text at the first opening, and the phone or the quick menu may have changed the value
    // while the menu was closed.
    item.select();
    // Set after the select hook, so the following keys go to the node of the item just focused.
    menu_item = item.node;
}

void gui_system_menu_set_visible(bool visible)
{
    if (guider_ui.system_menu_cont == nullptr) return;
    if (visible)
        system_menu_motion_enter();
    else
        system_menu_motion_exit();
}

// ---- keys ----

void system_menu_state_flow(int key)
{
    printf("user func *********%s.\n", __func__);
    // Keys other than enter go to the generic list handler, with close_to_live_view as the exit
    // action.
    if (key != UI_KEY_ENTER) {
        menu_list_handle_key(key, close_to_live_view);
        return;
    }
    // Submenus may refuse to open (picture-in-picture cannot be suspended): then nothing moves.
    bool (*open_submenu)() = nullptr;
    // Only the three submenu items use the checked openers; each returns false when the submenu
    // refuses to open.
    if (menu_item == &zeroing_menu) open_submenu = goto_zeroing_menu_checked;
    if (menu_item == &function_menu) open_submenu = goto_func_set_menu_checked;
    if (menu_item == &general_menu) open_submenu = goto_general_menu_checked;
    if (open_submenu != nullptr) {
        // On success, the current node descends to the item's child, the submenu's first row set
        // in system_menu_model_rebuild.
        if (open_submenu()) menu_item = menu_item->child;
        return;
    }
    // Enter on a value item is left to the generic handler, along with the on_enter hook that
    // system_menu_model_rebuild gave the node.
    menu_list_handle_key(key, close_to_live_view);
}

void system_menu_value_adjust(int key)
{
    printf("user func *********%s.\n", __func__);
    menu_value_handle_key(key, ignore_key);  // no cancel: every step is applied when it is made
}

// ---- the ring, layout and pages ----

void system_menu_model_rebuild()
{
    for (int i = 0; i < ITEM_COUNT; ++i) {
        const system_menu_item &item = system_menu_items[i];
        // Neighbours wrap around the ends: for i = 0, previous is (0 + 12) % 13 = 12, the general
        // item; for i = 12, following is 0, the OLED item.
        const system_menu_item &previous = system_menu_items[(i + ITEM_COUNT - 1) % ITEM_COUNT];
        const system_menu_item &following = system_menu_items[(i + 1) % ITEM_COUNT];
        *item.node = menu_node{previous.node, following.node, nullptr,        item.child, system_menu_state_flow,
                               previous.select, following.select, nullptr, item.enter};
        // The child's parent points back at this item's node; every entry in the table has a
        // non-null child.
        if (item.child != nullptr) item.child->parent = item.node;
    }
}

void system_menu_apply_layout()
{
    // The HD and PIP widgets are created before placing, since the HD icon and box slots are null
    // until then.
    system_menu_hd_runtime_ensure();
    system_menu_pip_runtime_ensure();
    for (lv_obj_t *G::*slot : retired_widgets) ui_set_hidden(guider_ui.*slot, true);

    for (int i = 0; i < ITEM_COUNT; ++i) {
        const system_menu_item &item = system_menu_items[i];
        const bool first_page = page_of(i) == 0;
        // Items on page 0 go into the first page's column and container, the rest into the
        // second's.
        lv_obj_t *column = first_page ? guider_ui.system_menu_page1_icons_cont : guider_ui.system_menu_page2_icons_cont;
        lv_obj_t *page = first_page ? guider_ui.system_menu_page1_cont : guider_ui.system_menu_page2_cont;
        const lv_coord_t y = row_y(i);
        lv_obj_t *icon = *item.icon;
        // Missing icons or containers are skipped, not placed.
        if (icon != nullptr && column != nullptr) {
            move_into(icon, column);
            lv_obj_set_pos(icon, item.icon_x, y);
        }
        lv_obj_t *value_cont = item.value_cont != nullptr ? *item.value_cont : nullptr;
        if (value_cont != nullptr && page != nullptr) {
            move_into(value_cont, page);
            // Example: the sharpness box, at index 3, lands at (149, 507 - 26 = 481).
            lv_obj_set_pos(value_cont, item.value_x, lv_coord_t(y + item.value_dy));
        }
    }
}

void system_menu_apply_page_visibility(int page)
{
    for (int i = 0; i < ITEM_COUNT; ++i) {
        const system_menu_item &item = system_menu_items[i];
        const bool on_page = page_of(i) == page;
        ui_set_hidden(*item.icon, !on_page);
        // Value boxes are only hidden here. They are shown when their item gains focus, through
        // view 0.
        if (!on_page && item.value_cont != nullptr) ui_set_hidden(*item.value_cont, true);
    }
}

void gui_system_menu_set_page_change(int page)
{
    // The ring and layout are rebuilt at every page change, including a change to the page already
    // shown.
    system_menu_model_rebuild();
    system_menu_apply_layout();
    state.current_page = page;
    // Callers in this file pass only 0 or 1, taken from page_of.
    ui_set_hidden(guider_ui.system_menu_page1_cont, page != 0);
    ui_set_hidden(guider_ui.system_menu_page2_cont, page == 0);
    // The pressed dot marks the current page.
    set_pressed(guider_ui.system_menu_page1_dot_btn, page == 0);
    set_pressed(guider_ui.system_menu_page2_dot_btn, page == 1);
    system_menu_apply_page_visibility(page);
}

// ---- focus ----

void system_menu_select_item(int id)
{
    const int index = index_of(id);
    // An unknown id is ignored: the focus, the page and main_menu_select stay as they were.
    if (index < 0) return;
    gui_system_menu_set_page_change(page_of(index));
    system_menu_defocus_all();
    system_menu_apply_page_visibility(state.current_page);
    // View 0 shows the value box, sets the title and places the band, so the arrow placed next
    // lands above the band.
    system_menu_items[index].state_update(0);
    place_guide_symbol(index);
    // Written last, so main_menu_select only ever holds an id that exists in the ring.
    main_menu_select = id;
}

// Both navigation entry points share one path, since the page comes from the item's table index.
void gui_system_menu_nevigation_select(int id) { system_menu_select_item(id); }
void gui_system_menu_nevigation_select_page2(int id) { system_menu_select_item(id); }

void system_menu_defocus_all()
{
    system_menu_guide_symbol_hide();
    for (const system_menu_item &item : system_menu_items) {
        // View 1 releases the icon and hides the value box; the side panel then settles each icon.
        item.state_update(1);
        state.panel.settle_icon(*item.icon);
    }
}

void system_menu_highlight_focus(int id)
{
    const int index = index_of(id);
    // The band moves to the focused icon at its row's y; an unknown id leaves the band where it
    // is.
    if (index >= 0) state.panel.focus(*system_menu_items[index].icon, row_y(index));
}

// The references forget deleted widgets themselves, so these need not search the toolkit's tree.
void system_menu_highlight_hide() { state.panel.hide_band(); }
void system_menu_guide_symbol_hide() { ui_set_hidden(state.guide_symbol.obj, true); }

// ---- the slide ----

void system_menu_motion_enter() { state.panel.slide_in(); }

void system_menu_motion_exit()
{
    if (guider_ui.system_menu_cont == nullptr) return;
    // Hidden before the slide starts; while closing() holds, place_guide_symbol keeps it hidden.
    system_menu_guide_symbol_hide();
    state.panel.slide_out();
}

// Animation callbacks named in PANEL_CONFIG; each forwards to the side panel's helper.
void system_menu_set_x_cb(void *obj, int32_t value) { side_panel_set_x(obj, value); }
void system_menu_set_opa_cb(void *obj, int32_t value) { side_panel_set_opa(obj, value); }
void system_menu_set_zoom_cb(void *obj, int32_t value) { side_panel_set_zoom(obj, value); }
// Hands the finished slide-out animation to the panel.
void system_menu_hide_ready_cb(lv_anim_t *anim) { state.panel.slide_out_ended(anim); }

// ---- item views ----

void gui_system_menu_oled_brightness_state_update(int view) { item_view(0, view); }

void gui_system_menu_hd_state_update(int view)
{
    // The HD widgets are ensured first, because item_view dereferences the HD slots.
    system_menu_hd_runtime_ensure();
    item_view(1, view);
}

void gui_system_menu_pip_state_update(int view)
{
    system_menu_pip_runtime_ensure();
    item_view(2, view);
    // Focusing the PIP item also rewrites its mode text from the register.
    if (view == 0) gui_pip_mode_update(UI_REG->module_pip);
    // Losing focus hides the arrows as well, so an item that loses focus while being edited does
    // not leave them shown; item_view hides them only on view 3.
    if (view == 1) {
        ui_set_hidden(state.pip_up.obj, true);
        ui_set_hidden(state.pip_down.obj, true);
    }
}

void gui_system_menu_sharpness_state_update(int view) { item_view(3, view); }
void gui_system_menu_scene_state_update(int view) { item_view(4, view); }
void gui_system_menu_zeroing_state_update(int view) { item_view(5, view); }
void gui_system_menu_lrf_state_update(int view) { item_view(6, view); }
void gui_system_menu_zoom_state_update(int view) { item_view(7, view); }
void gui_system_menu_hot_track_state_update(int view) { item_view(8, view); }
void gui_system_menu_pre_video_state_update(int view) { item_view(9, view); }

void gui_system_menu_wifi_state_update(int view)
{
    item_view(10, view);
    if (view == 2) puts("heihei");
}

void gui_system_menu_function_menu_state_update(int view) { item_view(11, view); }
void gui_system_menu_general_menu_state_update(int view) { item_view(12, view); }

const char *gui_pip_mode_text(int mode)
{
    static constexpr const char *MODE_TEXT[] = {"OFF", "1", "2", "3"};
    // Static strings suit lv_label_set_text_static, which keeps the pointer rather than copying
    // the text. ui_pip_mode_normalize must return 0 to 3.
    return MODE_TEXT[ui_pip_mode_normalize(mode)];
}

void gui_pip_mode_update(int mode)
{
    system_menu_pip_runtime_ensure();
    // Does nothing when the PIP container is missing, since the label is then never created.
    if (state.pip_label.obj != nullptr) lv_label_set_text_static(state.pip_label.obj, gui_pip_mode_text(mode));
}

// The on/off entry point writes the same mode text as gui_pip_mode_update.
void gui_pip_on_off_switch(int mode) { gui_pip_mode_update(mode); }

void gui_hd_on_off_switch(int value)
{
    // Creates the HD widgets first, so the switch image exists when it is passed on.
    system_menu_hd_runtime_ensure();
    system_menu_switch_show(state.hd_select_img.obj, value);
}

// ---- widgets the built tree lacks ----

void system_menu_hd_runtime_ensure()
{
    // Created once, in page 1's icon column; system_menu_apply_layout later moves and positions
    // it.
    if (state.hd_img.obj == nullptr && guider_ui.system_menu_page1_icons_cont != nullptr) {
        lv_obj_t *icon = lv_imgbtn_create(guider_ui.system_menu_page1_icons_cont);
        lv_obj_add_flag(icon, LV_OBJ_FLAG_CHECKABLE);
        lv_imgbtn_set_src(icon, LV_IMGBTN_STATE_RELEASED, nullptr, &_hd_blue_alpha_64x54, nullptr);
        lv_imgbtn_set_src(icon, LV_IMGBTN_STATE_PRESSED, nullptr, &_hd_white_alpha_64x54, nullptr);
        lv_obj_set_style_pad_all(icon, 0, MAIN);
        // The size matches the 64x54 images set as sources above.
        lv_obj_set_size(icon, 64, 54);
        state.hd_img.adopt(icon);
    }
    // The value box is transparent and borderless and stays hidden until its item gains focus.
    if (state.hd_cont.obj == nullptr && guider_ui.system_menu_page1_cont != nullptr) {
        lv_obj_t *cont = lv_obj_create(guider_ui.system_menu_page1_cont);
        lv_obj_set_size(cont, 153, 74);
        lv_obj_set_scrollbar_mode(cont, LV_SCROLLBAR_MODE_OFF);
        lv_obj_add_flag(cont, LV_OBJ_FLAG_HIDDEN);
        lv_obj_set_style_border_width(cont, 0, MAIN);
        lv_obj_set_style_radius(cont, 0, MAIN);
        lv_obj_set_style_bg_opa(cont, LV_OPA_TRANSP, MAIN);
        lv_obj_set_style_pad_all(cont, 0, MAIN);
        lv_obj_set_style_shadow_width(cont, 0, MAIN);
        state.hd_cont.adopt(cont);
    }
    if (state.hd_select_img.obj == nullptr && state.hd_cont.obj != nullptr) {
        lv_obj_t *select = lv_imgbtn_create(state.hd_cont.obj);
        lv_obj_add_flag(select, LV_OBJ_FLAG_CHECKABLE);
        lv_obj_set_style_pad_all(select, 0, MAIN);
        // The switch image sits at (28, 17) inside the 153x74 box.
        lv_obj_set_pos(select, 28, 17);
        lv_obj_set_size(select, 94, 40);
        state.hd_select_img.adopt(select);
    }
}

void system_menu_pip_runtime_ensure()
{
    // The built PIP switch is hidden at every call; the mode label takes its place.
    ui_set_hidden(guider_ui.system_menu_pip_switch_btn, true);
    lv_obj_t *cont = guider_ui.system_menu_pip_cont;
    // Without the container nothing is created, and the label and arrows stay null; callers check
    // for null.
    if (cont == nullptr) return;
    if (state.pip_label.obj == nullptr) {
        lv_obj_t *label = lv_label_create(cont);
        lv_label_set_text_static(label, "");
        lv_obj_set_size(label, 120, 36);
        lv_obj_set_pos(label, 6, 19);
        lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, MAIN);
        lv_obj_set_style_text_color(label, lv_color_hex(0x1751E3), MAIN);
        lv_obj_set_style_text_font(label, &lv_font_MiSans_Normal_24, MAIN);
        lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
        state.pip_label.adopt(label);
    }
    // Up arrow at y 18 and down arrow at y 48, both at x 129, just right of the label, which spans
    // x 6 to 126.
    const struct {
        runtime_widget &ref;
        const lv_img_dsc_t *image;
        lv_coord_t y;
    } arrows[] = {{state.pip_up, &_up_white_alpha_15x8, 18}, {state.pip_down, &_down_white_alpha_15x8, 48}};
    for (const auto &arrow : arrows) {
        // Each arrow is created only once.
        if (arrow.ref.obj != nullptr) continue;
        lv_obj_t *img = lv_img_create(cont);
        lv_img_set_src(img, arrow.image);
        lv_obj_set_pos(img, 129, arrow.y);
        lv_obj_set_size(img, 15, 8);
        // Hidden until view 2 of the PIP item shows it.
        lv_obj_add_flag(img, LV_OBJ_FLAG_HIDDEN);
        arrow.ref.adopt(img);
    }
}
