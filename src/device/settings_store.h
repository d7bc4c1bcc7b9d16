// Loading, saving and resetting the settings record through the device library's key-value store,
// and the single-key reads and writes every other subsystem uses.
#pragma once

#include <climits>

/** The range of a zeroing point's click counts ("profile%d.mcurve%d.display_x" and "display_y"):
 *  every int but INT_MAX, which a load takes for a missing key. A counter moves by one for every
 *  press that moves the point, whatever the zoom, so a count is not bounded by the position; the
 *  aim-point page's counters stop at these ends, so a count it writes always loads as written. */
inline constexpr int SETTINGS_CLICKS_MIN = INT_MIN;
inline constexpr int SETTINGS_CLICKS_MAX = INT_MAX - 1;

/** Opens the store (`app_conf_init`); 0, or -1 with "app_conf_file_init fail". */
int app_conf_file_init();

/** Reads one setting: the stored value, or `default_value` when the key is missing or the result
 *  is negative (then "app_conf_get_int fail" is printed). A stored negative value therefore reads
 *  as the default; fields that may hold negatives are read by the loader another way. */
int app_conf_get_paras(const char *key, int default_value);

/** Writes one integer setting under its text key; 0, or -1 with "app_conf_set_int fail". Every
 *  menu calls it once the user confirms a value. The key is copied by the store. */
int app_conf_set_paras(const char *key, int value);

/** Stores ballistic profile `index`'s bullet weight (grams x 100, clamped to 100..5000 as it is
 *  stored) so that a cut at any single write loads as the old weight or the new one: beside
 *  "ballistic%d.bullet_scale" 100 the weight alone; where that mark is not known to be stored (the
 *  last load did not find it, nor has this marked it since, or a read now does not answer it), the
 *  weight negated, the mark, then the weight. A failed write ends it; 0, or -1 as
 *  app_conf_set_paras. Every writer of the weight calls it. */
int ui_ballistic_bullet_weight_save(int index, int weight);

/** Loads the whole record with its defaults and repairs (500 reads, and one more for each signed
 *  field that answers -1, which is also how the store answers a failed read); writes
 *  "module.lens_profile" when it was missing. A failed read of a weight's format mark makes that
 *  weight unknown: it loads as the default 20.00 g. User-interface thread. */
void ui_device_paras_init();

/** Writes every persisted key of the record (569 writes where every weight's mark is known to be
 *  stored, up to 589 where none is, and one read of each mark known: see
 *  ui_ballistic_bullet_weight_save), then calls `sync()`. A failed write does not stop it, but for
 *  the rest of the same weight. User-interface thread, or the upgrade worker while key intake
 *  drops every key. */
void ui_paras_save();

/** Writes the factory values of the global keys (zeroing and ballistic profiles and the laser
 *  cursor survive); no `sync()`. The caller reloads with ui_features_reset. User-interface
 *  thread. */
void ui_device_paras_reset();
