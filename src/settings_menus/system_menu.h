// The system menu: a side panel of 13 item icons on two pages, one ring of menu nodes walked with
// PREV / NEXT, with the focused item's title, value, a gradient band and a guide arrow.
#pragma once

#include "core/menu_node.h"

#include "lvgl.h"

// The system menu's item nodes: the 13 of the ring and five older ones that no key reaches.
extern menu_node function_menu;
extern menu_node general_menu;
extern menu_node wifi_menu;
extern menu_node audio_menu;
extern menu_node hot_track_menu;
extern menu_node pre_video_menu;
extern menu_node lrf_menu;
extern menu_node zoom_menu;
extern menu_node zeroing_menu;
extern menu_node smart_ballistic_menu;
extern menu_node zero_configuration_menu;
extern menu_node scene_menu;
extern menu_node sharpness_menu;
extern menu_node pip_menu;
extern menu_node brightness_menu;
extern menu_node contrast_menu;
extern menu_node hd_menu;
extern menu_node oled_brightness_menu;

/** The id (not the position) of the focused system-menu item, 2 at start. Kept while the menu is
 *  closed; an id that is not one of the ring's (the factory reset writes 0) becomes 2 at the next
 *  opening. User-interface thread. */
extern int main_menu_select;

/** Opens the panel from the live view: rebuilds the ring, focuses `main_menu_select`, makes its
 *  node `menu_item` (the caller must not) and slides the panel in. User-interface thread. */
void goto_system_menu();

/** Closes the panel (slide-out, then hidden) and restores the watermark and reticle; the caller
 *  sets `menu_item` to `start_menu`. User-interface thread. */
void quit_system_menu();

/** Key handler of the 13 item nodes: PREV / NEXT move the focus around the ring, ENTER opens the
 *  item's editor or submenu (a submenu that refuses leaves everything as it was), BACK closes. */
void system_menu_state_flow(int key);

/** Key handler of the items' value nodes: PREV / NEXT run the node's step hooks, ENTER leaves the
 *  editor back to the item; BACK and other keys do nothing (every step is applied at once). */
void system_menu_value_adjust(int key);

/** Slides the panel in (true) or out (false) without touching focus, ring or `menu_level`; the
 *  submenus use it on entry and exit. Does nothing before the screen is built. */
void gui_system_menu_set_visible(bool visible);

/** Focuses the item with this id: page change, defocus of every item, the item's focus view, band
 *  and arrow, and `main_menu_select` := id. An id that is not in the ring changes nothing. */
void system_menu_select_item(int id);

/** Focuses `main_menu_select` (2 when it is not in the ring) and makes its node current; with the
 *  zoom item focused, also rewrites the zoom label from the current zoom. */
void sys_menu_back_to_last_focus();

/** Rebuilds the ring and the layout, then shows page 0 or 1 with its page dot. */
void gui_system_menu_set_page_change(int page);
/** Relinks the 13 item nodes into the ring and their children back to their items. */
void system_menu_model_rebuild();
/** Creates the HD and PIP widgets if needed, hides the older items and places every icon and value
 *  box in its page's row. */
void system_menu_apply_layout();
/** Shows the icons of `page` and hides the other page's icons and value boxes. */
void system_menu_apply_page_visibility(int page);
/** Puts every item in its unfocused view, resets every icon's zoom and hides the guide arrow. */
void system_menu_defocus_all();
/** Places the gradient band behind the icon of item `id` and pops that icon; does nothing while
 *  the panel is closing or for an id outside the ring. Creates the band when it does not exist. */
void system_menu_highlight_focus(int id);
/** Hides the gradient band if it exists. */
void system_menu_highlight_hide();
/** Hides the guide arrow if it exists. */
void system_menu_guide_symbol_hide();
/** Starts the slide-in (210 ms, opacity over 120 ms); drops a pending slide-out with its hook. */
void system_menu_motion_enter();
/** Starts the slide-out (160 ms); its end hides the panel and puts x and opacity back. */
void system_menu_motion_exit();

/** Animation setter: the x of the object `obj`. */
void system_menu_set_x_cb(void *obj, int32_t value);
/** Animation setter: the opacity (0..255) of the object `obj`. */
void system_menu_set_opa_cb(void *obj, int32_t value);
/** Animation setter: the transform zoom of the object `obj` (256 = 1.0). */
void system_menu_set_zoom_cb(void *obj, int32_t value);
/** Completion hook of the slide-out's x animation: hides the panel, x 0, opacity 255. */
void system_menu_hide_ready_cb(lv_anim_t *anim);

/** Same as `system_menu_select_item` (an item of the first page). */
void gui_system_menu_nevigation_select(int id);
/** Same as `system_menu_select_item` (an item of the second page). */
void gui_system_menu_nevigation_select_page2(int id);

// Views of the items, each taking 0 focus (title, pressed icon, value box, band), 1 unfocus,
// 2 editing shown (arrows shown or switch pressed), 3 editing hidden; other values do nothing.
/** View of the OLED-brightness item. */
void gui_system_menu_oled_brightness_state_update(int view);
/** View of the HD item; creates its widgets first if needed. */
void gui_system_menu_hd_state_update(int view);
/** View of the picture-in-picture item; focus also writes the stored mode on its label. */
void gui_system_menu_pip_state_update(int view);
/** View of the sharpness item. */
void gui_system_menu_sharpness_state_update(int view);
/** View of the scene item. */
void gui_system_menu_scene_state_update(int view);
/** View of the zeroing item (no value box; views 2 and 3 do nothing). */
void gui_system_menu_zeroing_state_update(int view);
/** View of the rangefinder-mode item. */
void gui_system_menu_lrf_state_update(int view);
/** View of the zoom item. */
void gui_system_menu_zoom_state_update(int view);
/** View of the hot-spot tracking item. */
void gui_system_menu_hot_track_state_update(int view);
/** View of the pre-record video item. */
void gui_system_menu_pre_video_state_update(int view);
/** View of the Wi-Fi item. */
void gui_system_menu_wifi_state_update(int view);
/** View of the function-settings item (no value box; views 2 and 3 do nothing). */
void gui_system_menu_function_menu_state_update(int view);
/** View of the general-settings item (no value box; views 2 and 3 do nothing). */
void gui_system_menu_general_menu_state_update(int view);

/** Creates the HD item's icon, value box and switch once (again after the toolkit deleted them). */
void system_menu_hd_runtime_ensure();
/** Hides the built PIP switch and creates the PIP mode label and its two arrows once. */
void system_menu_pip_runtime_ensure();

/** Writes the zoom item's magnification text for a zoom of `zoom_x10` tenths as the eye sees it
 *  through the fitted lens (35 mm: 1.0x reads "1.8X"; 50 mm: "2.5X"). User-interface thread. */
void gui_zoom_val_update(unsigned zoom_x10);

/** Writes the picture-in-picture mode text ("OFF", "1", "2", "3"; a mode outside 0..3 counts as
 *  off) on the PIP item's label, creating the label first if needed. User-interface thread. */
void gui_pip_mode_update(int mode);
/** The same text without touching a widget; the string is static. */
const char *gui_pip_mode_text(int mode);
/** Only calls gui_pip_mode_update. */
void gui_pip_on_off_switch(int mode);
