// The zeroing aim-point page: its five nodes, the working position in half overlay pixels with the
// click counters, the reset, and leaving the page with the keys written and the zoom re-centred.
#include "zeroing_axis.h"

#include "zeroing_menu.h"

#include "ballistics/reticle_dynamic.h"
#include "ballistics/reticle_pz3.h"
#include "core/distance_point.h"
#include "core/fonts.h"
#include "core/hidden_flag.h"
#include "core/lang.h"
#include "core/overlay_owner.h"
#include "device/device_wrappers.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/aiming_reticle.h"
#include "liveview/pip.h"
#include "liveview/smart_ballistics.h"
#include "liveview/status_bar.h"
#include "screen/fonts/ui_fonts.h"
#include "screen/gui_guider.h"

#include <cstdio>

// ---- constants ----

namespace {

// Overlay size in pixels; positions in this file are kept in half pixels, so the default
// half-pixel position 1344 x 1080 is the overlay centre (672, 540).
constexpr int OSD_W = 1344;
constexpr int OSD_H = 1080;
// Indices handed to multi_lang_text_match: the status-bar title while the page is open, the title
// restored on leaving, and the reset row's text.
constexpr int TEXT_COORDINATES = 32;
constexpr int TEXT_ZEROING = 6;
constexpr int TEXT_COORDINATE_RESET = 108;
// Row text colours: the focused row gets the first, every other row white.
constexpr uint32_t ROW_FOCUSED = 0x00eb37;
constexpr uint32_t ROW_UNFOCUSED = 0xffffff;
constexpr int HALF_STEP_BASE = 80;  // half pixels of one key press at 1x, times ten

// The counter labels' face from the page's own size down, largest first.
constexpr const lv_font_t *COUNT_FONTS[] = {
    &lv_font_MiSans_Normal_34, &lv_font_MiSans_Normal_32, &lv_font_MiSans_Normal_31, &lv_font_MiSans_Normal_30,
    &lv_font_MiSans_Normal_29, &lv_font_MiSans_Normal_28, &lv_font_MiSans_Normal_27, &lv_font_MiSans_Normal_25,
    &lv_font_MiSans_Normal_24,
};

// ---- state ----

struct axis_state {
    // Working aim point in half overlay pixels, rows counted downward; the value nodes step it and
    // quit_axis_menu turns it back into sensor pixels.
    int zeroing_axis_osd_x2 = OSD_W;
    int zeroing_axis_osd_y2 = OSD_H;
    // Signed click counters, changed by exactly one per counted press and zeroed by the reset;
    // step_axis keeps them inside the store's click range.
    int zeroing_axis_display_count_x = 0;
    int zeroing_axis_display_count_y = 0;
    // Overlay pixel on the magnified picture where the point stood when the page opened; the
    // cursor stays here while the reticle moves, so the two show the distance moved.
    int zeroing_axis_reference_osd_x = OSD_W / 2;
    int zeroing_axis_reference_osd_y = OSD_H / 2;
    // Set while the page is open, so zeroing_axis_page_active() holds even before the container is
    // drawn visible.
    bool zeroing_axis_active = false;
    // Built by reset_label() and cleared by forget_reset_label() when the toolkit deletes it.
    lv_obj_t *zeroing_axis_reset_label = nullptr;
};

// The only instance; zeroing_axis_state_reset() replaces it with a default-built one.
axis_state state;

// ---- hooks named in the node table ----

void axis_menu_select_x();
// Declared ahead because the node initialisers below take these hooks' addresses before their
// bodies appear.
void axis_menu_select_y();
void axis_menu_select_reset();
void goto_x_adjust();
void goto_y_adjust();
void quit_x_adjust();
void quit_y_adjust();
void zeroing_cursor_move_left();
void zeroing_cursor_move_right();
void zeroing_cursor_move_up();
void zeroing_cursor_move_down();

}  // namespace

// ---- nodes ----

menu_node zeroing_x_menu = {&zeroing_axis_reset_menu, &zeroing_y_menu, &zeroing_axis_menu, &zeroing_x_adjust,
                            zeroing_menu_state_flow, axis_menu_select_reset, axis_menu_select_y, quit_axis_menu,
                            goto_x_adjust};
