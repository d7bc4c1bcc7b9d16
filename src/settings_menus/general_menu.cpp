// The general-settings menu: the six rows, the language and time-format popups that save at each
// step, the device-information popup, and the menu's entry and exit over the live view.
#include "general_menu.h"

#include "format_reset.h"
#include "settings_widgets.h"
#include "system_menu.h"
#include "time_menu.h"

#include "core/fonts.h"
#include "core/lang.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/pip.h"
#include "liveview/smart_ballistics.h"
#include "liveview/start_menu.h"
#include "liveview/status_bar.h"
#include "rangefinder/lrf.h"
#include "rangefinder/lrf_cali.h"
#include "rangefinder/lrf_dist_menu.h"
#include "screen/gui_guider.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr lv_style_selector_t MAIN = LV_PART_MAIN;
// Fourteen languages show five to a popup page, so pages start at 0, 5 and 10; the last page holds
// indexes 10..13 and leaves its fifth row empty.
constexpr int LANGUAGES = 14;
constexpr int LANGUAGES_PER_PAGE = 5;
// Version text shown when sw_version_get_s does not return 0.
constexpr const char *VERSION_FALLBACK = "20241214";
constexpr const char *GUI_VERSION = "U1.0.10";
// The storage line always shows this total, whatever size the card reports.
constexpr float FIXED_TOTAL_GB = 64.0f;
// 1024 × 1024: turns the card's kilobyte counts into gigabytes, e.g. 2097152 kB gives 2.0 GB.
constexpr float KB_PER_GB = 1048576.0f;

// Indexes 1..13; 0 and every value outside the table show the first language.
constexpr std::array<const char *, LANGUAGES> LANGUAGE_NAMES{
    "中文", "English", "Deutsch", "Français", "Русский", "Polski", "Italiano",
    "Svenska", "Español", "Čeština", "Slovenčina", "Português", "Magyar", "한국어"};

// The check buttons show their tick as the pressed picture.
void set_checked(lv_obj_t *button, bool checked) { settings_set_pressed(button, checked); }

// Skips a label that has not been built, so callers need no null check of their own.
void set_text(lv_obj_t *label, const char *text)
{
    if (label != nullptr) lv_label_set_text(label, text);
}

// Containers in row order, so an array index is the row number used by
// gui_general_menu_nevigation_select and the general_menu_select_* hooks.
std::array<lv_obj_t *, 6> row_conts()
{
    return {guider_ui.general_menu_language_cont,           guider_ui.general_menu_time_cont,
            guider_ui.general_menu_time_unit_cont,          guider_ui.general_menu_device_information_cont,
            guider_ui.general_menu_restore_cont,            guider_ui.general_menu_reset_cont};
}

// 0 gives "24h", 1 gives "12h", and any other value gives an empty string, which leaves the row's
// value blank.
const char *time_unit_text(int unit) { return unit == 0 ? "24h" : unit == 1 ? "12h" : ""; }

// A stored language outside 0..13 would step by one from there and take several steps to come
// back into the ring; it steps from 0 instead.
void step_language(int direction)
{
    // The clamped stored value seeds the property, and VALUE_MODE_WRAP lets its bounds decide
    // where the step wraps. The result is written back to UI_REG before any view reads it.
    const int stored = UI_REG->local_language;
    ui_v_local_language.current = (stored >= 0 && stored < LANGUAGES) ? stored : 0;
    int_value_prop_value_change(&ui_v_local_language, 1, direction, VALUE_MODE_WRAP);
    const int language = ui_v_local_language.current;
    UI_REG->local_language = language;
    // The popup page and the row value are updated first, then the language is switched so the
    // captions and titles below come out in the new language.
    gui_language_selected_update(language);
    gui_general_menu_language_select_value_update(language);
    ui_lang_type_set(language);
    gui_general_menu_captions_update();
    // Text 15 is the title the menu state bar gets on entry; it is redrawn here, and so is the
    // system menu title when that label exists, so neither keeps the old language.
    const char *title = multi_lang_text_match(15);
    gui_menu_state_bar_zoom_val_update(title);
    if (guider_ui.system_menu_title_label != nullptr) lv_label_set_text_static(guider_ui.system_menu_title_label, title);
    gui_lrf_distance_layout_restore();
    // Saved only after every view shows the new language. This happens at each step, not on
    // closing the popup.
    app_conf_set_paras("local_language", language);
}

}  // namespace

