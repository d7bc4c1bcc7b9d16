// The main digital zoom: 1.0x to 8.0x in whole steps, commanded about the aim point's centre, with
// the zoom keys' rate limit and the re-command of the stored magnification.
#pragma once

#include <cstdint>

/** Tick (toolkit milliseconds) of the last zoom change a key made, and whether there was one;
 *  the zoom keys ignore a step within 120 ms of it. User-interface thread. */
extern uint32_t main_zoom_key_last_command_tick;
extern uint8_t main_zoom_key_command_marked;

/** Sets the main zoom to `zoom_x10`, normalised (clamped to 10..80, rounded up to whole steps):
 *  0 when set or already that value (nothing sent), 1 when `from_key` and the 120 ms key limit
 *  ignored it, -1 when the device refused it (every centre, the setting and the labels unchanged).
 *  On success stores and writes "image.zoom" and re-places the overlays. User-interface thread. */
int start_menu_apply_main_zoom(unsigned zoom_x10, bool from_key);

/** The zoom keys: one step out (decrease) or in (increase) of the main zoom, or of the inset's
 *  zoom by 0.5x while a picture-in-picture mode is configured. Results as the apply functions
 *  give them (1 for a key ignored by the rate limit). User-interface thread. */
int start_menu_decrease_zoom_value();
int start_menu_increase_zoom_value();

/** The main zoom one step of `step_x10` (rounded up to whole steps) up (`direction` 1) or down
 *  (any other) from `zoom_x10`, within 10..80. */
unsigned start_menu_zoom_step(unsigned zoom_x10, int direction, unsigned step_x10);

/** Commands the device back to the stored main zoom about its view centre (the aim point at
 *  1.0x); no state changes. 0 or -1. User-interface thread. */
int start_menu_restore_configured_main_zoom_hardware();
