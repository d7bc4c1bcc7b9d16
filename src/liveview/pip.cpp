// Picture-in-picture.
#include "pip.h"

int pip_on_off_zoom(int) { return 0; }  // placeholder
