// The one directory under which every fixed path of the device lives (sysfs files, storage,
// update directory and script, counter files): "/" on the device, a private directory in the
// simulator and the tests.
#pragma once

#include <string>

/** Writes `root + absolute_path` into `out` (cut to `out_size`) and returns `out`. The root is ""
 *  (the real "/") unless device_root_set() or the environment variable SIGHT_DEVICE_ROOT (read
 *  once, on first use) names another directory. Any thread. */
const char *device_root_path(const char *absolute_path, char *out, unsigned out_size);
/** Sets the directory that stands for "/"; NULL or "" for the real root. Overrides
 *  SIGHT_DEVICE_ROOT. Any thread. */
void device_root_set(const char *root);
/** The current root ("" for the real one). Any thread. */
std::string device_root_get();
