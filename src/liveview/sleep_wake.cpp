// Sleep and wake of the device.
#include "sleep_wake.h"

#include <atomic>

namespace {
std::atomic<int> sleep_state{DEVICE_SLEEP_AWAKE};
}

int device_sleep_state_get() { return sleep_state.load(std::memory_order_acquire); }

void device_sleep() {}  // placeholder
