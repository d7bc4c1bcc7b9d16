// Compass calibration: the generation-guarded result of the magnetometer worker, the 100 ms poll
// that holds the figure-eight screen at least 15 s, the 15 s accelerometer step and the file log.
#include "compass_cali.h"

#include "factory_menu.h"
#include "settings_widgets.h"

#include "core/lang.h"
#include "core/ui_keys.h"
#include "device/device_root.h"
#include "device/device_wrappers.h"
#include "device/ui_prop.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace {

constexpr uint32_t POLL_MS = 100;
// Shortest time the figure-eight screen stays up, counted from start_tick. A success that arrives
// earlier is held until this much time has passed.
constexpr uint32_t MAGNET_MIN_MS = 15000;
// The acceleration step is a one-shot timer. After this delay the factory menu returns, whether or
// not the accelerometer worker has finished.
constexpr uint32_t ACCELERATION_MS = 15000;
// Text ids given to multi_lang_text_match for the hint labels of the two steps.
constexpr int TEXT_FIGURE8 = 54;
constexpr int TEXT_LAY_FLAT = 55;
// Upper bound on bytes read and printed per file. 64 bytes hold 16 floats, so any float_count up
// to 16 can be decoded.
constexpr size_t DUMP_MAX_BYTES = 64;

// Generation (high half) and result (low half) in one word, so the worker's "store only while my
// generation is current" is a single compare-and-swap and can never land after a restart.
using cali_word = uint64_t;
// The result is cast to uint32_t before the OR so a negative value cannot sign-extend into the
// generation bits. For example, make_word(3, -1) gives 0x00000003FFFFFFFF.
constexpr cali_word make_word(uint32_t generation, int32_t result)
{
    return (cali_word{generation} << 32) | static_cast<uint32_t>(result);
}
constexpr uint32_t generation_of(cali_word word) { return static_cast<uint32_t>(word >> 32); }
// Takes the low 32 bits back as signed, so a stored 0xFFFFFFFF reads as -1.
constexpr int32_t result_of(cali_word word) { return static_cast<int32_t>(static_cast<uint32_t>(word)); }

// State shared by the user-interface thread and the workers. Only magnet and workers_running are
// touched off the toolkit thread. A timer pointer is null whenever this file holds no such timer.
struct compass_cali_state {
    // Starts at generation 0, result 0. Results: 0 pending, 1 success, -1 failure.
    std::atomic<cali_word> magnet{0};
    std::atomic<int> workers_running{0};
    uint32_t start_tick = 0;
    lv_timer_t *magnet_timer = nullptr;
    lv_timer_t *acceleration_timer = nullptr;
};

compass_cali_state state;

// A new generation with a pending result; returns the generation. User-interface thread.
uint32_t next_generation()
{
    // The weak compare-and-swap reloads `word` on failure, so the increment is always applied to
    // the latest generation. The uint32_t addition wraps to 0 after 0xFFFFFFFF.
    cali_word word = state.magnet.load(std::memory_order_acquire);
    cali_word wanted = 0;
    do {
        wanted = make_word(generation_of(word) + 1, 0);
    } while (!state.magnet.compare_exchange_weak(word, wanted, std::memory_order_acq_rel));
    return generation_of(wanted);
}

// Deletes and clears both timers. Null pointers are skipped, so calling this again does nothing.
void delete_timers()
{
    if (state.magnet_timer != nullptr) {
        lv_timer_del(state.magnet_timer);
        state.magnet_timer = nullptr;
        puts("compass magnet cali timer has been removed!");
    }
    if (state.acceleration_timer != nullptr) {
        lv_timer_del(state.acceleration_timer);
        state.acceleration_timer = nullptr;
        puts("compass acceleration cali timer has been removed!");
    }
}

// A worker is counted from before its thread starts (start_detached) until its device call has
// returned; this gives the count back at the end of the worker's call section.
class worker_call_done {
public:
    worker_call_done() = default;
    ~worker_call_done() { state.workers_running.fetch_sub(1, std::memory_order_acq_rel); }
    worker_call_done(const worker_call_done &) = delete;
    worker_call_done &operator=(const worker_call_done &) = delete;
};

// Runs on the worker thread. Only the inner block is counted, so the "after-magnet" dump runs
// after workers_running has dropped and may overlap a new calibration's start.
void goto_compass_cali_adjust(uint32_t generation)
{
    {
        worker_call_done counted;
        printf("COMPASS magnet cali start gen=%u\n", generation);
        compass_cali_diag_dump_files("before-magnet");
        // 1 for success and -1 for failure; 0 stays reserved for "pending".
        int32_t value = 1;
        if (compass_magnet_cali() != 0) {
            printf("COMPASS magnet cali fail gen=%u\n", generation);
            value = -1;
        } else {
            printf("COMPASS magnet cali success gen=%u\n", generation);
        }
        // The word matches only while this worker's generation is still current and pending. Any
        // next_generation() call from a quit or a restart changes the high half.
        cali_word expected = make_word(generation, 0);
        // Fails when the calibration was abandoned or restarted meanwhile: the result is dropped.
        state.magnet.compare_exchange_strong(expected, make_word(generation, value), std::memory_order_acq_rel);
    }
    compass_cali_diag_dump_files("after-magnet");
}

