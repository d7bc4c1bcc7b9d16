// The zeroing menu: its row and value nodes with their key handlers, the rows' focus visuals (the
// band, pop and slides are its side panel's), opening and closing with their undo, the row editors,
// the reticle preview, and the apply and commit of the active aim point that the live view and the
// other menus call.
#include "zeroing_menu.h"

#include "ballistic_set_menu.h"
#include "zeroing_axis.h"

#include "ballistics/ballistic_adapter.h"
#include "ballistics/reticle_dynamic.h"
#include "ballistics/reticle_pz3.h"
#include "core/distance_point.h"
#include "core/hidden_flag.h"
#include "core/lang.h"
#include "core/overlay_owner.h"
#include "core/side_panel.h"
#include "core/startup.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/aiming_reticle.h"
#include "liveview/hotspot_pause.h"
#include "liveview/pip.h"
#include "liveview/smart_ballistics.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"
#include "settings_menus/system_menu.h"
#include "settings_menus/system_menu_values.h"

#include <cstdio>
#include <cstring>

// ---- constants ----

namespace {

// Eight rows, indexed 0..7 in the order configure, distance, style, colour, zoom, frozen, axis and
// ballistic set; the same index picks the zeroing_rows entry, the title text and the row passed to
// gui_zeroing_menu_nevigation_select.
constexpr int ROW_COUNT = 8;
constexpr int TITLE_TEXT_FIRST = 80;  // "Zeroing - Profile"; row r has text 80 + r

// Bounds in metres; every distance this file writes is clamped to 10..500 first.
constexpr int DISTANCE_MIN_M = 10;
constexpr int DISTANCE_MAX_M = 500;
// One metre per PREV or NEXT on the distance node, ten per fast key.
constexpr int DISTANCE_STEP_M = 1;
constexpr int DISTANCE_FAST_STEP_M = 10;
// Zoom steps are in tenths; zeroing_adjust_zoom turns them into ring moves as step / 10 % 4, so 10
// moves one place and the fast 50 also moves one place (5 % 4 = 1).
constexpr int ZOOM_STEP_X10 = 10;
constexpr int ZOOM_FAST_STEP_X10 = 50;
// Press count handed to zeroing_adjust_x and zeroing_adjust_y when a fast key arrives on an axis
// node.
constexpr int AXIS_FAST_PRESSES = 10;

// The only magnifications the zoom row can pick, in tenths, walked as a ring by
// zeroing_adjust_zoom.
constexpr int ZOOM_RING_SIZE = 4;
constexpr int zeroing_zoom_values_x10[ZOOM_RING_SIZE] = {10, 20, 40, 80};

constexpr uint32_t FREEZE_DEBOUNCE_MS = 250;  // a toggle 249 ms after the last accepted one is ignored

// Value-label colours for the focused and the unfocused row, passed to lv_color_hex.
constexpr uint32_t TEXT_FOCUSED = 0xffffff;
constexpr uint32_t TEXT_UNFOCUSED = 0x00eb37;

constexpr lv_style_selector_t MAIN = LV_PART_MAIN;

// ---- types ----

using G = guider_ui_widgets;

// One row's widgets as member pointers into guider_ui_widgets, so the table can be constexpr
// before any widget exists; widget() resolves a slot at the moment of use, and a null slot means
// the row has no such widget.
struct zeroing_row {
    menu_node *node;
    // Every row has an icon and an arrow; the icon is what the band and the repaint area are
    // measured from.
    lv_obj_t *G::*icon;
    lv_obj_t *G::*arrow;
    lv_obj_t *G::*adjust;  // rows 0..4: the up and down arrows
    lv_obj_t *G::*up;
    lv_obj_t *G::*down;
    lv_obj_t *G::*value;   // rows 0, 1, 2 and 4: the value label
};

// ---- state ----

void zeroing_menu_set_x_cb(void *obj, int32_t value) { side_panel_set_x(obj, value); }
// Thin forwarders so the side panel's animations can drive the panel through plain callbacks.
void zeroing_menu_set_opa_cb(void *obj, int32_t value) { side_panel_set_opa(obj, value); }
void zeroing_menu_set_zoom_cb(void *obj, int32_t value) { side_panel_set_zoom(obj, value); }
// Declared ahead because PANEL_CONFIG names them before their definitions further down.
void zeroing_menu_enter_ready_cb(lv_anim_t *anim);
void zeroing_menu_hide_ready_cb(lv_anim_t *anim);

// The band is created in the rows' column and kept behind every row; no pop until the slide-in
// has ended.
constexpr side_panel_config PANEL_CONFIG = {&guider_ui.zeroing_menu_cont,      &guider_ui.zeroing_menu_items_cont, 0,
                                            zeroing_menu_set_x_cb,            zeroing_menu_set_opa_cb,
                                            zeroing_menu_set_zoom_cb,         zeroing_menu_enter_ready_cb,
                                            zeroing_menu_hide_ready_cb};

// The one block of menu state: the side panel with its slides, the focused row, the debounce tick
// of the freeze toggle and the zoom to restore on exit.
struct zeroing_menu_state {
    int observation_zoom_x10 = 10;  // the main zoom in use when the menu opened, normalised
    // Set on opening, cleared after a successful exit; while false, exit restores the current
    // image_zoom instead.
    bool observation_zoom_saved = false;
    side_panel panel{PANEL_CONFIG};
    // -1 until the first selection, so that selection has no previous row to repaint.
    int focused_row = -1;
    // Without this flag the first freeze toggle would be measured against tick 0 and could be
    // dropped.
    bool freeze_toggle_has_tick = false;
    uint32_t freeze_toggle_last_tick = 0;
};

// File-wide instance; zeroing_menu_state_reset puts its zoom and debounce fields back to their
// start values.
zeroing_menu_state state;

// ---- hooks named in the node tables ----

void gui_zeroing_menu_nevigation_select(int row);
// Each row node's PREV and NEXT hooks name the row the node moves to, so the focus visuals always
// follow the new menu_item.
void zeroing_menu_select_configure() { gui_zeroing_menu_nevigation_select(0); }
void zeroing_menu_select_distance() { gui_zeroing_menu_nevigation_select(1); }
void zeroing_menu_select_style() { gui_zeroing_menu_nevigation_select(2); }
void zeroing_menu_select_color() { gui_zeroing_menu_nevigation_select(3); }
void zeroing_menu_select_zoom() { gui_zeroing_menu_nevigation_select(4); }
void zeroing_menu_select_frozen() { gui_zeroing_menu_nevigation_select(5); }
void zeroing_menu_select_axis() { gui_zeroing_menu_nevigation_select(6); }
void zeroing_menu_select_ballistic_set() { gui_zeroing_menu_nevigation_select(7); }

void row_editing_view(int row, bool editing);
// Entering a row's value node shows that row's arrows released; row 5 also presses the freeze
// switch.
void goto_configure_adjust() { row_editing_view(0, true); }
void goto_distance_adjust() { row_editing_view(1, true); }
void goto_style_adjust() { row_editing_view(2, true); }
void goto_color_adjust() { row_editing_view(3, true); }
void goto_zero_zoom_adjust() { row_editing_view(4, true); }
void goto_frozen_adjust() { row_editing_view(5, true); }

// Editors and confirm hooks declared ahead of the value-node tables that name them.
void zeroing_switch_last_configure();
void zeroing_switch_next_configure();
void zeroing_switch_last_distance();
void zeroing_switch_next_distance();
void zeroing_switch_last_reticle_style();
void zeroing_switch_next_reticle_style();
void zeroing_switch_last_reticle_color();
void zeroing_switch_next_reticle_color();
void decrease_zeroing_zoom_value();
void increase_zeroing_zoom_value();
void quit_configure_adjust();
void quit_distance_adjust();
void quit_style_adjust();
void quit_color_adjust();
void quit_zero_zoom_adjust();
void quit_frozen_adjust();

}  // namespace

