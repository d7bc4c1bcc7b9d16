// The system menu's scene value label.
// placeholder: the system menu's value labels are built by a later change; a weak definition, so
// the real one replaces it at link time wherever it lands.
#include "scene_label.h"

__attribute__((weak)) void gui_scene_val_update(int) {}  // placeholder
