// Compass calibration.
#pragma once

#include "core/menu_node.h"

extern menu_node compass_cali;

void quit_compass_cali();