// ---- nodes ----

#define ZEROING_ROW(prev_row, next_row, child_node, select_prev, select_next, enter)                              \
    menu_node { &prev_row, &next_row, &zeroing_menu, child_node, zeroing_menu_state_flow, select_prev, select_next, \
                quit_zeroing_menu, enter }
// A value node has its row as parent and no child, steps its value with PREV and NEXT, and uses
// its confirm hook as on_back, which zeroing_menu_value_adjust calls on ENTER.
#define ZEROING_VALUE(self, row, step_down, step_up, confirm)                                                     \
    menu_node { &self, &self, &row, nullptr, zeroing_menu_value_adjust, step_down, step_up, confirm, nullptr }

// The row nodes form a ring: configure's PREV is the ballistic set and the ballistic set's NEXT is
// configure; every row has zeroing_menu as parent and quit_zeroing_menu as back hook.
menu_node zeroing_configure_menu = ZEROING_ROW(ballistic_set, zeroing_distance_menu, &zeroing_configure_adjust,
                                               zeroing_menu_select_ballistic_set, zeroing_menu_select_distance,
                                               goto_configure_adjust);
menu_node zeroing_distance_menu = ZEROING_ROW(zeroing_configure_menu, zeroing_reticle_style_menu, &zeroing_distance_adjust,
                                              zeroing_menu_select_configure, zeroing_menu_select_style,
                                              goto_distance_adjust);
menu_node zeroing_reticle_style_menu = ZEROING_ROW(zeroing_distance_menu, zeroing_reticle_color_menu,
                                                   &zeroing_reticle_style_adjust, zeroing_menu_select_distance,
                                                   zeroing_menu_select_color, goto_style_adjust);
menu_node zeroing_reticle_color_menu = ZEROING_ROW(zeroing_reticle_style_menu, zeroing_zoom_menu,
                                                   &zeroing_reticle_color_adjust, zeroing_menu_select_style,
                                                   zeroing_menu_select_zoom, goto_color_adjust);
menu_node zeroing_zoom_menu = ZEROING_ROW(zeroing_reticle_color_menu, frozen_menu, &zeroing_zoom_adjust,
                                          zeroing_menu_select_color, zeroing_menu_select_frozen, goto_zero_zoom_adjust);
menu_node frozen_menu = ZEROING_ROW(zeroing_zoom_menu, zeroing_axis_menu, &frozen_adjust, zeroing_menu_select_zoom,
                                    zeroing_menu_select_axis, goto_frozen_adjust);
// The axis row's ENTER leads into the axis pages through goto_axis_menu and zeroing_x_menu.
menu_node zeroing_axis_menu = ZEROING_ROW(frozen_menu, ballistic_set, &zeroing_x_menu, zeroing_menu_select_frozen,
                                          zeroing_menu_select_ballistic_set, goto_axis_menu);
// The ballistic-set row opens para_set_menu through goto_ballistic_set_menu.
menu_node ballistic_set = ZEROING_ROW(zeroing_axis_menu, zeroing_configure_menu, &para_set_menu, zeroing_menu_select_axis,
                                      zeroing_menu_select_configure, goto_ballistic_set_menu);

// A value node's PREV and NEXT lead back to itself.
menu_node zeroing_configure_adjust = ZEROING_VALUE(zeroing_configure_adjust, zeroing_configure_menu, zeroing_switch_last_configure,
                                                   zeroing_switch_next_configure, quit_configure_adjust);
menu_node zeroing_distance_adjust = ZEROING_VALUE(zeroing_distance_adjust, zeroing_distance_menu, zeroing_switch_last_distance,
                                                  zeroing_switch_next_distance, quit_distance_adjust);
menu_node zeroing_reticle_style_adjust = ZEROING_VALUE(zeroing_reticle_style_adjust, zeroing_reticle_style_menu, zeroing_switch_last_reticle_style,
                                                       zeroing_switch_next_reticle_style, quit_style_adjust);
menu_node zeroing_reticle_color_adjust = ZEROING_VALUE(zeroing_reticle_color_adjust, zeroing_reticle_color_menu, zeroing_switch_last_reticle_color,
                                                       zeroing_switch_next_reticle_color, quit_color_adjust);
menu_node zeroing_zoom_adjust = ZEROING_VALUE(zeroing_zoom_adjust, zeroing_zoom_menu, decrease_zeroing_zoom_value,
                                              increase_zeroing_zoom_value, quit_zero_zoom_adjust);
// Both keys call the same toggle, so PREV and NEXT each flip the freeze; the debounce drops a
// second flip within 250 ms.
menu_node frozen_adjust = ZEROING_VALUE(frozen_adjust, frozen_menu, freeze_unfreeze_screen, freeze_unfreeze_screen,
                                        quit_frozen_adjust);

#undef ZEROING_ROW
#undef ZEROING_VALUE

// A reference to the shared prop's current value, so changing the prop changes which mcurve point
// is active; active_index() guards its range on every read.
int32_t &edit_distance_index = ui_v_edit_distance_index.current;
// 1 while the picture is frozen, 0 otherwise; toggled by freeze_unfreeze_screen, cleared by
// auto_freeze_screen and read by command_zoom_about.
int freeze = 0;
// 1 while this menu holds hotspot tracking paused; it is only set when hotspot_track_pause()
// returns true, and only the exit that sees it set resumes tracking.
uint8_t flag = 0;

namespace {

// ---- tables ----

constexpr zeroing_row zeroing_rows[ROW_COUNT] = {
    {&zeroing_configure_menu, &G::zeroing_menu_configure_icon_btn, &G::zeroing_menu_configure_arrow_btn,
     &G::zeroing_menu_configure_adjust_cont, &G::zeroing_menu_configure_up_btn, &G::zeroing_menu_configure_down_btn,
     &G::zeroing_menu_configure_value_label},
    {&zeroing_distance_menu, &G::zeroing_menu_distance_icon_btn, &G::zeroing_menu_distance_arrow_btn,
     &G::zeroing_menu_distance_adjust_cont, &G::zeroing_menu_distance_up_btn, &G::zeroing_menu_distance_down_btn,
     &G::zeroing_menu_distance_value_label},
    {&zeroing_reticle_style_menu, &G::zeroing_menu_style_icon_btn, &G::zeroing_menu_style_arrow_btn,
     &G::zeroing_menu_style_adjust_cont, &G::zeroing_menu_style_up_btn, &G::zeroing_menu_style_down_btn,
     &G::zeroing_menu_style_value_label},
    {&zeroing_reticle_color_menu, &G::zeroing_menu_color_icon_btn, &G::zeroing_menu_color_arrow_btn,
     &G::zeroing_menu_color_adjust_cont, &G::zeroing_menu_color_up_btn, &G::zeroing_menu_color_down_btn, nullptr},
    {&zeroing_zoom_menu, &G::zeroing_menu_zoom_icon_btn, &G::zeroing_menu_zoom_arrow_btn,
     &G::zeroing_menu_zoom_adjust_cont, &G::zeroing_menu_zoom_up_btn, &G::zeroing_menu_zoom_down_btn,
     &G::zeroing_menu_zoom_value_label},
    {&frozen_menu, &G::zeroing_menu_frozen_icon_btn, &G::zeroing_menu_frozen_arrow_btn, nullptr, nullptr, nullptr,
     nullptr},
    {&zeroing_axis_menu, &G::zeroing_menu_axis_icon_btn, &G::zeroing_menu_axis_arrow_btn, nullptr, nullptr, nullptr,
     nullptr},
    {&ballistic_set, &G::zeroing_menu_ballistic_icon_btn, &G::zeroing_menu_ballistic_arrow_btn, nullptr, nullptr,
     nullptr, nullptr},
};

// ---- helpers: widgets ----

lv_obj_t *widget(lv_obj_t *G::*slot) { return slot != nullptr ? guider_ui.*slot : nullptr; }

// A null object counts as hidden, so panel_shown() is false before the widgets exist.
bool is_hidden(const lv_obj_t *obj) { return obj == nullptr || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN); }

