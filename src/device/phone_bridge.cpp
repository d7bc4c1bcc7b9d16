// The phone-app control bridge: its request queue, the callbacks the device library calls, the
// 20 ms timer that applies requests on the user-interface thread, and its lifecycle.
#include "phone_bridge.h"

#include "device_lib.h"
#include "module_cmd.h"
#include "settings_store.h"
#include "ui_prop.h"
#include "liveview/live_view_settings.h"

#include "lvgl.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>

namespace {

// Slot lifecycle: FREE, then PENDING when a submitter queues it, TAKEN when the timer picks it,
// DONE when the timer or close_bridge gives it a result, then FREE again when the submitter reads
// the result.
constexpr int STATE_FREE = 0;
constexpr int STATE_PENDING = 1;
constexpr int STATE_TAKEN = 2;
constexpr int STATE_DONE = 3;

// Phone palette code 0..7 to palette index.
constexpr int PALETTE_MAP[] = {0, 1, 0, 3, 2, 0, 4, 5};

// State shared by the library's callback threads and the user-interface thread. `lock` guards the
// queue, next_slot, next_seq and the three bool flags.
struct PhoneBridge {
    std::mutex lock;                // phone_request_mutex: a leaf, never held while applying
    std::condition_variable cond;   // phone_request_cond: broadcast when a request completes or fails
    phone_request queue[PHONE_REQUEST_SLOTS] = {};
    // Where the search for a free slot starts, so slots are handed out round-robin.
    int next_slot = 0;
    // Starts at 1 and orders pending requests. Sequence 0 belongs to free slots and to requests
    // applied directly on the user-interface thread.
    uint64_t next_seq = 1;
    bool initialized = false;
    // Only app_phone_callback_activate sets it true; while it is false every submit gives -1.
    bool accepting = false;
    // Set by app_phone_callback_fail_closed; after that, init always fails.
    bool reinit_blocked = false;

    // Written by the user-interface thread, read by the callbacks.
    std::atomic<bool> ui_thread_ready{false};
    std::atomic<pthread_t> ui_thread{};
    std::atomic<bool> pip_mode_active{false};
    std::atomic<bool> main_menu_active{false};

