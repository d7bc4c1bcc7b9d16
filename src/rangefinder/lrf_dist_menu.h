// The distance screen.
#pragma once

/** The rangefinder key on the live view: opens, re-measures or closes the distance screen. */
void switch_lrf_state();
/** True while the distance screen is shown. */
bool whether_at_lrf_menu();
/** Leaves the distance screen (its worker is stopped without blocking the caller). */
void quit_lrf_dist_menu_async();
