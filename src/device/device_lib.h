// The closed device library's interface, as the system uses it. The device library owns the
// hardware and runs on threads of its own; results are bytes (0 success, any other value
// failure; only the low 8 bits count). Only subsystem 2 calls these, apart from the start-up
// hooks of the application core and the two status calls of the live view.
#pragma once

#include <atomic>
#include <cstdint>

extern "C" {

/** Key handler the system registers; called on the device library's threads. */
typedef void (*app_ui_key_handler)(int key_code);

// ---- start-up hooks (application core) ----

/** Start routine of the device library's thread; `main` starts it with no argument. */
void *app_init(void *arg);
/** 1 once the device side has stopped (ends the user-interface loop). */
uint8_t app_thread_loop_state_get(void);
/** Registers the key handler; 0 = registered. */
uint8_t app_initUIKeys(app_ui_key_handler handler);
/** Tells the device library that the user interface is up; 0 = told. */
uint8_t app_ui_ready_sem_post(void);

// ---- power and battery ----

uint8_t app_device_power_off(void);
/** 1 charging, 0 not charging, anything else: the library cannot tell. */
uint8_t app_get_battery_charge_state(void);
/** 0..100 percent; anything else is a failed reading. */
uint8_t app_get_battery_level(void);
/** 1 present, 0 absent, anything else unknown. */
uint8_t app_get_battery_present_state(void);
/** 1 linked, 0 not linked, anything else unknown. */
uint8_t app_get_battery_linked_state(void);

// ---- objects shared with the device library ----

/** Overlay frame, 1344 x 1080 pixels of 32 bits with alpha, rows one after another; owned by
 *  the library, may be NULL. The system writes it only from its flush callback. */
extern uint32_t *ui_vir_buff;
/** Handle the system passes back to the `adv_` functions; may be NULL. */
extern void *ircmd_handle;

// ---- objects the system defines for the device library and never writes ----

/** The device library sets it to 1 to end the user-interface loop (a byte, accessed atomically). */
extern std::atomic<uint8_t> module_get;
extern double playback_speed;
extern int playback_seek_request;

}  // extern "C"