    lv_timer_t *timer = nullptr;  // user-interface thread only
    // The library keeps a pointer to it and may call through it at any time: never rewritten.
    phone_control_callbacks apc_handle{app_phone_palatte_callback, app_phone_zoom_callback,
                                       app_phone_brightness_callback, app_phone_contrast_callback,
                                       app_phone_scene_callback};
};

PhoneBridge g_bridge;

void refresh_live_view_flags()
{
    // Snapshots of user-interface state. The callbacks read these atomics instead of UI_REG and
    // menu_level, which the user-interface thread changes.
    g_bridge.pip_mode_active.store(UI_REG->module_pip != 0, std::memory_order_release);
    g_bridge.main_menu_active.store(menu_level == 0, std::memory_order_release);
}

bool on_ui_thread()
{
    // The ready flag is checked first, so an unset ui_thread is never compared.
    return g_bridge.ui_thread_ready.load(std::memory_order_acquire) &&
           pthread_equal(g_bridge.ui_thread.load(std::memory_order_acquire), pthread_self()) != 0;
}

// Brightness and contrast: the module command, then the record and its key.
int apply_image_level(int level, prop_word &field, int (*adjust)(int), const char *key)
{
    if (!image_level_valid(level)) return -1;
    // Gives 1 with no module command when the level is already stored; for example, stored
    // brightness 5 and request 5.
    if (level == field) return 1;
    if (adjust(level) != 0) return -1;
    // The record and its key change only after the module took the level, so a failed send leaves
    // the stored level as it was.
    field = level;
    app_conf_set_paras(key, level);
    return 0;
}

// Applies one request on the user-interface thread: 0 done, 1 nothing to change, -1 refused or
// failed.
int phone_request_apply(const phone_request &request)
{
    // Every request is refused outside the main menu (menu_level non-zero).
    if (menu_level != 0) return -1;
    switch (request.type) {
    case PHONE_REQ_PALETTE:
        if (static_cast<unsigned>(request.value) > 7) return -1;
        // Phone codes map many-to-one: code 4 gives palette 2, and codes 0, 2 and 5 all give
        // palette 0.
        return start_menu_set_palette(PALETTE_MAP[request.value]);
    case PHONE_REQ_ZOOM: {
        const bool pip_on = UI_REG->module_pip != 0;
        // pip_flag records the mode seen when the callback ran. A request made for the other mode
        // is refused rather than applied to the wrong zoom.
        if ((request.pip_flag != 0) != pip_on) return -1;  // the mode changed since the request
        if (pip_on) return start_menu_set_pip_zoom(request.value);
        // A main zoom equal to the current one counts as done, with no call.
        if (request.value == UI_REG->image_zoom) return 0;
        return start_menu_set_main_zoom(request.value);
    }
    case PHONE_REQ_BRIGHTNESS:
        return apply_image_level(request.value, UI_REG->image_brightness, image_brightness_adjust, "image.brightness");
    case PHONE_REQ_CONTRAST:
        return apply_image_level(request.value, UI_REG->image_contrast, image_contrast_adjust, "image.contrast");
    case PHONE_REQ_SCENE:
        if (static_cast<unsigned>(request.value) > 2) return -1;
        return start_menu_set_scene(request.value);
    default:
        return -1;
    }
}

// The 20 ms timer: refreshes the flags the callbacks read and applies the oldest pending request.
void phone_request_process_on_timer(lv_timer_t *)
{
    refresh_live_view_flags();
    phone_request copy{};
    int slot = -1;
    {
        std::lock_guard lock(g_bridge.lock);
        for (int i = 0; i < PHONE_REQUEST_SLOTS; ++i) {
            const phone_request &candidate = g_bridge.queue[i];
            // The oldest pending request wins by sequence, not by slot. With slot 2 at seq 7 and
            // slot 0 at seq 9, slot 2 is taken.
            if (candidate.state == STATE_PENDING && (slot < 0 || candidate.seq < g_bridge.queue[slot].seq)) slot = i;
        }
        if (slot < 0) return;
        // Marked TAKEN under the lock, so the submitter stops counting down its deadline and
        // close_bridge leaves it alone. The request is then applied on a copy with the lock
        // released, so callbacks can still submit meanwhile.
        g_bridge.queue[slot].state = STATE_TAKEN;
        copy = g_bridge.queue[slot];
    }
    const int result = phone_request_apply(copy);
    std::lock_guard lock(g_bridge.lock);
    phone_request &request = g_bridge.queue[slot];
    // The result is stored only if the slot still holds this request in TAKEN state; otherwise it
    // is dropped.
    if (request.seq == copy.seq && request.state == STATE_TAKEN) {
        request.result = result;
        request.state = STATE_DONE;
        g_bridge.cond.notify_all();
    }
}

// A free slot has sequence 0, state FREE and result -1.
void free_slot_locked(phone_request &request) { request = phone_request{0, 0, 0, 0, STATE_FREE, -1}; }

// Fails every pending request and closes the bridge; `for_good` also blocks a later init.
void close_bridge(bool for_good)
{
    {
        std::lock_guard lock(g_bridge.lock);
        if (for_good) g_bridge.reinit_blocked = true;
        g_bridge.accepting = false;
        g_bridge.initialized = false;
        for (phone_request &request : g_bridge.queue) {
            // Only pending requests fail here. Their waiting submitters wake on the broadcast,
            // read -1 and free their slots.
            if (request.state != STATE_PENDING) continue;
            request.state = STATE_DONE;
            request.result = -1;
        }
        g_bridge.cond.notify_all();
    }
    // The timer is deleted outside the lock; like `timer` itself, this belongs to the
    // user-interface thread.
    if (g_bridge.timer != nullptr) {
        lv_timer_del(g_bridge.timer);
        g_bridge.timer = nullptr;
    }
    g_bridge.ui_thread_ready.store(false, std::memory_order_release);
}

bool pip_zoom_acceptable(unsigned zoom_x10) { return zoom_x10 >= 10 && zoom_x10 <= 40 && zoom_x10 % 5 == 0; }
bool main_zoom_acceptable(unsigned zoom_x10) { return zoom_x10 >= 10 && zoom_x10 <= 80 && zoom_x10 % 10 == 0; }

}  // namespace

