// The live view's own widgets: the compass read-out, the hot-spot cursor, the shutter-protection
// hint, the watermark logo, the recording box and toasts, and the label helpers of the system
// menu's value labels.
#include "start_menu.h"

#include "core/fonts.h"
#include "core/lang.h"
#include "device/ui_prop.h"
#include "live_view_marks.h"
#include "live_view_settings.h"
#include "live_view_widgets.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int TEXT_DEGREE = 96;
constexpr int TEXT_PHOTO_SAVED = 49;
constexpr int TEXT_STORAGE_NOT_ENOUGH = 37;
constexpr int TEXT_VIDEO_SAVED = 50;
constexpr int TEXT_SHUTTER_PROTECTION = 109;
// Matches START_MENU_REFRESH_PERIOD_MS, so one ruler move lasts one refresh tick.
constexpr uint32_t COMPASS_ANIM_MS = 240;
constexpr float PITCH_LIMIT_DEG = 90.0f;
constexpr float ROLL_LIMIT_DEG = 180.0f;
// Integer half of the 43-pixel cursor side; the cursor's top-left corner sits this far left of and
// above the requested point.
constexpr int HOTSPOT_CURSOR_HALF = 22;

// Last values written to the read-out and the three animation descriptors. animations_ready is set
// by compass_angle_init; values_shown is cleared there so the next value always redraws.
struct Compass {
    bool animations_ready = false;
    bool values_shown = false;  // the read-out shows the values below
    int heading_deg = 0;
    float pitch_deg = 0.0f;
    float roll_deg = 0.0f;
    lv_anim_t pitch_anim_1{};
    lv_anim_t pitch_anim_2{};
    lv_anim_t roll_anim{};
};

// References to widgets built on first use; lazy_widget_deleted nulls each one as its object is
// deleted, so the next use rebuilds it.
struct LazyWidgets {
    lv_obj_t *shutter_protection_hint_label = nullptr;
    lv_obj_t *watermark_logo_obj = nullptr;
};

Compass g_compass;
LazyWidgets g_lazy;

// ---- compass ----

struct compass_row {
    // A pointer to a member of guider_ui_widgets, so one constant table can address fields of the
    // global guider_ui.
    lv_obj_t *guider_ui_widgets::*widget;
    bool place;
    lv_coord_t x, y;
    bool resize;
    lv_coord_t w, h;
    bool hide;
    bool centred_text;
};

// Each row optionally places, resizes, hides or centres the text of one compass widget. The hidden
// rows keep the heading window, heading ruler, heading pointer and roll line image off screen
// whenever the layout is applied.
constexpr compass_row COMPASS_LAYOUT[] = {
    {&guider_ui_widgets::compass_angle_heading_cont, true, 1116, 300, true, 220, 40, false, false},
    {&guider_ui_widgets::compass_angle_heading_window_cont, true, 0, 0, true, 220, 76, true, false},
    {&guider_ui_widgets::compass_angle_heading_ruler_img, false, 0, 0, false, 0, 0, true, false},
    {&guider_ui_widgets::compass_angle_heading_pointer_img, true, 102, 70, false, 0, 0, true, false},
    {&guider_ui_widgets::compass_angle_heading_label, true, 52, 4, true, 116, 30, false, true},
    {&guider_ui_widgets::compass_angle_roll_cont, true, 1116, 730, true, 220, 64, false, false},
    {&guider_ui_widgets::compass_angle_roll_line_img, false, 0, 0, false, 0, 0, true, false},
    {&guider_ui_widgets::compass_angle_roll_pointer_img, true, 100, 34, false, 0, 0, false, false},
    {&guider_ui_widgets::compass_angle_roll_label, true, 52, 4, true, 116, 30, false, true},
};

