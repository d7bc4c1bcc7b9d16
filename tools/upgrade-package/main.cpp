// upgrade-package: stages a package as the sight does and lists what it would publish, or
// installs it into a device root.
//   upgrade-package check PACKAGE          exit 0 accepted (the tree listed), 1 refused
//   upgrade-package install ROOT PACKAGE   ROOT/mtp/socupdate is replaced; exit 0 installed, 1 not
#include "device/device_root.h"
#include "upgrade/upgrade_archive.h"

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

int usage()
{
    fprintf(stderr, "usage: upgrade-package check PACKAGE\n       upgrade-package install ROOT PACKAGE\n");
    return 2;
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

// Stages `package` under the current device root; prints the refusal on standard error.
bool stage(const char *package, upgrade_stage *record)
{
    const int snapshot = upgrade_archive_snapshot_open(package);
    if (snapshot < 0) {
        fprintf(stderr, "refused: %s is not a regular file of 1 byte to 4 GiB, or changed while copied\n", package);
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
        if (argc == 3 && std::string(argv[1]) == "check") return check(argv[2]);
        if (argc == 4 && std::string(argv[1]) == "install") return install(argv[2], argv[3]);
        return usage();
    } catch (const std::exception &error) {
        fprintf(stderr, "upgrade-package: %s\n", error.what());
        return 1;
    }
}
