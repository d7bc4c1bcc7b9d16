// The system's one monotonic clock and the toolkit tick built on it.
#include "ui_clock.h"

#include "ui_tick.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <list>
#include <mutex>
#include <set>
#include <thread>

namespace {

// A sleeper that a stop flag may end early. Once woken for its flag it counts as running at once,
// so that time moves on only after it has acted on the stop.
struct StopSleeper {
    const std::atomic<bool> *stop;
    bool counted = false;
    uint64_t generation = 0;
};

struct VirtualClock {
    std::atomic<bool> active{false};
    std::atomic<uint64_t> now_us{0};
    std::mutex lock;  // guards everything below
    std::thread::id driver;
    std::multiset<uint64_t> deadlines;   // of the threads waiting in a virtual sleep
    int running = 0;                     // threads woken from a sleep that have not slept again
    uint64_t generation = 0;             // counts switches of the mode; older marks no longer count
    std::condition_variable advanced;    // time moved on
    std::condition_variable woke;        // a sleeper left its sleep, slept again or ended
    std::list<StopSleeper *> stoppable;  // sleepers that a stop flag may end early
    std::atomic<void (*)()> settle{nullptr};
};

VirtualClock g_virtual;


// How long the driver waits, in real time, for a woken thread to sleep again before moving time
// on regardless (a thread may block on something else than the clock).
constexpr auto RUNNING_GRACE = std::chrono::milliseconds(100);

// Marks a thread that woke from a virtual sleep and has not slept again; the mark goes when the
// thread sleeps again or ends.
struct WokenMark {
    bool set = false;
    uint64_t generation = 0;
    void clear_locked()
    {
        if (!set) return;
        set = false;
        if (generation != g_virtual.generation) return;
        --g_virtual.running;
        g_virtual.woke.notify_all();
    }
    ~WokenMark()
    {
        std::lock_guard lock(g_virtual.lock);
        clear_locked();
    }
};

thread_local WokenMark t_woken;

struct TickState {
    std::once_flag started;
    uint64_t start_ms = 0;  // written once, under `started`
};

TickState g_tick;

uint64_t real_now_us()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

uint64_t real_now_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace

uint64_t ui_clock_now_us()
{
    if (g_virtual.active.load(std::memory_order_acquire)) return g_virtual.now_us.load(std::memory_order_acquire);
    return real_now_us();
}

uint64_t ui_clock_now_ms()
{
    if (g_virtual.active.load(std::memory_order_acquire)) return g_virtual.now_us.load(std::memory_order_acquire) / 1000u;
    return real_now_ms();
}

namespace {

// Real-time sleepers that may be woken early wait here.
struct RealWake {
    std::mutex lock;
    std::condition_variable wake;
};

RealWake g_real_wake;

bool stopped(const std::atomic<bool> *stop) { return stop != nullptr && stop->load(std::memory_order_acquire); }

// One sleep on either clock; with `stop`, it ends early (false) once the flag reads true.
bool sleep_for(uint64_t duration_us, const std::atomic<bool> *stop)
{
    if (!g_virtual.active.load(std::memory_order_acquire)) {
        if (stop == nullptr) {
            std::this_thread::sleep_for(std::chrono::microseconds(duration_us));
            return true;
        }
        std::unique_lock lock(g_real_wake.lock);
        return !g_real_wake.wake.wait_for(lock, std::chrono::microseconds(duration_us), [&] { return stopped(stop); });
    }
    std::unique_lock lock(g_virtual.lock);
    if (std::this_thread::get_id() == g_virtual.driver) {
        lock.unlock();
        if (stopped(stop)) return false;
        ui_clock_advance_us(duration_us);
        return true;
    }
    t_woken.clear_locked();
    const uint64_t deadline = g_virtual.now_us.load(std::memory_order_acquire) + duration_us;
    const auto mine = g_virtual.deadlines.insert(deadline);
    StopSleeper me{stop};
    if (stop != nullptr) g_virtual.stoppable.push_back(&me);
    g_virtual.advanced.wait(lock, [&] {
        return !g_virtual.active.load(std::memory_order_acquire) || stopped(stop) ||
               g_virtual.now_us.load(std::memory_order_acquire) >= deadline;
    });
    g_virtual.deadlines.erase(mine);
    if (stop != nullptr) g_virtual.stoppable.remove(&me);
    const bool counted = me.counted && me.generation == g_virtual.generation;
    if (g_virtual.active.load(std::memory_order_acquire)) {
        t_woken.set = true;
        t_woken.generation = g_virtual.generation;
        if (!counted) ++g_virtual.running;
    } else if (counted) {
        --g_virtual.running;
    }
    g_virtual.woke.notify_all();
    return !stopped(stop);
}

}  // namespace

void ui_clock_sleep_us(uint64_t duration_us) { sleep_for(duration_us, nullptr); }

bool ui_clock_sleep_us_unless(uint64_t duration_us, const std::atomic<bool> &stop)
{
    return sleep_for(duration_us, &stop);
}

// Taking each lock before notifying closes the gap between a sleeper's look at its flag and its
// wait: the flag was set before, so a sleeper either saw it or is already waiting.
void ui_clock_wake_sleepers()
{
    {
        std::lock_guard lock(g_real_wake.lock);
    }
    g_real_wake.wake.notify_all();
    {
        std::lock_guard lock(g_virtual.lock);
        for (StopSleeper *sleeper : g_virtual.stoppable) {
            if (sleeper->counted || !stopped(sleeper->stop)) continue;
            sleeper->counted = true;
            sleeper->generation = g_virtual.generation;
            ++g_virtual.running;
        }
    }
    g_virtual.advanced.notify_all();
}

void ui_clock_use_virtual(uint64_t start_us)
{
    std::lock_guard lock(g_virtual.lock);
    ++g_virtual.generation;
    g_virtual.running = 0;
    g_virtual.driver = std::this_thread::get_id();
    g_virtual.now_us.store(start_us, std::memory_order_release);
    g_virtual.active.store(true, std::memory_order_release);
}

void ui_clock_use_real()
{
    {
        std::lock_guard lock(g_virtual.lock);
        g_virtual.active.store(false, std::memory_order_release);
        ++g_virtual.generation;
        g_virtual.running = 0;
    }
    g_virtual.advanced.notify_all();
    g_virtual.woke.notify_all();
}

// Moving time on also waits until every sleeper whose deadline has passed is awake again and has
// done its work up to its next sleep (or its end), so that virtual time never runs ahead of
// threads that should have acted at an earlier moment.
void ui_clock_advance_us(uint64_t delta_us)
{
    // A thread that has not slept since it started is invisible to the waits below; only the test
    // knows which of its threads to wait for, and it must look before the clock's lock is taken.
    if (auto settle = g_virtual.settle.load(std::memory_order_acquire); settle != nullptr) settle();
    std::unique_lock lock(g_virtual.lock);
    const uint64_t now = g_virtual.now_us.fetch_add(delta_us, std::memory_order_acq_rel) + delta_us;
    g_virtual.advanced.notify_all();
    g_virtual.woke.wait(lock, [&] {
        return !g_virtual.active.load(std::memory_order_acquire) || g_virtual.deadlines.empty() ||
               *g_virtual.deadlines.begin() > now;
    });
    g_virtual.woke.wait_for(lock, RUNNING_GRACE, [&] {
        return !g_virtual.active.load(std::memory_order_acquire) || g_virtual.running == 0;
    });
    lock.unlock();
    // The grace bounds the wait for threads that block on something else than the clock; a test
    // that knows its threads waits for those just woken however late a loaded machine runs them.
    if (auto settle = g_virtual.settle.load(std::memory_order_acquire); settle != nullptr) settle();
}

void ui_clock_set_settle_hook(void (*settle)()) { g_virtual.settle.store(settle, std::memory_order_release); }

int ui_clock_sleeping_threads()
{
    std::lock_guard lock(g_virtual.lock);
    return static_cast<int>(g_virtual.deadlines.size());
}

bool ui_clock_is_virtual() { return g_virtual.active.load(std::memory_order_acquire); }

extern "C" uint32_t custom_tick_get(void)
{
    const uint64_t now_ms = ui_clock_now_ms();
    std::call_once(g_tick.started, [now_ms] { g_tick.start_ms = now_ms; });
    return static_cast<uint32_t>(now_ms - g_tick.start_ms);
}