// The three rows link to each other in a ring (X, Y, reset), and each neighbour link is paired
// with the hook that highlights that same row.
menu_node zeroing_y_menu = {&zeroing_x_menu, &zeroing_axis_reset_menu, &zeroing_axis_menu, &zeroing_y_adjust,
                            zeroing_menu_state_flow, axis_menu_select_x, axis_menu_select_reset, quit_axis_menu,
                            goto_y_adjust};
// The reset row links to itself where the others link to a value node, and its last hook performs
// the reset at once instead of entering an adjust mode.
menu_node zeroing_axis_reset_menu = {&zeroing_y_menu, &zeroing_x_menu, &zeroing_axis_menu, &zeroing_axis_reset_menu,
                                     zeroing_menu_state_flow, axis_menu_select_y, axis_menu_select_x, quit_axis_menu,
                                     zeroing_axis_reset_coordinates};
// Both neighbour links of a value node point back to itself, so left/right (or up/down) keys step
// the position instead of moving focus; the third link returns to the row.
menu_node zeroing_x_adjust = {&zeroing_x_adjust, &zeroing_x_adjust, &zeroing_x_menu, nullptr, zeroing_menu_value_adjust,
                              zeroing_cursor_move_left, zeroing_cursor_move_right, quit_x_adjust, nullptr};
menu_node zeroing_y_adjust = {&zeroing_y_adjust, &zeroing_y_adjust, &zeroing_y_menu, nullptr, zeroing_menu_value_adjust,
                              zeroing_cursor_move_up, zeroing_cursor_move_down, quit_y_adjust, nullptr};

