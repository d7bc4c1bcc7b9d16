// Publication: the staged tree replaces the update directory atomically, keeps the old mode, and
// every failure before the commit leaves the old tree; removal acts only on pinned directories.
#include "upgrade_test_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace upgrade_test;

namespace {

// The test's step behaviour, called through run_step_hook at each named step of the code under
// test. The tests return EIO to make that step fail.
std::function<int(const std::string &)> g_on_step;
// With no function set, every step returns 0 and proceeds.
int run_step_hook(const char *name) { return g_on_step ? g_on_step(name) : 0; }

class upgrade_publish_test : public device_root_fixture {
protected:
    // Stages the package once to learn its tree and discards it. It then stages again into
    // `record`, the record each test publishes. The step hook is installed before both stagings.
    void SetUp() override
    {
        device_root_fixture::SetUp();
        upgrade_archive_test_seams.step = run_step_hook;
        make_package("plain", base / "plain.tgz");
        {
            upgrade_stage probe;
            ASSERT_TRUE(stage(base / "plain.tgz", &probe));
            new_tree = tree_of(fs::path(probe.path) / "payload");
            upgrade_archive_stage_discard(&probe);
        }
        ASSERT_TRUE(stage(base / "plain.tgz", &record));
    }
    void TearDown() override
    {
        // The hook is cleared before the discard below, so a lambda capturing an ended test's
        // locals is never called.
        g_on_step = nullptr;
        upgrade_archive_stage_discard(&record);
        device_root_fixture::TearDown();
    }