// State and text changes only when they change something, so a focus step redraws only what it
// really changed.
void set_pressed(lv_obj_t *button, bool pressed)
{
    // Returning when the state already matches avoids a redraw; image buttons take the imgbtn
    // state call because their image follows that state.
    if (button == nullptr || lv_obj_has_state(button, LV_STATE_PRESSED) == pressed) return;
    if (lv_obj_check_type(button, &lv_imgbtn_class))
        lv_imgbtn_set_state(button, pressed ? LV_IMGBTN_STATE_PRESSED : LV_IMGBTN_STATE_RELEASED);
    else if (pressed)
        lv_obj_add_state(button, LV_STATE_PRESSED);
    else
        lv_obj_clear_state(button, LV_STATE_PRESSED);
}

void set_text(lv_obj_t *label, const char *text)
{
    if (label == nullptr) return;
    const char *now = lv_label_get_text(label);
    // Same text means no lv_label_set_text, so nothing is invalidated.
    if (now != nullptr && std::strcmp(now, text) == 0) return;
    lv_label_set_text(label, text);
}

void set_text_color(lv_obj_t *label, uint32_t rgb)
{
    if (label == nullptr) return;
    const lv_color_t colour = lv_color_hex(rgb);
    // Colours are compared in 32-bit form so the same colour is not set again.
    if (lv_color_to32(lv_obj_get_style_text_color(label, MAIN)) == lv_color_to32(colour)) return;
    lv_obj_set_style_text_color(label, colour, MAIN);
}

bool panel_shown() { return !is_hidden(guider_ui.zeroing_menu_cont); }

// ---- helpers: the record ----

zeroing_profile &current_profile() { return UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)]; }

// An index outside 0..ZEROING_POINTS_USED-1 reads as point 0; for example -1 selects point 0.
int active_index()
{
    const int index = edit_distance_index;
    return index >= 0 && index < ZEROING_POINTS_USED ? index : 0;
}

// The point every editor, the preview and the zoom centre work on: profile chosen by the
// normalised profile index, point by active_index().
zeroing_mcurve_point &active_point() { return current_profile().mcurve[active_index()]; }

ballistic_profile &current_ballistic() { return UI_REG->ballistic[ui_ballistic_index_normalize(UI_REG->ballistic_index)]; }

// Returns lo below the range, hi above it, the value otherwise; for 5 in 10..500 it returns 10.
int clamp_int(int value, int lo, int hi) { return value < lo ? lo : value > hi ? hi : value; }

// The key is formatted into 48 bytes; snprintf truncates a longer key instead of overflowing.
void write_key(const char *format, int a, int b, int value)
{
    char key[48];
    std::snprintf(key, sizeof key, format, a, b);
    app_conf_set_paras(key, value);
}

void write_key(const char *format, int a, int value)
{
    char key[48];
    std::snprintf(key, sizeof key, format, a);
    app_conf_set_paras(key, value);
}

// Copies the active point's distance and sensor x, y into target_point, the aim point the live
// view and smart ballistics read.
void target_point_from_active()
{
    const zeroing_mcurve_point &point = active_point();
    target_point = {point.distance, point.x, point.y};
}

// The magnification the menu restores: the stored zoom kept within 1x..8x and rounded up to
// whole steps (3.5x comes back as 4x).
int observation_zoom_of(int zoom_x10)
{
    // Worked: 5 gives 10, 95 gives 80, 35 gives (35 + 9) / 10 * 10 = 40 and 20 stays 20.
    if (zoom_x10 < 10) return 10;
    if (zoom_x10 > 80) return 80;
    return (zoom_x10 + 9) / 10 * 10;
}

// A zoom between ring entries maps to the next higher entry, for example 30 to position 2 (40);
// anything above 80 maps to position 0.
int zoom_ring_position(int zoom_x10)
{
    if (zoom_x10 <= 10) return 0;
    if (zoom_x10 <= 20) return 1;
    if (zoom_x10 <= 40) return 2;
    if (zoom_x10 <= 80) return 3;
    return 0;
}

// Rounds up onto the ring: 15 becomes 20, 50 becomes 80, and every value above 40 becomes 80.
int zoom_quantise(unsigned zoom_x10)
{
    if (zoom_x10 <= 10) return 10;
    if (zoom_x10 <= 20) return 20;
    if (zoom_x10 <= 40) return 40;
    return 80;
}

// Every zoom command of this menu: around a sensor point through the live view's helper, with the
// picture thawed for the command when it is frozen.
int command_zoom_about(int zoom_x10, int x, int y)
{
    // A frozen picture is thawed only for the command and frozen again afterwards, whether or not
    // the command succeeded; its result is passed back either way.
    if (freeze != 1) return start_menu_command_main_zoom_about_sensor(zoom_x10, x, y);
    screen_freeze_state_set(0);
    const int result = start_menu_command_main_zoom_about_sensor(zoom_x10, x, y);
    screen_freeze_state_set(1);
    return result;
}

// ---- helpers: labels and samples ----

void gui_configure_val_update()
{
    // Indexes 0..9 show as letters A..J, higher ones as a one-based number, so index 10 shows
    // "11".
    const unsigned index = unsigned(UI_REG->profile_index);
    char text[16];
    if (index <= 9)
        std::snprintf(text, sizeof text, "%c", char('A' + index));
    else
        std::snprintf(text, sizeof text, "%u", index + 1);
    set_text(guider_ui.zeroing_menu_configure_value_label, text);
}

void gui_distance_val_update(int distance_m)
{
    char text[16];
    // Zero-padded to three digits: 50 shows "050".
    std::snprintf(text, sizeof text, "%03d", distance_m);
    set_text(guider_ui.zeroing_menu_distance_value_label, text);
}

// Style 0 shows "OFF", dynamic styles their name, any other style its number.
void gui_reticle_style_val_update(int style)
{
    char text[16];
    if (style == 0)
        std::snprintf(text, sizeof text, "OFF");
    else if (reticle_style_is_dynamic(style))
        std::snprintf(text, sizeof text, "%s", reticle_dynamic_style_name(style));
    else
        std::snprintf(text, sizeof text, "%d", style);
    set_text(guider_ui.zeroing_menu_style_value_label, text);
}

