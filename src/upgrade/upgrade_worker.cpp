// Firmware upgrade worker: the claim and the detached thread, the package search, the gate
// sequence, publication and the update script; and on the user-interface thread the status timer,
// the four toasts and the recording cleanup the worker asks for.
#include "upgrade_worker.h"

#include "upgrade_archive.h"
#include "upgrade_worker_seams.h"

#include "core/hidden_flag.h"
#include "core/toolkit_locks.h"
#include "core/ui_clock.h"
#include "device/device_root.h"
#include "device/module_cmd.h"
#include "device/settings_store.h"
#include "liveview/compass_monitor.h"
#include "liveview/recording.h"
#include "liveview/hotspot_pause.h"
#include "liveview/live_view_widgets.h"
#include "rangefinder/lrf.h"
#include "screen/gui_guider.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <glob.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// ---- constants ----

namespace {

constexpr uint32_t STATUS_PERIOD_MS = 50;
constexpr uint32_t TOAST_HIDE_MS = 5000;
constexpr int CLEANUP_CHECKS = 50;
constexpr uint64_t CLEANUP_SLEEP_US = 100000;
constexpr uint64_t AFTER_SCRIPT_SLEEP_US = 12000;
constexpr int TEXT_NOT_EXIST = 44;
constexpr int TEXT_INVALID = 45;
constexpr int TEXT_UPDATING = 46;
constexpr int TEXT_CHECKING = 47;
constexpr const char *PACKAGE_PATTERN = "/mtp/socupdate/KWX7_*";
constexpr const char *UPDATE_SCRIPT = "/etc/init.d/checkslot";
constexpr const char *REFUSED_PACKAGE = "The tar.gz file is corrupted or contains an unsafe path.";

}  // namespace

// ---- state ----

pthread_mutex_t system_upgrade_ui_mutex = PTHREAD_MUTEX_INITIALIZER;
upgrade_ui_handshake system_upgrade_ui_state{};
std::atomic<uint8_t> system_upgrade_thread_claimed{0};
std::atomic<int> updating{0};
lv_timer_t *system_upgrade_ui_timer_id = nullptr;
lv_timer_t *package_not_exist_timer_id = nullptr;
lv_timer_t *package_invalid_timer_id = nullptr;

namespace {
int system_upgrade_ui_applied_revision = 0;  // user-interface thread only
}  // namespace

upgrade_worker_ops upgrade_worker_default_ops()
{
    return {lrf_exclusive_operation_begin, lrf_exclusive_operation_end, ui_recoil_recording_gate_acquire,
            ui_recoil_recording_gate_release, ui_recoil_record_stop, ui_recoil_recording_state_check,
            gui_recoil_video_tip_set_visible, ui_recording_state_check, ui_record_stop, ui_paras_save,
            module_fw_update, "/bin/sh"};
}

upgrade_worker_ops upgrade_worker_test_ops = upgrade_worker_default_ops();

// ---- helpers ----

