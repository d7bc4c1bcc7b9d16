// Live-view helpers the system menu calls that the live view does not offer yet.
#include "sysmenu_liveview_placeholders.h"

void gui_watermark_logo_update(bool) {}  // placeholder
