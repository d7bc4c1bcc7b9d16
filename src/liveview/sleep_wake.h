// Sleep and wake of the device.
#pragma once

enum device_sleep_state : int {
    DEVICE_SLEEP_AWAKE = 0,
    DEVICE_SLEEP_TRANSITION = 1,  // entering or leaving sleep
    DEVICE_SLEEP_ASLEEP = 2,
};

/** The device's sleep state. Any thread. */
int device_sleep_state_get();

/** The home key on the live view: enters sleep when awake, wakes when asleep, does nothing during
 *  a transition. Blocks for the waits of the radio and of the rangefinder's stop (about 1 s at
 *  most); keys pressed meanwhile are dropped when it returns. User-interface thread. */
void device_sleep();

/** True while the undo of a failed sleep entry is unfinished (both gates then stay held and the
 *  next home key finishes it first). User-interface thread. */
bool device_sleep_entry_restore_pending();

/** Back to awake with nothing marked and no gate held, without touching the device (tests).
 *  User-interface thread. */
void device_sleep_reset();
