// Publication of a staged tree by an atomic exchange with the update directory, and the removal of
// staging trees, both acting on a name only after proving it still leads to the pinned directory.
#include "upgrade_archive.h"
#include "upgrade_archive_internal.h"

#include "device/device_root.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---- helpers ----

namespace {

constexpr int DIR_OPEN_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr const char *STAGE_PREFIX = ".kwx7-stage-";
constexpr const char *ARCHIVE_PREFIX = ".kwx7-archive-";

bool is_identity(const struct stat &st, uint64_t dev, uint64_t ino)
{
    return S_ISDIR(st.st_mode) && static_cast<uint64_t>(st.st_dev) == dev && static_cast<uint64_t>(st.st_ino) == ino;
}

bool fd_is_identity(int fd, uint64_t dev, uint64_t ino)
{
    struct stat st {};
    return fd >= 0 && fstat(fd, &st) == 0 && is_identity(st, dev, ino);
}

bool name_is_identity(int dir_fd, const char *name, uint64_t dev, uint64_t ino)
{
    struct stat st {};
    return fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && is_identity(st, dev, ino);
}

void reset_record(upgrade_stage *stage)
{
    std::memset(stage, 0, sizeof *stage);
    stage->stage_fd = -1;
    stage->payload_fd = -1;
}

void close_fd(int *fd)
{
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

// Gives the directory behind `fd` (any descriptor of it, O_PATH included) its owner's read, write
// and search bits where one is missing: a process without the privilege to ignore modes cannot
// list a 0300 or 000 directory, nor remove entries from a 0555 one, and the archive may set any
// mode. Only trees on their way out come here. Best effort: the open that follows is the check.
void grant_owner_access(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IRWXU) == S_IRWXU) return;
    const mode_t mode = (st.st_mode & 07777) | S_IRWXU;
    if (fchmod(fd, mode) == 0 || errno != EBADF) return;
    // An O_PATH handle cannot change a mode itself; its entry under /proc leads to the very
    // directory it pins, so no name is looked up again.
    char handle[32];
    snprintf(handle, sizeof handle, "/proc/self/fd/%d", fd);
    chmod(handle, mode);
}

// Opens the directory `name` below `dir_fd` for reading once it proves to be the directory `seen`
// describes, with its owner's rights granted first. The handle that pins it (O_PATH) needs no
// right on the directory itself; the directory is then opened relative to that handle. No link
// is followed. -1 when it is not that directory or cannot be opened.
int open_to_empty(int dir_fd, const char *name, const struct stat &seen)
{
    upgrade_archive_step("before-open");  // where a test swaps the entry that was seen
    upgrade_fd handle(openat(dir_fd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!handle.ok() || fstat(handle.get(), &st) != 0 || !is_identity(st, seen.st_dev, seen.st_ino)) return -1;
    grant_owner_access(handle.get());
    return openat(handle.get(), ".", DIR_OPEN_FLAGS);
}

void report_left_in_place(const upgrade_stage *stage)
{
    fprintf(stderr, "failed to remove pinned upgrade staging tree: %s\n", stage->path);
}

bool exchange(int from_dir, const char *from, int to_dir, const char *to)
{
    return renameat2(from_dir, from, to_dir, to, RENAME_EXCHANGE) == 0;
}

// A directory flush whose error a test may stand in for at the named step.
int sync_dir(int fd, const char *step)
{
    if (fsync(fd) != 0) return errno != 0 ? errno : EIO;
    return upgrade_archive_step(step);
}

// The payload's contents and name, once both the descriptor and the name are proven to be it.
bool remove_payload(upgrade_stage *stage)
{
    bool ok = true;
    if (stage->payload_fd >= 0) {
        if (fd_is_identity(stage->payload_fd, stage->payload_dev, stage->payload_ino) &&
            name_is_identity(stage->stage_fd, "payload", stage->payload_dev, stage->payload_ino)) {
            ok = upgrade_archive_tree_remove_fd(stage->payload_fd);
            if (unlinkat(stage->stage_fd, "payload", AT_REMOVEDIR) != 0) ok = false;
        } else {
            ok = false;
        }
        close_fd(&stage->payload_fd);
        return ok;
    }
    struct stat st {};
    if (fstatat(stage->stage_fd, "payload", &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return false;
    upgrade_fd payload(open_to_empty(stage->stage_fd, "payload", st));
    if (!payload.ok()) {
        ok = false;
    } else {
        ok = upgrade_archive_tree_remove_fd(payload.get());
        payload.reset();
    }
    if (unlinkat(stage->stage_fd, "payload", AT_REMOVEDIR) != 0) ok = false;
    return ok;
}

}  // namespace

// ---- exported functions ----

bool upgrade_archive_tree_remove_fd(int dir_fd)
{
    grant_owner_access(dir_fd);
    upgrade_fd self(openat(dir_fd, ".", DIR_OPEN_FLAGS));
    if (!self.ok()) return false;
    DIR *dir = fdopendir(self.get());
    if (dir == nullptr) return false;
    self.release();
    bool ok = true;
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) ok = false;
            break;
        }
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat st {};
        if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            upgrade_fd sub(open_to_empty(dir_fd, name, st));
            if (!sub.ok() || !upgrade_archive_tree_remove_fd(sub.get())) ok = false;
            sub.reset();
            if (unlinkat(dir_fd, name, AT_REMOVEDIR) != 0) ok = false;
        } else if (unlinkat(dir_fd, name, 0) != 0) {
            ok = false;
        }
    }
    if (closedir(dir) != 0) ok = false;
    return ok;
}

