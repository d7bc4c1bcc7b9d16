// An installation killed with SIGKILL at every file-system step in turn: the update directory is
// wholly old or wholly new afterwards, the archive tool does not outlive its parent, and the next
// run removes the debris and installs.
#include "upgrade_test_support.h"

#include <csignal>
#include <cstring>
#include <sys/wait.h>

using namespace upgrade_test;

namespace {

// Every step an uninterrupted installation passes, in order.
const char *const STEPS[] = {"snapshot-created", "snapshot-copied", "stage-created", "payload-created",
                             "extracting",       "extracted",       "validated",     "stage-synced",
                             "before-exchange",  "exchanged",       "commit-sync",   "committed",
                             "before-open",      "payload-removed", "cleanup-sync"};

const char *g_kill_at = nullptr;
int g_report_fd = -1;

// In the child: at the chosen step, report it (with the running tool's process id) and die.
int kill_at_step(const char *name)
{
    if (std::strcmp(name, g_kill_at) != 0) return 0;
    const pid_t tool = upgrade_archive_test_seams.extracting_child;
    [[maybe_unused]] const ssize_t written = write(g_report_fd, &tool, sizeof tool);
    raise(SIGKILL);
    return 0;
}

bool install(const fs::path &package_path)
{
    upgrade_archive_remove_leftovers();
    const int snapshot = upgrade_archive_snapshot_open(package_path.c_str());
    if (snapshot < 0) return false;
    upgrade_stage record;
    const bool staged = upgrade_archive_stage(snapshot, &record);
    close(snapshot);
    if (!staged) return false;
    const bool published = upgrade_archive_publish(&record);
    upgrade_archive_stage_discard(&record);
    return published;
}

bool process_gone(pid_t pid)
{
    for (int i = 0; i < 300; ++i) {
        const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
        if (stat.empty() || stat.find(") Z") != std::string::npos) return true;
        usleep(10000);
    }
    return false;
}

class upgrade_kill_test : public device_root_fixture, public testing::WithParamInterface<const char *> {};

TEST_P(upgrade_kill_test, UpdateDirectoryIsWhollyOldOrNewAndTheNextRunInstalls)
{
    const fs::path package_path = package("plain");
    std::map<std::string, std::string> new_tree;
    {
        // The tree the package makes, staged and discarded once to learn it.
        upgrade_stage probe;
        ASSERT_TRUE(stage(package_path, &probe));
        new_tree = tree_of(fs::path(probe.path) / "payload");
        upgrade_archive_stage_discard(&probe);
    }

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        g_kill_at = GetParam();
        g_report_fd = report[1];
        upgrade_archive_test_seams.step = kill_at_step;
        install(package_path);
        _exit(0);  // the step was never reached
    }
    close(report[1]);
    pid_t tool = 0;
    const ssize_t got = read(report[0], &tool, sizeof tool);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof tool)) << "the installation never reached the step";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    if (tool > 0) {
        EXPECT_TRUE(process_gone(tool)) << "the archive tool outlived its killed parent";
    }

    const auto after_kill = tree_of(live);
    EXPECT_TRUE(after_kill == old_tree || after_kill == new_tree) << "a mixture of old and new";
    EXPECT_TRUE(fs::is_empty(outside));

    // The next run, with a package that the kill may have published already: it cleans up and
    // installs again.
    EXPECT_TRUE(install(package_path));
    EXPECT_EQ(tree_of(live), new_tree);
    EXPECT_TRUE(debris_in(mtp).empty());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, upgrade_kill_test, testing::ValuesIn(STEPS),
                         [](const testing::TestParamInfo<const char *> &step) {
                             std::string name = step.param;
                             for (char &c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
