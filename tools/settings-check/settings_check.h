// settings-check: whether a settings file that the sight wrote loads cleanly: every key one the
// sight knows, every value within the range the sight writes it in, every bullet weight beside its
// format mark (or negated, as a save cut while marking it leaves it), and nothing changed by a load
// followed by a whole-record save.
#pragma once

#include <optional>
#include <string>
#include <vector>

/** Checks the settings file at `path` as the sight loads it; each problem found is one line of
 *  the result, empty when the file is sound. The file is never changed: the load and save run on
 *  a private copy. Uses the stand-in's key-value store and the settings record, so it must not run
 *  beside a user interface in the same process. */
std::vector<std::string> settings_check_file(const std::string &path);

/** The range the sight writes a settings key's value in: lo..hi, in steps of `multiple_of`. */
struct settings_range {
    int lo;
    int hi;
    int multiple_of;
};

/** The range of `key` as the check holds it; none for a key the sight does not know. */
std::optional<settings_range> settings_check_range(const std::string &key);