// Reapplied on every visibility change and every changed value, so the positions and hidden flags
// are set again each time and widgets still null are skipped.
void compass_layout_apply()
{
    if (guider_ui.compass_angle_cont == nullptr) return;
    for (const compass_row &row : COMPASS_LAYOUT) {
        lv_obj_t *obj = guider_ui.*row.widget;
        if (obj == nullptr) continue;
        if (row.place) live_view_obj_place(obj, row.x, row.y);
        if (row.resize) live_view_obj_resize(obj, row.w, row.h);
        if (row.hide) ui_set_hidden(obj, true);
        if (row.centred_text) live_view_label_centre_text(obj);
    }
}

// Animation step callbacks: the first moves the object to the animated y; the second ignores the
// value and raises the object to the front on every step.
void anim_set_y(void *obj, int32_t y) { lv_obj_set_y(static_cast<lv_obj_t *>(obj), static_cast<lv_coord_t>(y)); }
void anim_raise(void *obj, int32_t) { lv_obj_move_foreground(static_cast<lv_obj_t *>(obj)); }

void compass_animation_init(lv_anim_t &anim, lv_obj_t *obj, lv_anim_exec_xcb_t step)
{
    lv_anim_init(&anim);
    lv_anim_set_var(&anim, obj);
    lv_anim_set_exec_cb(&anim, step);
    lv_anim_set_time(&anim, COMPASS_ANIM_MS);
}

void compass_animate(lv_anim_t &anim, int32_t from, int32_t to)
{
    // anim.var is whatever guider_ui pointer compass_angle_init saw, so an animation prepared
    // before its widget existed never starts.
    if (anim.var == nullptr) return;  // the screen's widgets are never deleted
    // A ruler already where it belongs needs no steps (the roll step, from 0 to 0, always runs).
    if (from == to && anim.exec_cb == anim_set_y && lv_anim_get(anim.var, anim.exec_cb) == nullptr) return;
    // Restarts from the ruler's current y, so a new value arriving mid-move continues from where
    // the ruler is.
    lv_anim_set_values(&anim, from, to);
    lv_anim_start(&anim);
}

// Non-finite reads as 0; anything else is held to what the sensor can report, which also keeps
// the ruler arithmetic and the label texts bounded.
float compass_angle_bounded(float value, float limit)
{
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, -limit, limit);
}

void label_set_angle(lv_obj_t *label, const char *format, double value)
{
    // Output longer than 23 characters is cut by snprintf; the bounded angles keep the number part
    // to at most six characters, such as "-180.0".
    char text[24];
    snprintf(text, sizeof text, format, value, multi_lang_text_match(TEXT_DEGREE));
    live_view_label_set_text(label, text);
}

// ---- lazily built widgets ----

void lazy_widget_deleted(lv_event_t *event)
{
    // Compares against both references because one callback serves both lazily built widgets.
    const lv_obj_t *deleted = lv_event_get_target(event);
    if (deleted == g_lazy.shutter_protection_hint_label) g_lazy.shutter_protection_hint_label = nullptr;
    if (deleted == g_lazy.watermark_logo_obj) g_lazy.watermark_logo_obj = nullptr;
}

// The delete callbacks clear a reference as its object goes, so a set reference names a live
// object. The check against the whole tree (a walk over every widget) is kept off the refresh
// tick's path and used only where a widget is rarely updated.
bool lazy_valid(lv_obj_t *&obj)
{
    if (obj != nullptr && !lv_obj_is_valid(obj)) obj = nullptr;
    return obj != nullptr;
}

lv_obj_t *hint_parent()
{
    // Prefers the display's top layer so the hint sits above screen content; falls back to the
    // active screen, and returns null when there is no default display.
    lv_disp_t *display = lv_disp_get_default();
    if (display == nullptr) return nullptr;
    lv_obj_t *top = lv_disp_get_layer_top(display);
    return top != nullptr ? top : lv_disp_get_scr_act(display);
}

