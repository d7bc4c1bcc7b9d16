// Snapshot, listings, extraction and validation: hostile packages are refused with nothing left
// behind and nothing written outside staging; the limits themselves are accepted.
#include "upgrade_test_support.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <set>

using namespace upgrade_test;

namespace {

// Collects the names of the steps that the archive code reports through the test seam. It is a
// set, so a step reported several times counts once and a test can only ask whether it happened.
struct stage_probe {
    std::set<std::string> steps;
};
// Points at the running test's probe only between SetUp and TearDown. Outside that window it is
// null, and record_step drops the name.
stage_probe *g_probe = nullptr;

// Step hook installed by the fixture. It records the name when a probe is present and always
// returns 0 to the archive code.
int record_step(const char *name)
{
    if (g_probe != nullptr) g_probe->steps.insert(name);
    return 0;
}

class upgrade_stage_test : public device_root_fixture {
protected:
    // The base SetUp goes first because it resets upgrade_archive_test_seams to all nulls. A hook
    // installed before that call would be wiped.
    void SetUp() override
    {
        device_root_fixture::SetUp();
        g_probe = &probe;
        upgrade_archive_test_seams.step = record_step;
    }
    // Detaches the probe before the base TearDown resets the seams and removes the private
    // directory.
    void TearDown() override
    {
        g_probe = nullptr;
        device_root_fixture::TearDown();
    }

    // A refused package leaves the storage, the update directory and everything outside alone.
    void expect_refused_cleanly(const fs::path &package_path)
    {
        // A default record is checked afterwards. A failed stage must leave owned at 0 and both
        // descriptors at -1, so nothing remains for a caller to close or discard.
        upgrade_stage record;
        EXPECT_FALSE(stage(package_path, &record));
        EXPECT_EQ(record.owned, 0);
        EXPECT_EQ(record.stage_fd, -1);
        EXPECT_EQ(record.payload_fd, -1);
        EXPECT_TRUE(debris_in(mtp).empty());
        EXPECT_EQ(tree_of(live), old_tree);
        EXPECT_TRUE(fs::is_empty(outside));
        std::set<std::string> in_mtp;
        // Compares the whole listing of the storage with exactly the update directory. Any other
        // name fails here, including one that debris_in would not recognise.
        for (const auto &entry : fs::directory_iterator(mtp)) in_mtp.insert(entry.path().filename().string());
        EXPECT_EQ(in_mtp, std::set<std::string>{"socupdate"});
    }

    // Owned by the fixture; g_probe points at it so the plain hook function can reach it.
    stage_probe probe;
};

// ---- hostile archives ----

struct hostile_case {
    // Used both as the package kind built by package() and as the generated test name.
    const char *kind;
    bool reaches_extraction;  // refused only by the walk over the extracted tree
};

class hostile_package_test : public upgrade_stage_test, public testing::WithParamInterface<hostile_case> {};

TEST_P(hostile_package_test, IsRefusedWithNothingLeftBehind)
{
    const hostile_case &c = GetParam();
    expect_refused_cleanly(package(c.kind));
    // "stage-created" in the steps means a staging area was made. Every case listed below expects
    // false, so each of these packages must be refused from its listings before the storage is
    // touched.
    EXPECT_EQ(probe.steps.count("stage-created") != 0, c.reaches_extraction)
        << "a package refused by its listings must never reach the storage";
}

INSTANTIATE_TEST_SUITE_P(Archives, hostile_package_test,
                         testing::Values(hostile_case{"absolute", false}, hostile_case{"dotdot", false},
                                         hostile_case{"control", false}, hostile_case{"delete_byte", false},
                                         hostile_case{"backslash", false}, hostile_case{"only_dots", false},
                                         hostile_case{"name_4096", false}, hostile_case{"symlink", false},
                                         hostile_case{"hardlink", false}, hostile_case{"device", false},
                                         hostile_case{"fifo", false}, hostile_case{"empty_files", false},
                                         hostile_case{"entries_65537", false}, hostile_case{"depth_33", false},
                                         hostile_case{"depth_1900", false}),
                         [](const testing::TestParamInfo<hostile_case> &c) { return std::string(c.param.kind); });

TEST_F(upgrade_stage_test, TruncatedAndNonGzipArchivesAreRefused)
{
    // The truncated case is cut from a valid package. For example, a 1000-byte archive becomes its
    // first 500 bytes.
    const fs::path good = package("sample");
    const std::string bytes = read_file(good);
    const struct {
        const char *name;
        std::string data;
    } cases[] = {
        {"truncated gzip", bytes.substr(0, bytes.size() / 2)},
        {"not gzip", std::string(4096, 'x')},
        {"gzip of nothing", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20)},
    };
    // All cases overwrite the same broken.tgz outside the device root. Each one must be refused as
    // cleanly as a hostile archive.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = base / "broken.tgz";
        write_file(path, c.data);
        expect_refused_cleanly(path);
    }
}

