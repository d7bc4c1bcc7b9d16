// Failure injection for the start-up tests through the linker's --wrap of three symbols.
#include "startup_seams.h"

#include "standin/standin_control.h"

#include <map>

// The two C++ functions are wrapped under their mangled names (see CMakeLists.txt).
extern "C" {
// With --wrap, calls to each symbol land in its __wrap_ function, and __real_ reaches the
// original.
lv_timer_t *__real_lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data);
lv_timer_t *__wrap_lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data);
int __real__Z27app_phone_callback_activatev();
int __wrap__Z27app_phone_callback_activatev();
int __real__Z22emit_ui_ready_sem_postv();
int __wrap__Z22emit_ui_ready_sem_postv();
}

namespace {

// Only the user-interface thread (the test's) creates timers.
struct Seams {
    // Counts every creation request per period, including a refused one, so the numbering of later
    // timers does not shift.
    std::map<uint32_t, int> seen;  // timers created per period
    // Only timers the toolkit actually returned are recorded, keyed by (period, nth).
    std::map<std::pair<uint32_t, int>, lv_timer_t *> created;
    seam_timer failing;
    bool refuse_activation = false;
    int key_before_ready = 0;
};

Seams g_seams;

}  // namespace

extern "C" lv_timer_t *__wrap_lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data)
{
    // The pre-increment makes nth start at 1. For example, the third 50 ms request gets nth 3. The
    // default {0, 0} target never matches because nth is never 0.
    const int nth = ++g_seams.seen[period];
    if (period == g_seams.failing.period_ms && nth == g_seams.failing.nth) return nullptr;
    lv_timer_t *timer = __real_lv_timer_create(timer_xcb, period, user_data);
    g_seams.created[{period, nth}] = timer;
    return timer;
}

extern "C" int __wrap__Z27app_phone_callback_activatev()
{
    // Refuses once: the flag is cleared before returning -1, so the next call reaches the real
    // activation.
    if (g_seams.refuse_activation) {
        g_seams.refuse_activation = false;
        return -1;
    }
    return __real__Z27app_phone_callback_activatev();
}

extern "C" int __wrap__Z22emit_ui_ready_sem_postv()
{
    // The key is pressed before the real ready post, so the handler sees it while intake is still
    // open.
    if (g_seams.key_before_ready != 0) standin_press_key(g_seams.key_before_ready);
    return __real__Z22emit_ui_ready_sem_postv();
}

// Assigning a fresh Seams empties both maps and clears every armed failure at once.
void startup_seams_reset() { g_seams = Seams{}; }

void startup_seams_fail_timer(seam_timer timer) { g_seams.failing = timer; }

lv_timer_t *startup_seams_created(seam_timer timer)
{
    const auto found = g_seams.created.find({timer.period_ms, timer.nth});
    return found == g_seams.created.end() ? nullptr : found->second;
}

bool startup_seams_timer_alive(lv_timer_t *timer)
{
    // Matches by address alone while walking the toolkit's current timer list.
    for (lv_timer_t *t = lv_timer_get_next(nullptr); t != nullptr; t = lv_timer_get_next(t))
        if (t == timer) return true;
    return false;
}

void startup_seams_refuse_phone_activation() { g_seams.refuse_activation = true; }

void startup_seams_key_before_ready(int key_code) { g_seams.key_before_ready = key_code; }
