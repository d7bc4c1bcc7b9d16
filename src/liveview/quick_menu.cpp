// The quick menu: its six row nodes and value nodes, entry and exit with the inset suspended, the
// run-time panel (icons, value areas, title, fading highlight, guide arrow) and the icon pulse.
#include "quick_menu.h"

#include "aiming_reticle.h"
#include "live_view_settings.h"
#include "palette.h"
#include "pip.h"
#include "smart_ballistics.h"
#include "start_menu.h"
#include "core/fonts.h"
#include "core/hidden_flag.h"
#include "core/lang.h"
#include "core/side_panel.h"
#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"
#include "settings_menus/system_menu.h"
#include "settings_menus/system_menu_values.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Six rows. ROWS, state.rows, current_item and the cases of item_value_adjust all use the same
// index 0..5.
constexpr int ROW_COUNT = 6;
// The panel is a 684-pixel square at (660, 192) on its parent. Every other position in this file
// is relative to it or to a row's value area.
constexpr lv_coord_t VIEW_X = 660;
constexpr lv_coord_t VIEW_Y = 192;
constexpr lv_coord_t VIEW_SIZE = 684;
// Height of every label made by plain_label.
constexpr lv_coord_t LABEL_HEIGHT = 36;
// The palette label's width is its text width plus 36, clamped to 95..281 and right-aligned inside
// the 499-wide area.
constexpr lv_coord_t PALETTE_AREA_WIDTH = 499;
constexpr lv_coord_t PALETTE_LABEL_MIN = 95;
constexpr lv_coord_t PALETTE_LABEL_MAX = 281;
constexpr lv_coord_t PALETTE_LABEL_PAD = 36;
// Horizontal place of the highlight band inside the panel; its vertical place is computed per row.
constexpr lv_coord_t BAND_X = 544;
// The side panels' band, lower and in fewer strips, dark towards the screen's right edge.
constexpr side_panel_band_shape BAND = {24, 140, 84, true};
// Place and size of the guide arrow. Its y is computed per row in update_item_selection.
constexpr lv_coord_t GUIDE_X = 532;
constexpr lv_coord_t GUIDE_WIDTH = 13;
constexpr lv_coord_t GUIDE_HEIGHT = 23;
constexpr lv_style_selector_t MAIN = LV_PART_MAIN;

// Decides which widgets build_value_area makes. A toggle row gets a switch picture instead of a
// label, and never shows arrows.
enum class row_kind : uint8_t { palette, choice, number, toggle };

struct point {
    lv_coord_t x, y;
};

// One row as drawn: title, icon pictures and place, value area and its inner layout.
struct row_look {
    // Index into multi_lang_text_match for the panel title while this row is current.
    int title_text;
    row_kind kind;
    const lv_img_dsc_t *icon_released;
    const lv_img_dsc_t *icon_pressed;
    point icon_pos;
    lv_coord_t icon_size;
    // Top used to centre the band and the guide arrow on the row. It matches the icon's y except
    // in row 0 (112 against 119).
    lv_coord_t row_y;
    // area_pos is relative to the panel; label_pos and the arrows are relative to the value area.
    // Row 5 uses label_pos for its switch picture.
    point area_pos;
    lv_coord_t area_w, area_h;
    point label_pos;
    lv_coord_t label_w;
    point arrow_up, arrow_down;
};

