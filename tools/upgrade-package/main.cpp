// upgrade-package: stages a package as the sight does and lists what it would publish, or
// installs it into a device root.
//   upgrade-package check PACKAGE          exit 0 accepted, 1 refused
//   upgrade-package install ROOT PACKAGE   ROOT/mtp/socupdate is replaced; exit 0 installed, 1 not
#include "device/device_root.h"
#include "upgrade/upgrade_archive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int usage()
{
    fprintf(stderr, "usage: upgrade-package check PACKAGE\n       upgrade-package install ROOT PACKAGE\n");
    return 2;
}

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

int check(const char *package)
{
    std::string pattern = (fs::temp_directory_path() / "upgrade-package-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        perror("upgrade-package: temporary directory");
        return 1;
    }
    const fs::path root = pattern;
    std::error_code ec;
    fs::create_directories(root / "mtp", ec);
    device_root_set(root.c_str());
    upgrade_stage record;
    const bool staged = stage(package, &record);
    if (staged) {
        const fs::path payload = fs::path(record.path) / "payload";
        uintmax_t files = 0, bytes = 0;
        for (const auto &entry : fs::recursive_directory_iterator(payload)) {
            const std::string path = entry.path().string();
            printf("%s%s\n", path.c_str() + payload.string().size() + 1, entry.is_directory() ? "/" : "");
            if (entry.is_regular_file()) {
                ++files;
                bytes += entry.file_size();
            }
        }
        printf("accepted: %ju files, %ju bytes\n", files, bytes);
        upgrade_archive_stage_discard(&record);
    }
    device_root_set(nullptr);
    fs::remove_all(root, ec);
    return staged ? 0 : 1;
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
    if (argc == 3 && std::string(argv[1]) == "check") return check(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "install") return install(argv[2], argv[3]);
    return usage();
}
