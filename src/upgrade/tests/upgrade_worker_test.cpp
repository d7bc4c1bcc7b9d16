// The upgrade worker with its status timer and toasts, on the headless display over virtual time,
// against doubles of the gates and recordings.
#include "upgrade_test_support.h"

#include "core/key_dispatch.h"
#include "core/ui_clock.h"
#include "core/lang.h"
#include "core/toolkit_locks.h"
#include "core/menu_node.h"
#include "device/ui_prop.h"
#include "liveview/hotspot_pause.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"
#include "upgrade/upgrade_worker.h"
#include "upgrade/upgrade_worker_seams.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>

using namespace upgrade_test;

namespace {

// ---- doubles of the gates, the recordings, the settings save and the module command ----

struct doubles_state {
    std::atomic<int> lrf_begins{0}, lrf_ends{0}, gate_acquires{0}, gate_releases{0};
    std::atomic<int> record_stops{0}, recoil_stops{0}, saves{0}, fw_updates{0};
    std::atomic<bool> recording{false};          // a normal recording runs
    std::atomic<bool> recording_stoppable{true};  // ui_record_stop succeeds
    std::atomic<bool> hold_lrf_begin{false};      // lrf_begin waits while set
};
doubles_state *g_doubles = nullptr;

upgrade_worker_ops double_ops()
{
    return {
        [] {
            ++g_doubles->lrf_begins;
            while (g_doubles->hold_lrf_begin.load()) usleep(1000);
            return true;
        },
        [] { ++g_doubles->lrf_ends; },
        [] {
            ++g_doubles->gate_acquires;
            return true;
        },
        [] { ++g_doubles->gate_releases; },
        [] {
            ++g_doubles->recoil_stops;
            return 0;
        },
        [] { return false; },
        [](bool) {},
        [] { return g_doubles->recording.load() ? 1 : 0; },
        [] {
            ++g_doubles->record_stops;
            if (!g_doubles->recording_stoppable.load()) return -1;
            g_doubles->recording = false;
            return 0;
        },
        [] { ++g_doubles->saves; },
        [] {
            ++g_doubles->fw_updates;
            return 0;
        },
        "/bin/sh",
    };
}

bool shown(lv_obj_t *toast) { return toast != nullptr && !lv_obj_has_flag(toast, LV_OBJ_FLAG_HIDDEN); }

class upgrade_worker_test : public device_root_fixture {
protected:
    void SetUp() override
    {
        device_root_fixture::SetUp();
        ui_test_boot();
        standin_set_frame_present(true);
        if (guider_ui.win == nullptr) setup_ui(&guider_ui);
        for (lv_obj_t *toast : {guider_ui.check_package_cont, guider_ui.system_updating_cont,
                                guider_ui.package_not_exist_cont, guider_ui.package_invalid_cont})
            lv_obj_add_flag(toast, LV_OBJ_FLAG_HIDDEN);
        g_doubles = &doubles;
        upgrade_worker_test_ops = double_ops();
        ASSERT_TRUE(system_upgrade_ui_timer_init());
        UI_REG->module_hotspot_track = 1;
        write_script();
    }
    void TearDown() override
    {
        doubles.hold_lrf_begin = false;
        wait_idle();
        ui_test_run_ms(6000);  // the hide timers run out
        upgrade_worker_test_ops = upgrade_worker_default_ops();
        g_doubles = nullptr;
        while (hotspot_track_paused()) hotspot_track_resume();
        UI_REG->module_hotspot_track = 0;
        device_root_fixture::TearDown();
    }

    // The device's update script: records its arguments, then does `ending`.
    void write_script(const std::string &ending = "exit 0")
    {
        write_file(root / "etc/init.d/checkslot", "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/checkslot.ran\"\n" + ending + "\n",
                   fs::perms(0755));
    }
    std::string script_runs() { return read_file(root / "etc/init.d/checkslot.ran"); }

