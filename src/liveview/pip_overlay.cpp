// The picture-in-picture overlay.
// placeholder: the inset's marks are built by a later change; until then there is no layer and
// the hide functions have nothing to hide.
#include "pip_overlay.h"

uint8_t pip_overlay_video_visible = 0;
lv_obj_t *pip_overlay_layer = nullptr;

void pip_overlay_cross_set_visible(bool) {}   // placeholder
void pip_overlay_points_set_visible(bool) {}  // placeholder