int phone_request_submit(int type, int value, uint8_t pip_flag)
{
    {
        std::lock_guard lock(g_bridge.lock);
        if (!g_bridge.accepting) return -1;
    }
    // On the user-interface thread the request is applied directly and never queued.
    if (on_ui_thread()) {
        // Waiting for the timer on its own thread would never end: apply here and now.
        const phone_request request{0, type, value, pip_flag, STATE_TAKEN, -1};
        // Result 1 (nothing to change) is reported as success.
        return phone_request_apply(request) < 0 ? -1 : 0;
    }
    // Off the user-interface thread, a request is refused when the last snapshot says the main
    // menu is not showing.
    if (!g_bridge.main_menu_active.load(std::memory_order_acquire)) return -1;
    timespec now{};
    // The deadline is taken from CLOCK_REALTIME and converted to system_clock, the clock
    // wait_until measures against.
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return -1;
    const auto deadline = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                              std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec))) +
                          std::chrono::milliseconds(PHONE_REQUEST_PENDING_WAIT_MS);

    std::unique_lock lock(g_bridge.lock);
    // Checked again under the lock, because close_bridge may have run since the first check.
    if (!g_bridge.accepting) return -1;
    int slot = -1;
    for (int i = 0; i < PHONE_REQUEST_SLOTS; ++i) {
        // The search wraps around: starting from next_slot 3, it visits 3, 4 and on, then 0, 1 and
        // 2.
        const int candidate = (g_bridge.next_slot + i) % PHONE_REQUEST_SLOTS;
        if (g_bridge.queue[candidate].state == STATE_FREE) {
            slot = candidate;
            break;
        }
    }
    // With every slot busy, the submit fails at once rather than waiting.
    if (slot < 0) return -1;
    const uint64_t seq = g_bridge.next_seq;
    // Wraps to 1, skipping 0, the sequence of free slots.
    g_bridge.next_seq = seq == UINT64_MAX ? 1 : seq + 1;
    g_bridge.queue[slot] = phone_request{seq, type, value, pip_flag, STATE_PENDING, -1};
    g_bridge.next_slot = (slot + 1) % PHONE_REQUEST_SLOTS;

    phone_request &request = g_bridge.queue[slot];
    for (;;) {
        // The slot was freed or reused by another request, so this one is gone.
        if (request.seq != seq || request.state == STATE_FREE) return -1;
        if (request.state == STATE_DONE) {
            const int result = request.result;
            // The submitter frees its own slot once it has read the result.
            free_slot_locked(request);
            return result < 0 ? -1 : 0;
        }
        if (request.state == STATE_TAKEN) {
            g_bridge.cond.wait(lock);  // once taken, the request is awaited however long it runs
            continue;
        }
        // A timeout counts only while the request is still pending. If the timer took it
        // meanwhile, the loop waits on TAKEN with no deadline; spurious wakeups also loop back.
        if (g_bridge.cond.wait_until(lock, deadline) == std::cv_status::timeout && request.seq == seq &&
            request.state == STATE_PENDING) {
            free_slot_locked(request);
            return -1;
        }
    }
}

int phone_request_queued_count()
{
    std::lock_guard lock(g_bridge.lock);
    int queued = 0;
    for (const phone_request &request : g_bridge.queue)
        if (request.state == STATE_PENDING || request.state == STATE_TAKEN) ++queued;
    return queued;
}

int app_phone_palatte_callback(unsigned code)
{
    printf("*********%s.\n", __func__);
    // The library calls these callbacks from its own threads. Each checks its value before
    // submitting, so a refused value never occupies a slot.
    if (code > 7) return -1;
    return phone_request_submit(PHONE_REQ_PALETTE, static_cast<int>(code), 0);
}

