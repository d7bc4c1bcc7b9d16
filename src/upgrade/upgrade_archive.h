// Upgrade packages as an archive transaction: a private snapshot of the package, three listings
// and an extraction into a pinned staging tree, the validation walk, the atomic exchange with the
// update directory and the removal of staging trees through their pinned identities.
// Every fixed path lies under the device root (device_root.h).
#pragma once

#include <cstdint>

/** A staging tree pinned by descriptors and identities. Filled by upgrade_archive_stage, handed to
 *  upgrade_archive_publish and upgrade_archive_stage_discard. A zeroed record owns nothing. */
struct upgrade_stage {
    char path[4096];       // the staging directory's path, NUL-terminated
    int stage_fd;          // descriptor of the staging directory, -1 when none
    int payload_fd;        // descriptor of its "payload" subdirectory, -1 when none
    uint64_t stage_dev;
    uint64_t stage_ino;
    uint64_t payload_dev;
    uint64_t payload_ino;
    uint8_t owned;         // 1 once the staging directory exists and must be removed
};

/** Running totals of the validation walk. */
struct upgrade_tree_totals {
    uint64_t total_bytes;
    uint32_t entries;
};

/** Copies the package at `package_path` into a private, unlinked file under "/mtp" and returns its
 *  descriptor positioned at 0, or -1 (NULL path, a link, not a regular file, empty or above 4 GiB,
 *  changed while copied, any I/O error). The caller closes it. Upgrade worker thread. */
int upgrade_archive_snapshot_open(const char *package_path);

/** Lists, extracts, validates and flushes the snapshot into a fresh pinned staging tree described
 *  by `stage`. False (and `stage` zeroed with both descriptors -1, nothing left behind) when the
 *  package is refused. The snapshot stays open. Upgrade worker thread. */
bool upgrade_archive_stage(int snapshot_fd, upgrade_stage *stage);

/** Exchanges the staged "payload" with "/mtp/socupdate", verifies and commits the swap, then
 *  removes the old tree with the staging directory. True once committed (the record then owns
 *  nothing); false leaves the update directory as it was and the record unchanged (the caller
 *  still discards it), except the double failures it reports on standard error. */
bool upgrade_archive_publish(upgrade_stage *stage);

/** Removes whatever an owned record still pins, only while its names still lead to the pinned
 *  directories; reports "failed to remove pinned upgrade staging tree: %s\n" otherwise. The record
 *  ends zeroed with both descriptors -1. A NULL or unowned record: nothing. */
void upgrade_archive_stage_discard(upgrade_stage *stage);

/** Removes everything below the directory `dir_fd` (any descriptor of it, O_PATH included), best
 *  effort; true when all of it went. Each directory, `dir_fd`'s own first, gets its owner's read,
 *  write and search bits before it is read, so that a process that does not ignore modes removes
 *  0555, 0300 and 000 directories too; it is opened only after it proves to be the directory its
 *  status showed, and no link is followed. */
bool upgrade_archive_tree_remove_fd(int dir_fd);

/** Validates the tree below `dir_fd` (at nesting `depth`, 0 for "payload") into `totals`: only
 *  single-link regular files and directories with safe names, at most 32 levels, 65,536 entries
 *  and 16 GiB. Clears setuid and setgid bits on the way. */
bool upgrade_archive_tree_validate_fd(int dir_fd, int depth, upgrade_tree_totals *totals);

/** Flushes every file and directory below `dir_fd`, then the directory itself. */
bool upgrade_archive_tree_sync_fd(int dir_fd);

/** One entry met by upgrade_archive_tree_list_fd: its path below the listed directory (a
 *  directory's ends in '/'; valid during the call only), and a file's size in bytes. */
using upgrade_tree_visitor = void (*)(const char *path, bool is_directory, uint64_t size_bytes, void *context);

/** Lists the tree below `dir_fd` depth-first in directory order, each directory before its
 *  contents, walking it as the validation does (every directory opened relative to its parent's
 *  descriptor, no link followed), so any name length and depth a staged tree holds is listed.
 *  False on an open, status or read error or an entry that is neither a regular file nor a
 *  directory; the entries met before it have been visited. */
bool upgrade_archive_tree_list_fd(int dir_fd, upgrade_tree_visitor visit, void *context);

/** Removes this process's own leftovers under "/mtp" from an interrupted earlier attempt: unnamed
 *  staging directories ".kwx7-stage-*" (through the pinned removal) and snapshot files
 *  ".kwx7-archive-*". Upgrade worker thread, before it searches for packages. */
void upgrade_archive_remove_leftovers();
