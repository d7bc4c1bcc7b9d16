// upgrade-package: stages a package as the sight does and lists what it would publish, or
// installs it into a device root.
//   upgrade-package check PACKAGE          exit 0 accepted (the tree listed), 1 refused
//   upgrade-package install ROOT PACKAGE   ROOT/mtp/socupdate is replaced; exit 0 installed, 1 not
//   exit 2 bad arguments; --help prints the usage
#include "device/device_root.h"
#include "upgrade/upgrade_archive.h"
#include "upgrade/upgrade_archive_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char USAGE[] =
    "usage: upgrade-package check PACKAGE\n"
    "       upgrade-package install ROOT PACKAGE\n"
    "check stages PACKAGE as the sight does in a private directory and lists the tree it would\n"
    "publish; install also publishes it as ROOT/mtp/socupdate, which must exist.\n"
    "Exit status: 0 accepted or installed, 1 refused or not checked (the reason on standard error),\n"
    "2 bad arguments.\n";

int usage(FILE *to, int status)
{
    fputs(USAGE, to);
    return status;
}

// A private device root under the temporary directory, removed with everything in it when it goes.
// Both go through descriptors as the sight's own removal does: a staged tree may hold names far
// longer than a path may be.
class private_root {
public:
    private_root()
    {
        std::error_code ec;
        const fs::path tmp = fs::temp_directory_path(ec);
        if (ec) {
            fprintf(stderr, "upgrade-package: no temporary directory: %s\n", ec.message().c_str());
            return;
        }
        std::string pattern = (tmp / "upgrade-package-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            fprintf(stderr, "upgrade-package: %s: %s\n", pattern.c_str(), strerror(errno));
            return;
        }
        path_ = pattern;
        if (mkdir((path_ + "/mtp").c_str(), 0700) != 0) {
            fprintf(stderr, "upgrade-package: %s/mtp: %s\n", path_.c_str(), strerror(errno));
            return;
        }
        ready_ = true;
    }
    ~private_root()
    {
        if (path_.empty()) return;
        const int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const bool emptied = fd >= 0 && upgrade_archive_tree_remove_fd(fd);
        if (fd >= 0) close(fd);
        if (!emptied || rmdir(path_.c_str()) != 0)
            fprintf(stderr, "upgrade-package: could not remove %s\n", path_.c_str());
    }
    private_root(const private_root &) = delete;
    private_root &operator=(const private_root &) = delete;

    bool ready() const { return ready_; }
    const char *path() const { return path_.c_str(); }

private:
    std::string path_;
    bool ready_ = false;
};

// The staging refuses a missing file, a link, a directory and a size out of bounds alike; a user
// is told which.
bool package_is_file(const char *package)
{
    struct stat status {};
    if (lstat(package, &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            fprintf(stderr, "upgrade-package: %s does not exist\n", package);
        else
            fprintf(stderr, "upgrade-package: %s: %s\n", package, strerror(errno));
        return false;
    }
    if (S_ISLNK(status.st_mode)) {
        fprintf(stderr, "refused: %s is a symbolic link, not the package itself\n", package);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        fprintf(stderr, "refused: %s is not a regular file\n", package);
        return false;
    }
    if (status.st_size < 1 || static_cast<uint64_t>(status.st_size) > UPGRADE_PACKAGE_MAX_BYTES) {
        fprintf(stderr, "refused: %s is %s\n", package, status.st_size < 1 ? "empty" : "larger than 4 GiB");
        return false;
    }
    return true;
}

// Stages `package` under the current device root; prints the refusal on standard error.
bool stage(const char *package, upgrade_stage *record)
{
    if (!package_is_file(package)) return false;
    const int snapshot = upgrade_archive_snapshot_open(package);
    if (snapshot < 0) {
        fprintf(stderr, "not checked: %s could not be copied for staging (it changed while copied, or a read or "
                        "write failed)\n", package);
        return false;
    }
    const bool staged = upgrade_archive_stage(snapshot, record);
    close(snapshot);
    if (!staged) fprintf(stderr, "refused: %s is not a safe, well-formed package\n", package);
    return staged;
}

struct listing_totals {
    uintmax_t files;
    uintmax_t bytes;
};

void print_entry(const char *path, bool is_directory, uint64_t size_bytes, void *context)
{
    printf("%s\n", path);
    if (is_directory) return;
    auto *totals = static_cast<listing_totals *>(context);
    ++totals->files;
    totals->bytes += size_bytes;
}

int check(const char *package)
{
    const private_root root;
    if (!root.ready()) return 1;
    device_root_set(root.path());
    upgrade_stage record;
    bool accepted = stage(package, &record);
    if (accepted) {
        listing_totals totals{};
        if (upgrade_archive_tree_list_fd(record.payload_fd, print_entry, &totals)) {
            printf("accepted: %ju files, %ju bytes\n", totals.files, totals.bytes);
        } else {
            fprintf(stderr, "upgrade-package: the staged tree could not be listed\n");
            accepted = false;
        }
        upgrade_archive_stage_discard(&record);
    }
    device_root_set(nullptr);
    return accepted ? 0 : 1;
}

int install(const char *root, const char *package)
{
    // The publication exchanges the staged tree with the update directory, so there must be one;
    // without it the staging would fail too and seem to blame the package.
    const std::string update_dir = std::string(root) + "/mtp/socupdate";
    struct stat status {};
    if (lstat(update_dir.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            fprintf(stderr, "not installed: %s does not exist (the update directory the package replaces)\n",
                    update_dir.c_str());
        else
            fprintf(stderr, "not installed: %s: %s\n", update_dir.c_str(), strerror(errno));
        return 1;
    }
    if (!S_ISDIR(status.st_mode)) {
        fprintf(stderr, "not installed: %s is not a directory\n", update_dir.c_str());
        return 1;
    }
    device_root_set(root);
    upgrade_stage record;
    if (!stage(package, &record)) return 1;
    const bool published = upgrade_archive_publish(&record);
    upgrade_archive_stage_discard(&record);
    if (!published) {
        fprintf(stderr, "not installed: %s/mtp/socupdate could not be replaced\n", root);
        return 1;
    }
    printf("installed into %s/mtp/socupdate\n", root);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument == "--help" || argument == "-h") return usage(stdout, 0);
        }
        for (int i = 1; i < argc; ++i) {
            if (argv[i][0] != '-') continue;
            fprintf(stderr, "upgrade-package: unknown option '%s' (upgrade-package --help)\n", argv[i]);
            return 2;
        }
        const std::string command = argc > 1 ? argv[1] : "";
        if (argc == 3 && command == "check") return check(argv[2]);
        if (argc == 4 && command == "install") return install(argv[2], argv[3]);
        return usage(stderr, 2);
    } catch (const std::exception &error) {
        fprintf(stderr, "upgrade-package: %s\n", error.what());
        return 1;
    }
}