void gui_freeze_on_off_switch(int on)
{
    lv_obj_t *button = guider_ui.zeroing_menu_frozen_switch_btn;
    if (button == nullptr) return;
    const lv_img_dsc_t *released = on == 1 ? &_on_blue_alpha_94x40 : &_off_blue_alpha_94x40;
    const lv_img_dsc_t *pressed = on == 1 ? &_on_white_alpha_94x40 : &_off_white_alpha_94x40;
    // When the released image already matches, both states are already set and nothing is changed.
    if (lv_imgbtn_get_src_middle(button, LV_IMGBTN_STATE_RELEASED) == released) return;
    lv_imgbtn_set_src(button, LV_IMGBTN_STATE_RELEASED, nullptr, released, nullptr);
    lv_imgbtn_set_src(button, LV_IMGBTN_STATE_PRESSED, nullptr, pressed, nullptr);
}

// The colour sample alone: automatic reads as a half-white, half-black box.
void color_sample_update(int color)
{
    lv_obj_t *sample = guider_ui.zeroing_menu_color_sample_img;
    if (sample == nullptr) return;
    // For automatic colour the image is hidden and the background becomes a horizontal
    // white-to-black gradient whose stops at 127 and 128 make a hard split down the middle.
    if (reticle_color_is_auto(color)) {
        lv_obj_set_style_img_opa(sample, LV_OPA_TRANSP, MAIN);
        lv_obj_set_style_img_recolor_opa(sample, LV_OPA_TRANSP, MAIN);
        lv_obj_set_style_bg_opa(sample, LV_OPA_COVER, MAIN);
        lv_obj_set_style_bg_color(sample, lv_color_hex(0xffffff), MAIN);
        lv_obj_set_style_bg_grad_color(sample, lv_color_hex(0x000000), MAIN);
        lv_obj_set_style_bg_grad_dir(sample, LV_GRAD_DIR_HOR, MAIN);
        lv_obj_set_style_bg_main_stop(sample, 127, MAIN);
        lv_obj_set_style_bg_grad_stop(sample, 128, MAIN);
        return;
    }
    // For a fixed colour the background and gradient are removed and the image is recoloured with
    // that colour.
    lv_obj_set_style_bg_opa(sample, LV_OPA_TRANSP, MAIN);
    lv_obj_set_style_bg_grad_dir(sample, LV_GRAD_DIR_NONE, MAIN);
    lv_obj_set_style_img_opa(sample, LV_OPA_COVER, MAIN);
    set_img_recolor(sample, lv_color_hex(reticle_color_to_hex(color)));
}

// Where the active point lies on the magnified picture, in overlay pixels.
void preview_position(int *out_x, int *out_y)
{
    const zeroing_mcurve_point &point = active_point();
    const auto overlay_of = [](int x, int y, int *ox, int *oy) {
        // Sensor to overlay: x scaled by 1344 / 640 and y by 1080 / 512, each rounded by adding
        // half the divisor, clamped to the overlay and y flipped; x = 320, y = 256 gives column
        // 672 and row 540, so (672, 539).
        const uint32_t column = (uint32_t(x) * 1344u + 320u) / 640u;
        const uint32_t row = (uint32_t(y) * 1080u + 256u) >> 9;
        *ox = int(column < 1343u ? column : 1343u);
        *oy = 1079 - int(row < 1079u ? row : 1079u);
    };
    int ox = 0;
    int oy = 0;
    overlay_of(point.x, point.y, &ox, &oy);
    // At 1x or below the picture is not magnified and the overlay position is used as it stands.
    const int zoom = UI_REG->image_zoom;
    if (zoom <= 10) {
        *out_x = ox;
        *out_y = oy;
        return;
    }
    // About the centre the picture really has: near the sensor's edges the zoom window is held
    // on the sensor, so the picture is not centred on the aim point (the aim-point page and the
    // live view draw about the same centre).
    int cx = 0;
    int cy = 0;
    start_menu_main_zoom_view_center_sensor(zoom, &cx, &cy);
    int tx = 0;
    int ty = 0;
    overlay_of(cx, cy, &tx, &ty);
    // The offset from the picture's real centre is scaled by zoom / 10, rounded half away from
    // zero, and moved onto the overlay centre (672, 540); an offset of 10 at zoom 40 gives 400,
    // rounded to 40, so x = 712.
    const auto rnd = [](long long numerator) { return int(numerator >= 0 ? (numerator + 5) / 10 : -((-numerator + 5) / 10)); };
    *out_x = clamp_int(rnd(static_cast<long long>(ox - tx) * zoom) + 672, 0, 1343);
    *out_y = clamp_int(rnd(static_cast<long long>(oy - ty) * zoom) + 540, 0, 1079);
}

// On the axis page both previews are hidden; otherwise styles that reticle_pz3 supports are drawn
// on the panel and the preview image stays hidden, while other styles show or hide the image.
void gui_zeroing_menu_set_cursor_visible(bool show)
{
    lv_obj_t *panel = guider_ui.zeroing_menu_cont;
    lv_obj_t *preview = guider_ui.zeroing_reticle_preview_img;
    if (panel == nullptr || preview == nullptr) return;
    if (zeroing_axis_page_active()) {
        zeroing_hide_zeroing_preview_reticle();
        return;
    }
    if (reticle_pz3_style_supported(current_profile().style)) {
        ui_set_hidden(preview, true);
        reticle_pz3_set_parent_visible(panel, show);
    } else {
        reticle_pz3_set_parent_visible(panel, false);
        ui_set_hidden(preview, !show);
    }
}

// Styles reticle_pz3 does not support hide both the drawn reticle and the preview image.
void gui_update_reticle_style_sample(int style)
{
    if (zeroing_axis_page_active()) {
        zeroing_hide_zeroing_preview_reticle();
        return;
    }
    lv_obj_t *panel = guider_ui.zeroing_menu_cont;
    if (panel == nullptr) return;
    if (!reticle_pz3_style_supported(style)) {
        reticle_pz3_set_parent_visible(panel, false);
        gui_zeroing_menu_set_cursor_visible(false);
        return;
    }
    // Drawn only while the panel is shown: with the menu closed the live view's reticle is the one
    // on screen, and hiding it for a preview nobody sees would leave the live view without one.
    if (!panel_shown()) return;
    zeroing_hide_main_reticle();
    ui_set_hidden(guider_ui.zeroing_reticle_preview_img, true);
    reticle_view view{};
    zeroing_reticle_view_get(&view);
    int x = 0;
    int y = 0;
    preview_position(&x, &y);
    reticle_pz3_render(panel, x, y, style, current_profile().color, &view);
}

// The sample box is updated even on the axis page; only the reticle preview is skipped there.
void gui_update_reticle_color_sample(int color)
{
    color_sample_update(color);
    if (zeroing_axis_page_active()) {
        zeroing_hide_zeroing_preview_reticle();
        return;
    }
    const int style = current_profile().style;
    if (reticle_pz3_style_supported(style))
        gui_update_reticle_style_sample(style);
    else
        ui_set_hidden(guider_ui.zeroing_reticle_preview_img, true);
}

// ---- helpers: focus, band and pulse ----

// The band behind the row's icon, placed from the icon's own position in the column.
void zeroing_menu_highlight_focus(lv_obj_t *icon)
{
    // The band is placed at the icon's style y, its position inside the column.
    if (icon != nullptr) state.panel.focus(icon, lv_obj_get_style_y(icon, MAIN));
}

