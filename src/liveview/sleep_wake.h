// Sleep and wake of the device.
#pragma once

enum device_sleep_state : int {
    DEVICE_SLEEP_AWAKE = 0,
    DEVICE_SLEEP_TRANSITION = 1,  // entering or leaving sleep
    DEVICE_SLEEP_ASLEEP = 2,
};

/** The device's sleep state. Any thread. */
int device_sleep_state_get();

/** The home key on the live view: enters sleep, or wakes when asleep. User-interface thread. */
void device_sleep();
