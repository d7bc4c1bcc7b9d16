// Firmware upgrade worker and its user-interface handshake: key 10 starts a detached worker that
// finds, stages and publishes a package; a 50 ms timer on the user-interface thread shows its
// toasts and stops the recordings it asks for.
#pragma once

#include "lvgl.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

/** The only data shared by the worker and the user-interface thread; under
 *  system_upgrade_ui_mutex. */
struct upgrade_ui_handshake {
    uint8_t checking_visible;
    uint8_t updating_visible;
    uint8_t not_exist_event;   // one-shot, cleared by the status timer
    uint8_t invalid_event;     // one-shot, cleared by the status timer
    int64_t cleanup_request;   // written by the worker only, by adding 1
    int64_t cleanup_ack;       // the last request answered
    uint8_t cleanup_result;    // 1: every recording stopped and confirmed
    uint32_t revision;         // bumped by every writer of the first four fields
};

extern "C" {
/** Guards system_upgrade_ui_state; a leaf lock. */
extern pthread_mutex_t system_upgrade_ui_mutex;
}
extern upgrade_ui_handshake system_upgrade_ui_state;
/** 1 from the claim of a worker until its last step. */
extern std::atomic<uint8_t> system_upgrade_thread_claimed;
/** Non-zero while a firmware upgrade is being started or runs; the key dispatcher drops every key
 *  meanwhile. Any thread. */
extern std::atomic<int> updating;
/** The status timer and the two 5 s hide timers; NULL when absent. User-interface thread only. */
extern lv_timer_t *system_upgrade_ui_timer_id;
extern lv_timer_t *package_not_exist_timer_id;
extern lv_timer_t *package_invalid_timer_id;

/** Key 10 on the live view: starts the upgrade worker, or refuses with a message (timer missing,
 *  a worker already claimed, thread creation failed). User-interface thread. */
void device_system_upgrade();

/** Creates the 50 ms status timer unless it exists; true when it exists afterwards.
 *  User-interface thread. */
bool system_upgrade_ui_timer_init_checked();
/** As system_upgrade_ui_timer_init_checked, printing "system upgrade UI timer creation failed" on
 *  standard error when it fails. Called by the start-up sequence. */
bool system_upgrade_ui_timer_init();
/** Deletes the status timer if it exists. Called when the runtime consumers shut down. */
void system_upgrade_ui_timer_deinit();

/** Stores which of the checking and updating toasts are to be shown (0 or 1 each). Any thread. */
void system_upgrade_ui_set_status(uint8_t checking, uint8_t updating_toast);

/** The worker's thread entry; the argument is ignored; returns NULL. Started only through
 *  device_system_upgrade, which holds the claim it gives back. */
void *system_upgrade_thread_func(void *unused);

/** The 50 ms status timer: applies the toasts and answers the worker's recording-cleanup request. */
void system_upgrade_ui_refresh_on_timer(lv_timer_t *timer);

/** Toasts over the live view (user-interface thread): true sets the label's text in the current
 *  language and shows the toast, false hides it. */
void gui_check_package_set_visible(bool visible);
void gui_system_updating_set_visible(bool visible);
void gui_package_not_exist_set_visible(bool visible);
void gui_package_invalid_set_visible(bool visible);

/** The 5 s hide timers' callbacks: hide their toast under `mutex` and delete their own timer. */
void hide_package_not_exist_on_timer(lv_timer_t *timer);
void hide_package_invalid_on_timer(lv_timer_t *timer);
