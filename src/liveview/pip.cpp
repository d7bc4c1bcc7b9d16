// Picture-in-picture.
#include "pip.h"

int pip_on_off_zoom(int) { return 0; }  // placeholder
int pip_refresh_center_with_drop(const impact_drop_data *) { return 0; }  // placeholder
int start_menu_suspend_for_charge() { return 0; }         // placeholder
int start_menu_restore_after_charge() { return 0; }       // placeholder
int start_menu_set_pip_runtime_state(int) { return 0; }   // placeholder