    // Runs the user-interface thread until `done`, moving virtual time only while the worker
    // sleeps on it: its file work and the update script take no virtual time however long they
    // take on a loaded machine, so the toasts' timers see the same times on every run.
    static bool run_until(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            if (ui_clock_sleeping_threads() > 0) {
                ui_test_run_ms(5);
            } else {
                lv_timer_handler();
                usleep(200);
            }
        }
        return done();
    }

    // Runs the user-interface thread until the worker has returned to idle.
    void wait_idle()
    {
        ASSERT_TRUE(run_until([] { return system_upgrade_thread_claimed.load() == 0; })) << "the worker never finished";
        EXPECT_EQ(updating.load(), 0);
        ui_test_run_ms(60);  // one more status tick applies the last toasts
    }

    // Starts an installation and runs it to the end; returns standard error.
    std::string run_upgrade()
    {
        testing::internal::CaptureStderr();
        device_system_upgrade();
        wait_idle();
        return testing::internal::GetCapturedStderr();
    }

    void expect_gates_balanced()
    {
        EXPECT_EQ(doubles.lrf_begins.load(), doubles.lrf_ends.load());
        EXPECT_EQ(doubles.gate_acquires.load(), doubles.gate_releases.load());
    }

    doubles_state doubles;
};

TEST_F(upgrade_worker_test, NoPackageShowsTheMissingPackageToastForFiveSeconds)
{
    const std::string err = run_upgrade();
    EXPECT_EQ(err, "");
    EXPECT_TRUE(shown(guider_ui.package_not_exist_cont));
    EXPECT_FALSE(shown(guider_ui.check_package_cont));
    EXPECT_STREQ(lv_label_get_text(guider_ui.package_not_exist_label), multi_lang_text_match(44));
    EXPECT_EQ(doubles.lrf_begins.load(), 0);
    EXPECT_EQ(tree_of(live), old_tree);
    ui_test_run_ms(5100);
    EXPECT_FALSE(shown(guider_ui.package_not_exist_cont));
    EXPECT_EQ(package_not_exist_timer_id, nullptr);
}

TEST_F(upgrade_worker_test, InvalidThenValidPackageInstallsTheValidOne)
{
    make_package("symlink", live / "KWX7_a.tgz");
    make_package("plain", live / "KWX7_b.tgz");
    std::map<std::string, std::string> new_tree;
    {
        upgrade_stage probe;
        ASSERT_TRUE(stage(live / "KWX7_b.tgz", &probe));
        new_tree = tree_of(fs::path(probe.path) / "payload");
        upgrade_archive_stage_discard(&probe);
    }
    testing::internal::CaptureStdout();
    const std::string err = run_upgrade();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("The tar.gz file is corrupted or contains an unsafe path."), std::string::npos);
    EXPECT_TRUE(shown(guider_ui.package_invalid_cont));
    EXPECT_TRUE(shown(guider_ui.system_updating_cont));
    EXPECT_FALSE(shown(guider_ui.check_package_cont));
    EXPECT_EQ(tree_of(live), new_tree);
    EXPECT_TRUE(debris_in(mtp).empty());
    EXPECT_EQ(script_runs(), "doUpdate\n");
    EXPECT_EQ(doubles.saves.load(), 1);
    EXPECT_EQ(doubles.fw_updates.load(), 1);
    expect_gates_balanced();
    EXPECT_EQ(UI_REG->module_hotspot_track, 1) << "the stored setting stays";
    EXPECT_TRUE(hotspot_track_paused());
    ui_test_run_ms(5100);
    EXPECT_FALSE(shown(guider_ui.package_invalid_cont));
    EXPECT_TRUE(shown(guider_ui.system_updating_cont)) << "stays while the device restarts";
}

TEST_F(upgrade_worker_test, RunningRecordingIsStoppedOnTheUserInterfaceThreadBeforePublication)
{
    make_package("plain", live / "KWX7_fw.tgz");
    doubles.recording = true;
    lv_obj_clear_flag(guider_ui.recording_cont, LV_OBJ_FLAG_HIDDEN);
    EXPECT_EQ(run_upgrade(), "");
    EXPECT_EQ(doubles.record_stops.load(), 1);
    EXPECT_FALSE(shown(guider_ui.recording_cont));
    EXPECT_EQ(script_runs(), "doUpdate\n");
}