// The accelerometer result is only logged; nothing stores it or checks it.
void open_compass_acceleration_cali()
{
    {
        worker_call_done counted;
        compass_cali_diag_dump_files("before-acc");
        puts(compass_acceleration_cali() != 0 ? "compass acceleration cali fali!!" : "compass acceleration cali success!!");
    }
    compass_cali_diag_dump_files("after-acc");
}

// Starts `body` detached, counted as running from now; false when no thread could be made.
template <typename Body>
bool start_detached(Body body)
{
    // Counted before the thread exists, so thread_compass_cali_checked never sees zero while a
    // started worker has not yet reached its body.
    state.workers_running.fetch_add(1, std::memory_order_acq_rel);
    try {
        std::thread(body).detach();
    } catch (const std::system_error &) {
        state.workers_running.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    return true;
}

// With the repeat count at 0 the toolkit deletes the timer after this callback returns. The
// pointer is cleared so delete_timers does not delete it a second time.
void end_timer_after_this_call(lv_timer_t *timer)
{
    lv_timer_set_repeat_count(timer, 0);
    if (state.magnet_timer == timer) state.magnet_timer = nullptr;
}

// Runs every POLL_MS. A failure ends the step at once. A success is acted on only once elapsed_ms
// reaches 15000: a success at 4 s keeps polling for about 11 s more. A pending result (0) keeps
// polling indefinitely.
void quit_magnet_compass_cali(lv_timer_t *timer)
{
    const int32_t result = result_of(state.magnet.load(std::memory_order_acquire));
    const uint32_t elapsed_ms = lv_tick_elaps(state.start_tick);
    if (result < 0) {
        printf("COMPASS magnet cali aborted: result=%d elapsed=%u ms\n", result, elapsed_ms);
        end_timer_after_this_call(timer);
        compass_cali_restore_factory_menu();
        // Keys go back to the factory menu's compass row.
        menu_item = &compass_cali_menu;
        return;
    }
    // The figure-eight stays up at least 15 s even when the device reports success earlier.
    if (result == 0 || elapsed_ms < MAGNET_MIN_MS) return;
    end_timer_after_this_call(timer);
    ui_set_hidden(guider_ui.compass_cali_figure8_cont, true);
    goto_compass_acceleration_adjust();
}

void quit_acceleration_compass_cali(lv_timer_t *timer)
{
    // The timer runs once (repeat count 1), so the toolkit deletes it; only the pointer needs
    // clearing.
    if (state.acceleration_timer == timer) state.acceleration_timer = nullptr;
    compass_cali_restore_factory_menu();
    menu_item = &compass_cali_menu;
}

void set_text(lv_obj_t *label, int text_id)
{
    if (label != nullptr) lv_label_set_text_static(label, multi_lang_text_match(text_id));
}

}  // namespace

// The calibration screen's node. Its parent is the compass row and its back handler is
// quit_compass_cali; compass_cali_key_func calls that handler on BACK and then moves to the
// parent.
menu_node compass_cali = {nullptr, nullptr, &compass_cali_menu, nullptr, compass_cali_key_func,
                          nullptr, nullptr, quit_compass_cali, nullptr};

bool thread_compass_cali_checked()
{
    // A new calibration is refused while any counted worker, including one from an abandoned run,
    // is still inside its device call.
    if (state.workers_running.load(std::memory_order_acquire) > 0) {
        // The device runs one calibration at a time; an abandoned one is still inside its call.
        fputs("compass calibration deferred because the previous calibration is still running\n", stderr);
        return false;
    }
    // The generation is taken before the worker exists, so any older worker's compare-and-swap
    // fails from here on.
    const uint32_t generation = next_generation();
    state.start_tick = lv_tick_get();
    delete_timers();

    set_text(guider_ui.compass_cali_figure8_label, TEXT_FIGURE8);
    gui_menu_state_bar_set_visible(false);
    gui_factory_set_menu_set_visible(false);
    gui_compass_cali_set_visible(true);

    if (!start_detached([generation] { goto_compass_cali_adjust(generation); })) {
        puts("compass_cali_thread create failed");
        // Retires the generation of the worker that never ran, leaving no pending word behind.
        next_generation();
        compass_cali_restore_factory_menu();
        return false;
    }
    // Created only after the worker started. A result that arrives before the first poll simply
    // waits in `magnet`.
    state.magnet_timer = lv_timer_create(quit_magnet_compass_cali, POLL_MS, nullptr);
    puts("compass_cali_thread create success");
    return true;
}

