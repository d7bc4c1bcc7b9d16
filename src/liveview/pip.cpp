// Picture-in-picture.
#include "pip.h"

int pip_on_off_zoom(int) { return 0; }  // placeholder
int pip_refresh_center_with_drop(const impact_drop_data *) { return 0; }  // placeholder
