// The live view's settings entry points used by the phone bridge.
// placeholder: the live view is built by a later change; until then every change is refused (-1),
// as a request is whenever the live view cannot take it.
#include "live_view_settings.h"

int menu_level = 0;

int start_menu_set_palette(int) { return -1; }    // placeholder
int start_menu_set_main_zoom(int) { return -1; }  // placeholder
int start_menu_set_pip_zoom(int) { return -1; }   // placeholder
int start_menu_set_scene(int) { return -1; }      // placeholder