// An unfocused row hides its arrow and arrows box and greys its value; the focused row shows them,
// with both arrows released, and takes the band, while unfocused icons are settled by the side
// panel.
void row_view(int row, bool focused)
{
    const zeroing_row &r = zeroing_rows[row];
    lv_obj_t *icon = widget(r.icon);
    set_pressed(icon, focused);
    lv_obj_t *arrow = widget(r.arrow);
    set_pressed(arrow, focused);
    ui_set_hidden(arrow, !focused);
    if (r.adjust != nullptr) {
        ui_set_hidden(widget(r.adjust), !focused);
        if (focused) {
            set_pressed(widget(r.up), false);
            set_pressed(widget(r.down), false);
        }
    }
    if (r.value != nullptr) set_text_color(widget(r.value), focused ? TEXT_FOCUSED : TEXT_UNFOCUSED);
    if (focused)
        zeroing_menu_highlight_focus(icon);
    else
        state.panel.settle_icon(icon);
}

// The arrows box is shown and both arrows released on entering and on leaving alike; the editing
// flag matters only to the freeze switch of row 5.
void row_editing_view(int row, bool editing)
{
    const zeroing_row &r = zeroing_rows[row];
    if (r.adjust != nullptr) {
        ui_set_hidden(widget(r.adjust), false);
        set_pressed(widget(r.up), false);
        set_pressed(widget(r.down), false);
    }
    if (row == 5) set_pressed(guider_ui.zeroing_menu_frozen_switch_btn, editing);
}

// Marks a row's whole strip (icon with its pulse, arrow, arrows box, value and band) as one area,
// so the focus step repaints two areas instead of one per widget.
void invalidate_row(int row)
{
    lv_obj_t *column = guider_ui.zeroing_menu_items_cont;
    lv_obj_t *icon = widget(zeroing_rows[row].icon);
    if (column == nullptr || icon == nullptr) return;
    lv_area_t area;
    lv_obj_get_coords(icon, &area);
    // The area spans the column's full width and the band height plus 8 px above and below,
    // centred on the icon, then grows to cover the arrows box when the row has one.
    const lv_coord_t centre_y = lv_coord_t((area.y1 + area.y2) / 2);
    area.x1 = column->coords.x1;
    area.x2 = column->coords.x2;
    area.y1 = lv_coord_t(centre_y - side_panel::BAND_HEIGHT / 2 - 8);
    area.y2 = lv_coord_t(centre_y + side_panel::BAND_HEIGHT / 2 + 8);
    if (lv_obj_t *adjust = widget(zeroing_rows[row].adjust)) {
        area.y1 = LV_MIN(area.y1, adjust->coords.y1);
        area.y2 = LV_MAX(area.y2, adjust->coords.y2);
    }
    lv_obj_invalidate_area(column, &area);
}

void gui_zeroing_menu_nevigation_select(int row)
{
    // The old row is repainted before focused_row is replaced; without this its band and pop would
    // stay drawn.
    if (state.focused_row >= 0 && state.focused_row != row) invalidate_row(state.focused_row);
    invalidate_row(row);
    state.focused_row = row;
    // Every other row is unfocused first, so the focused row's band placement comes after all
    // settle calls.
    for (int i = 0; i < ROW_COUNT; ++i)
        if (i != row) row_view(i, false);
    gui_menu_state_bar_zoom_val_update(multi_lang_text_match(TITLE_TEXT_FIRST + row));
    row_view(row, true);
    // Rows 0, 5 and 6 show the preview when the style is one reticle_pz3 supports, row 7 always
    // hides it, and the other rows leave it as it is.
    if (row == 0 || row == 5 || row == 6) gui_zeroing_menu_set_cursor_visible(reticle_pz3_style_supported(current_profile().style));
    if (row == 7) gui_zeroing_menu_set_cursor_visible(false);
}

// ---- helpers: the slide ----

void zeroing_menu_enter_ready_cb(lv_anim_t *) { state.panel.slide_in_ended(); }
// Hands the animation to the side panel, which ends the slide-out.
void zeroing_menu_hide_ready_cb(lv_anim_t *anim) { state.panel.slide_out_ended(anim); }

void zeroing_menu_motion_enter() { state.panel.slide_in(); }

void zeroing_menu_motion_exit()
{
    // The panel is unhidden first so the slide-out starts from where it is.
    ui_set_hidden(guider_ui.zeroing_menu_cont, false);  // slides out from where it is, shown
    state.panel.slide_out();
}

// ---- helpers: the rows' editors ----

void zeroing_refresh_current_distance_value(bool save)
{
    // Shows the active distance, writes it when save is true, mirrors it into the ballistic zero
    // distance and the aim point, then updates the dependent display.
    const int distance = active_point().distance;
    gui_distance_val_update(distance);
    if (save) write_key("profile%d.mcurve%d.distance", int(UI_REG->profile_index), active_index(), distance);
    zeroing_sync_ballistic_zero_distance(distance, save);
    target_point.distance = distance;
    gui_configure_with_distance_update();
}

void zeroing_adjust_current_distance(int direction, int step)
{
    zeroing_mcurve_point &point = active_point();
    // The prop is seeded with the point's distance clamped to 10..500, stepped by the shared value
    // code in clamp mode, and copied back into the point.
    ui_v_zeroing_distance.current = clamp_int(point.distance, DISTANCE_MIN_M, DISTANCE_MAX_M);
    int_value_prop_value_change(&ui_v_zeroing_distance, step, direction, VALUE_MODE_CLAMP);
    point.distance = ui_v_zeroing_distance.current;
    zeroing_refresh_current_distance_value(true);
    // With smart ballistics on, a new distance also refreshes its slope result.
    if (UI_REG->smart_ballistics_on != 0) start_menu_smart_ballistics_refresh_for_current_slope();
}

void zeroing_adjust_zoom(int direction, int step)
{
    const int position = zoom_ring_position(UI_REG->image_zoom);
    // Worked: at 80 (position 3) one step up gives (3 + 1) % 4 = 0, so 10; at 10 one step down
    // gives (-1 % 4 + 4) % 4 = 3, so 80.
    const int shift = (step / 10) % ZOOM_RING_SIZE;
    // Modulo of a negative number is negative in C++: lift it back onto the ring.
    const int next = direction != 0 ? (position + shift) % ZOOM_RING_SIZE
                                     : ((position - shift) % ZOOM_RING_SIZE + ZOOM_RING_SIZE) % ZOOM_RING_SIZE;
    zeroing_apply_image_zoom(unsigned(zeroing_zoom_values_x10[next]));
}

void switch_configure(int direction)
{
    // The prop is seeded with the normalised profile index and wraps at both ends; the new index
    // is stored and the new profile applied with saving.
    ui_v_user_profile_index.current = ui_profile_index_normalize(UI_REG->profile_index);
    int_value_prop_value_change(&ui_v_user_profile_index, 1, direction, VALUE_MODE_WRAP);
    UI_REG->profile_index = ui_v_user_profile_index.current;
    gui_configure_val_update();
    app_conf_set_paras("profile_index", UI_REG->profile_index);
    zeroing_profile_change_apply(true);
}

void zeroing_switch_last_configure() { switch_configure(VALUE_STEP_DOWN); }
void zeroing_switch_next_configure() { switch_configure(VALUE_STEP_UP); }
void zeroing_switch_last_distance() { zeroing_adjust_current_distance(VALUE_STEP_DOWN, DISTANCE_STEP_M); }
void zeroing_switch_next_distance() { zeroing_adjust_current_distance(VALUE_STEP_UP, DISTANCE_STEP_M); }