lv_obj_t *shutter_protection_hint_ensure()
{
    // A set reference is trusted without a tree check; the delete callback added below keeps it
    // from outliving its object.
    if (g_lazy.shutter_protection_hint_label != nullptr) return g_lazy.shutter_protection_hint_label;
    lv_obj_t *parent = hint_parent();
    if (parent == nullptr) return nullptr;
    lv_obj_t *label = lv_label_create(parent);
    if (label == nullptr) return nullptr;
    lv_obj_clear_flag(label, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
    lv_label_set_long_mode(label, LV_LABEL_LONG_DOT);
    lv_obj_set_style_text_font(label, ui_font_i18n_24(), 0);
    lv_obj_set_style_text_color(label, lv_color_hex(0xFF4A00), 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    lv_obj_set_style_text_letter_space(label, 0, 0);
    lv_obj_set_style_text_line_space(label, 6, 0);
    lv_obj_set_style_bg_color(label, lv_color_hex(0x000000), 0);
    lv_obj_set_style_bg_opa(label, 178, 0);
    lv_obj_set_style_radius(label, 8, 0);
    lv_obj_set_style_pad_top(label, 10, 0);
    lv_obj_set_style_pad_bottom(label, 10, 0);
    lv_obj_set_style_pad_left(label, 16, 0);
    lv_obj_set_style_pad_right(label, 16, 0);
    // Without this callback a deleted label would leave a dangling reference that the early return
    // above would hand out.
    lv_obj_add_event_cb(label, lazy_widget_deleted, LV_EVENT_DELETE, nullptr);
    g_lazy.shutter_protection_hint_label = label;
    return label;
}

}  // namespace

// ---- compass ----

void compass_angle_init()
{
    // The pitch rulers move by y; the roll label only gets raised. See compass_animate for how the
    // 0-to-0 roll step behaves.
    compass_animation_init(g_compass.pitch_anim_1, guider_ui.compass_angle_pitch_ruler_upper_img, anim_set_y);
    compass_animation_init(g_compass.pitch_anim_2, guider_ui.compass_angle_pitch_ruler_lower_img, anim_set_y);
    compass_animation_init(g_compass.roll_anim, guider_ui.compass_angle_roll_label, anim_raise);
    g_compass.animations_ready = true;
    g_compass.values_shown = false;
    compass_layout_apply();
}

void gui_compass_angle_set_visible(bool show)
{
    compass_layout_apply();
    ui_set_hidden(guider_ui.compass_angle_cont, !show || live_view_mark_hidden(LIVE_VIEW_MARK_COMPASS));
}

void gui_compass_angle_set_value(int heading_deg, float pitch_deg, float roll_deg)
{
    // The first value builds the animations when compass_angle_init has not run yet.
    if (!g_compass.animations_ready) compass_angle_init();
    const float pitch = compass_angle_bounded(pitch_deg, PITCH_LIMIT_DEG);
    const float roll = compass_angle_bounded(roll_deg, ROLL_LIMIT_DEG);
    // A steady sight reports the same angles tick after tick; the read-out already shows them.
    if (g_compass.values_shown && heading_deg == g_compass.heading_deg && pitch == g_compass.pitch_deg &&
        roll == g_compass.roll_deg)
        return;
    g_compass.values_shown = true;
    g_compass.heading_deg = heading_deg;
    g_compass.pitch_deg = pitch;
    g_compass.roll_deg = roll;
    compass_layout_apply();

    char heading[24];
    // Heading is written as given with %d and is not bounded like pitch and roll.
    snprintf(heading, sizeof heading, "%d %s", heading_deg, multi_lang_text_match(TEXT_DEGREE));
    live_view_label_set_text(guider_ui.compass_angle_heading_label, heading);
    label_set_angle(guider_ui.compass_angle_pitch_label, "%.1f %s", pitch);
    label_set_angle(guider_ui.compass_angle_roll_label, "%.1f %s", roll);

    lv_obj_t *upper = guider_ui.compass_angle_pitch_ruler_upper_img;
    lv_obj_t *lower = guider_ui.compass_angle_pitch_ruler_lower_img;
    if (upper != nullptr)
        compass_animate(g_compass.pitch_anim_1, lv_obj_get_y(upper), std::lround(pitch * 419.0f / 45.0f) - 700);
    if (lower != nullptr)
        compass_animate(g_compass.pitch_anim_2, lv_obj_get_y(lower), std::lround(pitch * 167.0f / 18.0f) + 204);
    // Always runs because its step is anim_raise, so the roll label is raised on every step for
    // 240 ms.
    compass_animate(g_compass.roll_anim, 0, 0);
}

// ---- other live-view widgets ----

void gui_hotspot_track_cursor_set_visible(bool show) { ui_set_hidden(guider_ui.hotspot_track_cursor_img, !show); }

void gui_hotspot_track_cursor_move(int x, int y)
{
    if (guider_ui.hotspot_track_cursor_img == nullptr) return;
    // For (100, 50) the cursor is placed at (78, 28) and spans x 78 to 120.
    lv_obj_set_pos(guider_ui.hotspot_track_cursor_img, static_cast<lv_coord_t>(x - HOTSPOT_CURSOR_HALF),
                   static_cast<lv_coord_t>(y - HOTSPOT_CURSOR_HALF));
}

void gui_shutter_protection_hint_set_visible(bool show)
{
    if (!show) {
        // Hiding never builds the label; it only acts on one already built.
        ui_set_hidden(g_lazy.shutter_protection_hint_label, true);
        return;
    }
    lv_obj_t *label = shutter_protection_hint_ensure();
    if (label == nullptr) return;
    // Geometry and text are set on every show, so a language change is picked up the next time the
    // hint appears.
    live_view_obj_place(label, 262, 492);
    live_view_obj_resize(label, 820, 96);
    // The font is set again only when it differs from the 24-pixel i18n font, so a repeated show
    // leaves the style untouched.
    if (lv_obj_get_style_text_font(label, LV_PART_MAIN) != ui_font_i18n_24())
        lv_obj_set_style_text_font(label, ui_font_i18n_24(), 0);
    live_view_label_set_text(label, multi_lang_text_match(TEXT_SHUTTER_PROTECTION));
    ui_set_hidden(label, false);
    // Raised each time so later siblings on the same layer do not cover it.
    lv_obj_move_foreground(label);
}

lv_obj_t *gui_shutter_protection_hint_obj() { return g_lazy.shutter_protection_hint_label; }

void gui_watermark_logo_update(bool show)
{
    // The logo is built only once the live view's container exists; lazy_valid's full-tree check
    // is acceptable here because this runs rarely.
    if (guider_ui.start_menu_cont != nullptr) {
        if (!lazy_valid(g_lazy.watermark_logo_obj)) {
            lv_obj_t *logo = lv_img_create(guider_ui.start_menu_cont);
            if (logo != nullptr) {
                lv_img_set_src(logo, &_watermark_logo_alpha_191x42);
                lv_obj_set_size(logo, 191, 42);
                lv_obj_clear_flag(logo, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
                // Starts hidden; the decision below alone reveals it.
                lv_obj_add_flag(logo, LV_OBJ_FLAG_HIDDEN);
                lv_obj_add_event_cb(logo, lazy_widget_deleted, LV_EVENT_DELETE, nullptr);
                g_lazy.watermark_logo_obj = logo;
            }
        }
        // Repositioned on every call, including right after creation.
        if (g_lazy.watermark_logo_obj != nullptr) lv_obj_set_pos(g_lazy.watermark_logo_obj, 1113, 998);
    }
    // Checked again because the container may be missing or creation may have failed, leaving
    // nothing to show or hide.
    if (!lazy_valid(g_lazy.watermark_logo_obj)) return;
    lv_obj_t *logo = g_lazy.watermark_logo_obj;
    // All three must hold: the caller's wish, the watermark setting, and menu_level 0 (no menu
    // open). Otherwise the logo is hidden.
    if (show && UI_REG->module_watermark != 0 && menu_level == 0) {
        lv_obj_clear_flag(logo, LV_OBJ_FLAG_HIDDEN);
        lv_obj_move_foreground(logo);
    } else {
        lv_obj_add_flag(logo, LV_OBJ_FLAG_HIDDEN);
    }
}

// Passes the setting itself as `show`, so the logo appears whenever the setting is on and no menu
// is open.
void gui_watermark_logo_restore() { gui_watermark_logo_update(UI_REG->module_watermark != 0); }

// ---- recording glue and toasts ----

void gui_recording_cont_set_visible(bool show) { ui_set_hidden(guider_ui.recording_cont, !show); }

void gui_recording_time_update(int minutes, int seconds)
{
    char text[24];
    // Minutes 5 and seconds 7 give "05:07"; values above 99 print more digits and still fit the
    // buffer.
    snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    live_view_label_set_text(guider_ui.recording_time_label, text);
}

void gui_photo_successs_set_visible(bool show)
{
    // The text is given by its language-table index and resolved by live_view_toast_set_visible.
    live_view_toast_set_visible(guider_ui.photo_success_cont, guider_ui.photo_success_label, TEXT_PHOTO_SAVED, show);
}

void gui_storage_not_enough_set_visible(bool show)
{
    live_view_toast_set_visible(guider_ui.storage_not_enough_cont, guider_ui.storage_not_enough_label, TEXT_STORAGE_NOT_ENOUGH, show);
}

void gui_video_saved_set_visible(bool show)
{
    live_view_toast_set_visible(guider_ui.recording_save_cont, guider_ui.recording_save_label, TEXT_VIDEO_SAVED, show);
}

// ---- label helpers ----

int update_label_width(lv_obj_t *label)
{
    if (label == nullptr) {
        puts("Error: Label object is NULL!");
        return -1;
    }
    const char *text = lv_label_get_text(label);
    if (text == nullptr) {
        puts("Error: Text is NULL!");
        return -1;
    }
    const lv_font_t *font = lv_obj_get_style_text_font(label, LV_PART_MAIN);
    if (font == nullptr) {
        puts("Error: Font is NULL!");
        return -1;
    }
    lv_point_t size{};
    // An unbounded max width gives the single-line width, using zero letter and line spacing
    // rather than the label's own style values.
    lv_txt_get_size(&size, text, font, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    // For a text 150 pixels wide the label becomes 350 wide and 150 is returned.
    lv_obj_set_width(label, static_cast<lv_coord_t>(size.x + 200));
    return size.x;
}

void set_obj_up_down(lv_obj_t *label, lv_obj_t *upper, lv_obj_t *lower)
{
    update_label_width(label);
    // update_label_width already reported a null label; this return keeps the alignment calls away
    // from it.
    if (label == nullptr) return;
    if (upper != nullptr) lv_obj_align_to(upper, label, LV_ALIGN_OUT_TOP_MID, -99, -10);
    if (lower != nullptr) lv_obj_align_to(lower, label, LV_ALIGN_OUT_BOTTOM_MID, -99, 14);
}

void set_img_obj_up_down(lv_obj_t *obj, lv_obj_t *upper, lv_obj_t *lower)
{
    if (obj == nullptr) return;
    // Unlike set_obj_up_down, the object's size is left as is, and the neighbours sit 3 pixels
    // away with no horizontal offset.
    if (upper != nullptr) lv_obj_align_to(upper, obj, LV_ALIGN_OUT_TOP_MID, 0, -3);
    if (lower != nullptr) lv_obj_align_to(lower, obj, LV_ALIGN_OUT_BOTTOM_MID, 0, 3);
}