// ---- nodes ----

#define ROW(prev_row, next_row, flow, prev_select, next_select, child, enter)                              \
    menu_node{&prev_row, &next_row, &general_menu, child, flow, prev_select, next_select, quit_general_menu, \
              enter}
// A value node is its own previous and next, so stepping never leaves it. Its parent is the row it
// returns to, its on_back is `leave`, and it has no child and no on_enter.
#define VALUE(self, row, flow, prev_hook, next_hook, leave) \
    menu_node{&self, &self, &row, nullptr, flow, prev_hook, next_hook, leave, nullptr}

// The rows form a ring: PREV on the language row goes to the reset row, and NEXT on the reset row
// goes back to the language row.
menu_node language_menu = ROW(reset_menu, time_menu, general_menu_state_flow, general_menu_select_reset,
                              general_menu_select_time, &language_setting, goto_language_setting);
// Only the time row uses general_menu_time_state_flow, so ENTER there runs goto_time_set_menu with
// `am_select` as its child.
menu_node time_menu = ROW(language_menu, time_unit_menu, general_menu_time_state_flow, general_menu_select_language,
                          general_menu_select_time_unit, &am_select, goto_time_set_menu);
menu_node time_unit_menu = ROW(time_menu, device_information_menu, general_menu_state_flow, general_menu_select_time,
                               general_menu_select_device_information, &time_unit_setting, goto_time_unit_setting);
menu_node device_information_menu =
    ROW(time_unit_menu, restore_menu, general_menu_state_flow, general_menu_select_time_unit,
        general_menu_select_restore, &device_information_popup, goto_device_information_menu);
// The restore and reset rows open the queries `restore_yes` and `reset_yes` through their own
// entry hooks.
menu_node restore_menu = ROW(device_information_menu, reset_menu, general_menu_state_flow,
                             general_menu_select_device_information, general_menu_select_reset, &restore_yes,
                             goto_restore_menu);
menu_node reset_menu = ROW(restore_menu, language_menu, general_menu_state_flow, general_menu_select_restore,
                           general_menu_select_language, &reset_yes, goto_reset_menu);

menu_node language_setting = VALUE(language_setting, language_menu, general_menu_value_adjust, switch_last_language,
                                   switch_next_language, quit_language_setting);
// Both step hooks toggle, so PREV and NEXT each flip between 24-hour and 12-hour.
menu_node time_unit_setting = VALUE(time_unit_setting, time_unit_menu, general_menu_value_adjust,
                                    switch_time_unit_state, switch_time_unit_state, quit_time_unit_setting);
// No step hooks: its handler reacts only to ENTER.
menu_node device_information_popup = VALUE(device_information_popup, device_information_menu,
                                           general_menu_device_information_adjust, nullptr, nullptr,
                                           quit_device_information_menu);

#undef ROW
#undef VALUE

// ---- entry and exit ----

bool goto_general_menu_checked()
{
    // PIP is suspended before any widget changes, so a failure returns with the system menu still
    // shown and the caller leaves `menu_item` where it was.
    if (start_menu_suspend_pip_for_menu() != 0) {
        fputs("general menu entry deferred because PIP suspend failed\n", stderr);
        return false;
    }
    gui_system_menu_set_visible(false);
    ui_set_hidden(guider_ui.general_menu_cont, false);
    // Row 0 is focused to match `language_menu`, which the caller makes current on true.
    gui_general_menu_nevigation_select(0);
    // Row values are refreshed from the stored settings at every entry.
    gui_general_menu_language_select_value_update(UI_REG->local_language);
    gui_general_menu_time_unit_select_value_update(UI_REG->module_time_unit);
    gui_general_menu_version_select_value_update();

    // While the menu is open, the status bar, range icon and ballistic cursor are hidden. The menu
    // state bar shows only when OSD is on. quit_general_menu_checked restores each of these.
    gui_menu_state_bar_zoom_val_update(multi_lang_text_match(15));
    gui_state_bar_set_visible(false);
    gui_menu_state_bar_set_visible(UI_REG->osd != 0);
    gui_lrf_set_icon_with_distance_set_visible(false);
    gui_smart_ballistic_cursor_set_visible(false);
    gui_general_menu_captions_update();
    return true;
}