int app_phone_zoom_callback(unsigned zoom_x10)
{
    printf("*********%s.\n", __func__);
    // The zoom range depends on the mode in the snapshot, and the mode travels with the request as
    // pip_flag for the apply step to check.
    if (!g_bridge.main_menu_active.load(std::memory_order_acquire)) return -1;
    const bool pip = g_bridge.pip_mode_active.load(std::memory_order_acquire);
    if (pip ? !pip_zoom_acceptable(zoom_x10) : !main_zoom_acceptable(zoom_x10)) return -1;
    return phone_request_submit(PHONE_REQ_ZOOM, static_cast<int>(zoom_x10), pip ? 1 : 0);
}

int app_phone_brightness_callback(unsigned level)
{
    printf("*********%s.\n", __func__);
    if (!image_level_valid(static_cast<int>(level))) return -1;
    return phone_request_submit(PHONE_REQ_BRIGHTNESS, static_cast<int>(level), 0);
}

int app_phone_contrast_callback(unsigned level)
{
    printf("*********%s.\n", __func__);
    if (!image_level_valid(static_cast<int>(level))) return -1;
    return phone_request_submit(PHONE_REQ_CONTRAST, static_cast<int>(level), 0);
}

int app_phone_scene_callback(unsigned scene)
{
    printf("*********%s.\n", __func__);
    if (scene > 2) return -1;
    return phone_request_submit(PHONE_REQ_SCENE, static_cast<int>(scene), 0);
}

int app_phone_callback_init()
{
    {
        std::lock_guard lock(g_bridge.lock);
        if (g_bridge.reinit_blocked) return -1;
        // An already running bridge returns 0 without registering again.
        if (g_bridge.initialized && g_bridge.timer != nullptr) return 0;
        // Submits stay refused until app_phone_callback_activate.
        g_bridge.accepting = false;
    }
    // Whatever thread calls init is the one on_ui_thread recognises as the user-interface thread.
    g_bridge.ui_thread.store(pthread_self(), std::memory_order_release);
    g_bridge.ui_thread_ready.store(true, std::memory_order_release);
    refresh_live_view_flags();

    // A timer left from an earlier start is reused rather than duplicated.
    if (g_bridge.timer == nullptr) g_bridge.timer = lv_timer_create(phone_request_process_on_timer, PHONE_REQUEST_PERIOD_MS, nullptr);
    if (g_bridge.timer == nullptr) {
        g_bridge.ui_thread_ready.store(false, std::memory_order_release);
        return -1;
    }

    // Looked up afresh at every start: the service may come with a library loaded since.
    bool registered = false;
    // The process handle is closed again once the register function has been looked up and called.
    if (void *process = dlopen(nullptr, RTLD_NOW)) {
        if (const auto register_callbacks = reinterpret_cast<app_phone_control_callback_register_fn>(
                dlsym(process, "app_phone_control_callback_register"))) {
            // Only a 0 answer counts as registered; the library then keeps &apc_handle.
            registered = register_callbacks(&g_bridge.apc_handle) == 0;
        }
        dlclose(process);
    }
    if (registered) {
        std::lock_guard lock(g_bridge.lock);
        g_bridge.initialized = true;
        return 0;
    }
    // A failed registration removes the timer and clears the ready flag; initialized stays false.
    lv_timer_del(g_bridge.timer);
    g_bridge.timer = nullptr;
    g_bridge.ui_thread_ready.store(false, std::memory_order_release);
    return -1;
}

int app_phone_callback_activate()
{
    std::lock_guard lock(g_bridge.lock);
    // Activation needs a completed init; only then does the queue accept requests.
    if (!g_bridge.initialized || g_bridge.timer == nullptr) return -1;
    g_bridge.accepting = true;
    return 0;
}

// Closes the bridge and blocks every later init.
void app_phone_callback_fail_closed() { close_bridge(true); }

// Closes the bridge but allows a later init.
void app_phone_callback_deinit() { close_bridge(false); }
