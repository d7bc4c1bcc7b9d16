// The upgrade-package tool: packages at the staging limits are listed in full, refusals and bad
// arguments give their exit codes, and no run leaves its private directory behind.
#include "test_emulator.h"
#include "upgrade/tests/upgrade_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

using namespace upgrade_test;

// One run of the tool: the exit status, or -1 when the shell did not exit normally; standard
// output split into lines; standard error kept whole.
struct tool_run {
    int status;
    std::vector<std::string> lines;
    std::string err;
};

// Each test gets a fresh base directory. The tool's temporary directory lies inside it, so a test
// can check that the tool removed its private root.
class upgrade_package_tool : public testing::Test {
protected:
    void SetUp() override
    {
        // On tmpfs where there is one: the tool flushes every file it stages.
        const fs::path tmp = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // mkdtemp rewrites the trailing XXXXXX of pattern in place, so the buffer must be writable
        // and end in exactly those characters.
        std::string pattern = (tmp / "upgrade-package-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        // Kept apart from the packages and output files in base_, so that fs::is_empty(tmp_) sees
        // only what the tool itself left.
        tmp_ = base_ / "tmp";
        fs::create_directory(tmp_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(base_, ec);
    }

    // Runs the tool with its temporary directory in a private place.
    tool_run run(const std::string &args)
    {
        // Both streams go to files under base_ and are read back after std::system returns; every
        // path is single-quoted for the shell.
        const std::string out = (base_ / "out").string(), err = (base_ / "err").string();
        const std::string command = "TMPDIR='" + tmp_.string() + "' " + test_program_shell(UPGRADE_PACKAGE_TOOL) + " " +
                                    args + " >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        // A run killed by a signal gets -1, which matches no expected status.
        tool_run r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, read_file(err)};
        std::istringstream text(read_file(out));
        for (std::string line; std::getline(text, line);) r.lines.push_back(line);
        return r;
    }

    // Builds the named kind of package and returns its path already quoted for the command line.
    std::string package(const std::string &kind)
    {
        const fs::path path = base_ / (kind + ".tgz");
        make_package(kind, path);
        return "'" + path.string() + "'";
    }

    fs::path base_, tmp_;
};

// The long member of "name_4095": twenty directories of 200 bytes, then the file.
std::string long_name()
{
    // Twenty levels of 200 bytes plus a slash give 4020 bytes; 75 more make 4095, which the test
    // asserts at its end.
    std::string name;
    for (int level = 0; level < 20; ++level) {
        name.append(200, 'n');
        name.push_back('/');
    }
    name.append(75, 'f');
    return name;
}

// For example, nested_leaf(3) is "d1/d2/d3/leaf"; 32 levels give the depth of the depth_32
// package.
std::string nested_leaf(int levels)
{
    std::string path;
    for (int level = 1; level <= levels; ++level) path += "d" + std::to_string(level) + "/";
    return path + "leaf";
}

TEST_F(upgrade_package_tool, PackagesAtTheStagingLimitsAreListedInFull)
{
    const struct {
        const char *kind;
        size_t lines;            // entries listed
        std::string listed;      // one of them
        const char *summary;
    } cases[] = {
        {"name_4095", 21, long_name(), "accepted: 1 files, 4 bytes"},
        {"depth_32", 33, nested_leaf(32), "accepted: 1 files, 4 bytes"},
        {"entries_65536", 65536, "f065535", "accepted: 65536 files, 1 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const tool_run r = run("check " + package(c.kind));
        EXPECT_EQ(r.status, 0) << r.err;
        // Every entry is printed, directories included, then one summary line: name_4095 lists 20
        // directories and the file (21), and depth_32 lists 32 directories and the leaf (33).
        ASSERT_EQ(r.lines.size(), c.lines + 1);
        EXPECT_EQ(r.lines.back(), c.summary);
        EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), c.listed), r.lines.end());
        EXPECT_TRUE(fs::is_empty(tmp_)) << "the private directory was left";
    }
    ASSERT_EQ(long_name().size(), 4095u);
}

TEST_F(upgrade_package_tool, RefusalsAndBadArgumentsGiveTheirExitCodesAndTheirCause)
{
    const std::string missing = (base_ / "missing.tgz").string();
    const fs::path empty = base_ / "empty.tgz";
    // The temporary stream creates a zero-byte file, which the tool refuses as empty before any
    // staging.
    std::ofstream{empty};
    // With mtp but no socupdate, install refuses before it sets the device root or stages
    // anything.
    const fs::path bare_root = base_ / "bare-root";  // a device root without its update directory
    fs::create_directories(bare_root / "mtp");
    const struct {
        std::string args;
        int status;
        std::string message;  // on standard error
    } cases[] = {
        {"check " + package("symlink"), 1, "is not a safe, well-formed package"},  // refused by its listings
        {"check " + package("modes_0555_repeated"), 1, "is not a safe, well-formed package"},  // once extracted
        {"check '" + missing + "'", 1, "upgrade-package: " + missing + " does not exist"},
        {"check '" + base_.string() + "'", 1, "refused: " + base_.string() + " is not a regular file"},
        {"check '" + empty.string() + "'", 1, "refused: " + empty.string() + " is empty"},
        {"install '" + bare_root.string() + "' " + package("sample"), 1,
         "not installed: " + (bare_root / "mtp/socupdate").string() + " does not exist"},
        {"install '" + (base_ / "no-root").string() + "' " + package("sample"), 1, "/mtp/socupdate does not exist"},
        {"", 2, "usage: upgrade-package check PACKAGE"},
        {"check", 2, "usage: upgrade-package check PACKAGE"},
        {"list " + package("sample"), 2, "usage: upgrade-package check PACKAGE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        const tool_run r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Refusals and usage go to standard error only, so standard output stays empty in every
        // case.
        EXPECT_TRUE(r.lines.empty());
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(tmp_)) << "the private directory was left";
    }
    // Nothing appears under mtp, because the check for the update directory comes before staging.
    EXPECT_TRUE(fs::is_empty(bare_root / "mtp")) << "a refused installation left something behind";
}

TEST_F(upgrade_package_tool, HelpPrintsTheUsageOnStandardOutput)
{
    // Help is looked for in every argument before unknown options are rejected; it exits 0 with
    // nothing on standard error.
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const tool_run r = run(option);
        EXPECT_EQ(r.status, 0);
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines[0], "usage: upgrade-package check PACKAGE");
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
