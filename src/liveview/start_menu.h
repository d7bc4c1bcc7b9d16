// The live view: the root menu node and its screen-wide helpers.
#pragma once

#include "core/menu_node.h"

#include "lvgl.h"

#include <cstdint>

/** The live view's node: only a key handler. */
extern menu_node start_menu;

/** Creates the live view's 240 ms refresh timer; false when it cannot be created. */
bool start_menu_refresh_timer_create();
/** Deletes the refresh timer if it exists. */
void start_menu_refresh_timer_delete();
void gui_compass_angle_set_visible(bool visible);
void gui_watermark_logo_restore();
void gui_hotspot_track_cursor_set_visible(bool visible);
/** Prepares the compass read-out's animations and layout. */
void compass_angle_init();

// Recording glue: the recording indicator and the three capture toasts. User-interface thread.
void gui_recording_cont_set_visible(bool visible);
/** Sets the recording indicator's time to "%02d:%02d". */
void gui_recording_time_update(int minutes, int seconds);
void gui_photo_successs_set_visible(bool visible);
void gui_storage_not_enough_set_visible(bool visible);
void gui_video_saved_set_visible(bool visible);

/** Adds `reason_bits` to the pending overlay-refresh reasons; the next refresh tick redraws the
 *  aiming reticle once for all of them. Any thread. */
void start_menu_overlay_refresh_request(uint32_t reason_bits);

/** The shutter-protection hint and the padlock container, or null while they have not been built;
 *  the overlay order raises them. User-interface thread. */
lv_obj_t *gui_shutter_protection_hint_obj();
lv_obj_t *start_menu_key_lock_icon_obj();
