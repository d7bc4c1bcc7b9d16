// The value editors behind the system menu's items: one value node per editable item, the
// handlers that step, apply and save each value, and the value texts and switches the menu shows.
// Everything here runs on the user-interface thread.
#pragma once

#include "core/menu_node.h"

#include "lvgl.h"

// Value nodes: PREV / NEXT step the item's value, ENTER returns to the item node.
extern menu_node oled_brightness_adjust;
extern menu_node hd_adjust;
extern menu_node pip_adjust;
extern menu_node sharpness_adjust;
extern menu_node scene_adjust;
extern menu_node lrf_adjust;
extern menu_node zoom_adjust;
extern menu_node hot_track_adjust;
extern menu_node pre_video_adjust;
extern menu_node wifi_adjust;
// Value nodes of the older items; no key path reaches them.
extern menu_node brightness_adjust;
extern menu_node contrast_adjust;
extern menu_node zero_profile_adjust;
extern menu_node smart_ballistics_adjust;
extern menu_node audio_adjust;

/** OLED brightness 1..10 one step down / up with wrap-around; commands the display, shows and saves
 *  "oled_brightness". A refused command still leaves the new value stored and saved. */
void decrease_oled_brightness_value();
void increase_oled_brightness_value();
/** Sharpness 1..5 with wrap-around; commands the module, shows and saves "image.sharpness". */
void decrease_sharpness_value();
void increase_sharpness_value();
/** Scene 0..1 with wrap-around; commands the module (not while Black Hot is shown, which keeps its
 *  own scene command), shows and saves "image.scene". */
void select_last_scene();
void select_next_scene();
/** Rangefinder mode 0 single / 1 continuous; shows and saves "lrf_state" (no device command). */
void switch_last_lrf_state();
void switch_next_lrf_state();
/** Image brightness and contrast 1..5 with wrap-around; command the module and save
 *  "image.brightness" / "image.contrast". The quick menu's rows. */
void decrease_brightness_value();
void increase_brightness_value();
void decrease_contrast_value();
void increase_contrast_value();
/** The zeroing profile 0..9 (a stored index outside that counts as 0) with wrap-around; shows the
 *  letter, saves "profile_index" and applies the profile's aim point and reticle. */
void decrease_zero_profile_value();
void increase_zero_profile_value();
/** Picture-in-picture mode 0..3 back / forward with wrap-around through the inset transaction; on
 *  success stores and saves "module.pip" and redraws the inset's overlays for the new mode; a
 *  refusal leaves mode, text and key as they were. */
void select_last_pip_mode();
void select_next_pip_mode();
/** The same as select_next_pip_mode. */
void switch_pip_state();
/** One zoom step down / up: the inset's zoom by 0.5x while a mode is configured, else the main
 *  zoom (with its key limits); rewrites the zoom item's text. */
void decrease_zoom_value();
void increase_zoom_value();
/** The switches: each turns a stored 1 into 0 and anything else into 1. HD commands ultra clear and
 *  reverts on a refusal; Wi-Fi reverts on any non-zero answer and is never saved; pre-record video
 *  is applied and saved only when its editor is left (quit_pre_video_value_adjust). */
void switch_hd_state();
void switch_hot_track_state();
void switch_pre_video_state();
void switch_wifi_state();
/** The ballistic calculator on or off (quick menu): its overlays, "smart_ballistics", the inset's
 *  centre. */
void switch_smart_ballistics_state();
/** Toggles the zeroing menu's picture freeze and shows it on the audio switch. */
void switch_audio_state();
/** Leaves the pre-record editor: arms or disarms the recoil-triggered video and saves
 *  "recoil_video". Also run by the walk back to the live view. */
void quit_pre_video_value_adjust();

/** Value texts of the system menu's items; each does nothing while its label is absent. */
void gui_oled_brightness_val_update(int level);
void gui_sharpness_val_update(unsigned value);
void gui_brightness_val_update(unsigned value);
void gui_contrast_val_update(unsigned value);
/** Rangefinder mode: 0 "Single", 1 "Continuous", other values keep the text; re-aligns the arrows. */
void gui_lrf_duration_update(int mode);
/** Zeroing profile letter 'A'..'J' for 0..9, else the number index + 1. */
void gui_profile_val_update(unsigned index);
/** Switch pictures: on exactly for 1, off for any other value. */
void gui_hd_on_off_switch(int value);
void gui_hot_track_on_off_switch(int value);
void gui_pre_video_on_off_switch(int value);
void gui_wifi_on_off_switch(int value);
void gui_smart_ballistic_on_off_switch(int value);
void gui_audio_on_off_switch(int value);
/** Sets the on or off pictures of a 94 x 40 switch (on exactly for 1); a null switch is skipped. */
void system_menu_switch_show(lv_obj_t *sw, int value);
