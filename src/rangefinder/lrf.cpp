// Rangefinder lifecycle: module state, worker admission, stop requests and joins, the end of a
// ranging cycle, the published snapshot with the continuous filter, the refresh timer and the
// exclusive and calibration holds.
#include "lrf.h"

#include "lrf_dist_menu.h"
#include "lrf_lifecycle_internal.h"

#include "core/ui_clock.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "device/ui_prop.h"
#include "liveview/status_bar.h"

#include "lvgl.h"

#include <cstdio>
#include <limits>
#include <system_error>
#include <thread>

// The shared ranging phase, written by both workers and by the user-interface side. New entry is
// admitted only while it is at or below LRF_ING_IDLE.
std::atomic<int> lrf_ing_flag{LRF_ING_IDLE};
// Cleared here on worker failure, finalisation and sleep reset. The quit calls treat a set value
// as a cycle that still needs ending, even when the lifecycle looks idle.
std::atomic<bool> at_lrf_menu{false};

namespace {

// The refresh timer and the continuous measuring loop both run every 250 ms.
constexpr uint32_t LRF_REFRESH_PERIOD_MS = 250;
constexpr uint64_t LRF_CONTINUOUS_PERIOD_US = 250 * 1000;
// A forced quit tries 10 times, 100 ms of ui_clock time apart, then makes one last try before it
// gives up.
constexpr int LRF_FORCED_QUIT_ATTEMPTS = 10;
constexpr uint64_t LRF_FORCED_QUIT_RETRY_US = 100 * 1000;
// The admission count stops at this value instead of wrapping back to 0, which would admit
// workers.
constexpr uint32_t LRF_ADMISSION_CEILING = std::numeric_limits<uint32_t>::max();
// Raw readings from 1 to 65534 dm are valid; lrf_distance_get applies the same bounds written as >
// 0 and < 65535.
constexpr int LRF_RAW_MIN_DM = 1;
constexpr int LRF_RAW_MAX_DM = 65534;
constexpr int LRF_FAILS_TO_LOSE = 3;     // invalid readings in a row that lose the target
constexpr int LRF_VALID_TO_RECOVER = 4;  // valid readings in a row that find it again

// What the timer finds in the snapshot: nothing new, a reading to display, or a worker whose init
// failed.
enum refresh_ready : int { REFRESH_NOTHING = 0, REFRESH_RESULT = 1, REFRESH_WORKER_FAILED = 2 };

// A worker counts as present while it runs, while its handle is unjoined, or while someone is
// joining it. A finished but unjoined thread therefore still blocks a new start.
struct Worker {
    explicit Worker(const char *worker_name) : name(worker_name) {}
    const char *name;                  // for the messages
    std::atomic<bool> running{false};  // set by the starter, cleared by the worker as its last act
    // True while handle owns a thread that nobody has claimed for joining yet.
    bool joinable = false;
    // A joiner has moved the handle out and is joining it without the lock held.
    bool join_in_progress = false;
    std::thread handle;
};

struct Lifecycle {
    std::mutex lrf_lifecycle_mutex;  // guards every plain field below
    int lrf_module_state = LRF_MODULE_OFF;
    // A successful init has happened and a deinit is still owed; the finalisation only calls
    // deinit when this is set.
    bool lrf_module_cleanup_required = false;
    Worker continuous{"continuous"};
    Worker once{"once"};
    // An entry or wake-up init is under way; finalisation, remeasure starts and other entries wait
    // for it.
    bool lrf_entry_in_progress = false;
    // A quit was asked for and has not finished; it blocks worker starts and result display until
    // the finalisation clears it.
    bool lrf_quit_pending = false;
    bool lrf_finalize_in_progress = false;
    // The module half of the finalisation is done and only the widget half on the user-interface
    // thread remains.
    bool lrf_finalize_ui_pending = false;
    bool continuous_lrf_freeze_pending = false;
    // The number of holders that keep ordinary workers out. The calibration guard accounts for
    // exactly one of them.
    uint32_t lrf_admission_block_count = 0;
    bool lrf_calibration_guard_held = false;
    // Set when a once worker starts; the distance screen reads it back with
    // lrf_once_trigger_get_locked.
    uint32_t lrf_once_last_trigger_tick = 0;
    bool lrf_once_trigger_marked = false;