TEST_F(upgrade_worker_test, RecordingThatWillNotStopDefersTheUpdate)
{
    make_package("plain", live / "KWX7_fw.tgz");
    const auto before = tree_of(live);
    doubles.recording = true;
    doubles.recording_stoppable = false;
    const std::string err = run_upgrade();
    EXPECT_EQ(err, "update deferred because recording cleanup did not complete\n");
    EXPECT_EQ(tree_of(live), before);
    EXPECT_TRUE(debris_in(mtp).empty());
    EXPECT_FALSE(shown(guider_ui.system_updating_cont));
    EXPECT_EQ(doubles.saves.load(), 0);
    EXPECT_EQ(script_runs(), "");
    EXPECT_EQ(doubles.lrf_ends.load(), 1);
    expect_gates_balanced();
}

TEST_F(upgrade_worker_test, SilentUserInterfaceTimesOutAfterFiveSecondsAndTheRequestStaysAnswered)
{
    make_package("plain", live / "KWX7_fw.tgz");
    const auto before = tree_of(live);
    doubles.recording = true;
    lv_timer_pause(system_upgrade_ui_timer_id);  // the user-interface thread gives no answer
    const std::string err = run_upgrade();
    EXPECT_EQ(err, "recording shutdown timed out on the UI thread\n"
                   "update deferred because recording cleanup did not complete\n");
    EXPECT_EQ(tree_of(live), before);
    expect_gates_balanced();
    {
        ui_lock_guard lock(system_upgrade_ui_mutex);
        EXPECT_EQ(system_upgrade_ui_state.cleanup_ack, system_upgrade_ui_state.cleanup_request);
        EXPECT_EQ(system_upgrade_ui_state.cleanup_result, 0);
    }
    lv_timer_resume(system_upgrade_ui_timer_id);
    ui_test_run_ms(200);
    EXPECT_EQ(doubles.record_stops.load(), 0) << "a late tick must not stop the recording";
    EXPECT_TRUE(doubles.recording.load());
}

// The ways the update script fails after publication: it exits non-zero, dies by a signal, is not
// there to start, or the shell that would start it cannot be started.
struct failing_script {
    const char *name;
    const char *ending;           // nullptr: no script
    const char *shell = nullptr;  // nullptr: the worker's own
};

class failing_update_script : public upgrade_worker_test, public testing::WithParamInterface<failing_script> {};

TEST_P(failing_update_script, HidesTheToastAndKeepsThePublishedTree)
{
    make_package("plain", live / "KWX7_fw.tgz");
    if (GetParam().ending != nullptr)
        write_script(GetParam().ending);
    else
        fs::remove(root / "etc/init.d/checkslot");
    if (GetParam().shell != nullptr) upgrade_worker_test_ops.shell = GetParam().shell;
    const std::string err = run_upgrade();
    // After what the shell itself says of a killed or missing script.
    EXPECT_TRUE(err.ends_with("checkslot failed after atomic update publication\n")) << err;
    EXPECT_FALSE(shown(guider_ui.system_updating_cont));
    EXPECT_TRUE(fs::exists(live / "fw/a.bin")) << "the published tree stays";
    EXPECT_FALSE(fs::exists(live / "old.txt"));
    const bool script_started = GetParam().ending != nullptr && GetParam().shell == nullptr;
    EXPECT_EQ(script_runs(), script_started ? "doUpdate\n" : "");
    EXPECT_TRUE(hotspot_track_paused());
    EXPECT_EQ(UI_REG->module_hotspot_track, 1) << "a later whole-record save keeps the user's choice";
    expect_gates_balanced();
}

