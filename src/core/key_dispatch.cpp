// Key intake from the device library's threads and dispatch on the user-interface thread.
#include "key_dispatch.h"

#include "menu_node.h"
#include "ui_keys.h"
#include "liveview/charge_menu.h"
#include "liveview/live_view_marks.h"
#include "liveview/power_off.h"
#include "liveview/sleep_wake.h"
#include "liveview/start_menu.h"
#include "settings_menus/format_reset.h"
#include "upgrade/upgrade_worker.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

std::atomic<uint8_t> ui_key_dispatch_accepting{0};
lv_timer_t *ui_key_dispatch_timer_id = nullptr;
std::atomic<uint32_t> ui_key_dispatch_handled{0};
std::atomic<uint32_t> ui_key_dispatch_dropped{0};

namespace {

struct KeyRing {
    std::mutex key_mutex;  // guards the slots, head and tail; a leaf lock
    int32_t ui_key_queue[UI_KEY_QUEUE_SLOTS] = {};
    uint32_t ui_key_queue_head = 0;  // oldest stored key
    uint32_t ui_key_queue_tail = 0;  // next free slot
    uint32_t stored = 0;             // keys stored since start, wrapping; marks a moment in intake
};

KeyRing g_ring;

bool pop_key(int32_t &key)
{
    std::lock_guard lock(g_ring.key_mutex);
    if (g_ring.ui_key_queue_head == g_ring.ui_key_queue_tail) return false;
    key = g_ring.ui_key_queue[g_ring.ui_key_queue_head];
    g_ring.ui_key_queue_head = (g_ring.ui_key_queue_head + 1) % UI_KEY_QUEUE_SLOTS;
    return true;
}

// Whether the device's state lets this key act now; checked for each key as it is handled, so a
// handler that starts an upgrade or a format drops every key still waiting.
bool key_may_act(int32_t key)
{
    const int sleep_state = device_sleep_state_get();
    if (sleep_state == DEVICE_SLEEP_TRANSITION) return false;
    if (sleep_state == DEVICE_SLEEP_ASLEEP && key != UI_KEY_HOME) return false;
    if (updating.load(std::memory_order_acquire) != 0) return false;
    if (formatting.load(std::memory_order_acquire) != 0) return false;
    return true;
}

void handle_key(int32_t key)
{
    if (key == 0) return;
    if (!key_may_act(key)) {
        ui_key_dispatch_dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (battery_less_10 == 1 || battery_less_5 == 1) gui_low_battery_hint_set_visible(0);

    // A key counts as handled once its handler has returned: whoever waits for the count (the
    // simulator, before it stops the device) then sees everything the key set off.
    if (key == UI_KEY_HOME && menu_item != nullptr && menu_item != &start_menu && menu_item != &charge_menu) {
        ui_exit_to_start_menu();
        ui_key_dispatch_handled.fetch_add(1, std::memory_order_release);
        return;
    }
    if (menu_item == nullptr || menu_item->state_flow == nullptr) {
        puts("menu key ignored: menu node is not ready");
        return;
    }
    menu_item->state_flow(key);
    ui_key_dispatch_handled.fetch_add(1, std::memory_order_release);
}

}  // namespace

extern "C" void menu_deal_with_key(int key_code)
{
    if (ui_key_dispatch_accepting.load(std::memory_order_acquire) == 0) return;
    {
        std::lock_guard lock(g_ring.key_mutex);
        if (ui_key_dispatch_accepting.load(std::memory_order_acquire) == 0) return;
        const uint32_t next = (g_ring.ui_key_queue_tail + 1) % UI_KEY_QUEUE_SLOTS;
        if (next != g_ring.ui_key_queue_head) {
            g_ring.ui_key_queue[g_ring.ui_key_queue_tail] = key_code;
            g_ring.ui_key_queue_tail = next;
            ++g_ring.stored;
            return;
        }
    }
    printf("ui key queue full, drop key %d\n", key_code);
}

void ui_key_dispatch_on_timer(lv_timer_t *)
{
    int32_t key = 0;
    bool handled = false;
    while (pop_key(key)) {
        handle_key(key);
        handled = true;
    }
    // A menu a key opened keeps the live-view marks it hides away and under its panel from the
    // first frame on, not from the next refresh tick.
    if (handled) live_view_marks_apply();
}

uint32_t ui_key_intake_mark()
{
    std::lock_guard lock(g_ring.key_mutex);
    return g_ring.stored;
}

void ui_key_drop_since(uint32_t mark)
{
    std::lock_guard lock(g_ring.key_mutex);
    const uint32_t waiting = (g_ring.ui_key_queue_tail + UI_KEY_QUEUE_SLOTS - g_ring.ui_key_queue_head) % UI_KEY_QUEUE_SLOTS;
    // The newest keys sit at the tail; the ones stored since the mark are the last of them (the
    // ring may have been emptied meanwhile, so never take back more than it holds).
    const uint32_t drop = std::min(g_ring.stored - mark, waiting);
    g_ring.ui_key_queue_tail = (g_ring.ui_key_queue_tail + UI_KEY_QUEUE_SLOTS - drop) % UI_KEY_QUEUE_SLOTS;
    g_ring.stored -= drop;
    // Dropped by design, like the keys a sleep transition drops at dispatch: not lost.
    ui_key_dispatch_dropped.fetch_add(drop, std::memory_order_relaxed);
}

bool ui_key_dispatch_timer_create()
{
    if (ui_key_dispatch_timer_id == nullptr)
        ui_key_dispatch_timer_id = lv_timer_create(ui_key_dispatch_on_timer, UI_KEY_DISPATCH_PERIOD_MS, nullptr);
    return ui_key_dispatch_timer_id != nullptr;
}

void ui_key_dispatch_open() { ui_key_dispatch_accepting.store(1, std::memory_order_release); }

void ui_key_dispatch_close()
{
    ui_key_dispatch_accepting.store(0, std::memory_order_release);
    {
        std::lock_guard lock(g_ring.key_mutex);
        g_ring.ui_key_queue_head = 0;
        g_ring.ui_key_queue_tail = 0;
    }
    if (ui_key_dispatch_timer_id != nullptr) {
        lv_timer_del(ui_key_dispatch_timer_id);
        ui_key_dispatch_timer_id = nullptr;
    }
}