void thread_compass_cali() { thread_compass_cali_checked(); }

void quit_compass_cali()
{
    // The bumped generation makes a still-running worker drop its result. workers_running is
    // untouched, so the next start is refused until that worker returns.
    next_generation();
    delete_timers();
    compass_cali_restore_factory_menu();
}

void compass_cali_key_func(int key)
{
    if (key != UI_KEY_BACK) return;
    // menu_item is the calibration node here: its back handler runs first, then its parent, the
    // compass row, becomes current.
    menu_item->on_back();
    menu_item = menu_item->parent;
}

void goto_compass_acceleration_adjust()
{
    set_text(guider_ui.compass_cali_level_hint_label, TEXT_LAY_FLAT);
    ui_set_hidden(guider_ui.compass_cali_level_hint_label, false);
    // Deleting any earlier acceleration timer ensures at most one is pending.
    if (state.acceleration_timer != nullptr) lv_timer_del(state.acceleration_timer);
    state.acceleration_timer = lv_timer_create(quit_acceleration_compass_cali, ACCELERATION_MS, nullptr);
    lv_timer_set_repeat_count(state.acceleration_timer, 1);
    // Started after the timer, so even when no thread can be made the screen still returns to the
    // factory menu after 15 s.
    thread_compass_acceleration_cali();
}

void thread_compass_acceleration_cali()
{
    if (!start_detached(open_compass_acceleration_cali)) {
        puts("compass_acceleration_cali_thread create failed");
        return;
    }
    puts("compass_acceleration_cali_thread create success");
}

void compass_cali_restore_factory_menu()
{
    gui_factory_set_menu_set_visible(true);
    // The menu status bar is shown only while osd is nonzero.
    gui_menu_state_bar_set_visible(UI_REG->osd != 0);
    ui_set_hidden(guider_ui.compass_cali_cont, true);
}

void gui_compass_cali_set_visible(bool visible)
{
    if (!visible) {
        ui_set_hidden(guider_ui.compass_cali_cont, true);
        return;
    }
    ui_set_hidden(guider_ui.compass_cali_cont, false);
    ui_set_hidden(guider_ui.compass_cali_figure8_cont, false);
    ui_set_hidden(guider_ui.compass_cali_level_hint_label, true);
}

void compass_cali_diag_dump_files(const char *tag)
{
    // Six floats are decoded from the magnetometer file and three from the accelerometer file.
    compass_cali_diag_dump_file(tag, "/customer/mag_cali.bin", 6);
    compass_cali_diag_dump_file(tag, "/customer/acc_cali.bin", 3);
}

void compass_cali_diag_dump_file(const char *tag, const char *path, unsigned float_count)
{
    char real_path[512] = {};
    // Maps the device path into `real_path` below the device root, within its 512 bytes.
    device_root_path(path, real_path, sizeof real_path);
    struct stat info {};
    // Any stat failure is reported as "missing".
    if (stat(real_path, &info) != 0) {
        printf("COMPASS cali file %s %s missing\n", tag, path);
        return;
    }
    printf("COMPASS cali file %s %s size=%ld\n", tag, path, static_cast<long>(info.st_size));
    FILE *file = fopen(real_path, "rb");
    if (file == nullptr) {
        printf("COMPASS cali file %s %s open fail\n", tag, path);
        return;
    }
    unsigned char bytes[DUMP_MAX_BYTES] = {};
    // A file shorter than 64 bytes yields fewer bytes, and `count` bounds both printouts.
    const size_t count = fread(bytes, 1, sizeof bytes, file);
    fclose(file);

    printf("COMPASS cali file %s %s hex=", tag, path);
    for (size_t i = 0; i < count; ++i) printf("%s%02X", i == 0 ? "" : " ", bytes[i]);
    putchar('\n');

    // Floats are printed only when enough bytes were read. The magnetometer file needs 24 bytes (6
    // × 4), the accelerometer file 12 bytes.
    if (count < size_t{4} * float_count) return;
    printf("COMPASS cali file %s %s float=", tag, path);
    for (unsigned i = 0; i < float_count; ++i) {
        float value = 0.0f;
        // memcpy avoids an unaligned or aliasing read. Bytes are read in host byte order.
        memcpy(&value, bytes + size_t{4} * i, sizeof value);
        printf("%s%.6f", i == 0 ? "" : ",", static_cast<double>(value));
    }
    putchar('\n');
}

int compass_cali_workers_running() { return state.workers_running.load(std::memory_order_acquire); }

int compass_cali_result() { return result_of(state.magnet.load(std::memory_order_acquire)); }