    std::atomic<bool> lrf_stop_requested{false};
    std::atomic<bool> lrf_timer_enabled{false};
    std::atomic<std::thread::id> lrf_ui_thread{};  // written before lrf_ui_thread_ready is set
    std::atomic<bool> lrf_ui_thread_ready{false};
    // Created and deleted only by lrf_timer_init and lrf_timer_deinit.
    lv_timer_t *lrf_refresh_timer_id = nullptr;  // user-interface thread only
};

// The hand-off from the workers to the refresh timer. The timer resets lrf_refresh_ready after
// each read, so each posted result is acted on at most once.
struct Snapshot {
    std::mutex lrf_snapshot_mutex;  // guards the fields below
    float lrf_distance_m = 0.0f;    // decimetres, in spite of the name
    int lrf_distance_got = 0;
    int lrf_refresh_ready = REFRESH_NOTHING;
};

// Touched only by the continuous worker, and by the sleep reset while no worker exists.
struct Filter {
    // lrf_fail_cnt counts invalid readings while tracking; lrf_buf_cnt counts valid readings while
    // lost.
    int lrf_state = 0;  // 0 tracking, 1 lost
    int lrf_fail_cnt = 0;
    int lrf_buf_cnt = 0;
};

// Never destroyed: a worker still ending while the process exits may touch it.
Lifecycle &g = *new Lifecycle;
Snapshot &g_snapshot = *new Snapshot;
// A plain global with no lock; it relies on the single-writer rule stated above the struct.
Filter g_filter;
// exchange consumes the flag, so only the next thread creation fails.
std::atomic<bool> g_fail_next_create{false};  // tests

using lifecycle_lock = std::unique_lock<std::mutex>;

// False until lrf_timer_init records a thread. The ready flag is read first with acquire, so the
// id loaded after it is the one stored before the flag was set.
bool on_ui_thread()
{
    return g.lrf_ui_thread_ready.load(std::memory_order_acquire) &&
           std::this_thread::get_id() == g.lrf_ui_thread.load(std::memory_order_acquire);
}

bool worker_present_locked(const Worker &w)
{
    return w.running.load(std::memory_order_acquire) || w.joinable || w.join_in_progress;
}

bool threads_idle_locked() { return !worker_present_locked(g.continuous) && !worker_present_locked(g.once); }

// Idle means no worker present, no entry or finalisation running, no deinit owed, and the module
// OFF.
bool lifecycle_idle_locked()
{
    return threads_idle_locked() && !g.lrf_entry_in_progress && !g.lrf_finalize_in_progress &&
           !g.lrf_module_cleanup_required && g.lrf_module_state == LRF_MODULE_OFF;
}

bool quit_complete_locked() { return !g.lrf_quit_pending && lifecycle_idle_locked(); }

bool quit_complete()
{
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    return quit_complete_locked();
}

// Overwrites any result the timer has not read yet; only the latest posted value is seen.
void snapshot_post(int ready)
{
    std::lock_guard lock(g_snapshot.lrf_snapshot_mutex);
    g_snapshot.lrf_refresh_ready = ready;
}

// Leaves lrf_refresh_ready alone; callers post separately when the timer should act.
void snapshot_store(float distance_dm, int got)
{
    std::lock_guard lock(g_snapshot.lrf_snapshot_mutex);
    g_snapshot.lrf_distance_m = distance_dm;
    g_snapshot.lrf_distance_got = got;
}

float snapshot_distance()
{
    std::lock_guard lock(g_snapshot.lrf_snapshot_mutex);
    return g_snapshot.lrf_distance_m;
}

void filter_reset() { g_filter = Filter{}; }

// Does nothing without a worker. The stop flag is shared, so a stop aimed at one worker also ends
// the other. Only the continuous worker's request records whether the screen should freeze. Waking
// the sleepers cuts the continuous loop's 250 ms wait short.
void request_stop_locked(Worker &w, bool freeze)
{
    if (!worker_present_locked(w)) return;
    if (&w == &g.continuous) g.continuous_lrf_freeze_pending = freeze;
    g.lrf_stop_requested.store(true, std::memory_order_release);
    lrf_ing_flag.store(LRF_ING_STOPPING, std::memory_order_release);
    ui_clock_wake_sleepers();
}

void restore_shutter_mode() { shutter_mode_state_set(UI_REG->module_shutter_mode); }

// A failed worker posts its result before it clears its running flag, so whoever joins it sees
// the failure, and a new worker admitted later never inherits it (admission clears the result).
void worker_failed(Worker &w)
{
    // Resets the phase and the menu flag before posting the failure, so that the posted result and
    // the running flag are the last things the worker writes.
    lrf_ing_flag.store(LRF_ING_IDLE, std::memory_order_release);
    at_lrf_menu.store(false, std::memory_order_release);
    snapshot_post(REFRESH_WORKER_FAILED);
    w.running.store(false, std::memory_order_release);
}

// A module deinit after a failed init; on failure the quit stays pending so that a later
// finalisation retries it.
void best_effort_deinit_after_failed_init(const char *what)
{
    // The deinit runs without the lock held; its result is applied under the lock afterwards.
    const bool deinit_ok = lrf_module_deinit() == 0;
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (deinit_ok) {
            g.lrf_module_cleanup_required = false;
            g.lrf_module_state = LRF_MODULE_OFF;
            return;
        }
        g.lrf_module_cleanup_required = true;
        g.lrf_module_state = LRF_MODULE_FAILED;
        g.lrf_quit_pending = true;
        fprintf(stderr, "LRF %s init failed; best-effort deinit also failed\n", what);
    }
    // Reached only when the deinit failed. Enabling the timer lets its lrf_finalize_pending_quit
    // call retry the pending quit.
    g.lrf_timer_enabled.store(true, std::memory_order_release);
}

