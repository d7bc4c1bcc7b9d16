// Staging trees removed by a process that does not ignore directory modes, as the simulator, the
// tools and any run other than root's on the sight: the archive may give its directories any mode,
// and a refused, replaced or abandoned tree must still go entirely. When the tests run as root, each
// case runs in a child that has dropped to an unprivileged user.
#include "upgrade_test_support.h"

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/wait.h>

using namespace upgrade_test;

namespace {

constexpr uid_t UNPRIVILEGED_ID = 65534;  // "nobody"

// What a child reports through its exit status; anything else is a crash.
enum child_result : int {
    CHILD_OK = 0,
    CHILD_NOT_UNPRIVILEGED = 10,  // the drop failed, or the user still reads a 000 directory
    CHILD_NOT_REFUSED,
    CHILD_NOT_EXTRACTED,          // refused before extracting: the case would test nothing
    CHILD_RECORD_KEPT,
    CHILD_NOT_STAGED,
    CHILD_NOT_PUBLISHED,
    CHILD_SETUP_FAILED,
    CHILD_REMOVAL_FAILED,
};

bool g_extracting = false;
int note_extraction(const char *name)
{
    if (std::string(name) == "extracting") g_extracting = true;
    return 0;
}

class unprivileged_removal_test : public device_root_fixture {
protected:
    void SetUp() override
    {
        device_root_fixture::SetUp();
        if (geteuid() != 0) return;
        // The private root becomes the unprivileged user's, as a user's own storage would be.
        ASSERT_EQ(chown(base.c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID), 0);
        for (const auto &entry : fs::recursive_directory_iterator(base))
            ASSERT_EQ(lchown(entry.path().c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID), 0) << entry.path();
    }

    // Runs `body` in a child without the privilege to ignore modes; its child_result.
    int as_unprivileged(const std::function<int()> &body)
    {
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(UNPRIVILEGED_ID) != 0 ||
                                   setuid(UNPRIVILEGED_ID) != 0))
                _exit(CHILD_NOT_UNPRIVILEGED);
            const fs::path probe = base / "probe";
            if (mkdir(probe.c_str(), 0) != 0) _exit(CHILD_SETUP_FAILED);
            const int fd = open(probe.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            rmdir(probe.c_str());
            if (fd >= 0) _exit(CHILD_NOT_UNPRIVILEGED);
            _exit(body());
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Stages `package_path` (and publishes it when `publish`) in an unprivileged child.
    int stage_as_unprivileged(const fs::path &package_path, bool publish)
    {
        return as_unprivileged([&] {
            upgrade_stage record;
            if (!stage(package_path, &record)) return CHILD_NOT_STAGED;
            if (publish && !upgrade_archive_publish(&record)) return CHILD_NOT_PUBLISHED;
            upgrade_archive_stage_discard(&record);
            return CHILD_OK;
        });
    }

    void expect_storage_as_before()
    {
        EXPECT_TRUE(debris_in(mtp).empty()) << "a staging tree was left: " << testing::PrintToString(debris_in(mtp));
        EXPECT_EQ(tree_of(live), old_tree);
    }
};

mode_t mode_of(const fs::path &path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

TEST_F(unprivileged_removal_test, PackagesRefusedAfterExtractionLeaveNoDirectoryWhateverItsMode)
{
    // Each holds directories at restrictive modes with a file in each, and one member twice.
    for (const char *kind : {"modes_0555_repeated", "modes_000_repeated", "modes_0300_repeated",
                             "modes_nested_repeated"}) {
        SCOPED_TRACE(kind);
        const fs::path package_path = package(kind);
        const int result = as_unprivileged([&] {
            upgrade_archive_test_seams.step = note_extraction;
            upgrade_stage record;
            if (stage(package_path, &record)) return CHILD_NOT_REFUSED;
            if (!g_extracting) return CHILD_NOT_EXTRACTED;
            if (record.owned != 0 || record.stage_fd != -1 || record.payload_fd != -1) return CHILD_RECORD_KEPT;
            return CHILD_OK;
        });
        EXPECT_EQ(result, CHILD_OK);
        expect_storage_as_before();
    }
}

TEST_F(unprivileged_removal_test, RemovalEmptiesRestrictiveDirectoriesAndFollowsNoLink)
{
    // top (000) > ro (0555) > none (000) > wx (0300), a file in each; beside them a link to a
    // 0555 directory outside, which must keep its mode and its file.
    const fs::path top = base / "top", kept = outside / "kept";
    const int result = as_unprivileged([&] {
        std::error_code ec;
        const fs::path ro = top / "ro", none = ro / "none", wx = none / "wx";
        fs::create_directories(wx, ec);
        fs::create_directories(kept, ec);
        for (const fs::path &dir : {top, ro, none, wx, kept}) write_file(dir / "in.bin", "in");
        fs::create_directory_symlink(kept, top / "link", ec);
        if (ec) return CHILD_SETUP_FAILED;
        const std::pair<fs::path, mode_t> modes[] = {{wx, 0300}, {none, 0}, {ro, 0555}, {kept, 0555}, {top, 0}};
        for (const auto &[dir, mode] : modes)
            if (chmod(dir.c_str(), mode) != 0) return CHILD_SETUP_FAILED;
        upgrade_fd handle(open(top.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!handle.ok() || !upgrade_archive_tree_remove_fd(handle.get())) return CHILD_REMOVAL_FAILED;
        return CHILD_OK;
    });
    EXPECT_EQ(result, CHILD_OK);
    EXPECT_TRUE(fs::is_directory(top));
    EXPECT_TRUE(fs::is_empty(top));
    EXPECT_EQ(mode_of(kept), 0555u);
    EXPECT_EQ(read_file(kept / "in.bin"), "in");
}

TEST_F(unprivileged_removal_test, PublishedTreeWithA0555DirectoryIsRemovedByTheNextUpgrade)
{
    ASSERT_EQ(stage_as_unprivileged(package("modes_0555"), true), CHILD_OK);
    EXPECT_TRUE(debris_in(mtp).empty());
    EXPECT_EQ(read_file(live / "ro/in/in.bin"), "in");
    EXPECT_EQ(mode_of(live / "ro"), 0555u) << "the published tree keeps the package's modes";
    EXPECT_EQ(mode_of(live / "ro/in"), 0555u);

    ASSERT_EQ(stage_as_unprivileged(package("plain"), true), CHILD_OK);
    EXPECT_TRUE(debris_in(mtp).empty()) << "the previous tree was left: " << testing::PrintToString(debris_in(mtp));
    EXPECT_EQ(read_file(live / "fw/a.bin"), "new-a");
    EXPECT_FALSE(fs::exists(live / "ro"));
}

TEST_F(unprivileged_removal_test, AbandonedStagingWithUnreadableDirectoriesIsRemovedAsALeftover)
{
    // An attempt cut short after extraction; its payload and staging directory since made 000.
    const fs::path valid = package("modes_0555");
    const int result = as_unprivileged([&] {
        upgrade_stage record;
        if (!stage(valid, &record)) return CHILD_NOT_STAGED;
        close(record.payload_fd);
        close(record.stage_fd);
        const fs::path stage_dir = record.path;
        if (chmod((stage_dir / "payload").c_str(), 0) != 0 || chmod(stage_dir.c_str(), 0) != 0)
            return CHILD_SETUP_FAILED;
        upgrade_archive_remove_leftovers();
        return CHILD_OK;
    });
    EXPECT_EQ(result, CHILD_OK);
    expect_storage_as_before();
}

}  // namespace