void switch_style(int direction)
{
    zeroing_profile &profile = current_profile();
    // The style is kept within 0..7 before the wrapping step.
    ui_v_reticle_style.current = clamp_int(profile.style, 0, 7);
    int_value_prop_value_change(&ui_v_reticle_style, 1, direction, VALUE_MODE_WRAP);
    profile.style = ui_v_reticle_style.current;
    zeroing_reticle_live_refresh();
}

void zeroing_switch_last_reticle_style() { switch_style(VALUE_STEP_DOWN); }
void zeroing_switch_next_reticle_style() { switch_style(VALUE_STEP_UP); }

void zeroing_switch_next_reticle_color()
{
    zeroing_profile &profile = current_profile();
    const int color = profile.color;
    // NEXT cycles 3, 4, 5, 6, 7 and back to 3; any value outside 3..7 becomes 3.
    profile.color = color >= 3 && color <= 6 ? color + 1 : 3;
    printf("color is %d\n", int(profile.color));
    zeroing_reticle_live_refresh();
}

void zeroing_switch_last_reticle_color()
{
    zeroing_profile &profile = current_profile();
    const int color = profile.color;
    // PREV runs 7, 6, 5, 4, 3 and from 3 back to 7; any value outside 3..7 becomes 6.
    profile.color = color >= 4 && color <= 7 ? color - 1 : color == 3 ? 7 : 6;
    zeroing_reticle_live_refresh();
}

void decrease_zeroing_zoom_value() { zeroing_adjust_zoom(VALUE_STEP_DOWN, ZOOM_STEP_X10); }
void increase_zeroing_zoom_value() { zeroing_adjust_zoom(VALUE_STEP_UP, ZOOM_STEP_X10); }

void quit_configure_adjust() { row_editing_view(0, false); }

// ENTER on the distance node writes the point's distance and the ballistic zero distance once more
// before leaving the editor.
void quit_distance_adjust()
{
    const int distance = active_point().distance;
    write_key("profile%d.mcurve%d.distance", int(UI_REG->profile_index), active_index(), distance);
    zeroing_sync_ballistic_zero_distance(distance, true);
    row_editing_view(1, false);
}

// Style and colour are only written to the settings store when their editor is confirmed; the
// steps change the record in memory.
void quit_style_adjust()
{
    write_key("profile%d.sytle", int(UI_REG->profile_index), current_profile().style);
    row_editing_view(2, false);
}

void quit_color_adjust()
{
    write_key("profile%d.color", int(UI_REG->profile_index), current_profile().color);
    row_editing_view(3, false);
}

void quit_zero_zoom_adjust() { row_editing_view(4, false); }
void quit_frozen_adjust() { row_editing_view(5, false); }

}  // namespace

// ---- opening and closing ----

bool goto_zeroing_menu_checked()
{
    // PIP is suspended before anything else; if that fails the menu is not entered and nothing has
    // changed.
    if (start_menu_suspend_pip_for_menu() != 0) {
        fputs("zeroing menu entry deferred because PIP suspend failed\n", stderr);
        return false;
    }
    ui_overlay_owner_set(UI_OVERLAY_OWNER_ZEROING_PREVIEW);
    // The magnification in use is kept before the menu forces 1x, so the exit can restore it.
    state.observation_zoom_x10 = observation_zoom_of(UI_REG->image_zoom);
    state.observation_zoom_saved = true;
    zeroing_apply_image_zoom(10);

    zeroing_menu_motion_enter();
    gui_system_menu_set_visible(false);
    gui_cursor_set_visible(false);
    gui_smart_ballistic_cursor_set_visible(false);
    // Focus always starts on row 0.
    gui_zeroing_menu_nevigation_select(0);

    gui_state_bar_set_visible(false);
    gui_menu_state_bar_set_visible(UI_REG->osd != 0);
    gui_menu_state_bar_zoom_val_update(multi_lang_text_match(TITLE_TEXT_FIRST));

    gui_configure_val_update();
    gui_distance_val_update(active_point().distance);
    gui_reticle_style_val_update(current_profile().style);
    // The zoom label shows 1x to match the zoom just applied.
    gui_zeroing_zoom_val_update(10);
    zeroing_reticle_live_refresh();
    // The live view's reticle layers are hidden while the panel owns the preview.
    zeroing_hide_main_reticle();

    // The frozen row starts with its icon shown and its arrow hidden and released, and the switch
    // showing the current freeze.
    ui_set_hidden(guider_ui.zeroing_menu_frozen_icon_btn, false);
    set_pressed(guider_ui.zeroing_menu_frozen_arrow_btn, false);
    ui_set_hidden(guider_ui.zeroing_menu_frozen_arrow_btn, true);
    gui_freeze_on_off_switch(freeze);

    // Tracking pauses in memory only: a whole-record save while the menu is open must store the
    // user's setting, not the pause.
    if (flag == 0 && hotspot_track_pause()) {
        // Set only on a successful pause, so the exit does not resume tracking this menu did not
        // pause.
        flag = 1;
        puts("Turn off hotspot tracking!!");
    }
    return true;
}

// Wrapper for callers that do not need to know whether the menu opened.
void goto_zeroing_menu() { goto_zeroing_menu_checked(); }

bool quit_zeroing_menu_checked()
{
    // The aim point is taken from the active point before anything else changes, and its x, y are
    // the centre for the restored zoom.
    target_point_from_active();
    const int x = target_point.x;
    const int y = target_point.y;
    // If PIP cannot be restored the menu stays open with nothing undone.
    if (start_menu_resume_pip_after_menu() != 0) {
        fputs("zeroing menu exit deferred because PIP restore failed\n", stderr);
        return false;
    }

    // The zoom to restore is the saved one when the opening recorded it, else the current zoom,
    // normalised either way.
    const int zoom = observation_zoom_of(state.observation_zoom_saved ? state.observation_zoom_x10 : int(UI_REG->image_zoom));
    // The main zoom is only commanded when the PIP module is off; a refused zoom keeps the menu
    // open and suspends PIP again.
    if (UI_REG->module_pip == 0 && command_zoom_about(zoom, x, y) != 0) {
        fputs("zeroing menu exit deferred because observation zoom restore failed\n", stderr);
        // The menu stays open, so picture-in-picture goes back to how the open menu keeps it.
        if (start_menu_suspend_pip_for_menu() != 0)
            fputs("zeroing menu could not suspend PIP again after a refused exit\n", stderr);
        return false;
    }

    // Reticle layers are cleared before the zoom state changes so none stays drawn for the old
    // zoom.
    zeroing_clear_reticle_layers_for_zoom();
    // The zoom prop holds zoom / 5, so 40 becomes 8.
    ui_v_image_zoom.current = zoom / 5;
    target_point.x = x;
    target_point.y = y;
    UI_REG->image_zoom = zoom;
    gui_zeroing_zoom_val_update(unsigned(zoom));
    // With the PIP module on, the status bar shows the PIP zoom instead of the main one.
    gui_state_bar_zoom_val_update(UI_REG->module_pip != 0 ? int(UI_REG->image_pip_zoom) : zoom);
    if (!zeroing_axis_page_active()) zeroing_axis_display_sync_from_profile();
    zeroing_axis_display_update();

    zeroing_reticle_live_refresh();
    // Cleared before the commit so a later exit cannot restore this stale zoom.
    state.observation_zoom_saved = false;
    user_profile_state_commit();

    // The panel's drawn reticle is removed before the slide-out, and the overlay goes back to the
    // main view.
    if (guider_ui.zeroing_menu_cont != nullptr) reticle_pz3_set_parent_visible(guider_ui.zeroing_menu_cont, false);
    zeroing_menu_motion_exit();
    ui_overlay_owner_set(UI_OVERLAY_OWNER_MAIN);
    gui_system_menu_set_visible(true);
    gui_smart_ballistic_cursor_set_visible(UI_REG->smart_ballistics_on != 0);
    gui_smart_ballistics_cursor_move(target_point.x, target_point.y);
    gui_state_bar_set_visible(UI_REG->osd != 0);
    gui_menu_state_bar_set_visible(false);
    start_menu_refresh_main_zoom_overlays();

    // Tracking is resumed only when this menu paused it, and the flag is cleared first.
    if (flag != 0) {
        flag = 0;
        puts("Resume hotspot tracking!!");
        hotspot_track_resume();
    }
    return true;
}

