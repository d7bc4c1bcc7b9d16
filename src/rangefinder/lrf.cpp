// Rangefinder lifecycle.
#include "lrf.h"

bool lrf_timer_init() { return true; }  // placeholder
void lrf_timer_deinit() {}              // placeholder
