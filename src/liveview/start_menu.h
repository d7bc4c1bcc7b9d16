// The live view: the root menu node with its key map, the key lock, the 240 ms refresh tick with
// the pending overlay-refresh reasons, and the live view's own widgets (compass read-out, hot-spot
// cursor, shutter-protection hint, watermark logo, recording box and toasts). Everything here runs
// on the user-interface thread unless a comment says otherwise.
#pragma once

#include "core/menu_node.h"
#include "lvgl.h"

#include <atomic>
#include <cstdint>

/** The live view's node: only a key handler. The root of the menu tree; never deleted. */
extern menu_node start_menu;

/** 1 while the keys are locked (only the lock key on the live view changes it; not saved). */
extern uint8_t key_freeze_state;

// ---- pending overlay-refresh reasons: every bit asks for one more reticle drawing ----

inline constexpr uint32_t OVERLAY_REFRESH_GENERIC = 1u << 0;
inline constexpr uint32_t OVERLAY_REFRESH_RETICLE_SHOWN = 1u << 3;
inline constexpr uint32_t OVERLAY_REFRESH_RETICLE_STYLE = 1u << 4;
inline constexpr uint32_t OVERLAY_REFRESH_RETICLE_COLOR = 1u << 5;
inline constexpr uint32_t OVERLAY_REFRESH_MAIN_ZOOM = 1u << 6;
inline constexpr uint32_t OVERLAY_REFRESH_SMART_BALLISTICS = 1u << 7;

/** The pending reasons. Set a reason with a release bit-or from any thread; the refresh tick takes
 *  them all at once and redraws the reticle once. */
extern std::atomic<uint32_t> start_menu_overlay_refresh_pending_reasons;
/** 1 while the pending-reason loop runs (guards against re-entry from the drawing's callees). */
extern uint8_t start_menu_overlay_refresh_processing;

/** Adds `reason_bits` (OVERLAY_REFRESH_* values) to the pending reasons; the next refresh tick
 *  redraws the aiming reticle once for all of them. Any thread. */
void start_menu_overlay_refresh_request(uint32_t reason_bits);
/** Sets OVERLAY_REFRESH_GENERIC. */
void start_menu_request_overlay_refresh();
/** Sets bit `reason` when it is below 9, else OVERLAY_REFRESH_GENERIC. */
void start_menu_request_overlay_refresh_reason(unsigned reason);
/** Set OVERLAY_REFRESH_RETICLE_STYLE and OVERLAY_REFRESH_RETICLE_COLOR. */
void gui_update_aiming_reticle_style();
void gui_update_aiming_reticle_color();
/** Runs the pending-reason loop now unless it is already running. */
void start_menu_overlay_refresh_process_pending();
/** Replaces the drawing the pending-reason loop runs for every batch of reasons; nullptr restores
 *  `update_aiming_reticle`. For tests that count drawings. */
void start_menu_overlay_refresh_draw_hook_set(void (*draw)());

// ---- keys ----

/** The live view's key handler: the lock key toggles the key lock; while locked every other key
 *  only shows the padlock again; otherwise each key starts its action. The service way into the
 *  factory menu: LOCK, then LRF SHUTTER PREV NEXT NEXT BACK while locked, then LOCK, each key
 *  within 1.5 s of the one before; the unlocking key unlocks as always and then opens the menu. */
void start_menu_state_flow(int key);

/** Shows the padlock (built on first use, raised to the front) or hides it. */
void start_menu_key_lock_icon_set_visible(bool show);
/** The padlock container, or null while it has not been built; the overlay order raises it. */
lv_obj_t *start_menu_key_lock_icon_obj();
/** The photo key: refused while the low-battery shutdown countdown is at 5 s or less. */
void take_one_picture();
/** The record key outside the rangefinder screen: stops a running recording, else starts one
 *  (a start is refused while the shutdown countdown is at 5 s or less). */
void recording_start_stop();

// ---- the refresh tick ----

inline constexpr uint32_t START_MENU_REFRESH_PERIOD_MS = 240;
inline constexpr uint32_t SHUTTER_LOCK_POLL_MS = 1000;

/** Creates the live view's 240 ms refresh timer unless it exists; false (with a message on
 *  standard error) when it cannot be created. */
bool start_menu_refresh_timer_create();
/** Deletes the refresh timer if it exists. */
void start_menu_refresh_timer_delete();
/** The tick: hot-spot cursor, status bar, compass, smart-ballistics bookkeeping, shutter poll,
 *  pending reasons. Runs whatever node is current. */
void start_menu_refresh_on_timer(lv_timer_t *timer);
/** Restores the tick's state to process start (hot-spot divider, smart-ballistics activity, the
 *  shutter poll's time and support). For tests. */
void start_menu_refresh_state_reset();

// ---- compass read-out ----

/** Prepares the pitch-ruler and roll animations and applies the layout. */
void compass_angle_init();
/** Applies the layout, then shows or hides the compass read-out. */
void gui_compass_angle_set_visible(bool show);
/** Writes heading, pitch and roll and animates the pitch rulers. Non-finite angles read as 0;
 *  the angles are clamped to what a compass can report. */
void gui_compass_angle_set_value(int heading_deg, float pitch_deg, float roll_deg);

// ---- other live-view widgets ----

/** Shows or hides the hot-spot cursor. */
void gui_hotspot_track_cursor_set_visible(bool show);
/** Centres the 43 x 43 hot-spot cursor on (x, y), overlay pixels. */
void gui_hotspot_track_cursor_move(int x, int y);
/** Shows the shutter-protection hint on the top layer (built on first use) or hides it. */
void gui_shutter_protection_hint_set_visible(bool show);
/** The shutter-protection hint, or null while it has not been built; the overlay order raises it. */
lv_obj_t *gui_shutter_protection_hint_obj();
/** Places the watermark logo (built on first use) and shows it only when `show`, the watermark
 *  setting is on and no menu covers the live view. */
void gui_watermark_logo_update(bool show);
/** gui_watermark_logo_update with the watermark setting. */
void gui_watermark_logo_restore();

// ---- recording glue and toasts ----

void gui_recording_cont_set_visible(bool show);
/** Sets the running time "%02d:%02d". */
void gui_recording_time_update(int minutes, int seconds);
/** The toasts: showing sets the text in the current language and shows the box. */
void gui_photo_successs_set_visible(bool show);
void gui_storage_not_enough_set_visible(bool show);
void gui_video_saved_set_visible(bool show);

// ---- label helpers of the system menu's value labels ----

/** Sets the label's width to its text's width plus 200 and returns the text's width; -1 (with a
 *  message) for a NULL label, a label without text or without a font. */
int update_label_width(lv_obj_t *label);
/** Sizes the label, then places `upper` above and `lower` below it (centred). */
void set_obj_up_down(lv_obj_t *label, lv_obj_t *upper, lv_obj_t *lower);
/** Places `upper` above and `lower` below `obj` (centred), 3 pixels away. */
void set_img_obj_up_down(lv_obj_t *obj, lv_obj_t *upper, lv_obj_t *lower);