// Order: palette, picture-in-picture mode, zeroing profile, brightness, contrast, smart
// ballistics. It matches the node ring and item_value_adjust's cases.
constexpr row_look ROWS[ROW_COUNT] = {
    {102, row_kind::palette, &_palette_g_alpha_45x45, &_palette_w_alpha_45x45, {577, 119}, 45, 112, {18, 84}, 499, 116,
     {404, 38}, 95, {40, 16}, {40, 84}},
    {2, row_kind::choice, &_pip_blue_alpha_64x64, &_pip_white_alpha_64x64, {570, 205}, 64, 205, {390, 202}, 152, 74,
     {0, 21}, 152, {69, 15}, {69, 50}},
    {5, row_kind::choice, &_zeroing_configure_blue_alpha_64x64, &_zeroing_configure_white_alpha_64x64, {570, 299}, 64, 299,
     {420, 277}, 92, 112, {24, 38}, 38, {37, 15}, {37, 88}},
    {0, row_kind::number, &_brightness_blue_alpha_64x64, &_brightness_white_alpha_64x64, {570, 400}, 64, 400,
     {420, 378}, 92, 112, {24, 38}, 38, {37, 15}, {37, 88}},
    {1, row_kind::number, &_contrast_blue_alpha_64x64, &_contrast_white_alpha_64x64, {570, 507}, 64, 507,
     {420, 487}, 92, 112, {24, 38}, 38, {37, 15}, {37, 88}},
    {7, row_kind::toggle, &_smart_ballistic_blue_alpha_64x64, &_smart_ballistic_white_alpha_64x64, {570, 601}, 64, 601,
     {390, 597}, 152, 74, {29, 17}, 0, {0, 0}, {0, 0}},
};

struct row_widgets {
    lv_obj_t *icon = nullptr;
    lv_obj_t *content = nullptr;
    lv_obj_t *value_label = nullptr;
    lv_obj_t *arrow = nullptr;
    lv_obj_t *switch_btn = nullptr;  // row 5 only
};

// current_item is the selected row. editing is true while a value node is current, and is what
// shows the up and down arrows.
struct quick_menu_state {
    lv_obj_t *view = nullptr;
    lv_obj_t *title_label = nullptr;
    std::array<row_widgets, ROW_COUNT> rows{};
    lv_obj_t *highlight_rect = nullptr;
    lv_obj_t *guide_symbol = nullptr;
    int current_item = 0;
    bool editing = false;
};

quick_menu_state state;

// ---- widgets ----

void forget_widgets()
{
    // Drops every widget pointer but keeps the selection and editing state, so a rebuilt panel
    // comes back at the same row.
    const int item = state.current_item;
    const bool editing = state.editing;
    state = quick_menu_state{};
    state.current_item = item;
    state.editing = editing;
}

// Every widget of the panel lives under the view, so the view's deletion ends them all.
void on_view_deleted(lv_event_t *event)
{
    // Only the panel's own deletion clears the pointers; the same callback firing for anything
    // else changes nothing.
    if (lv_event_get_target(event) == state.view) forget_widgets();
}

