// Display glue: the toolkit renders into one full-screen draw buffer; the flush copies each
// rendered area into the device library's overlay frame `ui_vir_buff`.
#pragma once

#include "lvgl.h"

inline constexpr int UI_SCREEN_WIDTH = 1344;
inline constexpr int UI_SCREEN_HEIGHT = 1080;

extern "C" {
/** The toolkit's flush callback: copies the rows of `area` that lie on the frame (x1..x2,
 *  y1..y2 inclusive; `pixels` holds the area's rows one after another) into `ui_vir_buff`,
 *  unchanged, and always reports the flush done. Nothing is copied while `ui_vir_buff` is NULL
 *  or when the area lies wholly outside the frame. */
void flush_ui_cb(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *pixels);
}

/** Registers the one display (1344 x 1080, transparent screen, partial refresh into the static
 *  full-screen buffer `buf1`) and makes the toolkit's initial screen transparent. Call once,
 *  after `lv_init`. Returns the display. */
lv_disp_t *ui_display_init();

/** The registered display driver (for tests and benchmarks). */
lv_disp_drv_t *ui_display_driver();
