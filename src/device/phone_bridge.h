// The phone-app control bridge: the device library's phone-control service calls five callbacks
// on its own threads; each files a request in an eight-slot queue and waits while a 20 ms timer on
// the user-interface thread applies one request per tick through the functions the keys use.
#pragma once

#include <cstdint>

inline constexpr int PHONE_REQ_PALETTE = 1;
inline constexpr int PHONE_REQ_ZOOM = 2;
inline constexpr int PHONE_REQ_BRIGHTNESS = 3;
inline constexpr int PHONE_REQ_CONTRAST = 4;
inline constexpr int PHONE_REQ_SCENE = 5;

inline constexpr int PHONE_REQUEST_SLOTS = 8;
inline constexpr uint32_t PHONE_REQUEST_PERIOD_MS = 20;
inline constexpr uint32_t PHONE_REQUEST_PENDING_WAIT_MS = 1000;

/** One queue slot. */
struct phone_request {
    uint64_t seq;     // 0 while free; never 0 for a request
    int type;         // PHONE_REQ_*
    int value;
    uint8_t pip_flag; // filed for the picture-in-picture zoom
    int state;        // 0 free, 1 pending, 2 taken by the user-interface thread, 3 done
    int result;       // -1 until applied
};

/** Registers the callbacks with the device library and creates the 20 ms timer; 0 when the bridge
 *  is registered (at once when it already is), -1 when the library has no phone-control service,
 *  refuses the registration, or the bridge was closed for good. The calling thread becomes the
 *  user-interface thread. User-interface thread. */
int app_phone_callback_init();

/** Lets requests in; 0, or -1 when not initialised. User-interface thread. */
int app_phone_callback_activate();

/** Closes the bridge for good: pending requests fail, later callbacks answer -1 and a later init
 *  returns -1. User-interface thread (the runtime shutdown). */
void app_phone_callback_fail_closed();

/** Closes the bridge like app_phone_callback_fail_closed, but a later init may open it again.
 *  Nothing calls it. User-interface thread. */
void app_phone_callback_deinit();

/** Files a request and waits for it: up to one second (real-time clock) while it is pending,
 *  without limit once the user-interface thread has taken it; on the user-interface thread itself
 *  it is applied at once. 0 applied (or nothing to change), -1 refused or failed. Any thread. */
int phone_request_submit(int type, int value, uint8_t pip_flag);

/** How many requests are queued (pending or taken); for diagnostics and tests. Any thread. */
int phone_request_queued_count();

// The callbacks registered with the device library (any of its threads): each checks the app's
// value and submits a request; 0 or -1.
int app_phone_palatte_callback(unsigned code);  // so spelled: the library's name for it
int app_phone_zoom_callback(unsigned zoom_x10);
int app_phone_brightness_callback(unsigned level);
int app_phone_contrast_callback(unsigned level);
int app_phone_scene_callback(unsigned scene);
