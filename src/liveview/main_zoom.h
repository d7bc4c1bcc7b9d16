// The main digital zoom.
#pragma once

/** The zoom keys on the live view: one step out (decrease) or in (increase). User-interface
 *  thread. */
void start_menu_decrease_zoom_value();
void start_menu_increase_zoom_value();