// An init (or wake init) starts from OFF; once it succeeded the module needs a deinit at the end
// of the ranging cycle.
void module_initialising_locked()
{
    g.lrf_module_cleanup_required = false;
    g.lrf_module_state = LRF_MODULE_INITIALISING;
}

void module_ready_locked()
{
    g.lrf_module_cleanup_required = true;
    g.lrf_module_state = LRF_MODULE_READY;
}

// A module already READY is reused without another init, and any state other than OFF refuses.
// INITIALISING is published under the lock before the unlocked init call, so
// lrf_worker_start_locked and the finalisation wait while the call runs.
bool lrf_module_init_tracked()
{
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (g.lrf_module_state == LRF_MODULE_READY) return true;
        if (g.lrf_module_state != LRF_MODULE_OFF) return false;
        module_initialising_locked();
    }
    if (lrf_module_init() == 0) {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        module_ready_locked();
        return true;
    }
    best_effort_deinit_after_failed_init("measurement");
    return false;
}

void continuous_distance_timeout()
{
    Worker &w = g.continuous;
    // The timer is enabled before init so that it can show either the result or the failure.
    lrf_ing_flag.store(LRF_ING_STARTING, std::memory_order_release);
    g.lrf_timer_enabled.store(true, std::memory_order_release);
    if (!lrf_module_init_tracked()) {
        puts("LRF continuous thread: Module init failed");
        worker_failed(w);
        return;
    }
    // A stop that arrives during init ends the worker before any reading. The module stays READY
    // with its deinit owed, and the quit's finalisation performs it.
    if (g.lrf_stop_requested.load(std::memory_order_acquire)) {
        w.running.store(false, std::memory_order_release);
        return;
    }
    lrf_ing_flag.store(LRF_ING_CONTINUOUS, std::memory_order_release);
    while (!g.lrf_stop_requested.load(std::memory_order_acquire)) {
        lrf_distance_get_filtered();
        // A result is posted every round, including rounds the filter dropped, which publish got =
        // 0 with the last distance kept.
        snapshot_post(REFRESH_RESULT);
        // The snapshot holds decimetres; dividing by 10 prints metres.
        printf("lrf_distance_m is %0.1f, lrf_ing_flag = %d\n", static_cast<double>(snapshot_distance()) / 10.0,
               lrf_ing_flag.load(std::memory_order_acquire));
        ui_clock_sleep_us_unless(LRF_CONTINUOUS_PERIOD_US, g.lrf_stop_requested);
    }
    // Clears the filter only after the loop has ended, while this worker is still its sole user.
    filter_reset();
    printf("continuous_distance_timeout lrf_ing_flag %d\n", lrf_ing_flag.load(std::memory_order_acquire));
    w.running.store(false, std::memory_order_release);
}

void once_distance_timeout()
{
    Worker &w = g.once;
    // Read before the phase is overwritten with STARTING on the next line: the check needs the
    // previous RESULT_READY to still be in place.
    const bool remeasure = lrf_once_ready_for_remeasure();
    lrf_ing_flag.store(LRF_ING_STARTING, std::memory_order_release);
    g.lrf_timer_enabled.store(true, std::memory_order_release);
    // A remeasure reuses the module left ready by the earlier measurement and skips init.
    if (!remeasure && !lrf_module_init_tracked()) {
        puts("LRF once thread: Module init failed");
        worker_failed(w);
        return;
    }
    // The return value is not needed: on an invalid reading the snapshot already carries got = 0.
    lrf_distance_get();
    snapshot_post(REFRESH_RESULT);
    printf("lrf_distance_m is %0.1f\n", static_cast<double>(snapshot_distance()) / 10.0);
    // The result state goes up before the running flag comes down: a quit that joins this worker
    // must not be overtaken by a late RESULT_READY, which would block every later entry.
    lrf_ing_flag.store(LRF_ING_RESULT_READY, std::memory_order_release);
    w.running.store(false, std::memory_order_release);
}

// Claims finished workers under the lock (once into slot 0, continuous into slot 1), then joins
// them without the lock. If a join throws, the handle goes back and is marked joinable so that a
// later call retries. Returns true when at least one join succeeded.
bool lrf_join_finished_threads()
{
    Worker *claimed[2] = {};
    std::thread handles[2];
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        int i = 0;
        for (Worker *w : {&g.once, &g.continuous}) {
            // Only workers that have cleared running are claimed, so a join never waits on a
            // worker still inside a device call.
            if (w->joinable && !w->join_in_progress && !w->running.load(std::memory_order_acquire)) {
                w->joinable = false;
                w->join_in_progress = true;
                handles[i] = std::move(w->handle);
                claimed[i] = w;
            }
            ++i;
        }
    }
    bool joined = false;
    for (int i = 0; i < 2; ++i) {
        if (claimed[i] == nullptr) continue;
        int error = 0;
        try {
            handles[i].join();
        } catch (const std::system_error &e) {
            error = e.code().value();
        }
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        claimed[i]->join_in_progress = false;
        if (error != 0) {
            claimed[i]->joinable = true;
            claimed[i]->handle = std::move(handles[i]);
            fprintf(stderr, "%s LRF worker join failed: %d\n", claimed[i]->name, error);
        } else {
            joined = true;
        }
    }
    return joined;
}

