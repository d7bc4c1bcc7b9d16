// The zeroing aim-point page.
#include "zeroing_axis.h"

bool zeroing_axis_page_active() { return false; }  // placeholder: the page is built by a later change
void zeroing_axis_display_sync_from_profile() {}  // placeholder
void zeroing_axis_display_update() {}             // placeholder