void goto_general_menu() { goto_general_menu_checked(); }

bool quit_general_menu_checked()
{
    // PIP is restored first; on failure the menu stays visible and false keeps the caller from
    // moving `menu_item`.
    if (start_menu_resume_pip_after_menu() != 0) {
        fputs("general menu exit deferred because PIP restore failed\n", stderr);
        return false;
    }
    ui_set_hidden(guider_ui.general_menu_cont, true);
    gui_system_menu_set_visible(true);
    gui_state_bar_set_visible(UI_REG->osd != 0);
    gui_menu_state_bar_set_visible(false);
    // The range icon comes back only if the range menu is still active, and the cursor only if
    // smart ballistics is on.
    gui_lrf_set_icon_with_distance_set_visible(at_lrf_menu.load());
    gui_smart_ballistic_cursor_set_visible(UI_REG->smart_ballistics_on != 0);
    return true;
}

void quit_general_menu() { quit_general_menu_checked(); }

// ---- keys ----

void general_menu_state_flow(int key)
{
    // The callback moves `menu_item` to the parent only when the exit succeeded, so a failed PIP
    // restore keeps the current row current.
    menu_list_handle_key(key, [] {
        if (quit_general_menu_checked()) menu_item = menu_item->parent;
    });
}

void general_menu_time_state_flow(int key)
{
    // `menu_item` is not moved here; on_enter (goto_time_set_menu) does it. Every other key goes
    // to the common row handler.
    if (key == UI_KEY_ENTER) {
        menu_item->on_enter();  // the editor makes its first field current
        return;
    }
    general_menu_state_flow(key);
}

// BACK does nothing in a popup or query: only ENTER closes it.
void general_menu_value_adjust(int key) { menu_value_handle_key(key, settings_ignore_key); }

void general_menu_device_information_adjust(int key)
{
    if (key != UI_KEY_ENTER) return;
    // on_back of the popup node hides the popup and its mask; `menu_item` then returns to the
    // device-information row.
    menu_item->on_back();
    menu_item = menu_item->parent;
}

// ---- rows ----

void general_menu_select_language() { gui_general_menu_nevigation_select(0); }
void general_menu_select_time() { gui_general_menu_nevigation_select(1); }
void general_menu_select_time_unit() { gui_general_menu_nevigation_select(2); }
void general_menu_select_device_information() { gui_general_menu_nevigation_select(3); }
void general_menu_select_restore() { gui_general_menu_nevigation_select(4); }
void general_menu_select_reset() { gui_general_menu_nevigation_select(5); }

// A row outside 0..5 matches no index, so every row is left unfocused.
void gui_general_menu_nevigation_select(int row)
{
    const auto rows = row_conts();
    for (size_t i = 0; i < rows.size(); ++i) settings_set_row_focus(rows[i], int(i) == row);
}

void gui_general_menu_captions_update()
{
    const std::array<lv_obj_t *, 6> labels{
        guider_ui.general_menu_language_label,           guider_ui.general_menu_time_label,
        guider_ui.general_menu_time_unit_label,          guider_ui.general_menu_device_information_label,
        guider_ui.general_menu_restore_label,            guider_ui.general_menu_reset_label};
    // Captions use texts 22..27 in row order; labels not built are skipped.
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i] != nullptr) lv_label_set_text_static(labels[i], multi_lang_text_match(22 + int(i)));
}

void gui_general_menu_set_visible(bool visible) { ui_set_hidden(guider_ui.general_menu_cont, !visible); }

// ---- language ----

const char *general_menu_language_name(int language)
{
    // Index 0 and any out-of-range value both give entry 0.
    return (language >= 1 && language < LANGUAGES) ? LANGUAGE_NAMES[size_t(language)] : LANGUAGE_NAMES[0];
}

void gui_general_menu_language_select_value_update(int language)
{
    if (guider_ui.general_menu_language_value_label != nullptr)
        lv_label_set_text_static(guider_ui.general_menu_language_value_label, general_menu_language_name(language));
}

