// The screen builder: creates `win` and walks the widget tables in creation order, giving every
// widget the conventions of its kind and the values and look of its row.
#include "screen_table.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The size of `win`. The panels' root containers use the same 1344 x 1080, so each of them covers
// the whole screen.
constexpr lv_coord_t SCREEN_WIDTH = 1344;
constexpr lv_coord_t SCREEN_HEIGHT = 1080;

// Image buttons: text font of their (always empty) inner labels, and the colours of their states.
const lv_font_t &BUTTON_FONT = lv_font_montserratMedium_11;
constexpr uint32_t BUTTON_TEXT = 0x000000;
// Text colour of the pressed and checked states, set by set_button_state_style; BUTTON_TEXT is the
// released one.
constexpr uint32_t BUTTON_ACTIVE_TEXT = 0xff33ff;
constexpr uint32_t ARROW_PRESSED = 0x2195f6;

constexpr uint32_t LABEL_TEXT = 0xffffff;
// Letter spacing every label gets. tight_letters sets it back to 0, which works only because
// apply_look runs after build_label.
constexpr int LABEL_LETTER_SPACE = 2;
constexpr uint32_t ACCENT_GREEN = 0x00eb37;
// Out of 255, so a dim mask lets roughly half of what lies below show through.
constexpr lv_opa_t DIM_OPA = 122;

// The main part in one state (the toolkit's part and state constants are separate enums).
constexpr lv_style_selector_t main_part(lv_state_t state) { return lv_style_selector_t{LV_PART_MAIN} | state; }
// Every style setter here takes a selector. Passing PRESSED or CHECKED instead of MAIN makes a
// style apply only while the widget is in that state.
constexpr lv_style_selector_t MAIN = main_part(LV_STATE_DEFAULT);
constexpr lv_style_selector_t PRESSED = main_part(LV_STATE_PRESSED);
constexpr lv_style_selector_t CHECKED = main_part(LV_STATE_CHECKED);

// Built once, on the first call, as a function-local static; the spans refer to the tables' static
// arrays. The count 19 is part of the type, so a new table needs the count raised here as well as
// an entry added.
const std::array<std::span<const widget_row>, 19> &build_order()
{
    // Creation order is stacking order: the live view at the bottom, the menus above it, then the
    // bars, the toasts and the charging screen on top.
    static const std::array<std::span<const widget_row>, 19> order{
        screen_rows_live_view(),      screen_rows_system_menu(),     screen_rows_func_menu(),
        screen_rows_lrf_cali(),       screen_rows_dp_cali(),         screen_rows_general_menu(),
        screen_rows_time_menu(),      screen_rows_format_progress(), screen_rows_device_information(),
        screen_rows_zeroing_axis(),   screen_rows_zeroing_menu(),    screen_rows_ballistic_set(),
        screen_rows_factory_menu(),   screen_rows_compass_cali(),    screen_rows_menu_state_bar(),
        screen_rows_lrf_dist(),       screen_rows_state_bar(),       screen_rows_recoil_video_tip(),
        screen_rows_charge_menu(),
    };
    return order;
}

void place(lv_obj_t *obj, const widget_row &row)
{
    lv_obj_set_pos(obj, row.x, row.y);
    lv_obj_set_size(obj, row.w, row.h);
    // The flag is only ever added: a SHOWN row keeps whatever flags the toolkit gives a new
    // object.
    if (row.hidden) lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
}

void set_background(lv_obj_t *obj, uint32_t color, lv_opa_t opa)
{
    lv_obj_set_style_bg_color(obj, lv_color_hex(color), MAIN);
    lv_obj_set_style_bg_opa(obj, opa, MAIN);
    lv_obj_set_style_bg_grad_dir(obj, LV_GRAD_DIR_NONE, MAIN);
}

void set_green_border(lv_obj_t *obj)
{
    lv_obj_set_style_border_width(obj, 1, MAIN);
    lv_obj_set_style_border_color(obj, lv_color_hex(ACCENT_GREEN), MAIN);
    lv_obj_set_style_border_opa(obj, LV_OPA_COVER, MAIN);
    lv_obj_set_style_border_side(obj, LV_BORDER_SIDE_FULL, MAIN);
}