// Runs on the user-interface thread only: the freeze ends with a picture on the screen.
void lrf_finish_pending_continuous_stop()
{
    // Widget calls must happen on the user-interface thread, so any other caller returns and
    // leaves the work to the timer.
    if (!on_ui_thread()) return;
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        // A pending quit overrides the freeze. Both workers must be fully gone, joined included,
        // before the frozen result is shown.
        if (!g.continuous_lrf_freeze_pending || g.lrf_quit_pending || !threads_idle_locked()) return;
        // Leaves the phase at RESULT_READY and clears the stop flag, so the screen keeps the last
        // reading.
        lrf_ing_flag.store(LRF_ING_RESULT_READY, std::memory_order_release);
        g.lrf_stop_requested.store(false, std::memory_order_release);
        g.continuous_lrf_freeze_pending = false;
    }
    gui_lrf_freeze_img_visible(true);
}

// The widget half of a finished ranging cycle. User-interface thread only.
bool lrf_finalize_quit_on_ui_thread()
{
    if (!on_ui_thread()) return false;
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        // With no widget half waiting, this reports whether the lifecycle is fully finished.
        if (!(g.lrf_finalize_in_progress && g.lrf_finalize_ui_pending))
            return g.lrf_quit_pending ? false : lifecycle_idle_locked();
        // Clearing the flag under the lock makes sure only one caller performs the widget half.
        g.lrf_finalize_ui_pending = false;
    }
    gui_lrf_dist_menu_set_visible(false);
    gui_state_bar_lrf_update(0);
    gui_lrf_freeze_img_visible(false);
    restore_shutter_mode();
    g.lrf_timer_enabled.store(false, std::memory_order_release);
    // The phase and quit flags are reset together under the lock after the widgets, so the
    // lifecycle looks finished only once the screen matches.
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    lrf_ing_flag.store(LRF_ING_IDLE, std::memory_order_release);
    g.lrf_stop_requested.store(false, std::memory_order_release);
    at_lrf_menu.store(false, std::memory_order_release);
    g.lrf_finalize_in_progress = false;
    g.lrf_quit_pending = false;
    g.continuous_lrf_freeze_pending = false;
    puts("quit lrf async complete");
    return true;
}

// Copies and clears the posted result first, then does the lifecycle chores in order: join
// finished workers, finish a freeze, run the widget half of a quit, retry a pending quit. While a
// quit or finalisation is still open, results are not shown.
void lrf_refresh_on_timer(lv_timer_t *)
{
    int got = 0;
    int ready = REFRESH_NOTHING;
    float distance_dm = 0.0f;
    {
        std::lock_guard lock(g_snapshot.lrf_snapshot_mutex);
        got = g_snapshot.lrf_distance_got;
        ready = g_snapshot.lrf_refresh_ready;
        distance_dm = g_snapshot.lrf_distance_m;
        g_snapshot.lrf_refresh_ready = REFRESH_NOTHING;
    }
    lrf_join_finished_threads();
    lrf_finish_pending_continuous_stop();
    lrf_finalize_quit_on_ui_thread();
    lrf_finalize_pending_quit();
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (g.lrf_quit_pending || g.lrf_finalize_in_progress) return;
    }
    // A result read while the timer is disabled is dropped, because the read above has already
    // cleared it.
    if (!g.lrf_timer_enabled.load(std::memory_order_acquire) || ready == REFRESH_NOTHING) return;
    // A failed init hides the distance menu, restores the shutter mode and pauses the timer.
    if (ready == REFRESH_WORKER_FAILED) {
        gui_lrf_dist_menu_set_visible(false);
        gui_state_bar_lrf_update(0);
        restore_shutter_mode();
        g.lrf_timer_enabled.store(false, std::memory_order_release);
        printf("lrf_timer_pause: %d\n", REFRESH_WORKER_FAILED);
        return;
    }
    lrf_dist_menu_display_step(got, distance_dm);
    // A once result pauses the timer after one display; a running continuous worker keeps it
    // going.
    if (!g.continuous.running.load(std::memory_order_acquire)) {
        g.lrf_timer_enabled.store(false, std::memory_order_release);
        printf("lrf_timer_pause: %d\n", REFRESH_RESULT);
    }
}

bool valid_raw(int raw_dm) { return raw_dm >= LRF_RAW_MIN_DM && raw_dm <= LRF_RAW_MAX_DM; }