void general_menu_language_popup_font_apply()
{
    const std::array<lv_obj_t *, 6> labels{
        guider_ui.general_menu_language_value_label, guider_ui.language_popup_zh_label,
        guider_ui.language_popup_en_label,           guider_ui.language_popup_de_label,
        guider_ui.language_popup_fr_label,           guider_ui.language_popup_ru_label};
    // Covers the row's value label and the five popup name labels; unbuilt ones are skipped.
    for (lv_obj_t *label : labels) {
        if (label == nullptr) continue;
        lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
        lv_obj_set_style_text_font(label, ui_font_i18n_28(), MAIN);
        lv_obj_set_style_text_letter_space(label, 0, MAIN);
        lv_obj_set_style_text_line_space(label, 0, MAIN);
    }
}

void gui_language_selected_update(int language)
{
    // Out-of-range input is treated as 0, so the page math never indexes past the table.
    if (language < 0 || language >= LANGUAGES) language = 0;
    // Worked example: language 7 gives page_start 5, so the rows show 5..9 with row 2 ticked.
    // Language 12 gives page_start 10, so rows 0..3 show 10..13 and row 4 is blanked and hidden.
    const int page_start = language / LANGUAGES_PER_PAGE * LANGUAGES_PER_PAGE;
    const std::array<lv_obj_t *, LANGUAGES_PER_PAGE> names{
        guider_ui.language_popup_zh_label, guider_ui.language_popup_en_label, guider_ui.language_popup_de_label,
        guider_ui.language_popup_fr_label, guider_ui.language_popup_ru_label};
    const std::array<lv_obj_t *, LANGUAGES_PER_PAGE> checks{
        guider_ui.language_popup_zh_check_btn, guider_ui.language_popup_en_check_btn,
        guider_ui.language_popup_de_check_btn, guider_ui.language_popup_fr_check_btn,
        guider_ui.language_popup_ru_check_btn};
    for (int row = 0; row < LANGUAGES_PER_PAGE; ++row) {
        const int shown = page_start + row;
        // Each tick is cleared first so a tick from an earlier page cannot stay on a row.
        set_checked(checks[size_t(row)], false);
        if (shown >= LANGUAGES) {
            set_text(names[size_t(row)], "");
            ui_set_hidden(names[size_t(row)], true);
            ui_set_hidden(checks[size_t(row)], true);
            continue;
        }
        // Rows of a shown index are unhidden again, since a prior last-page view may have hidden
        // them.
        if (names[size_t(row)] != nullptr)
            lv_label_set_text_static(names[size_t(row)], LANGUAGE_NAMES[size_t(shown)]);
        ui_set_hidden(names[size_t(row)], false);
        ui_set_hidden(checks[size_t(row)], false);
        set_checked(checks[size_t(row)], shown == language);
    }
}

void gui_general_menu_set_language_popup_visible(bool visible)
{
    if (visible) general_menu_language_popup_font_apply();
    // The mask container is shared by all three popups; each popup's visibility setter shows or
    // hides it together with its own container.
    ui_set_hidden(guider_ui.general_menu_popup_mask_cont, !visible);
    ui_set_hidden(guider_ui.language_popup_cont, !visible);
}

void goto_language_setting()
{
    general_menu_language_popup_font_apply();
    gui_general_menu_set_language_popup_visible(true);
    // Opens on the page of the stored language; an out-of-range value opens page 0 with index 0
    // ticked.
    gui_language_selected_update(UI_REG->local_language);
}

void switch_last_language() { step_language(VALUE_STEP_DOWN); }
void switch_next_language() { step_language(VALUE_STEP_UP); }
void quit_language_setting() { gui_general_menu_set_language_popup_visible(false); }

// ---- time format ----

void gui_general_menu_time_unit_select_value_update(int unit)
{
    if (guider_ui.general_menu_time_unit_value_label != nullptr)
        lv_label_set_text_static(guider_ui.general_menu_time_unit_value_label, time_unit_text(unit));
}

void gui_time_unit_selected_update(int unit)
{
    // Both ticks are cleared first; a unit other than 0 or 1 leaves both unticked.
    set_checked(guider_ui.time_unit_popup_24h_check_btn, false);
    set_checked(guider_ui.time_unit_popup_12h_check_btn, false);
    if (unit == 0) set_checked(guider_ui.time_unit_popup_24h_check_btn, true);
    if (unit == 1) set_checked(guider_ui.time_unit_popup_12h_check_btn, true);
}

void gui_general_menu_set_time_unit_popup_visible(bool visible)
{
    ui_set_hidden(guider_ui.general_menu_popup_mask_cont, !visible);
    ui_set_hidden(guider_ui.time_unit_popup_cont, !visible);
}

