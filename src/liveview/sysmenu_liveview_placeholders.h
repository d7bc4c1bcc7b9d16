// Live-view helpers the system menu calls that the live view does not offer yet.
#pragma once

/** Shows or hides the watermark logo over the live view. User-interface thread. */
void gui_watermark_logo_update(bool show);