// Keeps the last distance but marks it as no reading.
bool reading_dropped()
{
    std::lock_guard lock(g_snapshot.lrf_snapshot_mutex);
    g_snapshot.lrf_distance_got = 0;
    return false;
}

// At process exit no std::thread may still own a running thread: a worker that has finished is
// joined, one that is still inside a device call is told to stop and let go of. On real time a
// stopped worker usually ends within a moment, so it gets that moment first.
struct ExitGuard {
    // Runs during static destruction. g is never destroyed, so touching it here is allowed. With
    // no joinable handle it returns at once.
    ~ExitGuard()
    {
        {
            std::lock_guard lock(g.lrf_lifecycle_mutex);
            if (!g.once.joinable && !g.continuous.joinable) return;  // the usual end: nothing to do
        }
        g.lrf_stop_requested.store(true, std::memory_order_release);
        ui_clock_wake_sleepers();
        for (Worker *w : {&g.once, &g.continuous}) {
            std::thread handle;
            {
                std::lock_guard lock(g.lrf_lifecycle_mutex);
                if (!w->joinable || w->join_in_progress) continue;
                w->joinable = false;
                w->join_in_progress = true;
                handle = std::move(w->handle);
            }
            // On the real clock it waits up to 100 × 10 ms = 1 s for the worker to end; on the
            // virtual clock it does not wait.
            for (int i = 0; i < 100 && !ui_clock_is_virtual() && w->running.load(std::memory_order_acquire); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // A worker still running is detached, so no joinable std::thread is destroyed.
            if (w->running.load(std::memory_order_acquire))
                handle.detach();
            else
                handle.join();
        }
    }
};

ExitGuard g_exit_guard;

}  // namespace

// ---- lifecycle internals shared with the distance screen ----

std::mutex &lrf_lifecycle_lock() { return g.lrf_lifecycle_mutex; }

// The caller holds the lifecycle mutex. A calibration start needs the guard and a count of exactly
// 1, its own. Other starts need a count of 0, and a remeasure also waits for an entry to finish.
// Example: guard held with count 1 admits calibration and refuses the rest.
bool lrf_worker_start_locked(bool continuous, int kind)
{
    if (g.lrf_quit_pending || g.lrf_finalize_in_progress || g.lrf_module_state == LRF_MODULE_INITIALISING ||
        g.lrf_module_state == LRF_MODULE_FAILED)
        return false;
    if (kind == LRF_WORKER_CALIBRATION) {
        if (!g.lrf_calibration_guard_held || g.lrf_admission_block_count != 1) return false;
    } else {
        if (g.lrf_admission_block_count != 0) return false;
        if (kind == LRF_WORKER_REMEASURE && g.lrf_entry_in_progress) return false;
    }
    if (!threads_idle_locked()) return false;

    // A result left by an earlier worker (a failure the refresh timer has not seen yet) must not
    // act on the new one.
    snapshot_post(REFRESH_NOTHING);
    g.lrf_stop_requested.store(false, std::memory_order_release);
    Worker &w = continuous ? g.continuous : g.once;
    // running is set before the thread exists, so the worker counts as present at once. If
    // creation fails, it is cleared again.
    w.running.store(true, std::memory_order_release);
    try {
        if (g_fail_next_create.exchange(false))
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        w.handle = std::thread(continuous ? continuous_distance_timeout : once_distance_timeout);
    } catch (const std::system_error &) {
        w.running.store(false, std::memory_order_release);
        puts(continuous ? "continuous_distance_thread create failed" : "once_distance_thread create failed");
        return false;
    }
    // Marked joinable only after the thread was actually created.
    w.joinable = true;
    return true;
}

// Admits a new entry only when nothing holds, quits, finalises or enters, the phase is at most
// IDLE, and no worker is present.
bool lrf_entry_admissible_locked()
{
    return g.lrf_admission_block_count == 0 && !g.lrf_calibration_guard_held && !g.lrf_quit_pending &&
           !g.lrf_finalize_in_progress && !g.lrf_entry_in_progress &&
           lrf_ing_flag.load(std::memory_order_acquire) <= LRF_ING_IDLE && threads_idle_locked();
}

// True once something that ends a cycle has started, so an entry under way should give up.
bool lrf_entry_interrupted_locked()
{
    return g.lrf_quit_pending || g.lrf_finalize_in_progress || g.lrf_admission_block_count != 0 ||
           g.lrf_calibration_guard_held;
}

void lrf_entry_mark_set_locked(bool in_progress) { g.lrf_entry_in_progress = in_progress; }

void lrf_once_trigger_mark_locked(uint32_t tick_ms)
{
    g.lrf_once_last_trigger_tick = tick_ms;
    g.lrf_once_trigger_marked = true;
}

bool lrf_once_trigger_get_locked(uint32_t &tick_ms)
{
    tick_ms = g.lrf_once_last_trigger_tick;
    return g.lrf_once_trigger_marked;
}

