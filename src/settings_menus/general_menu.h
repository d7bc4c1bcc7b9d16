// The general-settings menu: language, time, time format, device information, format and factory
// reset, with the language, time-format and device-information popups.
#pragma once

#include "core/menu_node.h"

// The six rows in ring order, then the popups' value nodes.
extern menu_node language_menu;
extern menu_node time_menu;
extern menu_node time_unit_menu;
extern menu_node device_information_menu;
extern menu_node language_setting;
extern menu_node time_unit_setting;
extern menu_node device_information_popup;

/** Opens the menu from the system menu (PIP suspended, row 0 highlighted, captions and version
 *  text set); false, with a message and nothing changed, when PIP cannot be suspended. On true the
 *  caller makes `language_menu` current. User-interface thread. */
bool goto_general_menu_checked();
/** The system-menu item's stored entry hook: only calls goto_general_menu_checked(). */
void goto_general_menu();
/** Leaves the menu back to the system menu; false, with a message and the menu still open, when
 *  PIP cannot be restored. The caller moves `menu_item`. */
bool quit_general_menu_checked();
/** Every row's `on_back`: only calls quit_general_menu_checked(). */
void quit_general_menu();

/** Key handler of the rows (the time row's is general_menu_time_state_flow). */
void general_menu_state_flow(int key);
/** Key handler of the time row: ENTER opens the date and time editor, which moves `menu_item`. */
void general_menu_time_state_flow(int key);
/** Key handler of the popups and queries: PREV / NEXT run the step hooks, ENTER confirms and
 *  returns to the row; BACK does nothing. */
void general_menu_value_adjust(int key);
/** Key handler of the device-information popup: only ENTER counts (closes it). */
void general_menu_device_information_adjust(int key);

// Row highlights, 0..5.
void general_menu_select_language();
void general_menu_select_time();
void general_menu_select_time_unit();
void general_menu_select_device_information();
void general_menu_select_restore();
void general_menu_select_reset();
/** Highlights row 0..5 (every other row plain). */
void gui_general_menu_nevigation_select(int row);

// Language popup.
void goto_language_setting();
/** Step the language down / up with wrap-around over 0..13; a stored value out of range steps
 *  from 0. Re-captions at once and saves "local_language". */
void switch_last_language();
void switch_next_language();
void quit_language_setting();
/** Shows the popup page (five languages) holding `language` with it checked; an index outside
 *  0..13 counts as 0. */
void gui_language_selected_update(int language);
/** The name of a language index as the row shows it: "中文" for anything outside 1..13. */
const char *general_menu_language_name(int language);
/** Long mode clip and the 28-pixel language font on the language labels. */
void general_menu_language_popup_font_apply();
/** Sets the language row's value to the language's name. */
void gui_general_menu_language_select_value_update(int language);

// Time-format popup.
void goto_time_unit_setting();
/** Toggles the time format (a stored value other than 1 counts as 24-hour) and saves it. */
void switch_time_unit_state();
void quit_time_unit_setting();
/** Row value "24h" / "12h" (empty for other values). */
void gui_general_menu_time_unit_select_value_update(int unit);
/** Checks the popup's button for the format; both unchecked first. */
void gui_time_unit_selected_update(int unit);

// Device information.
void goto_device_information_menu();
void quit_device_information_menu();
/** "SW_<device version> GUI_U1.0.10" (version "20241214" when the device cannot tell) on the row
 *  and the popup. */
void gui_general_menu_version_select_value_update();
/** Queries the card and fills the storage, Wi-Fi name and captions of the popup. */
void gui_device_information_update();
/** Storage label "%.1fGB/%.1fGB". */
void gui_storage_val_update(float free_gb, float total_gb);
void gui_wifi_ssid_update(const char *ssid);

// Popups and list.
void gui_general_menu_set_language_popup_visible(bool visible);
void gui_general_menu_set_time_unit_popup_visible(bool visible);
void gui_general_menu_set_device_information_popup_visible(bool visible);
void gui_general_menu_set_visible(bool visible);
/** Sets the six row captions (texts 22..27) in the current language. */
void gui_general_menu_captions_update();
