// What the system menu's older items and the quick menu ask of the zeroing menu: applying the
// selected zeroing profile and the picture freeze.
#pragma once

/** 1 while the picture is frozen; 0 at process start. Not saved. User-interface thread. */
extern int freeze;
/** Applies the current zeroing profile's aim point, reticle and samples (and its zero distance
 *  when `save`). User-interface thread. */
void zeroing_profile_change_apply(bool save);
/** Toggles the picture freeze. User-interface thread. */
void freeze_unfreeze_screen();