bool lrf_once_worker_running() { return g.once.running.load(std::memory_order_acquire); }

void lrf_timer_enable() { g.lrf_timer_enabled.store(true, std::memory_order_release); }

// With no quit pending, this reports whether the lifecycle is idle. Otherwise it waits for
// finalisation, entry, init and all workers. It then performs the owed deinit without the lock,
// leaving the quit pending if the deinit fails, and marks the widget half pending. That half runs
// here on the user-interface thread, or later from the timer.
bool lrf_finalize_pending_quit()
{
    {
        lifecycle_lock lock(g.lrf_lifecycle_mutex);
        if (!g.lrf_quit_pending) return lifecycle_idle_locked();
        if (g.lrf_finalize_in_progress || g.lrf_entry_in_progress || g.lrf_module_state == LRF_MODULE_INITIALISING ||
            !threads_idle_locked())
            return false;
        g.lrf_finalize_in_progress = true;
        if (g.lrf_module_cleanup_required) {
            // FAILED during the unlocked deinit makes lrf_worker_start_locked refuse and
            // lrf_module_init_tracked return false.
            g.lrf_module_state = LRF_MODULE_FAILED;
            lock.unlock();
            const bool deinit_ok = lrf_module_deinit() == 0;
            lock.lock();
            if (!deinit_ok) {
                g.lrf_finalize_in_progress = false;
                fputs("LRF module deinit failed; quit remains pending\n", stderr);
                return false;
            }
            g.lrf_module_cleanup_required = false;
            g.lrf_module_state = LRF_MODULE_OFF;
        }
        g.lrf_finalize_ui_pending = true;
    }
    // Makes sure the timer reaches the widget half when this call is not on the user-interface
    // thread.
    g.lrf_timer_enabled.store(true, std::memory_order_release);
    return on_ui_thread() ? lrf_finalize_quit_on_ui_thread() : false;
}

// ---- exported operations ----

bool lrf_exclusive_operation_begin()
{
    {
        // The count goes up before the forced quit, so no new worker is admitted while the cycle
        // ends; a failed quit gives the count back.
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (g.lrf_admission_block_count == LRF_ADMISSION_CEILING) return false;
        ++g.lrf_admission_block_count;
    }
    if (!quit_lrf_dist_menu_forced()) {
        lrf_exclusive_operation_end();
        return false;
    }
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    // Takes over a held calibration guard and drops its count, so only this operation's count
    // remains. Example: guard held with count 1, begin raises it to 2, and the release brings it
    // back to 1.
    if (g.lrf_calibration_guard_held) {
        g.lrf_calibration_guard_held = false;
        if (g.lrf_admission_block_count > 0) --g.lrf_admission_block_count;
    }
    return true;
}

void lrf_exclusive_operation_end()
{
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    // The count never goes below 0, even on an unmatched end.
    if (g.lrf_admission_block_count > 0) --g.lrf_admission_block_count;
}

namespace {
void calibration_guard_release_locked()
{
    if (!g.lrf_calibration_guard_held) return;
    g.lrf_calibration_guard_held = false;
    if (g.lrf_admission_block_count > 0) --g.lrf_admission_block_count;
}
}  // namespace

// Allowed only with no holder at all. It sets the count to 1 with the guard, ends any ranging
// cycle, and then starts the continuous worker as a calibration run. On any failure the guard and
// its count are released.
bool lrf_calibration_operation_begin()
{
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (g.lrf_calibration_guard_held || g.lrf_admission_block_count != 0) return false;
        g.lrf_admission_block_count = 1;
        g.lrf_calibration_guard_held = true;
    }
    if (quit_lrf_dist_menu_forced()) {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (lrf_worker_start_locked(true, LRF_WORKER_CALIBRATION)) return true;
    }
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    calibration_guard_release_locked();
    return false;
}

// With no guard held this returns true. Otherwise the guard is kept until the forced quit has
// stopped the calibration worker, and stays held if that quit fails.
bool lrf_calibration_operation_end()
{
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (!g.lrf_calibration_guard_held) return true;
    }
    if (!quit_lrf_dist_menu_forced()) return false;
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    calibration_guard_release_locked();
    return true;
}

// Returns at once when off the menu, idle and with no quit pending. Otherwise it marks the quit,
// cancels any freeze, stops both workers and tries one join and finalisation. Whatever is left,
// the timer finishes later.
void quit_lrf_dist_menu_async()
{
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (!at_lrf_menu.load(std::memory_order_acquire) && lifecycle_idle_locked() && !g.lrf_quit_pending) return;
        g.lrf_quit_pending = true;
        g.continuous_lrf_freeze_pending = false;
        request_stop_locked(g.continuous, false);
        request_stop_locked(g.once, false);
    }
    g.lrf_timer_enabled.store(true, std::memory_order_release);
    lrf_join_finished_threads();
    lrf_finalize_pending_quit();
}