// Radius 18 is half the height of a 36 px label, so such a pill has round ends. The text colour is
// set on the same object as the background.
void set_pill(lv_obj_t *obj, uint32_t background, lv_opa_t opa, uint32_t text)
{
    set_background(obj, background, opa);
    lv_obj_set_style_radius(obj, 18, MAIN);
    lv_obj_set_style_text_color(obj, lv_color_hex(text), MAIN);
}

// The few designs that differ from a kind's conventions; applied after the conventions.
void apply_look(lv_obj_t *obj, widget_look look)
{
    // Overrides the conventions set by the builders, since build_row calls it last. For example,
    // accent_text replaces the LABEL_TEXT white with #00eb37. The switch has a case for every
    // widget_look value and no default.
    switch (look) {
    case widget_look::plain:
        break;
    case widget_look::arrow:
        // Set for the pressed state only and at full opacity, so the whole image turns solid
        // #2195f6. It overwrites the transparent recolour that set_button_state_style gave that
        // state earlier.
        lv_obj_set_style_img_recolor(obj, lv_color_hex(ARROW_PRESSED), PRESSED);
        lv_obj_set_style_img_recolor_opa(obj, LV_OPA_COVER, PRESSED);
        break;
    case widget_look::green_recolour:
        lv_obj_set_style_img_recolor(obj, lv_color_hex(ACCENT_GREEN), MAIN);
        lv_obj_set_style_img_recolor_opa(obj, LV_OPA_COVER, MAIN);
        break;
    case widget_look::roll_line:
        // Replaces the (50, 50) pivot that build_image set. The angle is in tenths of a degree, so
        // 150 is 15 degrees.
        lv_img_set_pivot(obj, 136, 37);
        lv_img_set_angle(obj, 150);
        break;
    case widget_look::tight_letters:
        lv_obj_set_style_text_letter_space(obj, 0, MAIN);
        break;
    case widget_look::dim_mask:
        set_background(obj, 0x000000, DIM_OPA);
        break;
    case widget_look::choice_popup:
        set_background(obj, 0x191919, LV_OPA_COVER);
        set_green_border(obj);
        lv_obj_set_style_radius(obj, 15, MAIN);
        break;
    case widget_look::time_page:
        set_background(obj, 0x454444, LV_OPA_COVER);
        break;
    case widget_look::time_frame:
        set_background(obj, 0x1a1a1a, LV_OPA_COVER);
        set_green_border(obj);
        lv_obj_set_style_radius(obj, 20, MAIN);
        break;
    case widget_look::black:
        set_background(obj, 0x000000, LV_OPA_COVER);
        break;
    case widget_look::accent_text:
        lv_obj_set_style_text_color(obj, lv_color_hex(ACCENT_GREEN), MAIN);
        break;
    case widget_look::list_text:
        lv_obj_set_style_text_color(obj, lv_color_hex(0xd8d8d8), MAIN);
        break;
    case widget_look::list_pill:
        set_pill(obj, 0xd0d0d0, 210, 0x555555);
        break;
    case widget_look::focus_text:
        lv_obj_set_style_text_color(obj, lv_color_hex(0x00ff52), MAIN);
        break;
    case widget_look::focus_pill:
        set_pill(obj, ACCENT_GREEN, 150, 0x00ff52);
        break;
    case widget_look::separator:
        set_background(obj, ACCENT_GREEN, LV_OPA_COVER);
        break;
    }
}

