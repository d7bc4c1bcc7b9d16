// placeholder: the rangefinder's sleep reset and wake preparation, until the lifecycle is in.
#include "lrf_wake_placeholders.h"

void lrf_module_sleep_reset() {}                                // placeholder
bool lrf_module_prepare_after_wakeup_tracked() { return true; }  // placeholder