// Like the async quit, but it waits for the quit to complete; it returns false, with the quit
// still pending, if the retries run out.
bool quit_lrf_dist_menu_forced()
{
    lrf_join_finished_threads();
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (!at_lrf_menu.load(std::memory_order_acquire) && lifecycle_idle_locked() && !g.lrf_quit_pending) return true;
        g.lrf_quit_pending = true;
        g.continuous_lrf_freeze_pending = false;
        if (worker_present_locked(g.continuous)) {
            request_stop_locked(g.continuous, false);
            puts("continuous_distance_thread stop requested.");
        }
        if (worker_present_locked(g.once)) {
            request_stop_locked(g.once, false);
            puts("once_distance_thread stop requested.");
        }
    }
    g.lrf_timer_enabled.store(true, std::memory_order_release);
    for (int attempt = 0; attempt < LRF_FORCED_QUIT_ATTEMPTS; ++attempt) {
        lrf_join_finished_threads();
        lrf_finalize_pending_quit();
        if (quit_complete()) return true;
        ui_clock_sleep_us(LRF_FORCED_QUIT_RETRY_US);
    }
    lrf_join_finished_threads();
    lrf_finalize_pending_quit();
    if (quit_complete()) return true;
    fputs("LRF forced quit deferred; lifecycle did not complete\n", stderr);
    return false;
}

void abort_lrf_loop_menu()
{
    bool requested = false;
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        // Only a continuous run with no quit pending is frozen. The freeze is marked even when the
        // worker is already gone, so lrf_finish_pending_continuous_stop can still show the frozen
        // result.
        if (lrf_ing_flag.load(std::memory_order_acquire) == LRF_ING_CONTINUOUS && !g.lrf_quit_pending) {
            g.continuous_lrf_freeze_pending = true;
            if (worker_present_locked(g.continuous)) {
                request_stop_locked(g.continuous, true);
                requested = true;
            }
        }
    }
    if (requested) puts("continuous_distance_thread stop requested.");
    lrf_join_finished_threads();
    lrf_finish_pending_continuous_stop();
}

bool lrf_once_get_distance_thread()
{
    // Joining finished workers first keeps one that is done but unjoined from refusing this start.
    lrf_join_finished_threads();
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (!lrf_worker_start_locked(false, LRF_WORKER_REMEASURE)) return false;
        // Records the start tick under the same lock that admitted the worker.
        lrf_once_trigger_mark_locked(lv_tick_get());
    }
    puts("once_distance_thread create success");
    return true;
}

bool lrf_continuous_get_distance_thread()
{
    lrf_join_finished_threads();
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (!lrf_worker_start_locked(true, LRF_WORKER_REMEASURE)) return false;
    }
    puts("continuous_distance_thread create success");
    return true;
}

bool lrf_once_ready_for_remeasure()
{
    // A remeasure needs the menu open, lrf_mode 0 and the previous result still shown.
    return at_lrf_menu.load(std::memory_order_acquire) && UI_REG->lrf_mode == 0 &&
           lrf_ing_flag.load(std::memory_order_acquire) == LRF_ING_RESULT_READY;
}

void lrf_module_sleep_reset()
{
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    // Deferred unless the lifecycle is fully idle, since the filter and snapshot could still be in
    // use by a worker.
    if (!lifecycle_idle_locked() || g.lrf_quit_pending) {
        puts("lrf sleep reset deferred while a worker is active");
        return;
    }
    filter_reset();
    snapshot_store(0.0f, 0);
    snapshot_post(REFRESH_NOTHING);
    g.lrf_quit_pending = false;
    g.continuous_lrf_freeze_pending = false;
    g.lrf_once_trigger_marked = false;
    g.lrf_stop_requested.store(false, std::memory_order_release);
    at_lrf_menu.store(false, std::memory_order_release);
    lrf_ing_flag.store(LRF_ING_IDLE, std::memory_order_release);
}

bool lrf_module_prepare_after_wakeup_tracked()
{
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        if (g.lrf_module_state == LRF_MODULE_READY) return true;
        // At least the sleep's own count: another operation whose undo failed may still hold one,
        // and refusing here would keep the sight asleep for good.
        if (g.lrf_module_state != LRF_MODULE_OFF || g.lrf_admission_block_count < 1 || g.lrf_calibration_guard_held ||
            g.lrf_quit_pending || g.lrf_entry_in_progress || g.lrf_finalize_in_progress || !threads_idle_locked())
            return false;
        g.lrf_entry_in_progress = true;
        module_initialising_locked();
    }
    // entry_in_progress, set above, keeps finalisation and other starts out while the unlocked
    // wake-up init runs.
    if (lrf_module_prepare_after_wakeup() == 0) {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        module_ready_locked();
        g.lrf_entry_in_progress = false;
        return true;
    }
    best_effort_deinit_after_failed_init("wakeup");
    {
        std::lock_guard lock(g.lrf_lifecycle_mutex);
        g.lrf_entry_in_progress = false;
    }
    // Lets the timer retry a quit left pending by a failed deinit.
    g.lrf_timer_enabled.store(true, std::memory_order_release);
    return false;
}

