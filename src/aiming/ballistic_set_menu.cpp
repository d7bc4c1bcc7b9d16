// The ballistic-settings editor: its items over the panel's rows, focus, the value editors with
// the fast mode, the writes of kept values and the profile change that carries the zero distance.
#include "ballistic_set_menu.h"

#include "zeroing_menu.h"

#include "ballistics/ballistic_adapter.h"
#include "ballistics/reticle_dynamic.h"
#include "core/distance_point.h"
#include "core/hidden_flag.h"
#include "core/lang.h"
#include "core/runtime_widget.h"
#include "core/ui_keys.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/aiming_reticle.h"
#include "liveview/smart_ballistics.h"
#include "screen/fonts/ui_fonts.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"

#include <cstdio>
#include <cstring>

// ---- constants ----

namespace {

// Edits the current ballistic profile through a settings panel. A fixed table maps each item
// number to its row widgets, the profile field it changes, the range used for stepping, whether
// held keys speed it up, and the key suffix used when a value is kept.
// ballistic_set_menu_state_flow has two modes. When not editing, the keys move focus. When
// editing, they step the focused field through ballistic_set_adjust_current_item, and enter writes
// it through keep_value. One file-scope state record holds the focus, the editing flag, the
// fast-mode timing and the switch and swatch widgets made here. goto_ballistic_set_menu must run
// first: it lays out the rows, focuses item 0, sets the names and fills in every shown value.
constexpr unsigned ITEM_COUNT = 25;
constexpr unsigned ITEM_BULLET = 1;
constexpr unsigned ITEM_UNIT = 2;
constexpr unsigned ITEM_ZERO_DIS = 6;
constexpr unsigned ITEM_SLOPE = 8;
constexpr unsigned ITEM_ATMOSPHERE = 9;
// Items 0..12, the lens item 23 and the colour item 24 are shown. Items 13..22 keep their rows
// hidden and can never take focus.
constexpr unsigned ITEM_LAST_LISTED = 12;
constexpr unsigned ITEM_LENS = 23;
constexpr unsigned ITEM_COLOR = 24;

// The fast mode lasts this long after the last arm or fast step. The check is lazy and happens in
// fast_adjust_active.
constexpr uint32_t FAST_MODE_MS = 1800;
constexpr uint32_t LIGHT = 0xd8d8d8;
constexpr uint32_t GREY = 0x777777;
constexpr uint32_t FOCUS = 0x00eb37;
// The alpha of the green background on the focused row, on the toolkit's 0..255 scale.
constexpr lv_opa_t FOCUS_OPA = 120;

// Used to convert the bullet weight, which is stored as grams times 100, to and from whole grains.
constexpr double GRAINS_PER_GRAM = 15.4323583529;

// Row states passed to gui_ballistic_set_item_state_update. FOCUSED and UNFOCUSED set the row
// background. EDITING and EDITED set the colour of the value.
constexpr int STATE_FOCUSED = 0;
constexpr int STATE_UNFOCUSED = 1;
constexpr int STATE_EDITING = 2;
constexpr int STATE_EDITED = 3;

// ---- types ----

using G = guider_ui_widgets;
using field_ptr = prop_word ballistic_profile::*;

// One row of the editor. The four widget members are pointers into guider_ui, resolved through
// widget(). Two pairs of items share a row: 2 and 22 share the windage-line row, and 21 and 24
// share the drop-colour row. name_text is the id given to multi_lang_text_match, and row_y is the
// row's y position inside the list.
struct editor_item {
    // A member pointer, not a widget. widget() resolves it against guider_ui, so the table stays
    // valid if the panel is rebuilt.
    lv_obj_t *G::*row;
    lv_obj_t *G::*value;
    lv_obj_t *G::*name;
    lv_obj_t *G::*unit;
    field_ptr field;        // null for the lens (read only) and the profile index
    int_value_prop *prop;   // range of the steps, or the default of a hidden item
    bool fast;              // steps grow in the fast mode
    const char *suffix;     // key suffix written when the value is kept
    int name_text;          // 0: the panel's own
    // Used only by layout_rows. Hidden items carry placeholder positions.
    lv_coord_t row_y;
};

// Expands one panel row name into the four member pointers: container, value label, name label and
// unit label.
#define ROW(name) &G::ballistic_set_##name##_cont, &G::ballistic_set_##name##_value_label, \
                  &G::ballistic_set_##name##_name_label, &G::ballistic_set_##name##_unit_label

// Indexed by item number. The order must agree with the ITEM_ constants and with the numeric cases
// in the switches below. For example, entry 6 edits zero_dis, sits at y 352 and is written under
// the suffix "zero_dis".
const editor_item items[ITEM_COUNT] = {
    {ROW(para), nullptr, &cn_v_ballistic_index, false, nullptr, 65, 22},
    {ROW(bullet), &ballistic_profile::bullet, &cn_v_shot_bullet, true, "bullet", 72, 77},
    {ROW(windage_line), &ballistic_profile::bullet_unit, &cn_v_shot_bullet_unit, false, "bullet_unit", 73, 132},
    {ROW(v0), &ballistic_profile::v0, &cn_v_shot_v0, true, "v0", 66, 187},
    {ROW(drag_model), &ballistic_profile::drag_model, &cn_v_shot_drag_model, false, "drag_model", 75, 242},
    {ROW(bc), &ballistic_profile::bc, &cn_v_shot_bc_1000, true, "bc", 67, 297},
    {ROW(zero_dis), &ballistic_profile::zero_dis, &cn_v_shot_zero_dis, true, "zero_dis", 71, 352},
    {ROW(baseline_h), &ballistic_profile::base_h, &cn_v_shot_baseline_h, true, "base_h", 70, 407},
    {ROW(attitude_auto), &ballistic_profile::slope, &cn_v_shot_slope_enable, false, "slope", 77, 462},
    {ROW(atmosphere), &ballistic_profile::atmosphere, &cn_v_shot_atmosphere_enable, false, "atmosphere", 78, 517},
    {ROW(temp), &ballistic_profile::temp, &cn_v_shot_temp, true, "temp", 69, 572},
    {ROW(pressure), &ballistic_profile::pressure, &cn_v_shot_pressure_10, true, "pressure", 68, 627},
    {ROW(humidity), &ballistic_profile::humidity, &cn_v_shot_humidity, true, "humidity", 79, 682},
    {ROW(wind_enable), &ballistic_profile::wind_enable, nullptr, false, "wind_enable", 0, 682},
    {ROW(wind_speed), &ballistic_profile::wind_speed, nullptr, false, "wind_speed", 0, 682},
    {ROW(wind_dir), &ballistic_profile::wind_dir, nullptr, false, "wind_dir", 0, 682},
    {ROW(spin_drift), &ballistic_profile::spin_drift, nullptr, false, "spin_drift", 0, 682},
    {ROW(twist), &ballistic_profile::twist, &cn_v_shot_twist_10, false, "twist", 0, 682},
    {ROW(twist_dir), &ballistic_profile::twist_dir, &cn_v_shot_twist_dir, false, "twist_dir", 0, 682},
    {ROW(diameter), &ballistic_profile::diameter, &cn_v_shot_diameter_1000, false, "diameter", 0, 682},
    {ROW(length), &ballistic_profile::length, &cn_v_shot_length_10, false, "length", 0, 682},
    {ROW(drop_color), &ballistic_profile::drop_section, &cn_v_shot_drop_section, false, "drop_section", 0, 737},
    {ROW(windage_line), &ballistic_profile::drop_unit, &cn_v_shot_drop_unit, false, "drop_unit", 0, 132},
    {ROW(fov), nullptr, nullptr, false, "fov", 74, 737},
    {ROW(drop_color), &ballistic_profile::drop_color, &cn_v_shot_drop_color, false, "drop_color", 76, 792},
};

#undef ROW

// ---- state ----

struct editor_state {
    // After gui_ballistic_set_menu_nevigation_select, this always holds 0..12 or ITEM_COLOR.
    unsigned ballistic_set_focus_index = 0;
    bool ballistic_set_value_editing = false;
    // 0 means there is no previous fast step. ballistic_set_fast_adjust_step never stores 0 as a
    // real time.
    uint32_t ballistic_set_fast_adjust_last_tick = 0;
    // +1 or -1 for the last fast step, and 0 once the fast state is cleared.
    int ballistic_set_fast_adjust_last_direction = 0;
    // The time of the last arm or fast step. fast_adjust_active measures the 1800 ms window from
    // here.
    uint32_t ballistic_set_fast_adjust_activity_tick = 0;
    bool ballistic_set_fast_adjust_armed = false;
    // Widgets created here are adopted, so these fields return to null when the toolkit deletes
    // them with the panel. valid() then sends creation down the rebuild path.
    lv_obj_t *ballistic_set_slope_switch_img = nullptr;
    lv_obj_t *ballistic_set_atmosphere_switch_img = nullptr;
    lv_obj_t *ballistic_set_drop_color_sample = nullptr;
};

// The only editor state. All functions below read and write it directly.
editor_state state;

// ---- helpers: the record ----

ballistic_profile &profile()
{
    // Writes the normalized index back, so every later use of UI_REG->ballistic_index, including
    // item 0's letter, is within range.
    UI_REG->ballistic_index = ui_ballistic_index_normalize(UI_REG->ballistic_index);
    return UI_REG->ballistic[UI_REG->ballistic_index];
}

// Turns a table member pointer into the live widget. A null slot gives null, and the setters below
// tolerate that.
lv_obj_t *widget(lv_obj_t *G::*slot) { return slot != nullptr ? guider_ui.*slot : nullptr; }

void set_text(lv_obj_t *label, const char *text)
{
    if (label == nullptr) return;
    const char *now = lv_label_get_text(label);
    // Sets the text only when it differs from the current text, so refreshing an unchanged value
    // does not rewrite the label.
    if (now == nullptr || std::strcmp(now, text) != 0) lv_label_set_text(label, text);
}

void set_text_color(lv_obj_t *label, uint32_t rgb)
{
    if (label != nullptr) lv_obj_set_style_text_color(label, lv_color_hex(rgb), LV_PART_MAIN);
}

bool valid(lv_obj_t *obj) { return obj != nullptr && lv_obj_is_valid(obj); }

// A reference to a widget made here forgets it when the toolkit deletes it with its parent.
constexpr auto adopt = ui_widget_adopt;

// ---- helpers: the fast mode ----

void fast_adjust_clear()
{
    // Resets all four fast-mode fields. The next fast step then starts again at 10.
    state.ballistic_set_fast_adjust_last_tick = 0;
    state.ballistic_set_fast_adjust_last_direction = 0;
    state.ballistic_set_fast_adjust_activity_tick = 0;
    state.ballistic_set_fast_adjust_armed = false;
}

void editing_clear()
{
    fast_adjust_clear();
    state.ballistic_set_value_editing = false;
}

// Ends the fast mode lazily. The first check made more than FAST_MODE_MS after the last activity
// clears the state and reports false. lv_tick_elaps copes with tick wrap-around.
bool fast_adjust_active()
{
    if (!state.ballistic_set_fast_adjust_armed) return false;
    if (lv_tick_elaps(state.ballistic_set_fast_adjust_activity_tick) <= FAST_MODE_MS) return true;
    fast_adjust_clear();
    return false;
}

// When the mode had lapsed, this forgets the last step so the first step is 10 again. Either way
// it restarts the 1800 ms window.
void ballistic_set_fast_adjust_arm()
{
    if (!fast_adjust_active()) {
        state.ballistic_set_fast_adjust_last_tick = 0;
        state.ballistic_set_fast_adjust_last_direction = 0;
    }
    state.ballistic_set_fast_adjust_activity_tick = lv_tick_get();
    state.ballistic_set_fast_adjust_armed = true;
}

// Held or quickly repeated presses accelerate; a change of direction starts again at 10.
int ballistic_set_fast_adjust_step(int direction)
{
    // Any direction other than 1 counts as down, matching the 0 and 1 that edit_step passes.
    const int d = direction == 1 ? 1 : -1;
    const uint32_t now = lv_tick_get();
    int step = 10;
    if (state.ballistic_set_fast_adjust_last_tick != 0 && state.ballistic_set_fast_adjust_last_direction == d) {
        const uint32_t elapsed = now - state.ballistic_set_fast_adjust_last_tick;
        // For a press in the same direction, the gap since the last step picks the size. Examples:
        // 100 ms gives 50, 200 ms gives 30, 400 ms gives 20 and 600 ms gives 10. The unsigned
        // subtraction stays correct across tick wrap.
        step = elapsed <= 120 ? 50 : elapsed <= 250 ? 30 : elapsed <= 450 ? 20 : 10;
    }
    // The virtual clock may stand at 0; the mark of "no last step" must not be taken for a time.
    state.ballistic_set_fast_adjust_last_tick = now != 0 ? now : 1;
    state.ballistic_set_fast_adjust_last_direction = d;
    state.ballistic_set_fast_adjust_activity_tick = now;
    state.ballistic_set_fast_adjust_armed = true;
    return step;
}

// ---- helpers: values ----

const char *lens_text()
{
    // Only two lens profiles are told apart: a normalized value of 1 means 50 mm, and anything
    // else means 35 mm. Language 0 selects the Chinese text.
    const bool fifty = ballistic_lens_profile_normalize(ui_ballistic_lens_profile_get()) == 1;
    if (UI_REG->local_language == 0) return fifty ? "50毫米" : "35毫米";
    return fifty ? "50mm" : "35mm";
}

// A colour outside 1..6 is shown as the default colour. ballistic_set_para_apply also clamps the
// stored value the same way.
int drop_color_shown(int color) { return color >= 1 && color <= 6 ? color : cn_v_shot_drop_color.default_value; }

// Draws the colour sample inside the drop-colour row. It creates the sample on first use, or again
// after the toolkit has deleted it. It never creates one when the row is missing.
void swatch_update(bool editing)
{
    lv_obj_t *row = guider_ui.ballistic_set_drop_color_cont;
    if (row == nullptr) return;
    lv_obj_t *swatch = state.ballistic_set_drop_color_sample;
    if (!valid(swatch)) {
        swatch = lv_obj_create(row);
        lv_obj_set_pos(swatch, 428, 7);
        lv_obj_set_size(swatch, 34, 28);
        lv_obj_set_scrollbar_mode(swatch, LV_SCROLLBAR_MODE_OFF);
        lv_obj_clear_flag(swatch, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_border_width(swatch, 2, LV_PART_MAIN);
        lv_obj_set_style_radius(swatch, 4, LV_PART_MAIN);
        lv_obj_set_style_pad_all(swatch, 0, LV_PART_MAIN);
        lv_obj_set_style_shadow_width(swatch, 0, LV_PART_MAIN);
        lv_obj_set_style_bg_opa(swatch, LV_OPA_COVER, LV_PART_MAIN);
        adopt(&state.ballistic_set_drop_color_sample, swatch);
    }
    // A green border marks the colour item while it is being edited. The fill always follows the
    // profile's current drop colour.
    lv_obj_set_style_border_color(swatch, lv_color_hex(editing ? FOCUS : LIGHT), LV_PART_MAIN);
    lv_obj_set_style_bg_color(swatch, lv_color_hex(reticle_color_to_hex(drop_color_shown(profile().drop_color))),
                              LV_PART_MAIN);
}

// Callers pass only ITEM_SLOPE or ITEM_ATMOSPHERE. Any other item gets the atmosphere switch.
lv_obj_t *switch_of(unsigned item)
{
    return item == ITEM_SLOPE ? state.ballistic_set_slope_switch_img : state.ballistic_set_atmosphere_switch_img;
}

// The switch is on only when the field is exactly 1. An off switch that is not being edited is
// dimmed with a grey recolour at alpha 220. Editing shows the pressed, white images.
void switch_update(unsigned item, bool editing)
{
    lv_obj_t *button = switch_of(item);
    if (!valid(button)) return;
    const bool on = profile().*items[item].field == 1;
    lv_imgbtn_set_src(button, LV_IMGBTN_STATE_RELEASED, nullptr, on ? &_on_blue_alpha_94x40 : &_off_blue_alpha_94x40, nullptr);
    lv_imgbtn_set_src(button, LV_IMGBTN_STATE_PRESSED, nullptr, on ? &_on_white_alpha_94x40 : &_off_white_alpha_94x40, nullptr);
    lv_obj_set_style_img_recolor(button, lv_color_hex(GREY), LV_PART_MAIN);
    lv_obj_set_style_img_recolor_opa(button, lv_opa_t(on || editing ? 0 : 220), LV_PART_MAIN);
    lv_imgbtn_set_state(button, editing ? LV_IMGBTN_STATE_PRESSED : LV_IMGBTN_STATE_RELEASED);
}

// Does nothing when the row is missing or the switch already exists, so layout_rows can call it
// each time the panel opens.
void switch_create(unsigned item)
{
    lv_obj_t *row = widget(items[item].row);
    if (row == nullptr || valid(switch_of(item))) return;
    lv_obj_t *button = lv_imgbtn_create(row);
    // The checkable flag lets the pressed style show together with the CHECKED text colour below.
    lv_obj_add_flag(button, LV_OBJ_FLAG_CHECKABLE);
    lv_imgbtn_set_src(button, LV_IMGBTN_STATE_RELEASED, nullptr, &_off_blue_alpha_94x40, nullptr);
    lv_imgbtn_set_src(button, LV_IMGBTN_STATE_PRESSED, nullptr, &_off_white_alpha_94x40, nullptr);
    lv_obj_set_style_pad_all(button, 0, LV_PART_MAIN);
    lv_obj_set_pos(button, 396, 1);
    lv_obj_set_size(button, 94, 40);
    lv_obj_set_style_text_color(button, lv_color_hex(0x000000), LV_PART_MAIN);
    lv_obj_set_style_text_font(button, &lv_font_MiSans_Normal_12, LV_PART_MAIN);
    lv_obj_set_style_text_align(button, LV_TEXT_ALIGN_CENTER, LV_PART_MAIN);
    lv_obj_set_style_radius(button, 0, LV_PART_MAIN);
    lv_obj_set_style_clip_corner(button, true, LV_PART_MAIN);
    lv_obj_set_style_shadow_width(button, 0, LV_PART_MAIN);
    lv_obj_set_style_img_recolor_opa(button, LV_OPA_TRANSP, LV_PART_MAIN);
    lv_obj_set_style_img_opa(button, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_text_color(button, lv_color_hex(0xff33ff), lv_style_selector_t(LV_STATE_PRESSED));
    lv_obj_set_style_text_color(button, lv_color_hex(0xff33ff), lv_style_selector_t(LV_STATE_CHECKED));
    adopt(item == ITEM_SLOPE ? &state.ballistic_set_slope_switch_img : &state.ballistic_set_atmosphere_switch_img, button);
}

// True only for the focused item, and only while a value is being edited.
bool item_editing(unsigned item)
{
    return state.ballistic_set_value_editing && state.ballistic_set_focus_index == item;
}

// Grams x 100, wrapped round within 1.00..50.00 g; in grains the step is whole grains.
void bullet_weight_step(int direction, int step)
{
    // The weight wraps at both ends. In grams, stepping up from 5000 gives 100. In grains, the
    // bounds are 15 and 772 (1 g and 50 g rounded). The grain count is converted back to
    // hundredths of a gram. For example, 150 gr becomes int(150 / 15.432 * 100 + 0.5) = 972, which
    // is 9.72 g.
    ballistic_profile &b = profile();
    b.bullet = ui_ballistic_bullet_weight_normalize(b.bullet);
    b.bullet_unit = ui_ballistic_bullet_unit_normalize(b.bullet_unit);
    const int delta = direction == 1 ? step : -step;
    if (b.bullet_unit == 1) {
        const int gmax = int(50.00 * GRAINS_PER_GRAM + 0.5);
        const int gmin = int(1.00 * GRAINS_PER_GRAM + 0.5);
        int grains = int(ui_ballistic_bullet_weight_grain(&b) + 0.5) + delta;
        if (grains > gmax) grains = gmin;
        if (grains < gmin) grains = gmax;
        b.bullet = int(grains / GRAINS_PER_GRAM * 100 + 0.5);
    } else {
        int weight = b.bullet + delta;
        if (weight > 5000) weight = 100;
        if (weight < 100) weight = 5000;
        b.bullet = weight;
    }
    // Normalizes again, because the grain round trip can land on any whole value.
    b.bullet = ui_ballistic_bullet_weight_normalize(b.bullet);
}

// Writes a kept value to the settings store. The index, bullet weight, bullet unit, zero distance
// and lens each have their own write. Every other item with a field is written under
// "ballistic<index>.<suffix>".
void keep_value(unsigned item)
{
    ballistic_profile &b = profile();
    switch (item) {
    case 0: app_conf_set_paras("ballistic_index", UI_REG->ballistic_index); break;
    case ITEM_BULLET:
        b.bullet = ui_ballistic_bullet_weight_normalize(b.bullet);
        // With its format mark, in the order that no cut can turn into a third weight.
        ui_ballistic_bullet_weight_save(ui_ballistic_index_normalize(UI_REG->ballistic_index), b.bullet);
        break;
    case ITEM_UNIT:
        b.bullet_unit = ui_ballistic_bullet_unit_normalize(b.bullet_unit);
        ballistic_set_save_param("bullet_unit", b.bullet_unit);
        break;
    // Passes true here, where each editing step passes false, so the zeroing menu takes the
    // distance once the value is kept.
    case ITEM_ZERO_DIS: zeroing_sync_current_distance_from_ballistic(b.zero_dis, true); break;
    // The lens value is read from the lens profile, not from the record, because the table gives
    // this item no field.
    case ITEM_LENS: ballistic_set_save_param("fov", ui_ballistic_lens_profile_get()); break;
    default:
        // Hidden items 13..22 also land here. Items without a field, such as the lens, write
        // nothing.
        if (item < ITEM_COUNT && items[item].field != nullptr) ballistic_set_save_param(items[item].suffix, b.*items[item].field);
        break;
    }
}

// Walks only the shown, focusable items. Going forward, 12 jumps to 24 and 24 wraps to 0. Going
// back, 0 wraps to 24 and 24 goes to 12. The lens item 23 is shown but never reached.
void focus_step(int direction)
{
    unsigned focus = state.ballistic_set_focus_index;
    if (direction == 1)
        focus = focus == ITEM_LAST_LISTED ? ITEM_COLOR : focus == ITEM_COLOR ? 0 : focus + 1;
    else
        focus = focus == 0 ? ITEM_COLOR : focus == ITEM_COLOR ? ITEM_LAST_LISTED : focus - 1;
    gui_ballistic_set_menu_nevigation_select(focus);
}

// A fast key arms the mode and steps at an accelerated size. A plain key also accelerates while
// the mode is still active, for example after BACK armed it. Otherwise the step is 1.
void edit_step(int direction, bool fast_key)
{
    int step = 1;
    if (fast_key) {
        ballistic_set_fast_adjust_arm();
        step = ballistic_set_fast_adjust_step(direction);
    } else if (fast_adjust_active()) {
        step = ballistic_set_fast_adjust_step(direction);
    }
    ballistic_set_adjust_current_item(direction, step);
}

// Arranges the panel's rows for this editor: it repurposes shared rows, hides unused labels and
// puts switches in place of value labels.
void layout_rows()
{
    // The windage-line row becomes the bullet-unit row.
    if (lv_obj_t *value = guider_ui.ballistic_set_windage_line_value_label) {
        lv_obj_set_pos(value, 320, 4);
        lv_obj_set_size(value, 170, 34);
        lv_obj_set_style_text_letter_space(value, 0, LV_PART_MAIN);
    }
    // The bullet-unit row shows its value without a separate unit label.
    ui_set_hidden(guider_ui.ballistic_set_windage_line_unit_label, true);
    for (lv_obj_t *value : {guider_ui.ballistic_set_bullet_value_label, guider_ui.ballistic_set_drag_model_value_label,
                            guider_ui.ballistic_set_drop_color_value_label})
        if (value != nullptr) lv_obj_set_style_text_letter_space(value, 0, LV_PART_MAIN);
    if (guider_ui.ballistic_set_bullet_value_label != nullptr)
        lv_obj_set_style_bg_opa(guider_ui.ballistic_set_bullet_value_label, LV_OPA_TRANSP, LV_PART_MAIN);
    ui_set_hidden(guider_ui.ballistic_set_drop_color_value_label, true);
    ui_set_hidden(guider_ui.ballistic_set_drop_color_unit_label, true);
    ui_set_hidden(guider_ui.ballistic_set_fov_name_label, false);
    ui_set_hidden(guider_ui.ballistic_set_fov_value_label, false);
    ui_set_hidden(guider_ui.ballistic_set_fov_unit_label, true);
    swatch_update(false);

    // These rows must be hidden before the two later loops run. Item 22 shares its row with
    // ITEM_UNIT, and item 21 shares its row with ITEM_COLOR. Showing those two rows afterwards
    // keeps them visible.
    for (unsigned item = 13; item <= 22; ++item) ui_set_hidden(widget(items[item].row), true);
    for (unsigned item = 0; item <= ITEM_LENS; ++item) {
        // ITEM_UNIT is skipped here because its row belongs to item 22, which is hidden above. The
        // loop after this one places it.
        if (item == ITEM_UNIT || (item > ITEM_LAST_LISTED && item < ITEM_LENS)) continue;
        lv_obj_t *row = widget(items[item].row);
        if (row == nullptr) continue;
        lv_obj_set_pos(row, 42, items[item].row_y);
        ui_set_hidden(row, false);
    }
    for (unsigned item : {ITEM_UNIT, ITEM_COLOR}) {
        lv_obj_t *row = widget(items[item].row);
        if (row == nullptr) continue;
        lv_obj_set_pos(row, 42, items[item].row_y);
        ui_set_hidden(row, false);
    }
    ui_set_hidden(guider_ui.ballistic_set_separator1_cont, true);
    ui_set_hidden(guider_ui.ballistic_set_separator2_cont, true);
    // Sizes the list container to hold all the shown rows, with the colour row at y 792.
    if (guider_ui.ballistic_set_list_cont != nullptr) lv_obj_set_size(guider_ui.ballistic_set_list_cont, 652, 837);

    // Slope and atmosphere show an image switch instead of their value label.
    for (unsigned item : {ITEM_SLOPE, ITEM_ATMOSPHERE}) {
        ui_set_hidden(widget(items[item].value), true);
        switch_create(item);
        switch_update(item, false);
    }
}

// Item names come from the table's text ids. Items with id 0 keep the panel's own text.
void name_texts()
{
    for (unsigned item = 0; item < ITEM_COUNT; ++item)
        if (items[item].name_text != 0) set_text(widget(items[item].name), multi_lang_text_match(items[item].name_text));
    const struct {
        unsigned item;
        const char *unit;
    } units[] = {{3, "m/s"}, {11, "kPa"}, {10, "degC"}, {7, "mm"}, {6, "m"}, {12, "%"}};
    for (const auto &u : units) set_text(widget(items[u.item].unit), u.unit);
    // The bullet unit label follows the current profile, the same way
    // gui_ballistic_set_item_val_update sets it.
    set_text(guider_ui.ballistic_set_bullet_unit_label,
             ui_ballistic_bullet_unit_normalize(profile().bullet_unit) == 1 ? "gr" : "g");
}

}  // namespace

// ---- nodes ----

#define LIST_NODE(self, next_node, prev_node, child_node)                                                       \
    menu_node self = {&prev_node, &next_node, &ballistic_set, &child_node, ballistic_set_menu_state_flow, nullptr, \
                      nullptr, quit_ballistic_set_menu, nullptr}
// A value node points to itself twice and to its list node twice, and shares the list's key flow.
#define VALUE_NODE(self, list)                                                                                   \
    menu_node self = {&self, &self, &list, &list, ballistic_set_menu_state_flow, nullptr, nullptr, nullptr, nullptr}

// Through their next arguments, the nine list nodes form a ring: para, v0, bc, pressure, temp,
// baseline_h, zero_dis, bullet, fov, then back to para. Each list node's child is its value node.
LIST_NODE(para_set_menu, v0_menu, fov_menu, para_set_adjust);
LIST_NODE(v0_menu, bc_menu, para_set_menu, v0_adjust);
LIST_NODE(bc_menu, pressure_menu, v0_menu, bc_adjust);
LIST_NODE(pressure_menu, temp_menu, bc_menu, pressure_adjust);
LIST_NODE(temp_menu, baseline_h_menu, pressure_menu, temp_adjust);
LIST_NODE(baseline_h_menu, zero_dis_menu, temp_menu, baseline_h_adjust);
LIST_NODE(zero_dis_menu, bullet_menu, baseline_h_menu, zero_dis_adjust);
LIST_NODE(bullet_menu, fov_menu, zero_dis_menu, bullet_adjust);
LIST_NODE(fov_menu, para_set_menu, bullet_menu, fov_adjust);
VALUE_NODE(para_set_adjust, para_set_menu);
VALUE_NODE(v0_adjust, v0_menu);
VALUE_NODE(bc_adjust, bc_menu);
VALUE_NODE(pressure_adjust, pressure_menu);
VALUE_NODE(temp_adjust, temp_menu);
VALUE_NODE(baseline_h_adjust, baseline_h_menu);
VALUE_NODE(zero_dis_adjust, zero_dis_menu);
VALUE_NODE(bullet_adjust, bullet_menu);
VALUE_NODE(fov_adjust, fov_menu);

#undef LIST_NODE
#undef VALUE_NODE

// ---- opening, keys, closing ----

void goto_ballistic_set_menu()
{
    // Called only to normalize the stored profile index before anything reads it.
    profile();
    ui_set_hidden(guider_ui.ballistic_set_cont, false);
    start_menu_overlay_zorder_refresh();
    layout_rows();
    editing_clear();
    // Focus is set before the names and values, so the later refreshes find each row already in
    // its unfocused or focused state.
    gui_ballistic_set_menu_nevigation_select(0);
    name_texts();
    ballistic_set_para_apply();
}

// Outside editing, the keys move focus, enter starts an edit, and back closes the panel. While
// editing, prev and next step the value, enter keeps it, back arms the fast mode, and the fast
// keys step with acceleration.
void ballistic_set_menu_state_flow(int key)
{
    if (!state.ballistic_set_value_editing) {
        switch (key) {
        case UI_KEY_PREV: focus_step(0); break;
        case UI_KEY_NEXT: focus_step(1); break;
        case UI_KEY_ENTER:
            // Starts each edit with no fast state, so the first plain step is 1.
            fast_adjust_clear();
            state.ballistic_set_value_editing = true;
            gui_ballistic_set_item_state_update(state.ballistic_set_focus_index, STATE_EDITING);
            break;
        case UI_KEY_BACK:
            quit_ballistic_set_menu();
            menu_item = &ballistic_set;
            break;
        default: break;
        }
        return;
    }
    switch (key) {
    case UI_KEY_PREV: edit_step(0, false); break;
    case UI_KEY_NEXT: edit_step(1, false); break;
    case UI_KEY_ENTER: {
        const unsigned item = state.ballistic_set_focus_index;
        // The value is kept before editing ends. The clear must come before STATE_EDITED, because
        // item_editing must be false for ballistic_set_item_dim_apply to recolour the value label.
        keep_value(item);
        editing_clear();
        gui_ballistic_set_item_state_update(item, STATE_EDITED);
        break;
    }
    // BACK does not leave the edit. It only lets the next plain steps accelerate for FAST_MODE_MS.
    case UI_KEY_BACK: ballistic_set_fast_adjust_arm(); break;
    case UI_KEY_FAST_PREV: edit_step(0, true); break;
    case UI_KEY_FAST_NEXT: edit_step(1, true); break;
    default: break;
    }
}

void quit_ballistic_set_menu()
{
    // Closing mid-edit drops the edit without writing it. The field keeps whatever value it
    // reached in memory.
    editing_clear();
    ui_set_hidden(guider_ui.ballistic_set_cont, true);
    start_menu_overlay_zorder_refresh();
    // Recomputes the smart-ballistics display, since edited profile values can change it.
    if (UI_REG->smart_ballistics_on != 0) start_menu_smart_ballistics_refresh_for_current_slope();
}

// ---- items ----

void ballistic_set_save_param(const char *suffix, int value)
{
    // For example, profile 1 with suffix "zero_dis" gives "ballistic1.zero_dis". snprintf cuts a
    // longer key to fit the 48 bytes.
    char key[48];
    std::snprintf(key, sizeof key, "ballistic%d.%s", ui_ballistic_index_normalize(UI_REG->ballistic_index), suffix);
    app_conf_set_paras(key, value);
}

// Formats one item's value into its label, then reapplies its dimming. Out-of-range items are
// ignored.
void gui_ballistic_set_item_val_update(unsigned item)
{
    if (item >= ITEM_COUNT) return;
    const ballistic_profile &b = profile();
    lv_obj_t *label = widget(items[item].value);
    char text[32] = "";
    switch (item) {
    // The profile index is shown as a letter: 0 is A, 1 is B, and so on.
    case 0: std::snprintf(text, sizeof text, "%c", char('A' + UI_REG->ballistic_index)); break;
    case ITEM_BULLET: {
        const bool grains = ui_ballistic_bullet_unit_normalize(b.bullet_unit) == 1;
        if (grains)
            std::snprintf(text, sizeof text, "%.0f", ui_ballistic_bullet_weight_grain(&b));
        else
            std::snprintf(text, sizeof text, "%.2f", ui_ballistic_bullet_weight_g(&b));
        set_text(guider_ui.ballistic_set_bullet_unit_label, grains ? "gr" : "g");
        break;
    }
    case ITEM_UNIT: std::snprintf(text, sizeof text, "%s", b.bullet_unit == 1 ? "gr" : "g"); break;
    // v0, zero distance, baseline height and humidity are shown as whole unsigned numbers.
    case 3: case 6: case 7: case 12: std::snprintf(text, sizeof text, "%u", unsigned(b.*items[item].field)); break;
    case 4: std::snprintf(text, sizeof text, "%s", b.drag_model == 1 ? "G7" : "G1"); break;
    // bc is stored times 1000 and pressure times 10. For example, 475 shows as "0.475" and 1013
    // shows as "101.3".
    case 5: std::snprintf(text, sizeof text, "%.3f", b.bc / 1000.0); break;
    case ITEM_SLOPE: case ITEM_ATMOSPHERE: switch_update(item, item_editing(item)); break;
    case 10: std::snprintf(text, sizeof text, "%d", int(b.temp)); break;
    case 11: std::snprintf(text, sizeof text, "%.1f", b.pressure / 10.0); break;
    // Items 13..20 show fixed text or the property defaults, not the profile's values.
    case 13: case 16: std::snprintf(text, sizeof text, "OFF"); break;
    case 14: std::snprintf(text, sizeof text, "%.1f", 0.0); break;
    case 15: std::snprintf(text, sizeof text, "左来风"); break;
    case 17: std::snprintf(text, sizeof text, "%.1f", cn_v_shot_twist_10.default_value / 10.0); break;
    case 18: std::snprintf(text, sizeof text, "%s", cn_v_shot_twist_dir.default_value == 1 ? "右旋" : "左旋"); break;
    case 19: std::snprintf(text, sizeof text, "%.3f", cn_v_shot_diameter_1000.default_value / 1000.0); break;
    case 20: std::snprintf(text, sizeof text, "%.1f", cn_v_shot_length_10.default_value / 10.0); break;
    case 21: std::snprintf(text, sizeof text, "%s", b.drop_section == 1 ? "线" : b.drop_section == 2 ? "自动" : "点"); break;
    case 22: std::snprintf(text, sizeof text, "%s", b.drop_unit == 1 ? "MIL" : b.drop_unit == 2 ? "MOA" : "cm"); break;
    case ITEM_LENS: std::snprintf(text, sizeof text, "%s", lens_text()); break;
    case ITEM_COLOR: swatch_update(item_editing(item)); break;
    default: break;
    }
    // The colour item is drawn by its swatch, so its text label is kept empty.
    if (item == ITEM_COLOR) {
        if (guider_ui.ballistic_set_drop_color_value_label != nullptr) set_text(guider_ui.ballistic_set_drop_color_value_label, "");
    } else if (item != ITEM_SLOPE && item != ITEM_ATMOSPHERE && item != 21) {
        set_text(label, text);
    }
    ballistic_set_item_dim_apply(item);
}

void gui_ballistic_set_item_state_update(unsigned item, int row_state)
{
    if (item >= ITEM_COUNT) return;
    lv_obj_t *row = widget(items[item].row);
    // A missing row is skipped, and so is a missing value label. The colour item is the exception,
    // since it is drawn by its swatch.
    if (row == nullptr || (item != ITEM_COLOR && widget(items[item].value) == nullptr)) return;
    switch (row_state) {
    case STATE_FOCUSED:
        lv_obj_set_style_bg_color(row, lv_color_hex(FOCUS), LV_PART_MAIN);
        lv_obj_set_style_bg_opa(row, FOCUS_OPA, LV_PART_MAIN);
        break;
    case STATE_UNFOCUSED: lv_obj_set_style_bg_opa(row, LV_OPA_TRANSP, LV_PART_MAIN); break;
    case STATE_EDITING:
        if (item == ITEM_SLOPE || item == ITEM_ATMOSPHERE)
            switch_update(item, true);
        else if (item == ITEM_COLOR)
            swatch_update(true);
        else
            set_text_color(widget(items[item].value), FOCUS);
        break;
    // Restores the normal look: the switch or swatch loses its editing mark, and other rows return
    // to their dimmed or light colours.
    case STATE_EDITED:
        if (item == ITEM_SLOPE || item == ITEM_ATMOSPHERE)
            switch_update(item, false);
        else if (item == ITEM_COLOR)
            swatch_update(false);
        else
            ballistic_set_item_dim_apply(item);
        break;
    default: break;
    }
}

// Chooses grey or light for an item's labels. The lens is always grey. Slope and atmosphere are
// grey when off. Temperature, pressure and humidity are grey while atmosphere is off.
void ballistic_set_item_dim_apply(unsigned item)
{
    if (item >= ITEM_COUNT) return;
    const ballistic_profile &b = profile();
    uint32_t colour = LIGHT;
    if (item == ITEM_LENS)
        colour = GREY;
    else if (item == ITEM_SLOPE || item == ITEM_ATMOSPHERE)
        colour = b.*items[item].field == 1 ? LIGHT : GREY;
    else if ((item == 10 || item == 11 || item == 12) && b.atmosphere == 0)
        colour = GREY;
    set_text_color(widget(items[item].name), colour);
    set_text_color(widget(items[item].unit), colour);
    // Leaves the value label alone while it is being edited, so it keeps its green editing colour.
    if (item != ITEM_SLOPE && item != ITEM_ATMOSPHERE && item != ITEM_COLOR && !item_editing(item))
        set_text_color(widget(items[item].value), colour);
}

void gui_ballistic_set_menu_nevigation_select(unsigned item)
{
    // Maps any index to a focusable one. For example, 30 becomes 0, and 13..23 become 24.
    if (item > ITEM_COLOR) item = 0;
    if (item > ITEM_LAST_LISTED && item < ITEM_COLOR) item = ITEM_COLOR;
    state.ballistic_set_focus_index = item;
    // Puts the list container back at (0, 0) each time the focus changes.
    if (guider_ui.ballistic_set_list_cont != nullptr) lv_obj_set_pos(guider_ui.ballistic_set_list_cont, 0, 0);
    // Resets every shown row before focusing the chosen one, so only one row keeps the green
    // background.
    for (unsigned i = 0; i <= ITEM_COLOR; ++i) {
        if (i > ITEM_LAST_LISTED && i < ITEM_LENS) continue;
        gui_ballistic_set_item_state_update(i, STATE_UNFOCUSED);
        gui_ballistic_set_item_state_update(i, STATE_EDITED);
    }
    gui_ballistic_set_item_state_update(item, STATE_FOCUSED);
}

void ballistic_set_adjust_current_item(int direction, int step)
{
    const unsigned item = state.ballistic_set_focus_index;
    ballistic_profile &b = profile();
    // Items without the fast flag always step by 1, whatever the fast mode computed. An
    // out-of-range focus checks entry 0's flag.
    if (step < 1 || !items[item < ITEM_COUNT ? item : 0].fast) step = 1;
    const int value_direction = direction == 1 ? VALUE_STEP_UP : VALUE_STEP_DOWN;
    switch (item) {
    // Stepping the profile index wraps through its property. The profile change then reloads every
    // value, so this case returns before the shared refresh below. The row is re-marked as editing
    // after the reselect.
    case 0:
        cn_v_ballistic_index.current = UI_REG->ballistic_index;
        int_value_prop_value_change(&cn_v_ballistic_index, 1, value_direction, VALUE_MODE_WRAP);
        UI_REG->ballistic_index = cn_v_ballistic_index.current;
        ballistic_set_profile_change_apply();
        gui_ballistic_set_menu_nevigation_select(0);
        gui_ballistic_set_item_state_update(0, STATE_EDITING);
        return;
    case ITEM_BULLET: bullet_weight_step(direction, step); break;
    case ITEM_UNIT:
        // The unit toggles between 0 and 1 whatever the direction. The bullet row is redrawn
        // because its value and unit depend on the unit.
        b.bullet_unit = ui_ballistic_bullet_unit_normalize(b.bullet_unit) == 1 ? 0 : 1;
        gui_ballistic_set_item_val_update(ITEM_BULLET);
        break;
    case 13: case 14: case 15: case 16: b.*items[item].field = 0; break;
    // Hidden items cannot change: stepping sets them back to 0 or to their property default.
    case 17: case 18: case 19: case 20: b.*items[item].field = items[item].prop->default_value; break;
    case ITEM_LENS: break;
    default: {
        int_value_prop *prop = items[item].prop;
        if (prop == nullptr) break;
        // The shared property is loaded from the field, stepped with wrap-around, and copied back.
        // This means each property's range bounds its field.
        prop->current = b.*items[item].field;
        int_value_prop_value_change(prop, step, value_direction, VALUE_MODE_WRAP);
        b.*items[item].field = prop->current;
        // Keeps the zeroing menu in step while the value changes. keep_value passes true once the
        // value is kept.
        if (item == ITEM_ZERO_DIS) zeroing_sync_current_distance_from_ballistic(b.zero_dis, false);
        if (item == ITEM_COLOR) {
            swatch_update(item_editing(item));
            // Redraws the smart-ballistics cursor at the target point, so it shows the new colour
            // while smart ballistics is on.
            if (UI_REG->smart_ballistics_on != 0) gui_smart_ballistics_cursor_move(target_point.x, target_point.y);
        }
        break;
    }
    }
    gui_ballistic_set_item_val_update(item);
    // Re-dims every shown row, because slope and atmosphere change how other rows look.
    for (unsigned i = 0; i <= ITEM_COLOR; ++i)
        if (i <= ITEM_LAST_LISTED || i >= ITEM_LENS) ballistic_set_item_dim_apply(i);
}

void ballistic_set_para_apply()
{
    ballistic_profile &b = profile();
    // Repairs an out-of-range drop colour in the profile itself before anything is drawn from it.
    if (b.drop_color < 1 || b.drop_color > 6) b.drop_color = cn_v_shot_drop_color.default_value;
    for (unsigned i = 0; i <= ITEM_COLOR; ++i)
        if (i <= ITEM_LAST_LISTED || i >= ITEM_LENS) gui_ballistic_set_item_val_update(i);
}

// Used after the profile index changes. It stores the index, hands the new profile's zero distance
// to the zeroing menu, then redraws every shown value.
void ballistic_set_profile_change_apply()
{
    UI_REG->ballistic_index = ui_ballistic_index_normalize(UI_REG->ballistic_index);
    app_conf_set_paras("ballistic_index", UI_REG->ballistic_index);
    zeroing_sync_current_distance_from_ballistic(profile().zero_dis, true);
    ballistic_set_para_apply();
}

// ---- for tests and benchmarks ----

unsigned ballistic_set_focus_get() { return state.ballistic_set_focus_index; }
bool ballistic_set_editing_get() { return state.ballistic_set_value_editing; }