namespace {

// ---- helpers ----

int clamp_int(int value, int lo, int hi) { return value < lo ? lo : value > hi ? hi : value; }

// The index is normalised before use, so an out-of-range stored profile index still selects a
// valid profile.
zeroing_profile &current_profile() { return UI_REG->profile[ui_profile_index_normalize(UI_REG->profile_index)]; }

int active_index()
{
    // An edit index outside 0..ZEROING_POINTS_USED-1 falls back to point 0, so every read and
    // write below stays inside the curve array.
    const int index = edit_distance_index;
    return index >= 0 && index < ZEROING_POINTS_USED ? index : 0;
}

zeroing_mcurve_point &active_point() { return current_profile().mcurve[active_index()]; }

// Visible means the container exists and is not hidden; a null container counts as not shown.
bool page_visible()
{
    lv_obj_t *cont = guider_ui.zeroing_axis_cont;
    return cont != nullptr && !lv_obj_has_flag(cont, LV_OBJ_FLAG_HIDDEN);
}

// The movable range in half pixels; rows count downward, so the largest sensor y is the top.
int x2_min() { return zeroing_sensor_x_to_osd_x2(ui_v_zeroing_x.min); }
int x2_max() { return zeroing_sensor_x_to_osd_x2(ui_v_zeroing_x.max); }
// Sensor row 511 maps to half-pixel row 2 and sensor row 0 to the bottom, which is why the minimum
// comes from the sensor maximum.
int y2_min() { return zeroing_sensor_y_to_osd_y2(ui_v_zeroing_y.max); }
int y2_max() { return zeroing_sensor_y_to_osd_y2(ui_v_zeroing_y.min); }

void write_point_key(const char *field, int value)
{
    // Keys look like "profile0.mcurve2.osd_x2"; snprintf truncates anything past 47 characters
    // instead of overrunning.
    char key[48];
    std::snprintf(key, sizeof key, "profile%d.mcurve%d.%s", int(UI_REG->profile_index), active_index(), field);
    app_conf_set_paras(key, value);
}

void write_point_keys(const zeroing_mcurve_point &point)
{
    // Six separate writes, one per field, all under the same profile and point index.
    write_point_key("x", point.x);
    write_point_key("y", point.y);
    write_point_key("osd_x2", point.osd_x2);
    write_point_key("osd_y2", point.osd_y2);
    write_point_key("display_x", point.display_x);
    write_point_key("display_y", point.display_y);
}

// Moves one axis's working position to `after` and counts the press, or leaves both as they are:
// the counter stops at the ends of the range the store keeps a count in (a count written as the
// store's missing mark would be lost at the next start), and a press it cannot count does not move
// the point either, so the two stay in step.
void step_axis(int &position, int &count, int after, int direction)
{
    // A press toward a counter already at its limit is not countable; the position then stays put
    // too.
    const bool countable = direction == 1 ? count < SETTINGS_CLICKS_MAX : count > SETTINGS_CLICKS_MIN;
    // At the edge of the movable range the clamp returns the same position, so a press there
    // neither moves nor counts.
    if (after == position || !countable) return;
    position = after;
    // Direction 1 adds one; any other direction subtracts one, matching the callers' use of 0 for
    // left/down.
    count += direction == 1 ? 1 : -1;
}

int step_half_pixels(int n)
{
    // Zoom is in tenths (10 = 1x); anything below 10 is treated as 1x.
    const int zoom = UI_REG->image_zoom < 10 ? 10 : int(UI_REG->image_zoom);
    // Rounded division of 80·n by the zoom: at 1x, n=1 gives (5+80)/10 = 8 half pixels; at 8x
    // (zoom 80) gives (40+80)/80 = 1; a fast key at 1x gives (5+800)/10 = 80.
    const int step = ((zoom >> 1) + HALF_STEP_BASE * n) / zoom;
    // Never below one half pixel, so a press at high zoom still moves the point.
    return step < 1 ? 1 : step;
}

// A count too long for the panel at the page's own size takes the largest smaller size that shows
// every digit inside the panel, centred on its row as the page's own size is; a count that fits
// keeps the page's look untouched.
void fit_count_label(lv_obj_t *label)
{
    // Layout is refreshed first so the coordinates read below reflect the text just set.
    lv_obj_update_layout(label);
    lv_area_t panel{};
    lv_area_t text_area{};
    lv_obj_get_content_coords(lv_obj_get_parent(label), &panel);
    lv_obj_get_content_coords(label, &text_area);
    // Room is measured from the label's left edge to the panel's right content edge, not the
    // label's own width.
    const lv_coord_t room = panel.x2 - text_area.x1 + 1;
    const lv_coord_t letter_space = lv_obj_get_style_text_letter_space(label, LV_PART_MAIN);
    const char *text = lv_label_get_text(label);
    const lv_font_t *font = COUNT_FONTS[0];
    // Tries sizes largest first and stops at the first that fits; when none fits, the loop leaves
    // the smallest selected.
    for (const lv_font_t *candidate : COUNT_FONTS) {
        font = candidate;
        lv_point_t size{};
        lv_txt_get_size(&size, text, font, letter_space, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
        if (size.x <= room) break;
    }
    // Skipping an unchanged font avoids restyling the label on every press.
    if (lv_obj_get_style_text_font(label, LV_PART_MAIN) == font) return;
    lv_obj_set_style_text_font(label, font, LV_PART_MAIN);
    // Half the line-height difference to the page's own size pads the top, so a smaller face sits
    // on the same centre line as the full-size text.
    lv_obj_set_style_pad_top(label, lv_coord_t((COUNT_FONTS[0]->line_height - font->line_height) / 2), LV_PART_MAIN);
}

void show_count(lv_obj_t *label, const char *axis, int count)
{
    if (label == nullptr) return;
    char text[48];
    // Produces text such as "X : -3"; the count is widened for the %lld conversion.
    std::snprintf(text, sizeof text, "%s : %lld", axis, static_cast<long long>(count));
    lv_label_set_text(label, text);
    fit_count_label(label);
}

void forget_reset_label(lv_event_t *event)
{
    // Clearing the pointer only when the deleted object is this label lets reset_label() build a
    // new one next time instead of touching freed memory.
    if (state.zeroing_axis_reset_label == lv_event_get_target(event)) state.zeroing_axis_reset_label = nullptr;
}

// Created on first use and again once the toolkit has deleted it with its parent.
lv_obj_t *reset_label()
{
    lv_obj_t *panel = guider_ui.zeroing_axis_panel_cont;
    if (panel == nullptr) return nullptr;
    lv_obj_t *label = state.zeroing_axis_reset_label;
    // Rebuilt when never made or when the toolkit no longer reports it valid, such as after its
    // parent panel was deleted.
    if (label == nullptr || !lv_obj_is_valid(label)) {
        label = lv_label_create(panel);
        lv_obj_set_pos(label, 50, 226);
        lv_obj_set_size(label, 196, 36);
        lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
        lv_obj_set_style_border_width(label, 0, LV_PART_MAIN);
        lv_obj_set_style_radius(label, 0, LV_PART_MAIN);
        lv_obj_set_style_text_font(label, ui_font_i18n_20(), LV_PART_MAIN);
        lv_obj_set_style_text_opa(label, LV_OPA_COVER, LV_PART_MAIN);
        lv_obj_set_style_text_letter_space(label, 0, LV_PART_MAIN);
        lv_obj_set_style_text_line_space(label, 0, LV_PART_MAIN);
        lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, LV_PART_MAIN);
        lv_obj_set_style_bg_opa(label, LV_OPA_TRANSP, LV_PART_MAIN);
        lv_obj_set_style_pad_all(label, 0, LV_PART_MAIN);
        lv_obj_set_style_shadow_width(label, 0, LV_PART_MAIN);
        lv_obj_set_style_text_color(label, lv_color_hex(ROW_UNFOCUSED), LV_PART_MAIN);
        // The delete callback keeps state.zeroing_axis_reset_label from dangling.
        lv_obj_add_event_cb(label, forget_reset_label, LV_EVENT_DELETE, nullptr);
        state.zeroing_axis_reset_label = label;
    }
    // The text is set on every call, so a language change shows the next time the row is drawn.
    lv_label_set_text(label, multi_lang_text_match(TEXT_COORDINATE_RESET));
    return label;
}

void gui_axis_menu_nevigation_select(int row)
{
    // Row 0 is X, 1 Y, 2 reset; any other row paints all three white. Fetching the reset label may
    // create it.
    lv_obj_t *labels[3] = {guider_ui.zeroing_axis_x_label, guider_ui.zeroing_axis_y_label, reset_label()};
    for (int i = 0; i < 3; ++i)
        if (labels[i] != nullptr)
            lv_obj_set_style_text_color(labels[i], lv_color_hex(i == row ? ROW_FOCUSED : ROW_UNFOCUSED), LV_PART_MAIN);
}

void axis_menu_select_x() { gui_axis_menu_nevigation_select(0); }
void axis_menu_select_y() { gui_axis_menu_nevigation_select(1); }
void axis_menu_select_reset() { gui_axis_menu_nevigation_select(2); }
// The selection mark shows while the row is in adjust mode and is hidden again by the matching
// quit hook.
void goto_x_adjust() { ui_set_hidden(guider_ui.zeroing_axis_x_select_img, false); }
void goto_y_adjust() { ui_set_hidden(guider_ui.zeroing_axis_y_select_img, false); }

void quit_x_adjust()
{
    ui_set_hidden(guider_ui.zeroing_axis_x_select_img, true);
    // Leaving adjust mode pushes the position into the value properties and the point in memory
    // only; keys are written when the page is left.
    zeroing_axis_apply_osd_position();
}

void quit_y_adjust()
{
    ui_set_hidden(guider_ui.zeroing_axis_y_select_img, true);
    zeroing_axis_apply_osd_position();
}

void print_position() { printf("ui_v_zeroing_x.current_value:%d, ui_v_zeroing_y.current_value:%d\n", int(ui_v_zeroing_x.current), int(ui_v_zeroing_y.current)); }

void zeroing_cursor_move_left()
{
    // Left is direction 0 with one key step; right, up and down below follow the same pattern with
    // their own directions.
    zeroing_adjust_x(0, 1);
    print_position();
}

void zeroing_cursor_move_right()
{
    puts("right");
    zeroing_adjust_x(1, 1);
    print_position();
}

void zeroing_cursor_move_up()
{
    puts("up");
    zeroing_adjust_y(1, 1);
    print_position();
}

void zeroing_cursor_move_down()
{
    puts("down");
    zeroing_adjust_y(0, 1);
    print_position();
}

void hide_other_reticles()
{
    // Cleared before the page draws its own template reticle so no second mark shows on the
    // picture.
    zeroing_hide_zeroing_preview_reticle();
    zeroing_hide_main_reticle();
    start_menu_smart_ballistics_hide_overlays();
}

// Where the magnified picture is centred: the aim point, kept far enough from the sensor's edges
// for the zoom window, as the live view's marks take it. Near an edge the centre is not the point
// itself, and the page's reticle must land where the point shows.
void view_centre(int zoom_x10, int *x, int *y) { start_menu_main_zoom_view_center_sensor(zoom_x10, x, y); }

// The picture thaws for the command when it is frozen, as every zeroing zoom command does.
void command_zoom_about(int zoom_x10, int x, int y)
{
    // Without a frozen picture the command goes straight through.
    if (freeze != 1) {
        start_menu_command_main_zoom_about_sensor(zoom_x10, x, y);
        return;
    }
    // Unfreezes around the command and freezes again afterwards, so a frozen picture ends frozen
    // but re-centred.
    screen_freeze_state_set(0);
    start_menu_command_main_zoom_about_sensor(zoom_x10, x, y);
    screen_freeze_state_set(1);
}

}  // namespace