// The toolkit's default style gives a new object a border, rounding, padding and a background.
// These are cleared so a container is an invisible frame, and zero padding makes its children's x
// and y count from its own corner.
lv_obj_t *build_container(lv_obj_t *parent, const widget_row &row)
{
    lv_obj_t *obj = lv_obj_create(parent);
    place(obj, row);
    lv_obj_set_scrollbar_mode(obj, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_style_border_width(obj, 0, MAIN);
    lv_obj_set_style_radius(obj, 0, MAIN);
    lv_obj_set_style_bg_opa(obj, LV_OPA_TRANSP, MAIN);
    lv_obj_set_style_pad_all(obj, 0, MAIN);
    lv_obj_set_style_shadow_width(obj, 0, MAIN);
    // A row's image becomes the container's background, drawn uncoloured; containers without one
    // stay transparent.
    if (row.image != nullptr) {
        lv_obj_set_style_bg_img_src(obj, row.image, MAIN);
        lv_obj_set_style_bg_img_opa(obj, LV_OPA_COVER, MAIN);
        lv_obj_set_style_bg_img_recolor_opa(obj, LV_OPA_TRANSP, MAIN);
    }
    return obj;
}

lv_obj_t *build_label(lv_obj_t *parent, const widget_row &row)
{
    lv_obj_t *obj = lv_label_create(parent);
    // Labels keep the row's width and wrap inside it. The font comes from the row, which W_LABEL
    // always fills.
    lv_label_set_text(obj, row.text);
    lv_label_set_long_mode(obj, LV_LABEL_LONG_WRAP);
    place(obj, row);
    lv_obj_set_style_border_width(obj, 0, MAIN);
    lv_obj_set_style_radius(obj, 0, MAIN);
    lv_obj_set_style_text_color(obj, lv_color_hex(LABEL_TEXT), MAIN);
    lv_obj_set_style_text_font(obj, row.font, MAIN);
    lv_obj_set_style_text_opa(obj, LV_OPA_COVER, MAIN);
    lv_obj_set_style_text_letter_space(obj, LABEL_LETTER_SPACE, MAIN);
    lv_obj_set_style_text_line_space(obj, 0, MAIN);
    lv_obj_set_style_text_align(obj, row.align, MAIN);
    lv_obj_set_style_bg_opa(obj, LV_OPA_TRANSP, MAIN);
    lv_obj_set_style_pad_all(obj, 0, MAIN);
    lv_obj_set_style_shadow_width(obj, 0, MAIN);
    return obj;
}

lv_obj_t *build_image(lv_obj_t *parent, const widget_row &row)
{
    lv_obj_t *obj = lv_img_create(parent);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    // A source resets the pivot to the image's centre, so the pivot follows it.
    if (row.image != nullptr) lv_img_set_src(obj, row.image);
    lv_img_set_pivot(obj, 50, 50);
    lv_img_set_angle(obj, 0);
    place(obj, row);
    lv_obj_set_style_img_recolor_opa(obj, LV_OPA_TRANSP, MAIN);
    lv_obj_set_style_img_opa(obj, LV_OPA_COVER, MAIN);
    lv_obj_set_style_radius(obj, 0, MAIN);
    lv_obj_set_style_clip_corner(obj, true, MAIN);
    return obj;
}

void set_button_state_style(lv_obj_t *obj, lv_style_selector_t state, const lv_font_t *font)
{
    lv_obj_set_style_img_recolor_opa(obj, LV_OPA_TRANSP, state);
    lv_obj_set_style_img_opa(obj, LV_OPA_COVER, state);
    lv_obj_set_style_text_color(obj, lv_color_hex(BUTTON_ACTIVE_TEXT), state);
    lv_obj_set_style_text_font(obj, font, state);
    lv_obj_set_style_text_opa(obj, LV_OPA_COVER, state);
    lv_obj_set_style_shadow_width(obj, 0, state);
}

// LV_OBJ_FLAG_CHECKABLE makes each click toggle the checked state, which gets the same styles as
// pressed below. Only the middle image is set for each state; the left and right parts stay
// nullptr.
lv_obj_t *build_button(lv_obj_t *parent, const widget_row &row, lv_obj_t **inner)
{
    const lv_font_t *font = row.font != nullptr ? row.font : &BUTTON_FONT;
    lv_obj_t *obj = lv_imgbtn_create(parent);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CHECKABLE);
    lv_imgbtn_set_src(obj, LV_IMGBTN_STATE_RELEASED, nullptr, row.image, nullptr);
    if (row.pressed != nullptr) lv_imgbtn_set_src(obj, LV_IMGBTN_STATE_PRESSED, nullptr, row.pressed, nullptr);

    // Stored at once so that the record holds it before anything else is created.
    *inner = lv_label_create(obj);
    lv_label_set_text(*inner, "");
    lv_label_set_long_mode(*inner, LV_LABEL_LONG_WRAP);
    lv_obj_align(*inner, LV_ALIGN_CENTER, 0, 0);

    lv_obj_set_style_pad_all(obj, 0, MAIN);
    place(obj, row);
    lv_obj_set_style_text_color(obj, lv_color_hex(BUTTON_TEXT), MAIN);
    lv_obj_set_style_text_font(obj, font, MAIN);
    lv_obj_set_style_text_opa(obj, LV_OPA_COVER, MAIN);
    lv_obj_set_style_text_align(obj, LV_TEXT_ALIGN_CENTER, MAIN);
    lv_obj_set_style_radius(obj, 0, MAIN);
    lv_obj_set_style_clip_corner(obj, true, MAIN);
    lv_obj_set_style_shadow_width(obj, 0, MAIN);
    // Pressed and checked get the same transparent recolour and full-opacity image, so pressing
    // alone changes no colour. Only the arrow look adds a pressed recolour afterwards.
    set_button_state_style(obj, PRESSED, font);
    set_button_state_style(obj, CHECKED, font);
    lv_obj_set_style_img_recolor_opa(obj, LV_OPA_TRANSP, MAIN);
    lv_obj_set_style_img_opa(obj, LV_OPA_COVER, MAIN);
    return obj;
}

