// The phone-app control bridge: requests from the phone, applied on the user-interface thread.
#pragma once

/** Starts the bridge (once); 0 on success, and at once when it already runs. */
int app_phone_callback_init();
/** Lets requests through; 0 on success. */
int app_phone_callback_activate();
/** Fails every pending request and keeps the bridge closed for good. */
void app_phone_callback_fail_closed();
