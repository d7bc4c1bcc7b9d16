// The zeroing aim-point page.
#pragma once

/** True while the zeroing aim-point page is in use (the live view then draws no reticle or
 *  ballistic marks). User-interface thread. */
bool zeroing_axis_page_active();
/** Reloads the page's working position from the active zeroing point. User-interface thread. */
void zeroing_axis_display_sync_from_profile();
/** Writes the page's coordinate labels. User-interface thread. */
void zeroing_axis_display_update();