// ---- limits that pass ----

class accepted_package_test : public upgrade_stage_test, public testing::WithParamInterface<const char *> {};

TEST_P(accepted_package_test, StagesAndIsDiscardedWithoutTrace)
{
    upgrade_stage record;
    // ASSERT rather than EXPECT, because a failed stage leaves no path to inspect or discard.
    ASSERT_TRUE(stage(package(GetParam()), &record));
    EXPECT_EQ(record.owned, 1);
    const fs::path payload = fs::path(record.path) / "payload";
    EXPECT_TRUE(fs::is_directory(payload));
    // The staging tree sits directly in the storage, beside the update directory rather than
    // inside it.
    EXPECT_EQ(fs::path(record.path).parent_path(), mtp);
    EXPECT_TRUE(fs::is_empty(outside));
    // Discarding must remove the staging tree and clear owned. The live tree stays as it was
    // because nothing was published.
    upgrade_archive_stage_discard(&record);
    EXPECT_TRUE(debris_in(mtp).empty());
    EXPECT_EQ(record.owned, 0);
    EXPECT_EQ(tree_of(live), old_tree);
}

INSTANTIATE_TEST_SUITE_P(Limits, accepted_package_test,
                         testing::Values("plain", "sample", "name_4095", "depth_32", "depth_32_dot", "entries_65536"));

