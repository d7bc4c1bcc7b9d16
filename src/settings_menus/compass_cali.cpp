// Compass calibration.
#include "compass_cali.h"

menu_node compass_cali = {};  // placeholder
void quit_compass_cali() {}   // placeholder
