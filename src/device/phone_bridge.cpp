// The phone-app control bridge.
#include "phone_bridge.h"

int app_phone_callback_init() { return 0; }      // placeholder
int app_phone_callback_activate() { return 0; }  // placeholder
void app_phone_callback_fail_closed() {}         // placeholder