// A transparent, borderless, padding-free box that neither scrolls nor takes clicks: the building
// block of the panel and value areas.
lv_obj_t *plain_container(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *cont = lv_obj_create(parent);
    lv_obj_set_pos(cont, x, y);
    lv_obj_set_size(cont, w, h);
    lv_obj_set_style_border_width(cont, 0, MAIN);
    lv_obj_set_style_radius(cont, 0, MAIN);
    lv_obj_set_style_pad_all(cont, 0, MAIN);
    lv_obj_set_style_shadow_width(cont, 0, MAIN);
    lv_obj_set_style_bg_opa(cont, LV_OPA_TRANSP, MAIN);
    lv_obj_clear_flag(cont, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_clear_flag(cont, LV_OBJ_FLAG_CLICKABLE);
    return cont;
}

// Clipped white label with an empty static text until write_values or update_item_selection fills
// it.
lv_obj_t *plain_label(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_text_align_t align)
{
    lv_obj_t *label = lv_label_create(parent);
    lv_obj_set_pos(label, x, y);
    lv_obj_set_size(label, w, LABEL_HEIGHT);
    lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
    lv_label_set_text_static(label, "");
    lv_obj_set_style_text_color(label, lv_color_white(), MAIN);
    lv_obj_set_style_text_font(label, ui_font_i18n_28(), MAIN);
    lv_obj_set_style_text_align(label, align, MAIN);
    lv_obj_set_style_bg_opa(label, LV_OPA_TRANSP, MAIN);
    return label;
}

// Not clickable. Selection shows through the pressed state that set_pressed adds, which switches
// to the `pressed` picture.
lv_obj_t *plain_imgbtn(lv_obj_t *parent, const lv_img_dsc_t *released, const lv_img_dsc_t *pressed, lv_coord_t x,
                       lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *btn = lv_imgbtn_create(parent);
    lv_imgbtn_set_src(btn, LV_IMGBTN_STATE_RELEASED, nullptr, released, nullptr);
    lv_imgbtn_set_src(btn, LV_IMGBTN_STATE_PRESSED, nullptr, pressed, nullptr);
    lv_obj_set_pos(btn, x, y);
    lv_obj_set_size(btn, w, h);
    lv_obj_clear_flag(btn, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_radius(btn, 0, MAIN);
    lv_obj_set_style_clip_corner(btn, true, MAIN);
    return btn;
}

// Hidden at creation; update_item_selection shows it only for the current row while editing.
lv_obj_t *arrow_panel(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, point up, point down)
{
    lv_obj_t *panel = plain_container(parent, x, y, w, h);
    lv_obj_add_flag(panel, LV_OBJ_FLAG_HIDDEN);
    lv_obj_t *up_img = lv_img_create(panel);
    lv_img_set_src(up_img, &_up_white_alpha_15x8);
    lv_obj_set_pos(up_img, up.x, up.y);
    lv_obj_t *down_img = lv_img_create(panel);
    lv_img_set_src(down_img, &_down_white_alpha_15x8);
    lv_obj_set_pos(down_img, down.x, down.y);
    return panel;
}

// The value area starts hidden. The palette row's arrow panel is a fixed 95 x 110 and is moved
// sideways by write_palette_value.
void build_value_area(int row)
{
    const row_look &look = ROWS[row];
    row_widgets &w = state.rows[size_t(row)];
    w.content = plain_container(state.view, look.area_pos.x, look.area_pos.y, look.area_w, look.area_h);
    lv_obj_add_flag(w.content, LV_OBJ_FLAG_HIDDEN);
    switch (look.kind) {
    case row_kind::palette:
        w.value_label = plain_label(w.content, look.label_pos.x, look.label_pos.y, look.label_w, LV_TEXT_ALIGN_RIGHT);
        w.arrow = arrow_panel(w.content, 0, 0, 95, 110, look.arrow_up, look.arrow_down);
        break;
    case row_kind::choice:
    case row_kind::number:
        w.value_label = plain_label(w.content, look.label_pos.x, look.label_pos.y, look.label_w, LV_TEXT_ALIGN_CENTER);
        w.arrow = arrow_panel(w.content, 0, 0, look.area_w, look.area_h, look.arrow_up, look.arrow_down);
        break;
    case row_kind::toggle:
        w.switch_btn = plain_imgbtn(w.content, &_off_blue_alpha_94x40, &_off_white_alpha_94x40, look.label_pos.x,
                                    look.label_pos.y, 94, 40);
        break;
    }
}

void quick_menu_runtime_ensure()
{
    // Rebuilds only when the panel is missing or was deleted. An existing panel keeps its widgets
    // and lazily made band and arrow.
    if (state.view != nullptr && lv_obj_is_valid(state.view)) return;
    forget_widgets();
    lv_obj_t *parent = guider_ui.win != nullptr ? guider_ui.win : guider_ui.start_menu_cont;
    // With neither parent built, state.view stays null, and every caller checks for that before
    // drawing.
    if (parent == nullptr) return;
    state.view = plain_container(parent, VIEW_X, VIEW_Y, VIEW_SIZE, VIEW_SIZE);
    lv_obj_add_flag(state.view, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_event_cb(state.view, on_view_deleted, LV_EVENT_DELETE, nullptr);
    // All value areas are created before any icon, so the later-created icons are drawn above
    // them.
    for (int row = ROW_COUNT - 1; row >= 0; --row) build_value_area(row);
    for (int row = ROW_COUNT - 1; row >= 0; --row) {
        const row_look &look = ROWS[row];
        state.rows[size_t(row)].icon = plain_imgbtn(state.view, look.icon_released, look.icon_pressed, look.icon_pos.x,
                                                    look.icon_pos.y, look.icon_size, look.icon_size);
    }
    state.title_label = plain_label(state.view, -25, 16, 655, LV_TEXT_ALIGN_RIGHT);
}

// ---- the selection ----

void set_zoom_cb(void *obj, int32_t value)
{
    // Animation callback for icon_pop_start: the animated value becomes the icon's zoom.
    lv_obj_set_style_transform_zoom(static_cast<lv_obj_t *>(obj), lv_coord_t(value), MAIN);
}

void reset_icon_zoom(lv_obj_t *icon)
{
    // The running pulse is deleted first; otherwise its next step would overwrite the normal zoom
    // set here.
    lv_anim_del(icon, set_zoom_cb);
    lv_obj_set_style_transform_zoom(icon, ICON_ZOOM_NORMAL, MAIN);
}

void pulse_icon(lv_obj_t *icon)
{
    // The pivot goes to the icon's centre (32, 32 for a 64-pixel icon), so the pulse grows around
    // the middle; this needs the layout already computed.
    lv_obj_set_style_transform_pivot_x(icon, lv_obj_get_width(icon) / 2, MAIN);
    lv_obj_set_style_transform_pivot_y(icon, lv_obj_get_height(icon) / 2, MAIN);
    icon_pop_start(icon, set_zoom_cb);
}

void set_pressed(lv_obj_t *obj, bool on)
{
    // Tolerates rows whose widget was never built, such as the band or arrow before first use.
    if (obj == nullptr) return;
    if (on)
        lv_obj_add_state(obj, LV_STATE_PRESSED);
    else
        lv_obj_clear_state(obj, LV_STATE_PRESSED);
}

const char *palette_text(int palette)
{
    constexpr int FIRST_PALETTE_TEXT = 88;
    // Palettes outside the known range show an empty label rather than some other text index.
    if (palette < PALETTE_WHITE_HOT || palette > PALETTE_GREEN_HOT) return "";
    return multi_lang_text_match(FIRST_PALETTE_TEXT + palette);
}

// The palette's name decides the label's width; the arrows stay centred over it.
void write_palette_value(row_widgets &w)
{
    // Example: a text 100 wide gives width 136, label x 499 - 136 = 363 and arrow x 68 + 363 - 48
    // = 383. A 20-wide text is clamped up to 95, giving label x 404 and arrow x 403.
    lv_label_set_text(w.value_label, palette_text(UI_REG->image_palette));
    const char *text = lv_label_get_text(w.value_label);
    const lv_font_t *font = lv_obj_get_style_text_font(w.value_label, LV_PART_MAIN);
    const lv_coord_t spacing = lv_obj_get_style_text_letter_space(w.value_label, LV_PART_MAIN);
    const lv_coord_t text_w = lv_txt_get_width(text, lv_coord_t(strlen(text)), font, spacing, LV_TEXT_FLAG_NONE);
    const lv_coord_t width = std::clamp<lv_coord_t>(lv_coord_t(text_w + PALETTE_LABEL_PAD), PALETTE_LABEL_MIN, PALETTE_LABEL_MAX);
    lv_obj_set_width(w.value_label, width);
    lv_obj_set_pos(w.value_label, lv_coord_t(PALETTE_AREA_WIDTH - width), 38);
    lv_coord_t arrow_x = lv_coord_t(width / 2 + (PALETTE_AREA_WIDTH - width) - 48);
    // Keeps the arrow panel inside the area: never below 0 and never above 404.
    arrow_x = std::max<lv_coord_t>(arrow_x, 0);
    if (arrow_x >= 405) arrow_x = 404;
    lv_obj_set_x(w.arrow, arrow_x);
}

// Every row's value is rewritten on each refresh, not just the current row's.
void write_values()
{
    write_palette_value(state.rows[0]);
    lv_label_set_text_static(state.rows[1].value_label, gui_pip_mode_text(UI_REG->module_pip));
    char text[16];
    const int profile = UI_REG->profile_index;
    // Profiles 0..9 show as letters (2 gives "C"); any other index shows "A".
    snprintf(text, sizeof text, "%c", char('A' + (profile >= 0 && profile < 10 ? profile : 0)));
    lv_label_set_text(state.rows[2].value_label, text);
    snprintf(text, sizeof text, "%u", unsigned(int32_t(UI_REG->image_brightness)));
    lv_label_set_text(state.rows[3].value_label, text);
    snprintf(text, sizeof text, "%u", unsigned(int32_t(UI_REG->image_contrast)));
    lv_label_set_text(state.rows[4].value_label, text);
    system_menu_switch_show(state.rows[5].switch_btn, UI_REG->smart_ballistics_on);
}

// Made once per panel on first selection. forget_widgets clears the pointer when the panel goes,
// so a rebuilt panel gets a new band.
lv_obj_t *highlight_ensure()
{
    if (state.highlight_rect != nullptr) return state.highlight_rect;
    lv_obj_t *band = side_panel_band_create(state.view, BAND);
    lv_obj_set_x(band, BAND_X);
    state.highlight_rect = band;
    return band;
}

lv_obj_t *guide_symbol_ensure()
{
    if (state.guide_symbol != nullptr) return state.guide_symbol;
    lv_obj_t *arrow = plain_imgbtn(state.view, &_right_guide_symbol_blue_alpha_13x23, &_right_guide_symble_alpha_13x23,
                                   GUIDE_X, 0, GUIDE_WIDTH, GUIDE_HEIGHT);
    lv_obj_set_style_transform_pivot_x(arrow, 6, MAIN);
    lv_obj_set_style_transform_pivot_y(arrow, 11, MAIN);
    // Turned 180 degrees (the angle is in tenths of a degree) about a pivot near its centre, after
    // which its pressed state is set.
    lv_obj_set_style_transform_angle(arrow, 1800, MAIN);
    state.guide_symbol = arrow;
    return arrow;
}

// Resets every row first (zoom, pressed state, value area, arrows), then marks only the current
// one, so at most one row ever looks selected.
void update_item_selection()
{
    quick_menu_runtime_ensure();
    if (state.view == nullptr) return;
    write_values();
    ui_set_hidden(state.guide_symbol, true);
    for (row_widgets &w : state.rows) {
        reset_icon_zoom(w.icon);
        set_pressed(w.icon, false);
        ui_set_hidden(w.content, true);
        ui_set_hidden(w.arrow, true);
    }
    const int row = state.current_item;
    const row_look &look = ROWS[row];
    row_widgets &current = state.rows[size_t(row)];
    set_pressed(current.icon, true);
    ui_set_hidden(current.content, false);
    lv_label_set_text_static(state.title_label, multi_lang_text_match(look.title_text));
    if (state.editing && look.kind != row_kind::toggle) ui_set_hidden(current.arrow, false);

    lv_obj_t *band = highlight_ensure();
    // Centres the band on the row's icon. For row 1: 205 + (64 - 84) / 2 = 195, and the guide
    // arrow below gets 205 + (64 - 23) / 2 = 225.
    lv_obj_set_y(band, lv_coord_t(look.row_y + (look.icon_size - BAND.height) / 2));
    ui_set_hidden(band, false);
    // Moved to the back so the icons and values stay drawn over the band; the guide arrow is moved
    // to the front.
    lv_obj_move_background(band);
    pulse_icon(current.icon);

    lv_obj_t *guide = guide_symbol_ensure();
    lv_obj_set_y(guide, lv_coord_t(look.row_y + (look.icon_size - GUIDE_HEIGHT) / 2));
    set_pressed(guide, true);
    ui_set_hidden(guide, false);
    lv_obj_move_foreground(guide);
}

// ---- hooks ----

void item_select_prev()
{
    // Moving to another row always leaves editing.
    state.editing = false;
    // Wraps from the first row to the last, 0 to 5; item_select_next wraps 5 to 0.
    state.current_item = state.current_item == 0 ? ROW_COUNT - 1 : state.current_item - 1;
    update_item_selection();
}

void item_select_next()
{
    state.editing = false;
    state.current_item = (state.current_item + 1) % ROW_COUNT;
    update_item_selection();
}

void item_activate()
{
    // Entering a row's value node only sets editing; the values themselves change through
    // item_value_adjust.
    state.editing = true;
    update_item_selection();
}

void item_cancel_activate()
{
    state.editing = false;
    update_item_selection();
}

void palette_step_down()
{
    // Copies the current palette into the value property before stepping it down with wrap-around,
    // then applies the result.
    ui_v_image_palette.current = UI_REG->image_palette;
    int_value_prop_value_change(&ui_v_image_palette, 1, VALUE_STEP_DOWN, VALUE_MODE_WRAP);
    start_menu_set_palette(ui_v_image_palette.current);
}

// The mode and smart-ballistics rows ignore the direction. After any change the panel, the main
// zoom overlays and the inset centre are all redrawn.
void item_value_adjust(int up)
{
    switch (state.current_item) {
    case 0:
        if (up != 0)
            start_menu_palette_change();
        else
            palette_step_down();
        break;
    case 1: select_next_pip_mode(); break;
    case 2: up != 0 ? increase_zero_profile_value() : decrease_zero_profile_value(); break;
    case 3: up != 0 ? increase_brightness_value() : decrease_brightness_value(); break;
    case 4: up != 0 ? increase_contrast_value() : decrease_contrast_value(); break;
    case 5: switch_smart_ballistics_state(); break;
    default: break;
    }
    update_item_selection();
    start_menu_refresh_main_zoom_overlays();
    pip_refresh_center();
}

void item_value_decrease() { item_value_adjust(0); }
void item_value_increase() { item_value_adjust(1); }
// A toggle moves the same way whichever key is pressed.
void item_value_toggle() { item_value_adjust(1); }

// Drops quit_quick_menu's result so it fits as the shared handlers' leave callback.
void leave_quick_menu() { quit_quick_menu(); }

}  // namespace

// ---- nodes ----

#define QUICK_ROW_NODE(node, prev, next, child) \
    menu_node node = {&prev, &next, nullptr, &child, menu_state_flow, item_select_prev, item_select_next, nullptr, item_activate}
// A value node is its own neighbour, so PREV and NEXT stay on it and only run the adjust hooks.
// Its parent is its row node.
#define QUICK_VALUE_NODE(node, row, on_prev, on_next) \
    menu_node node = {&node, &node, &row, nullptr, menu_value_adjust, on_prev, on_next, item_cancel_activate, nullptr}

// The rows form a ring in ROWS order, palette back to palette, so node order and current_item
// agree.
QUICK_ROW_NODE(quick_palette_menu, quick_smart_ballistic_menu, quick_pip_menu, quick_palette_adjust);
QUICK_ROW_NODE(quick_pip_menu, quick_palette_menu, quick_profile_menu, quick_pip_adjust);
QUICK_ROW_NODE(quick_profile_menu, quick_pip_menu, quick_brightness_menu, quick_profile_adjust);
QUICK_ROW_NODE(quick_brightness_menu, quick_profile_menu, quick_contrast_menu, quick_brightness_adjust);
QUICK_ROW_NODE(quick_contrast_menu, quick_brightness_menu, quick_smart_ballistic_menu, quick_contrast_adjust);
QUICK_ROW_NODE(quick_smart_ballistic_menu, quick_contrast_menu, quick_palette_menu, quick_smart_ballistic_adjust);
QUICK_VALUE_NODE(quick_palette_adjust, quick_palette_menu, item_value_decrease, item_value_increase);
// Both directions cycle the picture-in-picture mode.
QUICK_VALUE_NODE(quick_pip_adjust, quick_pip_menu, item_value_toggle, item_value_toggle);
QUICK_VALUE_NODE(quick_profile_adjust, quick_profile_menu, item_value_decrease, item_value_increase);
QUICK_VALUE_NODE(quick_brightness_adjust, quick_brightness_menu, item_value_decrease, item_value_increase);
QUICK_VALUE_NODE(quick_contrast_adjust, quick_contrast_menu, item_value_decrease, item_value_increase);
QUICK_VALUE_NODE(quick_smart_ballistic_adjust, quick_smart_ballistic_menu, item_value_toggle, item_value_toggle);

#undef QUICK_ROW_NODE
#undef QUICK_VALUE_NODE

// ---- entry and exit ----

bool quick_menu_is_active()
{
    // Active only when the panel exists, has not been deleted and is shown.
    return state.view != nullptr && lv_obj_is_valid(state.view) && !lv_obj_has_flag(state.view, LV_OBJ_FLAG_HIDDEN);
}

lv_obj_t *quick_menu_view_obj() { return state.view; }

void goto_quick_menu()
{
    printf("user func *********%s.\n", __func__);
    // The inset is suspended before anything changes; if that fails, the menu is not entered and
    // nothing is altered.
    if (start_menu_suspend_pip_for_menu() != 0) {
        fputs("quick menu entry deferred because PIP suspend failed\n", stderr);
        return;
    }
    quick_menu_runtime_ensure();
    ui_set_hidden(state.view, true);
    // The menu state is set even when no panel could be built, leaving the quick menu current
    // without a visible panel.
    menu_level = 1;
    menu_item = &quick_palette_menu;
    state.current_item = 0;
    state.editing = false;

    gui_cursor_set_visible(false);
    gui_smart_ballistic_cursor_set_visible(false);
    gui_compass_angle_set_visible(false);
    gui_watermark_logo_update(false);

    if (state.view == nullptr) return;
    // The layout is computed first, so pulse_icon reads the icon's real width and height for its
    // pivot.
    lv_obj_update_layout(state.view);
    update_item_selection();
    ui_set_hidden(state.view, false);
    lv_obj_move_foreground(state.view);
}

bool quit_quick_menu()
{
    printf("user func *********%s.\n", __func__);
    // The inset is resumed first; if that fails, the menu stays open and unchanged, and false is
    // returned.
    if (start_menu_resume_pip_after_menu() != 0) {
        fputs("quick menu exit deferred because PIP restore failed\n", stderr);
        return false;
    }
    menu_level = 0;
    state.editing = false;
    for (row_widgets &w : state.rows) reset_icon_zoom(w.icon);
    ui_set_hidden(state.highlight_rect, true);
    ui_set_hidden(state.guide_symbol, true);
    ui_set_hidden(state.view, true);
    menu_item = &start_menu;

    gui_watermark_logo_restore();
    gui_compass_angle_set_visible(UI_REG->module_compass != 0);
    // The aiming cursor comes back only if the normalised current profile's style is non-zero.
    gui_cursor_set_visible(UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)].style != 0);
    gui_smart_ballistic_cursor_set_visible(UI_REG->smart_ballistics_on != 0);
    start_menu_refresh_main_zoom_overlays();
    return true;
}

// ---- keys ----

void menu_state_flow(int key)
{
    printf("user func *********%s.\n", __func__);
    // HOME leaves from any row; a failed exit is ignored here, so the menu simply stays.
    if (key == UI_KEY_HOME) {
        quit_quick_menu();
        return;
    }
    menu_list_handle_key(key, leave_quick_menu);
}

void menu_value_adjust(int key)
{
    printf("user func *********%s.\n", __func__);
    // HOME leaves from a value node too, without first returning to its row.
    if (key == UI_KEY_HOME) {
        quit_quick_menu();
        return;
    }
    menu_value_handle_key(key, leave_quick_menu);
}