INSTANTIATE_TEST_SUITE_P(Cases, failing_update_script,
                         testing::Values(failing_script{"ExitsNonZero", "exit 3"},
                                         failing_script{"IsKilled", "kill -KILL $$"},
                                         // The shell then dies by the signal, as one that hands its
                                         // process over to the script would with it. Only a shell
                                         // is killed, never the test were the script its child: the
                                         // script then succeeds, and the case fails.
                                         failing_script{"KillsItsShell",
                                                        "if [ \"$(cat /proc/$PPID/comm)\" = sh ]; then kill -KILL $PPID; fi"},
                                         failing_script{"IsMissing", nullptr},
                                         // posix_spawn itself fails (ENOENT): a script that would
                                         // succeed never starts.
                                         failing_script{"ShellIsMissing", "exit 0", "/nonexistent/sh"}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// The script starts as a command from a shell does, whatever the thread that started the upgrade
// blocks (the worker inherits it) and though SIGINT and SIGQUIT are ignored in the whole process at
// that moment, as while a std::system of another thread runs: nothing blocked, and both signals at
// their defaults, so that they stop it as they would stop std::system's child. The shell and the
// script's interpreter here are bash, which passes on the mask and the ignored signals it starts
// with (the device's shell may do so too); dash clears the mask itself and would hide a blocked one.
TEST_F(upgrade_worker_test, TheUpdateScriptStartsWithNoSignalBlockedAndSigintAndSigquitAtTheirDefaults)
{
    make_package("plain", live / "KWX7_fw.tgz");
    write_file(root / "etc/init.d/checkslot",
               "#!/bin/bash\ngrep -E '^Sig(Blk|Ign):' /proc/self/status > \"$(dirname \"$0\")/signals\"\n",
               fs::perms(0755));
    upgrade_worker_test_ops.shell = "/bin/bash";
    struct held_signals {
        sigset_t stops{}, mask{};
        struct sigaction interrupt {}, quit {};
        held_signals()
        {
            sigemptyset(&stops);
            for (const int signo : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&stops, signo);
            pthread_sigmask(SIG_BLOCK, &stops, &mask);
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGINT, &ignore, &interrupt);
            sigaction(SIGQUIT, &ignore, &quit);
        }
        ~held_signals()
        {
            sigaction(SIGINT, &interrupt, nullptr);
            sigaction(SIGQUIT, &quit, nullptr);
            pthread_sigmask(SIG_SETMASK, &mask, nullptr);
        }
    };
    {
        const held_signals held;
        EXPECT_EQ(run_upgrade(), "");
    }
    const std::string seen = read_file(root / "etc/init.d/signals");
    unsigned long long blocked = ~0ull, ignored = ~0ull;
    ASSERT_EQ(std::sscanf(seen.c_str(), "SigBlk: %llx SigIgn: %llx", &blocked, &ignored), 2) << seen;
    EXPECT_EQ(blocked, 0u) << seen;
    EXPECT_EQ(ignored & ((1ull << (SIGINT - 1)) | (1ull << (SIGQUIT - 1))), 0u) << seen;
}

TEST_F(upgrade_worker_test, KeysAndSecondStartsAreRefusedWhileAnInstallationRuns)
{
    make_package("plain", live / "KWX7_fw.tgz");
    if (menu_item == nullptr) menu_item = &start_menu;
    ui_key_dispatch_open();
    ASSERT_TRUE(ui_key_dispatch_timer_create());
    doubles.hold_lrf_begin = true;

    device_system_upgrade();
    ASSERT_TRUE(run_until([this] { return doubles.lrf_begins.load() != 0; }));
    ASSERT_EQ(doubles.lrf_begins.load(), 1);
    EXPECT_EQ(updating.load(), 1);

    const uint32_t handled = ui_key_dispatch_handled.load();
    menu_deal_with_key(12);
    menu_deal_with_key(10);
    ui_test_run_ms(50);
    EXPECT_EQ(ui_key_dispatch_handled.load(), handled);

    fflush(stdout);
    testing::internal::CaptureStdout();
    device_system_upgrade();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("system_upgrade_thread is already running\n"),
              std::string::npos);

    doubles.hold_lrf_begin = false;
    wait_idle();
    menu_deal_with_key(12);
    ui_test_run_ms(20);
    EXPECT_EQ(ui_key_dispatch_handled.load(), handled + 1);
    ui_key_dispatch_close();
}

}  // namespace