void quit_zeroing_menu() { quit_zeroing_menu_checked(); }

// Only slides the panel; the zoom, PIP and tracking steps of opening and closing are not run.
void gui_zeroing_menu_set_visible(bool visible)
{
    if (visible)
        zeroing_menu_motion_enter();
    else
        zeroing_menu_motion_exit();
}

// ---- keys ----

void zeroing_menu_state_flow(int key)
{
    // PREV and NEXT run the node's hook before menu_item moves; the hooks already select the row
    // being moved to.
    printf("user func *********%s.\n", __func__);
    menu_node *node = menu_item;
    switch (key) {
    case UI_KEY_PREV:
        node->on_prev();
        menu_item = menu_item->prev;
        break;
    case UI_KEY_NEXT:
        node->on_next();
        menu_item = menu_item->next;
        break;
    case UI_KEY_ENTER:
        // ENTER is ignored on a node without a child; otherwise the enter hook sets up the child's
        // view before menu_item moves into it.
        if (node->child == nullptr) break;
        node->on_enter();
        menu_item = menu_item->child;
        break;
    case UI_KEY_BACK:
        // BACK on a row closes the whole menu, and menu_item stays on the row when the close is
        // refused, so the key can be pressed again.
        if (node->parent == &zeroing_menu) {
            if (quit_zeroing_menu_checked()) menu_item = node->parent;
        } else if (node->on_back != nullptr) {
            node->on_back();
            menu_item = menu_item->parent;
        }
        break;
    default: break;
    }
}

// PREV and NEXT step the value and leave menu_item on the same node, since a value node links to
// itself; ENTER confirms and returns to the row, and BACK is ignored here.
void zeroing_menu_value_adjust(int key)
{
    printf("user func *********%s.\n", __func__);
    switch (key) {
    case UI_KEY_PREV:
        menu_item->on_prev();
        menu_item = menu_item->prev;
        break;
    case UI_KEY_NEXT:
        menu_item->on_next();
        menu_item = menu_item->next;
        break;
    case UI_KEY_ENTER:
        menu_item->on_back();
        menu_item = menu_item->parent;
        break;
    case UI_KEY_FAST_PREV: zeroing_menu_fast_adjust(0); break;
    case UI_KEY_FAST_NEXT: zeroing_menu_fast_adjust(1); break;
    default: break;
    }
}

void zeroing_menu_fast_adjust(int direction)
{
    const int step_direction = direction != 0 ? VALUE_STEP_UP : VALUE_STEP_DOWN;
    // Fast keys move distance by 10 m, zoom by one ring place and the axis nodes by ten presses;
    // any other node falls back to its single PREV or NEXT hook.
    if (menu_item == &zeroing_distance_adjust) {
        zeroing_adjust_current_distance(step_direction, DISTANCE_FAST_STEP_M);
    } else if (menu_item == &zeroing_zoom_adjust) {
        zeroing_adjust_zoom(step_direction, ZOOM_FAST_STEP_X10);
    } else if (menu_item == &zeroing_x_adjust) {
        zeroing_adjust_x(direction != 0 ? 1 : 0, AXIS_FAST_PRESSES);
    } else if (menu_item == &zeroing_y_adjust) {
        zeroing_adjust_y(direction != 0 ? 0 : 1, AXIS_FAST_PRESSES);  // PREV moves up on this node
    } else if (menu_item != nullptr) {
        void (*hook)() = direction != 0 ? menu_item->on_next : menu_item->on_prev;
        if (hook != nullptr) hook();
    }
}

// ---- operations for the rest of the system ----

void zeroing_quick_switch_distance(int direction)
{
    // Steps the active point by +1 or by N - 1 modulo N; with N = 4, going down from index 0 gives
    // 3.
    edit_distance_index = (active_index() + (direction != 0 ? 1 : ZEROING_POINTS_USED - 1)) % ZEROING_POINTS_USED;
    // Switching points applies the new point without writing it.
    zeroing_refresh_current_distance(false);
    zeroing_reticle_live_refresh();
}

// Layers are cleared first so the old profile's reticle does not stay drawn while the new point is
// applied.
void zeroing_profile_change_apply(bool save)
{
    zeroing_clear_reticle_layers_for_zoom();
    zeroing_refresh_current_distance(save);
    gui_reticle_style_val_update(current_profile().style);
    gui_update_reticle_color_sample(current_profile().color);
    zeroing_reticle_live_refresh();
}

// Redraws the reticle for the current profile in whichever view owns it: on the axis page only the
// PIP colour and the style label, with the panel closed the live view's reticle, with the panel
// open the panel's preview.
void zeroing_reticle_live_refresh()
{
    const zeroing_profile &profile = current_profile();
    const int style = profile.style;
    const int color = profile.color;
    // The aim point is left to the apply and the commit: after a refused zoom centre it must stay
    // where the picture is still centred.
    target_point.distance = active_point().distance;

    // On the axis page both reticle layers are hidden here.
    if (zeroing_axis_page_active()) {
        zeroing_hide_zeroing_preview_reticle();
        zeroing_hide_main_reticle();
        pip_reticle_color_set(reticle_color_effective(color));
        gui_reticle_style_val_update(style);
    } else {
        // With the panel closed the live view's reticle is redrawn; with it open the axis
        // container's drawn reticle and the live view's layers are hidden.
        if (!panel_shown()) {
            zeroing_hide_zeroing_preview_reticle();
            update_aiming_reticle();
        } else {
            if (guider_ui.zeroing_axis_cont != nullptr) reticle_pz3_set_parent_visible(guider_ui.zeroing_axis_cont, false);
            zeroing_hide_main_reticle();
        }
        pip_reticle_color_set(reticle_color_effective(color));
        gui_reticle_style_val_update(style);
        gui_update_reticle_style_sample(style);
        if (panel_shown()) gui_zeroing_menu_set_cursor_visible(reticle_pz3_style_supported(style));
        color_sample_update(color);  // the preview above is already in this colour
    }
    // The smart-ballistics cursor follows the aim point, which this method does not move.
    if (UI_REG->smart_ballistics_on != 0) gui_smart_ballistics_cursor_move(target_point.x, target_point.y);
}

void gui_zeroing_zoom_val_update(unsigned zoom_x10)
{
    // The factor is 25 for lens profile 1 and 18 otherwise; 40 with 18 gives 72, shown "7.2X", and
    // 40 with 25 gives 100, shown "10X".
    const unsigned factor = ballistic_lens_profile_normalize(ui_ballistic_lens_profile_get()) == 1 ? 25u : 18u;
    const unsigned a = zoom_x10 * factor / 10u;
    char text[24];
    if (a % 10u == 0)
        std::snprintf(text, sizeof text, "%uX", a / 10u);
    else
        std::snprintf(text, sizeof text, "%u.%uX", a / 10u, a % 10u);
    set_text(guider_ui.zeroing_menu_zoom_value_label, text);
}

