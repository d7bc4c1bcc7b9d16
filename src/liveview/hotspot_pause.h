// Run-time pause of hot-spot tracking: screens that need the picture still (the zeroing menu,
// defective-pixel calibration, an installed upgrade) stop the live view's hot-spot polling without
// touching the stored setting, so a whole-record save while paused keeps the user's choice.
#pragma once

/** Adds one pause; returns true when tracking was configured on (the caller then owes one
 *  hotspot_track_resume()). Nothing is paused while the setting is off. Any thread. */
bool hotspot_track_pause();
/** Gives back one pause taken by hotspot_track_pause(); a resume without a pause changes
 *  nothing. Any thread. */
void hotspot_track_resume();
/** True while at least one pause is held. Any thread. */
bool hotspot_track_paused();
/** True when the live view should poll the hot spot: the setting is on and nothing pauses it. */
bool hotspot_track_active();