void build_row(guider_ui_widgets &ui, const widget_row &row)
{
    // The parent is read from the record, so it must already be built. Root rows name `win`, which
    // setup_scr_win creates before the walk. This check relies on the record's fields starting as
    // nullptr.
    lv_obj_t *parent = ui.*row.parent;
    if (parent == nullptr) {
        // Only a table whose rows are out of order gets here; its widget stays missing.
        fprintf(stderr, "screen build: %s comes before its parent\n", row.name);
        return;
    }
    lv_obj_t *obj = nullptr;
    switch (row.kind) {
    case widget_kind::cont:
        obj = ui.*row.field = build_container(parent, row);
        break;
    case widget_kind::label:
        obj = ui.*row.field = build_label(parent, row);
        break;
    case widget_kind::img:
        obj = ui.*row.field = build_image(parent, row);
        break;
    case widget_kind::btn:
        // The inner label's field is passed as an out parameter so that build_button can store the
        // label in the record.
        obj = ui.*row.field = build_button(parent, row, &(ui.*row.inner));
        break;
    }
    // Called for every row, including plain ones, whose case does nothing.
    apply_look(obj, row.look);
}

}  // namespace

std::span<const std::span<const widget_row>> screen_build_order() { return build_order(); }

// A linear search over every row of every table in build order; with a duplicated name, the
// earlier row wins. The pointer returned points into the static tables.
const widget_row *screen_row_find(const char *name)
{
    if (name == nullptr) return nullptr;
    for (std::span<const widget_row> table : build_order())
        for (const widget_row &row : table)
            if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

void setup_scr_win(guider_ui_widgets *ui)
{
    // A nullptr parent makes `win` a screen of its own; it is not loaded here.
    ui->win = lv_obj_create(nullptr);
    lv_obj_set_size(ui->win, SCREEN_WIDTH, SCREEN_HEIGHT);
    lv_obj_set_scrollbar_mode(ui->win, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_style_bg_opa(ui->win, LV_OPA_TRANSP, MAIN);

    for (std::span<const widget_row> table : build_order())
        for (const widget_row &row : table) build_row(*ui, row);

    // Computes the final coordinates now, so code that reads a widget's position before the first
    // refresh, such as lv_obj_get_coords, gets real values.
    lv_obj_update_layout(ui->win);
}