// ---- conversions ----

int64_t zeroing_div_round_i64(int64_t a, int64_t b)
{
    // Rounds halves away from zero: 5/2 gives 3 and -5/2 gives -3; negatives are handled by
    // rounding the magnitude.
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

int zeroing_sensor_x_to_osd_x2(int x)
{
    // Worked: sensor column 320 gives (430080 + 320) / 640 = 672, so 1344 half pixels, the overlay
    // centre.
    const uint32_t column = (uint32_t(x) * 1344u + 320u) / 640u;
    return int(column < 1343u ? column : 1343u) * 2;
}

int zeroing_sensor_y_to_osd_y2(int y)
{
    // Shift by 9 divides by the sensor's 512 rows; row 256 gives 276736 >> 9 = 540, then (1079 -
    // 540) * 2 = 1078 half pixels.
    const uint32_t row = (uint32_t(y) * 1080u + 256u) >> 9;
    return (1079 - int(row < 1079u ? row : 1079u)) * 2;
}

int zeroing_osd_x2_to_sensor(int x2)
{
    // Halving with rounding, then clamping to a real overlay column before scaling back.
    const int column = int(clamp_int(int(zeroing_div_round_i64(x2, 2)), 0, OSD_W - 1));
    // Worked: 1344 half pixels give column 672 and (430080 + 672) / 1344 = 320, the column the
    // forward conversion started from.
    const int x = (column * 640 + 672) / 1344;
    return x < 639 ? x : 639;
}

int zeroing_osd_y2_to_sensor(int y2)
{
    const int row = int(clamp_int(int(zeroing_div_round_i64(y2, 2)), 0, OSD_H - 1));
    // Worked: 1078 half pixels give row 539 and (540 * 512 + 540) / 1080 = 256, flipping back to
    // rows counted upward.
    const int y = ((1079 - row) * 512 + 540) / 1080;
    return y < 511 ? y : 511;
}

int zeroing_axis_base_x2_to_view_osd(int x2)
{
    // Without the settings record the view is taken as unmagnified.
    const int zoom = UI_REG != nullptr ? int(UI_REG->image_zoom) : 10;
    // At 1x the magnified picture is the plain overlay, so half pixels only need halving.
    if (zoom <= 10) return clamp_int(int(zeroing_div_round_i64(x2, 2)), 0, OSD_W - 1);
    int cx = 0;
    int cy = 0;
    view_centre(zoom, &cx, &cy);
    // Distance from the zoom window's centre, scaled by zoom/10; at 2x a point 100 half pixels
    // right of centre becomes 200.
    const int64_t offset = zeroing_div_round_i64(int64_t(x2 - zeroing_sensor_x_to_osd_x2(cx)) * zoom, 10);
    // Adding OSD_W and halving places that offset about the overlay centre: (200 + 1344) / 2 =
    // 772, 100 pixels right of column 672.
    return clamp_int(int(zeroing_div_round_i64(offset + OSD_W, 2)), 0, OSD_W - 1);
}

int zeroing_axis_base_y2_to_view_osd(int y2)
{
    const int zoom = UI_REG != nullptr ? int(UI_REG->image_zoom) : 10;
    // Same as the column conversion, using the centre's row and OSD_H.
    if (zoom <= 10) return clamp_int(int(zeroing_div_round_i64(y2, 2)), 0, OSD_H - 1);
    int cx = 0;
    int cy = 0;
    view_centre(zoom, &cx, &cy);
    const int64_t offset = zeroing_div_round_i64(int64_t(y2 - zeroing_sensor_y_to_osd_y2(cy)) * zoom, 10);
    return clamp_int(int(zeroing_div_round_i64(offset + OSD_H, 2)), 0, OSD_H - 1);
}

// ---- opening and closing ----

void goto_axis_menu()
{
    // Read before anything changes, so the page opens on the stored point.
    const zeroing_mcurve_point &point = active_point();
    ui_overlay_owner_set(UI_OVERLAY_OWNER_ZEROING_AXIS);
    state.zeroing_axis_active = true;
    gui_axis_menu_set_visible(true);
    gui_zeroing_menu_set_visible(false);
    axis_menu_select_x();
    gui_menu_state_bar_zoom_val_update(multi_lang_text_match(TEXT_COORDINATES));
    // Value properties take the stored sensor pixels; the half-pixel position and counters then
    // come from the same point.
    ui_v_zeroing_x.current = point.x;
    ui_v_zeroing_y.current = point.y;
    zeroing_axis_display_sync_from_profile();
    // Captured once on opening; stepping later moves the reticle but not this reference or the
    // cursor.
    state.zeroing_axis_reference_osd_x = zeroing_axis_base_x2_to_view_osd(state.zeroing_axis_osd_x2);
    state.zeroing_axis_reference_osd_y = zeroing_axis_base_y2_to_view_osd(state.zeroing_axis_osd_y2);
    // Order matters: other marks are cleared, the template drawn, then the cursor placed and
    // raised above it.
    hide_other_reticles();
    zeroing_axis_render_on_parent(guider_ui.zeroing_axis_cont, current_profile().style);
    zeroing_axis_cursor_move_to_reference();
    zeroing_axis_display_update();
}

void quit_axis_menu()
{
    // Sensor pixels are derived from the half-pixel position, so a sub-pixel step is rounded only
    // here.
    const int x = zeroing_osd_x2_to_sensor(state.zeroing_axis_osd_x2);
    const int y = zeroing_osd_y2_to_sensor(state.zeroing_axis_osd_y2);
    ui_v_zeroing_x.current = x;
    ui_v_zeroing_y.current = y;
    state.zeroing_axis_active = false;
    // Every field is copied before the keys are written, so the stored keys match memory.
    zeroing_mcurve_point &point = active_point();
    point.x = x;
    point.y = y;
    point.osd_x2 = state.zeroing_axis_osd_x2;
    point.osd_y2 = state.zeroing_axis_osd_y2;
    point.display_x = state.zeroing_axis_display_count_x;
    point.display_y = state.zeroing_axis_display_count_y;
    gui_axis_menu_set_visible(false);
    gui_zeroing_menu_set_visible(true);
    gui_menu_state_bar_zoom_val_update(multi_lang_text_match(TEXT_ZEROING));
    write_point_keys(point);
    printf("ui_v_zeroing_x.current_value is %d \n.ui_v_zeroing_y.current_value is %d\n", x, y);
    printf("x str is %s &&&%d\n,y str is %s %%%d \n", "x", x, "y", y);
    // target_point follows only on leaving; reset leaves it alone while the page is open.
    target_point.x = x;
    target_point.y = y;
    // The menu drives the main zoom whenever the inset is not running, configured or not (the menu
    // holds a configured inset suspended): the picture follows the new point as the reticle does.
    if (pip_runtime_enabled == 0) command_zoom_about(UI_REG->image_zoom, x, y);  // not checked: the keys are written
    // Hides the page's template layer so the live view's own reticle takes over after the refresh
    // below.
    if (guider_ui.zeroing_axis_cont != nullptr) reticle_pz3_set_parent_visible(guider_ui.zeroing_axis_cont, false);
    zeroing_reticle_live_refresh();
}

// Either the open flag or a shown container keeps the live view from drawing its own marks.
bool zeroing_axis_page_active() { return state.zeroing_axis_active || page_visible(); }
bool zeroing_axis_menu_is_visible() { return zeroing_axis_page_active(); }

// ---- steps and reset ----

void zeroing_adjust_x(int direction, int n)
{
    const int step = step_half_pixels(n);
    // Direction 1 moves right; the result is clamped to the sensor's movable range before
    // counting.
    const int after = clamp_int(state.zeroing_axis_osd_x2 + (direction == 1 ? step : -step), x2_min(), x2_max());
    step_axis(state.zeroing_axis_osd_x2, state.zeroing_axis_display_count_x, after, direction);
    zeroing_axis_apply_osd_position();
    zeroing_axis_display_update();
}

void zeroing_adjust_y(int direction, int n)
{
    const int step = step_half_pixels(n);
    // Up subtracts because half-pixel rows count downward.
    const int after = clamp_int(state.zeroing_axis_osd_y2 + (direction == 1 ? -step : step), y2_min(), y2_max());
    step_axis(state.zeroing_axis_osd_y2, state.zeroing_axis_display_count_y, after, direction);
    zeroing_axis_apply_osd_position();
    zeroing_axis_display_update();
}

void zeroing_axis_reset_coordinates()
{
    if (UI_REG == nullptr) return;
    // The reset target comes from the value properties' default values.
    const int x = ui_v_zeroing_x.default_value;
    const int y = ui_v_zeroing_y.default_value;
    ui_v_zeroing_x.current = x;
    ui_v_zeroing_y.current = y;
    zeroing_mcurve_point &point = active_point();
    point.x = x;
    point.y = y;
    // Half-pixel position is derived from the default sensor pixels, so reset and stepping share
    // one conversion.
    state.zeroing_axis_osd_x2 = zeroing_sensor_x_to_osd_x2(x);
    state.zeroing_axis_osd_y2 = zeroing_sensor_y_to_osd_y2(y);
    state.zeroing_axis_display_count_x = 0;
    state.zeroing_axis_display_count_y = 0;
    point.osd_x2 = state.zeroing_axis_osd_x2;
    point.osd_y2 = state.zeroing_axis_osd_y2;
    point.display_x = 0;
    point.display_y = 0;
    // Unlike stepping, reset writes its keys at once.
    write_point_keys(point);
    // The picture stays centred where the page opened until the page is left, and the page draws
    // relative to `target_point`; moving it now would put the reticle off the point above 1x.
    if (!zeroing_axis_page_active()) {
        target_point.x = x;
        target_point.y = y;
    }
    // The ballistic aim point follows only while the feature is on and a distance is set.
    if (UI_REG->smart_ballistics_on != 0 && smart_ballistics.distance != 0) {
        smart_ballistics.x = x;
        smart_ballistics.y = y;
    }
    zeroing_axis_apply_osd_position();
    zeroing_axis_display_update();
    if (UI_REG->smart_ballistics_on != 0) start_menu_smart_ballistics_refresh_for_current_slope();
    // Re-marks the reset row as focused, since reset_label() may have just built it in white.
    if (lv_obj_t *label = reset_label()) lv_obj_set_style_text_color(label, lv_color_hex(ROW_FOCUSED), LV_PART_MAIN);
}

// ---- display ----

void zeroing_axis_display_sync_from_profile()
{
    if (UI_REG == nullptr) return;
    const zeroing_mcurve_point &point = active_point();
    // The stored position is clamped to the current movable range; the counters are taken as
    // stored.
    state.zeroing_axis_osd_x2 = clamp_int(point.osd_x2, x2_min(), x2_max());
    state.zeroing_axis_osd_y2 = clamp_int(point.osd_y2, y2_min(), y2_max());
    state.zeroing_axis_display_count_x = point.display_x;
    state.zeroing_axis_display_count_y = point.display_y;
}

void zeroing_axis_display_update()
{
    // Each label is refitted after its text changes, so a long count shrinks only that label.
    show_count(guider_ui.zeroing_axis_x_label, "X", state.zeroing_axis_display_count_x);
    show_count(guider_ui.zeroing_axis_y_label, "Y", state.zeroing_axis_display_count_y);
}

void zeroing_axis_apply_osd_position()
{
    // Keys are not written here; quit_axis_menu and the reset do that.
    ui_v_zeroing_x.current = zeroing_osd_x2_to_sensor(state.zeroing_axis_osd_x2);
    ui_v_zeroing_y.current = zeroing_osd_y2_to_sensor(state.zeroing_axis_osd_y2);
    zeroing_mcurve_point &point = active_point();
    point.osd_x2 = state.zeroing_axis_osd_x2;
    point.osd_y2 = state.zeroing_axis_osd_y2;
    point.display_x = state.zeroing_axis_display_count_x;
    point.display_y = state.zeroing_axis_display_count_y;
    // With the page shown the template is cleared and redrawn on its container; otherwise the live
    // view redraws its own reticle.
    if (page_visible()) {
        hide_other_reticles();
        reticle_pz3_clear_parent(guider_ui.zeroing_axis_cont);
        zeroing_axis_render_on_parent(guider_ui.zeroing_axis_cont, current_profile().style);
        zeroing_axis_cursor_move_to_reference();
    } else {
        zeroing_reticle_live_refresh();
    }
}

void zeroing_axis_render_on_parent(lv_obj_t *parent, int style)
{
    if (parent == nullptr) return;
    // An unsupported style hides the template layer instead of drawing.
    if (!reticle_pz3_style_supported(style)) {
        reticle_pz3_set_parent_visible(parent, false);
        return;
    }
    reticle_view view{};
    zeroing_reticle_view_get(&view);
    // Main reticle and preview image are hidden so only the template marks the point.
    zeroing_hide_main_reticle();
    ui_set_hidden(guider_ui.zeroing_reticle_preview_img, true);
    reticle_pz3_render(parent, zeroing_axis_base_x2_to_view_osd(state.zeroing_axis_osd_x2),
                       zeroing_axis_base_y2_to_view_osd(state.zeroing_axis_osd_y2), style, current_profile().color, &view);
}

void zeroing_axis_cursor_move_to_reference()
{
    lv_obj_t *cursor = guider_ui.zeroing_axis_cursor_img;
    if (cursor == nullptr) return;
    // Centres the cursor image on the reference using its current size.
    lv_obj_set_pos(cursor, lv_coord_t(state.zeroing_axis_reference_osd_x - lv_obj_get_width(cursor) / 2),
                   lv_coord_t(state.zeroing_axis_reference_osd_y - lv_obj_get_height(cursor) / 2));
    ui_set_hidden(cursor, false);
    // Raised so the reticle drawn afterwards does not cover it.
    lv_obj_move_foreground(cursor);
}

void gui_axis_menu_set_visible(bool visible)
{
    if (visible) {
        ui_overlay_owner_set(UI_OVERLAY_OWNER_ZEROING_AXIS);
        state.zeroing_axis_active = true;
        // The reset label is shown (and built if needed) before the container.
        ui_set_hidden(reset_label(), false);
        ui_set_hidden(guider_ui.zeroing_axis_cont, false);
        return;
    }
    ui_overlay_owner_set(UI_OVERLAY_OWNER_ZEROING_PREVIEW);
    state.zeroing_axis_active = false;
    if (guider_ui.zeroing_axis_cont != nullptr) reticle_pz3_set_parent_visible(guider_ui.zeroing_axis_cont, false);
    ui_set_hidden(guider_ui.zeroing_axis_cursor_img, true);
    // The label may have been deleted, so only a live one is hidden.
    ui_set_hidden_if_live(state.zeroing_axis_reset_label, true);
    ui_set_hidden(guider_ui.zeroing_axis_cont, true);
}

void gui_zeroing_cursor_move(int sensor_x, int sensor_y)
{
    lv_obj_t *cursor = guider_ui.zeroing_axis_cursor_img;
    if (cursor == nullptr) return;
    // Half pixels are halved to overlay pixels before offsetting the cursor.
    const int x = zeroing_sensor_x_to_osd_x2(sensor_x) / 2;
    const int y = zeroing_sensor_y_to_osd_y2(sensor_y) / 2;
    lv_obj_set_pos(cursor, lv_coord_t(x - 13), lv_coord_t(y - 13));
}

// ---- for tests and benchmarks ----

zeroing_axis_snapshot zeroing_axis_snapshot_get()
{
    // Field order follows zeroing_axis_snapshot: position, counters, reference.
    return {state.zeroing_axis_osd_x2,          state.zeroing_axis_osd_y2,          state.zeroing_axis_display_count_x,
            state.zeroing_axis_display_count_y, state.zeroing_axis_reference_osd_x, state.zeroing_axis_reference_osd_y};
}

void zeroing_axis_state_reset()
{
    // Restores the defaults declared in axis_state, including the closed flag and a null reset
    // label.
    state = axis_state{};
}