TEST_F(upgrade_stage_test, SetIdBitsAreClearedOnEveryMember)
{
    upgrade_stage record;
    ASSERT_TRUE(stage(package("setid"), &record));
    const fs::path payload = fs::path(record.path) / "payload";
    // "." checks the payload directory itself as well as the members.
    for (const char *name : {"suid.bin", "sgid.bin", "sgid_dir", "sgid_dir/in.bin", "."}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(lstat((payload / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & (S_ISUID | S_ISGID), 0u);
    }
    struct stat st {};
    ASSERT_EQ(lstat((payload / "suid.bin").c_str(), &st), 0);
    // Only the nine permission bits are compared, which shows that clearing set-id left the rwx
    // bits as the package set them.
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "only the set-id bits go";
    upgrade_archive_stage_discard(&record);
}

// ---- the package file itself ----

TEST_F(upgrade_stage_test, PackagesThatAreNotPlainFilesOfOneByteTo4GiBAreRefusedBeforeCopying)
{
    const fs::path good = package("sample");
    const fs::path link = base / "link.tgz", dir = base / "dir.tgz", empty = base / "empty.tgz",
                   sparse = base / "sparse.tgz", fifo = base / "fifo.tgz";
    fs::create_symlink(good, link);
    fs::create_directory(dir);
    write_file(empty, "");
    {
        const int fd = open(sparse.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // The size is set without writing data, so the file is one byte over
        // UPGRADE_PACKAGE_MAX_BYTES without using that much space.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(UPGRADE_PACKAGE_MAX_BYTES + 1)), 0);
        close(fd);
    }
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // The link points at a valid package, so refusing it depends on the path being a link, not on
    // its target. The empty file covers the lower bound of one byte.
    for (const fs::path &path : {link, dir, empty, sparse, fifo}) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_EQ(upgrade_archive_snapshot_open(path.c_str()), -1);
        // No "snapshot-created" step means the refusal happened before any copy was begun.
        EXPECT_EQ(probe.steps.count("snapshot-created"), 0u);
    }
    EXPECT_EQ(upgrade_archive_snapshot_open(nullptr), -1);
    EXPECT_TRUE(debris_in(mtp).empty());
}

// A global, because the step hook is a plain function that receives only the step name.
fs::path g_growing;
int grow_package_while_copied(const char *name)
{
    // Appends to the source package once the copy has started. The source then no longer matches
    // what was copied, and snapshot open must return -1.
    if (std::string(name) == "snapshot-created") std::ofstream(g_growing, std::ios::app) << "more";
    return 0;
}

TEST_F(upgrade_stage_test, PackageThatChangesWhileCopiedIsRefused)
{
    g_growing = package("sample");
    // Replaces record_step, so the probe records nothing in this test.
    upgrade_archive_test_seams.step = grow_package_while_copied;
    EXPECT_EQ(upgrade_archive_snapshot_open(g_growing.c_str()), -1);
    EXPECT_TRUE(debris_in(mtp).empty());
}

TEST_F(upgrade_stage_test, SnapshotIsAPrivateUnnamedCopy)
{
    const fs::path good = package("sample");
    const int snapshot = upgrade_archive_snapshot_open(good.c_str());
    ASSERT_GE(snapshot, 0);
    // The descriptor is still open while the storage shows no debris, so the copy has no visible
    // name there.
    EXPECT_TRUE(debris_in(mtp).empty()) << "the copy has no name";
    struct stat st {};
    ASSERT_EQ(fstat(snapshot, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Same size as the source, offset at 0 so a reader starts at the first byte, and close-on-exec
    // set.
    EXPECT_EQ(static_cast<uint64_t>(st.st_size), fs::file_size(good));
    EXPECT_EQ(lseek(snapshot, 0, SEEK_CUR), 0);
    EXPECT_NE(fcntl(snapshot, F_GETFD) & FD_CLOEXEC, 0);
    close(snapshot);
}

TEST_F(upgrade_stage_test, SnapshotSittingOnStandardInputSurvivesTheToolChildren)
{
    // The tool's children put the snapshot on their standard input; one that is already there must
    // not be closed after being duplicated onto itself.
    const fs::path good = package("sample");
    const int snapshot = upgrade_archive_snapshot_open(good.c_str());
    ASSERT_GE(snapshot, 0);
    // Keeps the real standard input so it can be restored. After dup2 and close, descriptor 0 is
    // the only handle to the snapshot.
    const int saved_stdin = dup(0);
    ASSERT_GE(saved_stdin, 0);
    ASSERT_EQ(dup2(snapshot, 0), 0);
    close(snapshot);
    upgrade_stage record;
    const bool staged = upgrade_archive_stage(0, &record);
    // Standard input is restored before the ASSERT, so a failed stage does not leave the test
    // process reading the package.
    dup2(saved_stdin, 0);
    close(saved_stdin);
    ASSERT_TRUE(staged);
    // Reading the manifest's first bytes shows that the payload really came from the snapshot on
    // descriptor 0.
    EXPECT_EQ(read_file(fs::path(record.path) / "payload/manifest.txt").substr(0, 9), "name=KWX7");
    upgrade_archive_stage_discard(&record);
}

// ---- the name rules, line by line ----

TEST(upgrade_list_line, NameRules)
{
    const struct {
        std::string line;
        bool accepted;
    } cases[] = {
        {"a", true},
        {"a/", true},
        {"./a", true},
        {"dir/file.bin\r\r", true},
        {"\xc3\xa9t\xc3\xa9.bin", true},
        {"..a/b..", true},
        {"", false},
        {".", false},
        {"./", false},
        {".//./", false},
        {"/abs", false},
        {"a/../b", false},
        {"..", false},
        {"a/..", false},
        {"tar: a warning", false},
        {"a\\b", false},
        {"a\tb", false},
        {"a\x7f", false},
        {std::string(4095, 'n'), true},
    };
    // Each line is fed without a newline, so consume only buffers it and accept_line judges it.
    // For example, "./" and ".//./" name nothing and are refused, while "..a/b.." passes because
    // only whole ".." components count.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        // A fresh context per case, so counts from earlier lines cannot affect the result.
        upgrade_list_ctx ctx{};
        ASSERT_TRUE(upgrade_archive_list_consume(c.line.data(), c.line.size(), &ctx));
        EXPECT_EQ(upgrade_archive_list_accept_line(&ctx), c.accepted);
        if (c.accepted) {
            // An accepted line adds one entry and empties the line buffer for the next one.
            EXPECT_EQ(ctx.entries, 1u);
            EXPECT_EQ(ctx.line_len, 0u);
        }
    }
}

TEST_F(upgrade_stage_test, NameBytesAtTheControlAndDeleteEdgesInTheListingAndTheStagedTree)
{
    const struct {
        unsigned char byte;
        bool accepted;
    } cases[] = {
        {0x01, false}, {0x1f, false}, {0x7f, false}, {0x20, true}, {0x7e, true}, {0x80, true},
    };
    for (const auto &c : cases) {
        const std::string name = std::string("a") + static_cast<char>(c.byte) + "b.bin";
        SCOPED_TRACE(testing::PrintToString(name));

        upgrade_list_ctx listing{};
        ASSERT_TRUE(upgrade_archive_list_consume(name.data(), name.size(), &listing));
        EXPECT_EQ(upgrade_archive_list_accept_line(&listing), c.accepted) << "the listing check";

        // One tree per byte, named by its decimal value; for example 0x7f gives "tree-127".
        const fs::path tree = base / ("tree-" + std::to_string(c.byte));
        write_file(tree / name, "x");
        upgrade_fd dir(open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(dir.ok());
        upgrade_tree_totals totals{};
        // The listing check and the staged-tree walk must agree on every byte. Bytes below 0x20
        // and 0x7f are refused; space, tilde and 0x80 are accepted.
        EXPECT_EQ(upgrade_archive_tree_validate_fd(dir.get(), 0, &totals), c.accepted) << "the staged-tree walk";
    }
}

TEST(upgrade_list_line, DepthCountsOnlyDirectoryLevelsThatNameSomething)
{
    // Builds prefix, then "d/" repeated levels times, then leaf. For example, nested(2, "./",
    // "file") gives "./d/d/file".
    auto nested = [](int levels, const std::string &prefix, const std::string &leaf) {
        std::string name = prefix;
        for (int i = 0; i < levels; ++i) name += "d/";
        return name + leaf;
    };
    const struct {
        std::string line;
        bool accepted;
    } cases[] = {
        {nested(32, "", ""), true},
        {nested(32, "./", ""), true},
        {nested(32, "./", "file"), true},
        {nested(32, "", "./"), true},
        {nested(33, "", ""), false},
        {nested(33, "./", "file"), false},
        {nested(32, "", "d"), true},  // may be the last directory or a file: validation decides
        {nested(32, "", "d/"), false},
    };
    // Thirty-two levels pass whether or not "./" is added before or after them, so "." components
    // do not count. A 33rd level is refused, whether written as "d/" or as a directory above a
    // file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        upgrade_list_ctx ctx{};
        ASSERT_TRUE(upgrade_archive_list_consume(c.line.data(), c.line.size(), &ctx));
        EXPECT_EQ(upgrade_archive_list_accept_line(&ctx), c.accepted);
    }
}

TEST(upgrade_list_consume, RefusesNulBytesLinesOver4095BytesAndThe65537thEntry)
{
    upgrade_list_ctx ctx{};
    // The length 4 covers the embedded NUL and the newline, so the NUL is seen inside a complete
    // line.
    EXPECT_FALSE(upgrade_archive_list_consume("a\0b\n", 4, &ctx));

    ctx = {};
    // 4096 bytes without a newline are already refused by consume, while 4095 pass in NameRules.
    const std::string too_long(4096, 'n');
    EXPECT_FALSE(upgrade_archive_list_consume(too_long.data(), too_long.size(), &ctx));

    ctx = {};
    // Starting one below the limit, the first line reaches it and is accepted. The next line would
    // exceed it and is refused.
    ctx.entries = UPGRADE_MAX_ENTRIES - 1;
    EXPECT_TRUE(upgrade_archive_list_consume("a\n", 2, &ctx));
    EXPECT_FALSE(upgrade_archive_list_consume("b\n", 2, &ctx));
}

TEST(upgrade_type_consume, OnlyFilesAndDirectoriesAtTheStartOfEveryLine)
{
    const struct {
        std::string output;
        bool accepted;
    } cases[] = {
        {"-rw 1 a\ndrwx 0 b/\n", true},
        {"-rw 1 a\nlrwx 0 b -> c\n", false},
        {"-rw 1 a\n\n", false},
        {"hrw 0 b link to a\n", false},
        {"crw 0 dev\n", false},
        {"prw 0 pipe\n", false},
        {"tar: warning\n", false},
        {std::string("-rw\0", 4), false},
    };
    // The first byte of every line must be '-' or 'd'. An empty line, link, hard link, device,
    // pipe, tool warning or NUL makes the whole output refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.output));
        upgrade_type_ctx ctx{1, 0};
        EXPECT_EQ(upgrade_archive_type_consume(c.output.data(), c.output.size(), &ctx), c.accepted);
    }
}

// ---- a misbehaving archive tool ----

class fake_tool_test : public upgrade_stage_test {
protected:
    // Installs a shell script as the archive tool; $1 is the option word, the archive on stdin.
    void use_tool(const std::string &body)
    {
        // The tool lives in the private base, outside the device root.
        tool = base / "fake-tar";
        write_file(tool, "#!/bin/sh\n" + body, fs::perms(0755));
        // The seam keeps a pointer into the tool member, so that member must stay unchanged while
        // the seam uses it. Each call to use_tool resets both.
        upgrade_archive_test_seams.tar_path = tool.c_str();
    }
    fs::path tool;
};

TEST_F(fake_tool_test, ToolThatHangsIsKilledWithItsWholeGroupAtTheDeadline)
{
    const fs::path pids = base / "pids";
    // The script starts a background sleep, writes its pid and then its own shell pid to the file,
    // and waits. Only a kill of the whole group ends the sleep.
    use_tool("/bin/sleep 30 &\necho $! > '" + pids.string() + "'\necho $$ >> '" + pids.string() +
             "'\nwait\n");
    upgrade_archive_test_seams.tar_deadline_ms = 300;
    expect_refused_cleanly(package("sample"));
    std::ifstream in(pids);
    // Reads the pids until the file is exhausted, checking each process in turn.
    for (pid_t pid = 0; in >> pid;) {
        SCOPED_TRACE(pid);
        // The grandchild is reparented; give it a moment to be reaped, then it must be gone.
        bool gone = false;
        // Polls up to 200 times, 10 ms apart, which is about two seconds per process.
        for (int i = 0; i < 200 && !gone; ++i) {
            const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
            // An empty read means the process no longer exists. ") Z" is the zombie state that
            // follows the parenthesised command name.
            gone = stat.empty() || stat.find(") Z") != std::string::npos;
            if (!gone) usleep(10000);
        }
        EXPECT_TRUE(gone);
    }
}

TEST_F(fake_tool_test, MisbehavingToolsAreRefused)
{
    const struct {
        const char *name;
        const char *script;
    } cases[] = {
        {"warning while listing names",
         "case \"$1\" in -tzf) echo 'tar: member skipped'; echo a.bin;; *) exec /bin/tar \"$1\" -;; esac\n"},
        {"garbage with a NUL byte", "printf 'a\\000b\\n'\n"},
        {"endless line", "head -c 100000 /dev/zero | tr '\\000' n\n"},
        {"failing exit status after good output",
         "case \"$1\" in -tzf) echo a.bin; exit 2;; *) exec /bin/tar \"$1\" -;; esac\n"},
        {"extraction writes more than was measured",
         "case \"$1\" in -xzof) /bin/tar \"$1\" - && echo extra > extra.bin;; *) exec /bin/tar \"$1\" -;; esac\n"},
        {"extraction skips a member",
         "case \"$1\" in -xzof) /bin/tar \"$1\" - && rm -f manifest.txt;; *) exec /bin/tar \"$1\" -;; esac\n"},
        {"no output at all", "exit 0\n"},
    };
    const fs::path sample = package("sample");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Steps recorded by earlier cases are dropped so each case starts from an empty probe.
        probe.steps.clear();
        use_tool(c.script);
        // The sample is built once, while each case writes its own script over the same tool path.
        expect_refused_cleanly(sample);
    }
}

}  // namespace
