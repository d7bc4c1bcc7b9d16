// The function-settings menu: seven rows over the live image, five on/off switches applied and
// saved at each toggle, and the ways into the defective-pixel and laser-cursor calibrations.
#pragma once

#include "core/menu_node.h"

#include "lvgl.h"

// The rows in ring order, then the switch editors.
extern menu_node burn_protect_menu;
extern menu_node dp_cali_menu;
extern menu_node osd_menu;
extern menu_node shutter_menu;
extern menu_node compass_menu;
extern menu_node lrf_cali_menu;
extern menu_node watermark_menu;
extern menu_node burn_protect_adjust;
extern menu_node osd_adjust;
extern menu_node shutter_adjust;
extern menu_node compass_adjust;
extern menu_node watermark_adjust;

/** Opens the menu from the system menu (PIP suspended, system menu slid out, row 0 focused);
 *  false, with a message and nothing changed, when PIP cannot be suspended. On true the caller
 *  makes `burn_protect_menu` current. User-interface thread. */
bool goto_func_set_menu_checked();
/** The system-menu item's stored entry hook: only calls goto_func_set_menu_checked(). */
void goto_func_set_menu();
/** Leaves the menu back to the system menu; false, with a message and the menu still open, when
 *  PIP cannot be restored. The caller moves `menu_item`. */
bool quit_func_set_menu_checked();
/** Every row's `on_back`: only calls quit_func_set_menu_checked(). */
void quit_func_set_menu();

/** Key handler of the seven rows. */
void func_set_menu_state_flow(int key);
/** Key handler of the five switch editors: PREV / NEXT toggle, ENTER leaves, BACK does nothing. */
void func_menu_value_adjust(int key);

/** Shows or hides the list; the calibrations hide it while they run. */
void gui_func_set_menu_set_visible(bool visible);
/** Write "X:%d      Y:%d" of the stored defective-pixel / laser-cursor coordinates into their row. */
void gui_func_menu_dp_cali_value_update();
void gui_func_menu_lrf_cali_value_update();
/** Focuses row 0..6 after unfocusing all; any other value leaves all unfocused. */
void gui_func_menu_nevigation_select(int row);

// Row views: 0 focus, 1 unfocus, 2 switch pressed (editing), 3 switch released; other values do
// nothing. The two calibration rows know only 0 and 1.
void gui_func_menu_burn_protect_state_update(int view);
void gui_func_menu_dp_cali_state_update(int view);
void gui_func_menu_osd_state_update(int view);
void gui_func_menu_shutter_state_update(int view);
void gui_func_menu_compass_state_update(int view);
void gui_func_menu_lrf_cali_state_update(int view);
/** Ensures the run-time watermark row first; does nothing without its container or switch. */
void gui_func_menu_watermark_state_update(int view);

// Switch images from the settings word: on only for exactly 1.
void gui_burn_protect_on_off_switch(int value);
void gui_osd_on_off_switch(int value);
void gui_shutter_on_off_switch(int value);
void gui_compass_on_off_switch(int value);
/** Ensures the run-time watermark row first; does nothing without its switch. */
void gui_watermark_on_off_switch(int value);

/** Builds the seventh row (watermark) once, again after the toolkit deleted it; nothing while the
 *  menu container does not exist. */
void func_menu_watermark_runtime_ensure();
/** The run-time watermark row's container and switch, or null when not built (tests). */
lv_obj_t *func_menu_watermark_cont_get();
lv_obj_t *func_menu_watermark_switch_get();

// Toggles (keys 11 and 12 inside a switch): flip the word, apply it, show it, save its key.
void switch_burn_protect_state();
void switch_osd_state();
void switch_shutter_state();
void switch_compass_state();
void switch_watermark_state();
