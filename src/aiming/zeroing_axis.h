// The zeroing aim-point page.
#pragma once

/** True while the zeroing aim-point page is in use (the live view then draws no reticle or
 *  ballistic marks). User-interface thread. */
bool zeroing_axis_page_active();
