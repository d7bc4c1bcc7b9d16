// Picture-in-picture.
#include "pip.h"

int pip_on_off_zoom(int) { return 0; }  // placeholder
int pip_refresh_center_with_drop(const impact_drop_data *) { return 0; }  // placeholder
int start_menu_suspend_pip_for_menu() { return 0; }   // placeholder
int start_menu_resume_pip_after_menu() { return 0; }  // placeholder
int pip_refresh_center() { return 0; }                // placeholder
