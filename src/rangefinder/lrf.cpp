// Rangefinder lifecycle.
#include "lrf.h"

bool lrf_timer_init() { return true; }  // placeholder
void lrf_timer_deinit() {}              // placeholder

bool lrf_exclusive_operation_begin() { return true; }  // placeholder
void lrf_exclusive_operation_end() {}                  // placeholder
