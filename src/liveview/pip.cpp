// Picture-in-picture.
#include "pip.h"

#include "aiming_reticle.h"
#include "status_bar.h"
#include "device/ui_prop.h"

// placeholder: no picture-in-picture yet; the magnification label and the overlays follow the
// main zoom as they will after every change of mode.
int pip_on_off_zoom(int)
{
    gui_state_bar_zoom_val_update(UI_REG->image_zoom);
    start_menu_refresh_main_zoom_overlays();
    return 0;
}

int pip_refresh_center_with_drop(const impact_drop_data *) { return 0; }  // placeholder
int start_menu_suspend_for_charge() { return 0; }         // placeholder
int start_menu_restore_after_charge() { return 0; }       // placeholder
int start_menu_set_pip_runtime_state(int) { return 0; }   // placeholder