void goto_time_unit_setting()
{
    gui_general_menu_set_time_unit_popup_visible(true);
    gui_time_unit_selected_update(UI_REG->module_time_unit);
}

void switch_time_unit_state()
{
    // A stored value other than 1 reads as 24-hour, so the toggle always lands on 0 or 1.
    UI_REG->module_time_unit = UI_REG->module_time_unit == 1 ? 0 : 1;
    const int unit = UI_REG->module_time_unit;
    // The popup tick and the row value are updated before the new format is saved.
    gui_time_unit_selected_update(unit);
    gui_general_menu_time_unit_select_value_update(unit);
    app_conf_set_paras("module.time_unit", unit);
}

void quit_time_unit_setting() { gui_general_menu_set_time_unit_popup_visible(false); }

// ---- device information ----

void gui_general_menu_version_select_value_update()
{
    char version[32];
    // `version` starts as the fallback, and `read` is zeroed so a short device string stays
    // terminated.
    snprintf(version, sizeof version, "%s", VERSION_FALLBACK);
    char read[32] = {};
    // Replaced only when the read returns 0; both buffers are 32 bytes, so the copy fits exactly.
    if (sw_version_get_s(read, sizeof read) == 0) memcpy(version, read, sizeof version);
    char text[64];
    // Gives "SW_<version> GUI_U1.0.10", cut at 63 characters by snprintf. The same text goes to
    // the row and to the popup.
    snprintf(text, sizeof text, "SW_%s GUI_%s", version, GUI_VERSION);
    set_text(guider_ui.general_menu_device_information_value_label, text);
    set_text(guider_ui.device_information_version_label, text);
}

void gui_storage_val_update(float free_gb, float total_gb)
{
    char text[48];
    // Example: 12.34 and 64 print as "12.3GB/64.0GB".
    snprintf(text, sizeof text, "%.1fGB/%.1fGB", double(free_gb), double(total_gb));
    set_text(guider_ui.device_information_storage_label, text);
}

void gui_wifi_ssid_update(const char *ssid) { set_text(guider_ui.device_information_ssid_label, ssid); }

void gui_device_information_update()
{
    int total = 0, used = 0, free_kb = 0;
    // A failed query zeros all three counts, so the popup shows 0.0 GB free.
    if (sd_card_storage_volume_get(&total, &used, &free_kb) != 0) total = used = free_kb = 0;
    // Debug lines on stdout with the counts exactly as the query returned them (or zeroed after a
    // failure).
    printf("----*----*----*-----GOT SD STORAGE:");
    printf("----*-----total: %d.\n", total);
    printf("----*-----used: %d.\n", used);
    printf("----*-----empty: %d.\n", free_kb);
    // A card that reports more used than total space would wrap round to terabytes free.
    const unsigned total_u = unsigned(total), used_u = unsigned(used);
    // Free space is total minus used, in unsigned arithmetic. Example: total 2097152, used 1048576
    // gives 1048576 kB, shown as 1.0 GB; used 150 over total 100 gives 0.
    const unsigned free_u = used_u > total_u ? 0u : total_u - used_u;
    gui_storage_val_update(float(free_u) / KB_PER_GB, FIXED_TOTAL_GB);

    char serial[20] = {};
    sn_number_get_s(serial, sizeof serial);  // read as the device expects; not shown
    // Shows whatever `ssid_buffer` holds when the popup opens.
    gui_wifi_ssid_update(ssid_buffer);
    // The popup title is text 25 and the storage caption is text 36, both in the current language.
    set_text(guider_ui.device_information_title_label, multi_lang_text_match(25));
    set_text(guider_ui.device_information_sd_caption_label, multi_lang_text_match(36));
}

void gui_general_menu_set_device_information_popup_visible(bool visible)
{
    ui_set_hidden(guider_ui.general_menu_popup_mask_cont, !visible);
    ui_set_hidden(guider_ui.device_information_cont, !visible);
}

void goto_device_information_menu()
{
    // The contents are filled before the popup is unhidden, so it opens with current storage and
    // name values.
    gui_device_information_update();
    gui_general_menu_set_device_information_popup_visible(true);
}

void quit_device_information_menu() { gui_general_menu_set_device_information_popup_visible(false); }