void upgrade_archive_stage_discard(upgrade_stage *stage)
{
    if (stage == nullptr || stage->owned == 0) return;
    if (!fd_is_identity(stage->stage_fd, stage->stage_dev, stage->stage_ino)) {
        close_fd(&stage->payload_fd);
        close_fd(&stage->stage_fd);
        report_left_in_place(stage);
        reset_record(stage);
        return;
    }
    grant_owner_access(stage->stage_fd);
    const bool ok = remove_payload(stage);
    upgrade_archive_step("payload-removed");

    struct stat by_name {};
    if (lstat(stage->path, &by_name) != 0 || !is_identity(by_name, stage->stage_dev, stage->stage_ino)) {
        close_fd(&stage->stage_fd);
        report_left_in_place(stage);
        reset_record(stage);
        return;
    }
    close_fd(&stage->stage_fd);
    if (rmdir(stage->path) != 0 || !ok) report_left_in_place(stage);
    reset_record(stage);
}

bool upgrade_archive_publish(upgrade_stage *stage)
{
    if (stage == nullptr || stage->owned == 0 || stage->stage_fd < 0 || stage->payload_fd < 0) return false;
    if (!fd_is_identity(stage->payload_fd, stage->payload_dev, stage->payload_ino) ||
        !name_is_identity(stage->stage_fd, "payload", stage->payload_dev, stage->payload_ino))
        return false;

    char parent_path[4096];
    device_root_path("/mtp", parent_path, sizeof parent_path);
    upgrade_fd parent(open(parent_path, DIR_OPEN_FLAGS));
    if (!parent.ok()) return false;
    upgrade_fd live(openat(parent.get(), "socupdate", DIR_OPEN_FLAGS));
    struct stat old_tree {};
    if (!live.ok() || fstat(live.get(), &old_tree) != 0 || !S_ISDIR(old_tree.st_mode)) return false;
    // The published directory keeps the old one's mode: the archive may have set any mode on its
    // top directory, and storage users must not gain write access to what the script runs.
    if (fchmod(stage->payload_fd, old_tree.st_mode & 07777) != 0) return false;
    upgrade_archive_step("before-exchange");

    if (!exchange(stage->stage_fd, "payload", parent.get(), "socupdate")) return false;
    upgrade_archive_step("exchanged");

    if (!name_is_identity(parent.get(), "socupdate", stage->payload_dev, stage->payload_ino) ||
        !name_is_identity(stage->stage_fd, "payload", old_tree.st_dev, old_tree.st_ino)) {
        if (exchange(stage->stage_fd, "payload", parent.get(), "socupdate")) {
            fsync(parent.get());
            return false;
        }
        fprintf(stderr, "upgrade identity check failed and atomic rollback failed\n");
        fprintf(stderr, "upgrade exchange failed after publication; live tree requires inspection\n");
        return false;
    }

    const int commit_error = sync_dir(parent.get(), "commit-sync");
    if (commit_error == 0) {
        close_fd(&stage->payload_fd);
        stage->payload_fd = live.release();
        stage->payload_dev = old_tree.st_dev;
        stage->payload_ino = old_tree.st_ino;
        upgrade_archive_step("committed");
        upgrade_archive_stage_discard(stage);
        if (sync_dir(parent.get(), "cleanup-sync") != 0)
            fprintf(stderr, "upgrade cleanup completed, but the parent directory could not be synced\n");
        return true;
    }

    fprintf(stderr, "upgrade publish commit fsync failed; rolling back atomically\n");
    if (!exchange(stage->stage_fd, "payload", parent.get(), "socupdate")) {
        fprintf(stderr, "upgrade publish fsync failed and atomic rollback failed\n");
        fprintf(stderr, "upgrade exchange failed after publication; live tree requires inspection\n");
    } else if (sync_dir(parent.get(), "rollback-sync") != 0) {
        fprintf(stderr, "upgrade rollback completed, but the parent directory could not be synced\n");
    }
    live.reset();
    parent.reset();
    errno = commit_error;
    return false;
}

void upgrade_archive_remove_leftovers()
{
    char parent_path[4096];
    device_root_path("/mtp", parent_path, sizeof parent_path);
    upgrade_fd parent(open(parent_path, DIR_OPEN_FLAGS));
    if (!parent.ok()) return;
    std::vector<std::string> stages, snapshots;
    {
        upgrade_fd listing(openat(parent.get(), ".", DIR_OPEN_FLAGS));
        DIR *dir = listing.ok() ? fdopendir(listing.get()) : nullptr;
        if (dir == nullptr) return;
        listing.release();
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.starts_with(STAGE_PREFIX)) stages.push_back(name);
            if (name.starts_with(ARCHIVE_PREFIX)) snapshots.push_back(name);
        }
        closedir(dir);
    }
    for (const std::string &name : snapshots) {
        struct stat st {};
        if (fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(parent.get(), name.c_str(), 0);
    }
    for (const std::string &name : stages) {
        struct stat st {};
        if (fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
        upgrade_stage leftover{};
        reset_record(&leftover);
        const std::string path = std::string(parent_path) + "/" + name;
        if (path.size() >= sizeof leftover.path) continue;
        std::memcpy(leftover.path, path.c_str(), path.size() + 1);
        leftover.stage_fd = open_to_empty(parent.get(), name.c_str(), st);
        if (leftover.stage_fd < 0) continue;
        leftover.stage_dev = st.st_dev;
        leftover.stage_ino = st.st_ino;
        leftover.owned = 1;
        upgrade_archive_stage_discard(&leftover);
    }
}