void freeze_unfreeze_screen()
{
    const uint32_t now = lv_tick_get();
    // The first toggle is always accepted; lv_tick_elaps measures across a tick wrap.
    if (state.freeze_toggle_has_tick && lv_tick_elaps(state.freeze_toggle_last_tick) < FREEZE_DEBOUNCE_MS) return;
    state.freeze_toggle_has_tick = true;
    state.freeze_toggle_last_tick = now;
    // Flips between 0 and 1, then updates the picture, the freeze switch and the audio switch.
    freeze = 1 - freeze;
    screen_freeze_state_set(freeze);
    gui_freeze_on_off_switch(freeze);
    gui_audio_on_off_switch(freeze);
}

// Does nothing unless frozen; otherwise it unfreezes and updates both switches.
void auto_freeze_screen()
{
    if (freeze != 1) return;
    freeze = 0;
    screen_freeze_state_set(0);
    gui_freeze_on_off_switch(0);
    gui_audio_on_off_switch(0);
}

// Puts the active point into the aim point, mirrors its distance into the ballistic zero distance
// without writing, rebuilds the impact table and redraws the reticle.
void user_profile_state_commit()
{
    target_point_from_active();
    zeroing_sync_ballistic_zero_distance(target_point.distance, false);
    ui_impact_table_rebuild();
    printf("profile index is %d \n", int(UI_REG->profile_index));
    zeroing_reticle_live_refresh();
}

// The main zoom is recentred on the active point first; if that fails nothing changes. If the PIP
// centre then fails, the old aim point and main zoom centre are put back and false is returned.
bool user_profile_apply()
{
    const distance_point old = target_point;
    const zeroing_mcurve_point &point = active_point();
    const int x = point.x;
    const int y = point.y;
    const bool main_zoom = UI_REG->module_pip == 0;
    if (main_zoom && start_menu_command_main_zoom_about_sensor(UI_REG->image_zoom, x, y) != 0) return false;
    target_point.x = x;
    target_point.y = y;
    if (pip_refresh_center() != 0) {
        target_point = old;
        if (main_zoom && start_menu_command_main_zoom_about_sensor(UI_REG->image_zoom, old.x, old.y) != 0)
            fputs("failed to roll back main zoom center after profile apply failure\n", stderr);
        return false;
    }
    user_profile_state_commit();
    return true;
}

// Applies the active point to the distance label, the x and y props and the hardware centre; a
// failed apply is only reported.
void zeroing_refresh_current_distance(bool save)
{
    zeroing_refresh_current_distance_value(save);
    ui_v_zeroing_x.current = active_point().x;
    ui_v_zeroing_y.current = active_point().y;
    if (!user_profile_apply()) fputs("failed to apply zeroing profile hardware state\n", stderr);
    if (UI_REG->smart_ballistics_on != 0) start_menu_smart_ballistics_refresh_for_current_slope();
}

void zeroing_sync_current_distance_from_ballistic(int distance, bool save)
{
    // Normalises both indexes in the record itself; an edit index outside 0..3 is reset to 0
    // before the point is written.
    UI_REG->profile_index = ui_profile_index_normalize(UI_REG->profile_index);
    UI_REG->ballistic_index = ui_ballistic_index_normalize(UI_REG->ballistic_index);
    if (edit_distance_index > 3 || edit_distance_index < 0) edit_distance_index = 0;
    // Clamped to 10..500 m before it reaches the point, the ballistic zero distance and the label.
    const int d = clamp_int(distance, DISTANCE_MIN_M, DISTANCE_MAX_M);
    active_point().distance = d;
    if (save) write_key("profile%d.mcurve%d.distance", int(UI_REG->profile_index), active_index(), d);
    zeroing_sync_ballistic_zero_distance(d, save);
    gui_distance_val_update(d);
    target_point.distance = d;
    gui_configure_with_distance_update();
}

// Writes the clamped distance into the current ballistic profile, and into the store when save is
// true.
void zeroing_sync_ballistic_zero_distance(int distance, bool save)
{
    const int d = clamp_int(distance, DISTANCE_MIN_M, DISTANCE_MAX_M);
    current_ballistic().zero_dis = d;
    if (save) write_key("ballistic%d.zero_dis", ui_ballistic_index_normalize(UI_REG->ballistic_index), d);
}

// The requested zoom is rounded up onto the ring and the main zoom recentred on the active point;
// the zoom label, axis display and reticle are updated even when the command fails.
void zeroing_apply_image_zoom(unsigned zoom_x10)
{
    zeroing_clear_reticle_layers_for_zoom();
    const zeroing_mcurve_point &point = active_point();
    target_point.x = point.x;
    target_point.y = point.y;
    const int zoom = zoom_quantise(zoom_x10);
    UI_REG->image_zoom = zoom;
    ui_v_image_zoom.current = zoom / 5;
    command_zoom_about(zoom, point.x, point.y);  // not checked: the ring follows the key
    gui_zeroing_zoom_val_update(unsigned(zoom));
    gui_state_bar_zoom_val_update(zoom);
    if (!zeroing_axis_page_active()) zeroing_axis_display_sync_from_profile();
    zeroing_axis_display_update();
    zeroing_reticle_live_refresh();
}

// ---- reticle layers ----

void zeroing_hide_main_reticle() { start_menu_hide_aiming_reticle_layers(); }

// Removes the panel's drawn reticle and hides the preview image.
void zeroing_hide_zeroing_preview_reticle()
{
    if (guider_ui.zeroing_menu_cont != nullptr) reticle_pz3_set_parent_visible(guider_ui.zeroing_menu_cont, false);
    ui_set_hidden(guider_ui.zeroing_reticle_preview_img, true);
}

// Hides both reticle layers and clears drawn reticles from every container that can hold one.
void zeroing_clear_reticle_layers_for_zoom()
{
    zeroing_hide_main_reticle();
    zeroing_hide_zeroing_preview_reticle();
    for (lv_obj_t *parent : {guider_ui.zeroing_menu_cont, guider_ui.zeroing_axis_cont, guider_ui.start_menu_cont})
        if (parent != nullptr) reticle_pz3_clear_parent(parent);
}

// Fills the view from the current lens's fields of view, the 1344 by 1080 overlay and the image
// zoom, with zoom 0 taken as 10.
void zeroing_reticle_view_get(reticle_view *out)
{
    if (out == nullptr) return;
    const int lens = ui_ballistic_lens_profile_get();
    const int zoom = UI_REG->image_zoom;
    *out = reticle_view{ballistic_lens_hfov_deg(lens), ballistic_lens_vfov_deg(lens), 1344, 1080,
                        uint32_t(zoom != 0 ? zoom : 10), 10};
}

// ---- for tests and benchmarks ----

bool zeroing_menu_sliding() { return state.panel.opening() || state.panel.closing(); }

// The side panel's band object.
lv_obj_t *zeroing_menu_highlight_obj() { return state.panel.band(); }

// Resets only the debounce and saved-zoom fields; the focused row, the freeze and the hotspot flag
// keep their values.
void zeroing_menu_state_reset()
{
    state.freeze_toggle_has_tick = false;
    state.freeze_toggle_last_tick = 0;
    state.observation_zoom_saved = false;
    state.observation_zoom_x10 = 10;
}
