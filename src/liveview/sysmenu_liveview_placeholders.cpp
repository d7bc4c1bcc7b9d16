// Live-view helpers the system menu calls that the live view does not offer yet.
#include "sysmenu_liveview_placeholders.h"

void gui_watermark_logo_update(bool) {}  // placeholder
int start_menu_suspend_pip_for_menu() { return 0; }       // placeholder
int start_menu_resume_pip_after_menu() { return 0; }      // placeholder
void gui_shutter_protection_hint_set_visible(bool) {}    // placeholder