    // Captures stderr around exactly one publish and returns what it printed; the result goes
    // through the pointer.
    std::string publish_capturing_stderr(bool *published)
    {
        testing::internal::CaptureStderr();
        *published = upgrade_archive_publish(&record);
        return testing::internal::GetCapturedStderr();
    }

public:
    upgrade_stage record;
    std::map<std::string, std::string> new_tree;
};

TEST_F(upgrade_publish_test, ReplacesTheUpdateDirectoryAndRemovesTheOldTreeAndStaging)
{
    bool published = false;
    const std::string err = publish_capturing_stderr(&published);
    ASSERT_TRUE(published) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(tree_of(live), new_tree);
    EXPECT_TRUE(debris_in(mtp).empty());
    // A successful publish releases the record: owned is 0 and both descriptors are -1.
    EXPECT_EQ(record.owned, 0);
    EXPECT_EQ(record.stage_fd, -1);
    EXPECT_EQ(record.payload_fd, -1);
    EXPECT_EQ(fs::status(live).permissions(), fs::perms(0750)) << "the old directory's mode stays, not the private staging mode";
}

TEST_F(upgrade_publish_test, RefusalsBeforeTheExchangeChangeNothing)
{
    // Each case breaks the update directory or the staged payload before publishing; every one
    // must be refused without changing the update directory's content.
    const struct {
        const char *name;
        std::function<void(upgrade_publish_test &)> arrange;
    } cases[] = {
        {"update directory missing", [](upgrade_publish_test &t) { fs::rename(t.live, t.base / "moved"); }},
        {"update directory is a link",
         [](upgrade_publish_test &t) {
             fs::rename(t.live, t.base / "moved");
             fs::create_directory_symlink(t.base / "moved", t.live);
         }},
        {"update directory is a file",
         [](upgrade_publish_test &t) {
             fs::rename(t.live, t.base / "moved");
             write_file(t.live, "not a directory");
         }},
        {"payload replaced after staging",
         [](upgrade_publish_test &t) {
             const fs::path payload = fs::path(t.record.path) / "payload";
             fs::rename(payload, t.base / "staged");
             fs::create_directory(payload);
             write_file(payload / "intruder.bin", "x");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown and then SetUp give each case a fresh record. TearDown also discards the
        // previous case's record.
        TearDown();
        SetUp();
        // Holds the tree before arranging, or an empty map if the update directory is absent.
        const auto before_live = fs::exists(live) ? tree_of(live) : std::map<std::string, std::string>{};
        c.arrange(*this);
        // The tree after arranging. For the missing, link and file cases it falls back to the
        // earlier tree, as nothing at that path is a real directory.
        const auto arranged_live = fs::is_directory(live) && !fs::is_symlink(live) ? tree_of(live) : before_live;
        bool published = true;
        publish_capturing_stderr(&published);
        EXPECT_FALSE(published);
        // A refused publish keeps ownership, so discarding stays with the caller (TearDown here).
        EXPECT_EQ(record.owned, 1) << "the caller still discards it";
        // The content is compared only where a real directory stands at the path. Elsewhere the
        // check below only requires that the moved tree or the path still exists.
        if (fs::is_directory(live) && !fs::is_symlink(live)) {
            EXPECT_EQ(tree_of(live), arranged_live);
        }
        EXPECT_TRUE(fs::exists(base / "moved") || fs::exists(live));
    }
}

TEST_F(upgrade_publish_test, SwappedPayloadIsLeftAloneByTheDiscardAndReported)
{
    // The payload is replaced after staging. The discard must leave the stranger's directory and
    // its file, report the pinned tree, and still release the record.
    const fs::path stage_dir = record.path;
    const fs::path payload = stage_dir / "payload";
    fs::rename(payload, base / "staged");
    fs::create_directory(payload);
    write_file(payload / "intruder.bin", "x");
    EXPECT_FALSE(upgrade_archive_publish(&record));
    // Capture starts after publish, so only the discard's message is compared.
    testing::internal::CaptureStderr();
    upgrade_archive_stage_discard(&record);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "failed to remove pinned upgrade staging tree: " + stage_dir.string() + "\n");
    EXPECT_EQ(read_file(payload / "intruder.bin"), "x");
    EXPECT_EQ(record.owned, 0);
    EXPECT_EQ(tree_of(live), old_tree);
}

TEST_F(upgrade_publish_test, PayloadSwappedJustBeforeTheExchangeIsSwappedBack)
{
    const fs::path payload = fs::path(record.path) / "payload";
    g_on_step = [&](const std::string &step) {
        if (step == "before-exchange") {
            fs::rename(payload, base / "staged");
            fs::create_directory(payload);
        }
        return 0;
    };
    bool published = true;
    const std::string err = publish_capturing_stderr(&published);
    EXPECT_FALSE(published);
    EXPECT_EQ(err, "");
    EXPECT_EQ(tree_of(live), old_tree);
    EXPECT_TRUE(fs::is_empty(payload)) << "the impostor is back where it was";
}

TEST_F(upgrade_publish_test, ADirectorySwappedInBetweenItsStatusAndItsOpenIsNotEmptied)
{
    // swap_in returns where the outside tree ends up: after a rename it lies at the entry, and
    // with a link it stays where it was.
    const struct {
        const char *name;
        // Puts `tree`, or a link to it, at `entry`; where `tree` then lies.
        fs::path (*swap_in)(const fs::path &tree, const fs::path &entry);
    } cases[] = {
        {"another directory",
         [](const fs::path &tree, const fs::path &entry) {
             fs::rename(tree, entry);
             return entry;
         }},
        {"a link to it",
         [](const fs::path &tree, const fs::path &entry) {
             fs::create_directory_symlink(tree, entry);
             return tree;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const fs::path stage_dir = record.path;
        const fs::path payload = stage_dir / "payload";
        // One directory in the payload, so that the first directory the removal opens is it.
        for (const auto &entry : fs::directory_iterator(payload)) fs::remove_all(entry.path());
        // The payload now holds only sub/own.bin.
        write_file(payload / "sub/own.bin", "o");
        write_file(outside / "precious.bin", "p");
        write_file(outside / "deep/keep.bin", "k");
        const auto outside_tree = tree_of(outside);
        fs::path outside_now;
        // The guard on outside_now makes the swap happen only at the first before-open step. The
        // removal's own sub is moved away, and the outside tree or a link to it takes its place.
        g_on_step = [&](const std::string &step) {
            if (step == "before-open" && outside_now.empty()) {
                fs::rename(payload / "sub", base / "sub-seen");
                outside_now = c.swap_in(outside, payload / "sub");
            }
            return 0;
        };
        testing::internal::CaptureStderr();
        upgrade_archive_stage_discard(&record);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "failed to remove pinned upgrade staging tree: " + stage_dir.string() + "\n");
        ASSERT_FALSE(outside_now.empty()) << "the removal opened no directory";
        // The removal must not have emptied what it found in place of its own directory.
        EXPECT_EQ(tree_of(outside_now), outside_tree);
        EXPECT_EQ(tree_of(live), old_tree);
    }
}

TEST_F(upgrade_publish_test, FailedFlushesRollBackOrReport)
{
    // Each case fails one flush with EIO. The commit flush fails before the commit and rolls back;
    // the cleanup flush fails after it, so the new tree stays published.
    const struct {
        const char *failing_step;
        bool published;
        std::string message;
        bool live_is_new;
    } cases[] = {
        {"commit-sync", false, "upgrade publish commit fsync failed; rolling back atomically\n", false},
        {"cleanup-sync", true, "upgrade cleanup completed, but the parent directory could not be synced\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing_step);
        TearDown();
        SetUp();
        const std::string failing = c.failing_step;
        g_on_step = [&](const std::string &step) { return step == failing ? EIO : 0; };
        // Starts opposite to the expected result, so the check proves that publish wrote it; errno
        // is zeroed so any value read afterwards came from this call.
        bool published = !c.published;
        errno = 0;
        const std::string err = publish_capturing_stderr(&published);
        // Read straight after the call, before the expectation macros could change errno.
        const int error = errno;
        EXPECT_EQ(published, c.published);
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(tree_of(live), c.live_is_new ? new_tree : old_tree);
        if (!c.published) {
            EXPECT_EQ(error, EIO) << "the failed flush's error reaches the caller";
        }
        // Each case discards its own record and must then leave no debris.
        upgrade_archive_stage_discard(&record);
        EXPECT_TRUE(debris_in(mtp).empty());
    }
}

TEST_F(upgrade_publish_test, CommitAndRollbackFlushesBothFailing)
{
    // Both the commit flush and the rollback flush fail. Both messages must appear in order, and
    // the old tree must stay.
    g_on_step = [](const std::string &step) { return step == "commit-sync" || step == "rollback-sync" ? EIO : 0; };
    bool published = true;
    const std::string err = publish_capturing_stderr(&published);
    EXPECT_FALSE(published);
    EXPECT_EQ(err, "upgrade publish commit fsync failed; rolling back atomically\n"
                   "upgrade rollback completed, but the parent directory could not be synced\n");
    EXPECT_EQ(tree_of(live), old_tree);
}

TEST_F(upgrade_publish_test, DiscardOfZeroedOrUnpinnedRecords)
{
    // A value-initialised record and a null pointer: each discard does nothing and prints nothing.
    upgrade_stage zeroed{};
    testing::internal::CaptureStderr();
    upgrade_archive_stage_discard(&zeroed);
    upgrade_archive_stage_discard(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A staging directory that was never opened: reported, nothing removed.
    const fs::path stage_dir = record.path;
    // A copy of the record with both descriptors -1. It is reported and left alone, and only the
    // copy is released; the original record still owns its descriptors for TearDown.
    upgrade_stage unopened = record;
    unopened.stage_fd = -1;
    unopened.payload_fd = -1;
    testing::internal::CaptureStderr();
    upgrade_archive_stage_discard(&unopened);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "failed to remove pinned upgrade staging tree: " + stage_dir.string() + "\n");
    EXPECT_TRUE(fs::is_directory(stage_dir / "payload"));
    EXPECT_EQ(unopened.owned, 0);
    EXPECT_EQ(unopened.stage_fd, -1);
}

TEST_F(upgrade_publish_test, StagingDirectoryRenamedAwayIsNotRemovedByName)
{
    // A new directory takes the staging directory's name. The discard must not remove by path, so
    // keep.bin must survive; its stderr is captured only to keep it quiet.
    const fs::path stage_dir = record.path;
    fs::rename(stage_dir, base / "elsewhere");
    fs::create_directory(stage_dir);
    write_file(stage_dir / "keep.bin", "k");
    testing::internal::CaptureStderr();
    upgrade_archive_stage_discard(&record);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(stage_dir / "keep.bin"), "k");
    fs::remove_all(stage_dir);
}

TEST_F(upgrade_publish_test, LeftoversOfAnInterruptedAttemptAreRemovedThroughTheirPins)
{
    const fs::path stage_dir = record.path;
    // The process that staged them is gone: its descriptors close, its record is forgotten.
    close(record.stage_fd);
    close(record.payload_fd);
    // Zeroing clears owned, and the descriptors are set to -1 so TearDown's discard finds nothing
    // to release.
    std::memset(&record, 0, sizeof record);
    record.stage_fd = record.payload_fd = -1;
    // Prefixed leftovers in mtp: a partial archive file, a stage directory, and a stage-named link
    // to the outside tree.
    write_file(mtp / ".kwx7-archive-abc123", "half a snapshot");
    fs::create_directory(mtp / ".kwx7-stage-link-target");
    fs::create_directory_symlink(outside, mtp / ".kwx7-stage-symlink");
    write_file(outside / "precious.bin", "p");

    upgrade_archive_remove_leftovers();

    // The staging directory, the archive file and the stage directory are removed; the link stays
    // and the tree it points to is untouched.
    EXPECT_FALSE(fs::exists(stage_dir));
    EXPECT_FALSE(fs::exists(mtp / ".kwx7-archive-abc123"));
    EXPECT_FALSE(fs::exists(mtp / ".kwx7-stage-link-target"));
    EXPECT_TRUE(fs::is_symlink(mtp / ".kwx7-stage-symlink")) << "a link is never followed or removed";
    EXPECT_EQ(read_file(outside / "precious.bin"), "p");
    EXPECT_EQ(tree_of(live), old_tree);
}

}  // namespace