namespace {

// A hide timer's end: the toast hidden under the toolkit's lock (through its own setter, so the
// distance screen comes back over the live view at once), then the timer deletes itself.
void hide_toast_for_good(void (*toast_set_visible)(bool), lv_timer_t **timer, const char *message)
{
    {
        ui_lock_guard lock(mutex);
        toast_set_visible(false);
    }
    if (*timer == nullptr) return;
    puts(message);
    lv_timer_del(*timer);
    *timer = nullptr;
}

// Under the lock: both status toasts off and one one-shot event raised.
void raise_event(uint8_t upgrade_ui_handshake::*event)
{
    ui_lock_guard lock(system_upgrade_ui_mutex);
    system_upgrade_ui_state.checking_visible = 0;
    system_upgrade_ui_state.updating_visible = 0;
    system_upgrade_ui_state.*event = 1;
    ++system_upgrade_ui_state.revision;
}

// The root prefix goes into a glob pattern: its metacharacters must match only themselves.
std::string glob_escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// One word for the shell, whatever the path holds.
std::string shell_quoted(const std::string &text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    return out + "'";
}

// Asks the user-interface thread to stop every recording and waits up to 50 checks and 50 sleeps
// of 100 ms; true only for the answer 1.
bool recordings_stopped_by_ui()
{
    int64_t request = 0;
    {
        ui_lock_guard lock(system_upgrade_ui_mutex);
        request = system_upgrade_ui_state.cleanup_request + 1;
        system_upgrade_ui_state.cleanup_request = request;
        system_upgrade_ui_state.cleanup_result = 0;
    }
    for (int check = 0; check < CLEANUP_CHECKS; ++check) {
        {
            ui_lock_guard lock(system_upgrade_ui_mutex);
            if (system_upgrade_ui_state.cleanup_ack == request) return system_upgrade_ui_state.cleanup_result == 1;
        }
        ui_clock_sleep_us(CLEANUP_SLEEP_US);
    }
    fprintf(stderr, "recording shutdown timed out on the UI thread\n");
    {
        // Marked answered, so that a late status tick does not stop the recordings after all.
        ui_lock_guard lock(system_upgrade_ui_mutex);
        if (system_upgrade_ui_state.cleanup_request == request && system_upgrade_ui_state.cleanup_ack != request) {
            system_upgrade_ui_state.cleanup_ack = request;
            system_upgrade_ui_state.cleanup_result = 0;
        }
    }
    return false;
}

// Runs a command through the shell as std::system does, without what std::system does to the whole
// process meanwhile (SIGINT and SIGQUIT ignored, SIGCHLD blocked), which lost a stop signal sent
// during the update script. Only this child is waited for. It starts with nothing blocked,
// whatever the calling thread blocks, and with SIGINT and SIGQUIT at their defaults as under
// std::system, even while another thread is inside std::system; a signal the process ignores
// otherwise (SIGHUP under nohup) stays ignored in it. True when it ran and exited 0.
bool shell_command_succeeded(std::string command)
{
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    sigset_t nothing, defaults;
    sigemptyset(&nothing);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    char shell[] = "sh";
    char option[] = "-c";
    char *const argv[] = {shell, option, command.data(), nullptr};
    pid_t child = -1;
    int error = posix_spawnattr_setsigmask(&attributes, &nothing);
    if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (error == 0) error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (error == 0) error = posix_spawn(&child, upgrade_worker_test_ops.shell, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A stop signal that ends the program while the script runs leaves it to finish on its own (this
// worker is detached and not waited for): it installs the device's firmware, and one cut in the
// middle would leave a half-updated slot.
void run_update_script()
{
    char script[4096];
    device_root_path(UPDATE_SCRIPT, script, sizeof script);
    if (!shell_command_succeeded(shell_quoted(script) + " doUpdate")) {
        fprintf(stderr, "checkslot failed after atomic update publication\n");
        system_upgrade_ui_set_status(0, 0);
    }
}

// From a staged package to the update script, with the gates held; releases them in every case.
void install_staged(upgrade_stage *stage, const char *package_path)
{
    const upgrade_worker_ops &ops = upgrade_worker_test_ops;
    if (!ops.lrf_begin()) {
        fprintf(stderr, "update deferred because the LRF worker is still stopping\n");
        system_upgrade_ui_set_status(0, 0);
        upgrade_archive_stage_discard(stage);
        return;
    }
    puts("stop lrf...");
    if (!ops.recoil_gate_acquire()) {
        fprintf(stderr, "update deferred because the recoil recording gate is saturated\n");
        system_upgrade_ui_set_status(0, 0);
        ops.lrf_end();
        upgrade_archive_stage_discard(stage);
        return;
    }
    if (!recordings_stopped_by_ui()) {
        fprintf(stderr, "update deferred because recording cleanup did not complete\n");
        system_upgrade_ui_set_status(0, 0);
    } else {
        ops.paras_save();
        if (!upgrade_archive_publish(stage)) {
            fprintf(stderr, "validated update staging could not be published: %s\n", package_path);
            system_upgrade_ui_set_status(0, 0);
        } else {
            // The run-time pause leaves the stored setting as the save above wrote it.
            hotspot_track_pause();
            ops.fw_update();
            run_update_script();
            ui_clock_sleep_us(AFTER_SCRIPT_SLEEP_US);
        }
    }
    ops.recoil_gate_release();
    ops.lrf_end();
    upgrade_archive_stage_discard(stage);
}

// Tries each match in order until one stages, then installs it; true when one staged.
void try_packages(const glob_t &matches)
{
    for (size_t i = 0; i < matches.gl_pathc; ++i) {
        const char *path = matches.gl_pathv[i];
        upgrade_stage stage;
        std::memset(&stage, 0, sizeof stage);
        printf("Found file: %s\n", path);
        const int snapshot = upgrade_archive_snapshot_open(path);
        if (snapshot < 0) {
            puts(REFUSED_PACKAGE);
            upgrade_archive_stage_discard(&stage);
            raise_event(&upgrade_ui_handshake::invalid_event);
            continue;
        }
        if (!upgrade_archive_stage(snapshot, &stage)) {
            puts(REFUSED_PACKAGE);
            upgrade_archive_stage_discard(&stage);
            close(snapshot);
            raise_event(&upgrade_ui_handshake::invalid_event);
            continue;
        }
        close(snapshot);
        system_upgrade_ui_set_status(0, 1);
        install_staged(&stage, path);
        return;
    }
}

// The recording cleanup the worker asked for; 1 only when no recording of either kind runs.
uint8_t stop_recordings_for_upgrade()
{
    const upgrade_worker_ops &ops = upgrade_worker_test_ops;
    uint8_t ok = 0;
    if (ops.recoil_record_stop() == 0 && !ops.recoil_state_check()) {
        ops.recoil_tip_set_visible(false);
        puts("stop recoil video...");
        ok = 1;
    }
    if (ops.recoil_state_check()) ok = 0;
    if (ops.recording_state_check() == 1) {
        if (ops.record_stop() != 0 || ops.recording_state_check() != 0) {
            ok = 0;
        } else {
            ui_set_hidden(guider_ui.recording_cont, true);
            puts("stop recording... ...");
        }
    }
    if (ops.recording_state_check() != 0) ok = 0;
    return ok;
}

}  // namespace

// ---- exported functions ----

void system_upgrade_ui_set_status(uint8_t checking, uint8_t updating_toast)
{
    ui_lock_guard lock(system_upgrade_ui_mutex);
    system_upgrade_ui_state.checking_visible = checking;
    system_upgrade_ui_state.updating_visible = updating_toast;
    ++system_upgrade_ui_state.revision;
}

bool system_upgrade_ui_timer_init_checked()
{
    if (system_upgrade_ui_timer_id == nullptr)
        system_upgrade_ui_timer_id = lv_timer_create(system_upgrade_ui_refresh_on_timer, STATUS_PERIOD_MS, nullptr);
    return system_upgrade_ui_timer_id != nullptr;
}

bool system_upgrade_ui_timer_init()
{
    if (system_upgrade_ui_timer_init_checked()) return true;
    fprintf(stderr, "system upgrade UI timer creation failed\n");
    return false;
}

void system_upgrade_ui_timer_deinit()
{
    if (system_upgrade_ui_timer_id == nullptr) return;
    lv_timer_del(system_upgrade_ui_timer_id);
    system_upgrade_ui_timer_id = nullptr;
}

void device_system_upgrade()
{
    if (!system_upgrade_ui_timer_init_checked()) {
        fprintf(stderr, "system upgrade UI timer creation failed\n");
        return;
    }
    if (system_upgrade_thread_claimed.exchange(1, std::memory_order_acq_rel) == 1) {
        puts("system_upgrade_thread is already running");
        return;
    }
    updating.store(1, std::memory_order_release);

    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error == 0) {
        error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t worker{};
        if (error == 0) error = pthread_create(&worker, &attributes, system_upgrade_thread_func, nullptr);
        if (pthread_attr_destroy(&attributes) != 0) fprintf(stderr, "system_upgrade_thread attribute cleanup failed\n");
    }
    if (error != 0) {
        updating.store(0, std::memory_order_release);
        system_upgrade_thread_claimed.store(0, std::memory_order_release);
        printf("system_upgrade_thread create failed: %d\n", error);
        return;
    }
    puts("system_upgrade_thread create success");
}

void *system_upgrade_thread_func(void *)
{
    printf("*********%s\n", "system_upgrade_thread_func");
    system_upgrade_ui_set_status(1, 0);
    // Debris of an attempt that a kill or a power loss interrupted goes before anything new.
    upgrade_archive_remove_leftovers();

    char rooted[4096];
    device_root_path(PACKAGE_PATTERN, rooted, sizeof rooted);
    const std::string pattern = glob_escaped(device_root_get()) + PACKAGE_PATTERN;
    glob_t matches{};
    const int found = glob(pattern.c_str(), GLOB_TILDE, nullptr, &matches);
    if (found == GLOB_NOMATCH) {
        printf("No update files found matching pattern %s\n", rooted);
        raise_event(&upgrade_ui_handshake::not_exist_event);
    } else if (found != 0) {
        system_upgrade_ui_set_status(0, 0);
        fprintf(stderr, "glob() failed with return value %d\n", found);
    } else {
        try_packages(matches);
    }
    globfree(&matches);
    fflush(stdout);
    updating.store(0, std::memory_order_release);
    system_upgrade_thread_claimed.store(0, std::memory_order_release);
    return nullptr;
}

void system_upgrade_ui_refresh_on_timer(lv_timer_t *)
{
    upgrade_ui_handshake seen{};
    {
        ui_lock_guard lock(system_upgrade_ui_mutex);
        seen = system_upgrade_ui_state;
        system_upgrade_ui_state.not_exist_event = 0;
        system_upgrade_ui_state.invalid_event = 0;
    }
    if (static_cast<int>(seen.revision) != system_upgrade_ui_applied_revision) {
        gui_check_package_set_visible(seen.checking_visible != 0);
        gui_system_updating_set_visible(seen.updating_visible != 0);
        system_upgrade_ui_applied_revision = static_cast<int>(seen.revision);
    }
    if (seen.not_exist_event != 0) {
        gui_package_not_exist_set_visible(true);
        if (package_not_exist_timer_id == nullptr) {
            puts("package_not_exist_timer create!");
            package_not_exist_timer_id = lv_timer_create(hide_package_not_exist_on_timer, TOAST_HIDE_MS, nullptr);
        }
    }
    if (seen.invalid_event != 0) {
        gui_package_invalid_set_visible(true);
        if (package_invalid_timer_id == nullptr) {
            puts("package_invalid_timer_id create!");
            package_invalid_timer_id = lv_timer_create(hide_package_invalid_on_timer, TOAST_HIDE_MS, nullptr);
        }
    }
    if (seen.cleanup_request == seen.cleanup_ack) return;
    const uint8_t ok = stop_recordings_for_upgrade();
    ui_lock_guard lock(system_upgrade_ui_mutex);
    if (system_upgrade_ui_state.cleanup_request == seen.cleanup_request) {
        system_upgrade_ui_state.cleanup_ack = seen.cleanup_request;
        system_upgrade_ui_state.cleanup_result = ok;
    }
}

void gui_check_package_set_visible(bool visible)
{
    live_view_toast_set_visible(guider_ui.check_package_cont, guider_ui.check_package_label, TEXT_CHECKING, visible);
}

void gui_system_updating_set_visible(bool visible)
{
    live_view_toast_set_visible(guider_ui.system_updating_cont, guider_ui.system_updating_label, TEXT_UPDATING, visible);
}

void gui_package_not_exist_set_visible(bool visible)
{
    live_view_toast_set_visible(guider_ui.package_not_exist_cont, guider_ui.package_not_exist_label, TEXT_NOT_EXIST, visible);
}

void gui_package_invalid_set_visible(bool visible)
{
    live_view_toast_set_visible(guider_ui.package_invalid_cont, guider_ui.package_invalid_label, TEXT_INVALID, visible);
}

void hide_package_not_exist_on_timer(lv_timer_t *)
{
    hide_toast_for_good(gui_package_not_exist_set_visible, &package_not_exist_timer_id, "package_not_exist_timer delete!");
}

void hide_package_invalid_on_timer(lv_timer_t *)
{
    hide_toast_for_good(gui_package_invalid_set_visible, &package_invalid_timer_id, "package_invalid_timer_id delete!");
}
