// placeholder: the rangefinder's exclusive hold, until the rangefinder lands. Always granted.
#include "lrf.h"

bool lrf_exclusive_operation_begin() { return true; }
void lrf_exclusive_operation_end() {}