// Creates the timer only once. Every call records the calling thread as the user-interface thread
// and leaves the timer disabled until a worker or quit enables it. If creation fails, on_ui_thread
// stays false.
bool lrf_timer_init()
{
    if (g.lrf_refresh_timer_id == nullptr) {
        g.lrf_refresh_timer_id = lv_timer_create(lrf_refresh_on_timer, LRF_REFRESH_PERIOD_MS, nullptr);
        if (g.lrf_refresh_timer_id == nullptr) {
            fputs("LRF refresh timer creation failed\n", stderr);
            g.lrf_ui_thread_ready.store(false, std::memory_order_release);
            return false;
        }
    }
    g.lrf_ui_thread.store(std::this_thread::get_id(), std::memory_order_release);
    g.lrf_ui_thread_ready.store(true, std::memory_order_release);
    g.lrf_timer_enabled.store(false, std::memory_order_release);
    return true;
}

void lrf_timer_deinit()
{
    // Disabled and unmarked before the timer is deleted, so a late call does no user-interface
    // work.
    g.lrf_timer_enabled.store(false, std::memory_order_release);
    g.lrf_ui_thread_ready.store(false, std::memory_order_release);
    if (g.lrf_refresh_timer_id != nullptr) {
        lv_timer_del(g.lrf_refresh_timer_id);
        g.lrf_refresh_timer_id = nullptr;
    }
}

void lrf_timer_pause() { g.lrf_timer_enabled.store(false, std::memory_order_release); }
void lrf_timer_resume() { g.lrf_timer_enabled.store(true, std::memory_order_release); }

bool whether_at_lrf_menu() { return at_lrf_menu.load(std::memory_order_acquire); }

// Filter example: while tracking, three invalid readings in a row mark the target lost. After
// that, the first three valid readings are dropped and the fourth is published. An invalid reading
// while lost restarts that count, and a valid reading while tracking resets the failure count.
bool lrf_distance_get_filtered()
{
    const int raw_dm = lrf_distance_value_get();
    if (!valid_raw(raw_dm)) {
        puts("FAIL! LRF got invalid result!!");
        if (g_filter.lrf_state == 0) {
            if (++g_filter.lrf_fail_cnt >= LRF_FAILS_TO_LOSE) {
                g_filter.lrf_state = 1;
                g_filter.lrf_buf_cnt = 0;
            }
        } else {
            g_filter.lrf_buf_cnt = 0;
        }
        return reading_dropped();
    }
    if (g_filter.lrf_state == 1) {
        if (++g_filter.lrf_buf_cnt < LRF_VALID_TO_RECOVER) return reading_dropped();
        g_filter.lrf_state = 0;
    }
    g_filter.lrf_fail_cnt = 0;
    printf("LRF got valid result : %.1fm\n", raw_dm / 10.0);
    // Whole metres, halves away from zero, kept in decimetres (the raw value is positive here).
    snapshot_store(static_cast<float>((raw_dm + 5) / 10 * 10), 1);
    return true;
}

// Unfiltered and unrounded: a valid raw value is stored as is; an invalid one stores 0 with got =
// 0.
bool lrf_distance_get()
{
    const int raw_dm = lrf_distance_value_get();
    if (raw_dm > 0 && raw_dm < 65535) {
        printf("LRF got valid result : %.1fm\n", raw_dm / 10.0);
        snapshot_store(static_cast<float>(raw_dm), 1);
        return true;
    }
    puts("FAIL! LRF got invalid result!!");
    snapshot_store(0.0f, 0);
    return false;
}

// ---- for tests ----

void lrf_snapshot_peek(int &got, float &distance_dm, int &refresh_ready)
{
    // Unlike the timer's read, this peek leaves lrf_refresh_ready as it is.
    std::lock_guard lock(g_snapshot.lrf_snapshot_mutex);
    got = g_snapshot.lrf_distance_got;
    distance_dm = g_snapshot.lrf_distance_m;
    refresh_ready = g_snapshot.lrf_refresh_ready;
}

uint32_t lrf_admission_block_count_get()
{
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    return g.lrf_admission_block_count;
}

bool lrf_calibration_guard_get()
{
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    return g.lrf_calibration_guard_held;
}

void lrf_admission_block_count_force(uint32_t count)
{
    std::lock_guard lock(g.lrf_lifecycle_mutex);
    g.lrf_admission_block_count = count;
}

// Counts running flags only; a finished worker whose handle is still unjoined is not counted.
int lrf_workers_running()
{
    return (g.once.running.load(std::memory_order_acquire) ? 1 : 0) +
           (g.continuous.running.load(std::memory_order_acquire) ? 1 : 0);
}

// Affects only the next worker creation, since the start consumes the flag.
void lrf_fail_next_worker_create() { g_fail_next_create.store(true); }
