// The live view: the root menu node and its screen-wide helpers.
#pragma once

#include "core/menu_node.h"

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
