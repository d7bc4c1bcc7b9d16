// SD-card format and factory reset: the queries, the format's claim, gates and worker with its
// completion timer, and the factory reset, both on the exclusive-operation gate sequence.
#include "format_reset.h"

#include "general_menu.h"
#include "settings_widgets.h"
#include "system_menu.h"

#include "core/lang.h"
#include "core/startup.h"
#include "core/toolkit_locks.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "liveview/exclusive_op.h"
#include "liveview/recording.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"

#include <cstdio>
#include <system_error>
#include <thread>

std::atomic<int> formatting{0};
std::atomic<int> formatting_worker_result{FORMATTING_RESULT_IDLE};
int restore_sdcard = 1;
int general_reset = 0;

namespace {

constexpr uint32_t FORMATTING_TIMEOUT_MS = 120'000;
constexpr uint32_t COMPLETION_PERIOD_MS = 50;
constexpr uint32_t END_WAIT_SLICE_MS = 10;

constexpr exclusive_operation_spec FORMAT_SPEC = {
    {"formatting deferred because LRF did not stop\n",
     "formatting deferred because the recoil recording gate is saturated\n",
     "recoil recording remained active before formatting\n", "recording remained active before formatting\n",
     nullptr, nullptr},
    exclusive_release_order::gate_then_hold,
    exclusive_release_order::gate_then_hold,
    {},  // the card itself is changed by the worker, which nothing can undo
};

bool reset_wifi_off()
{
    if (UI_REG->wifi_on != 0) {
        UI_REG->wifi_on = 0;
        wifi_switch_state_set(0);  // the defaults that follow say off whatever the device answers
    }
    return true;
}

bool reset_settings()
{
    ui_device_paras_reset();
    return true;
}

bool reapply_settings()
{
    ui_features_reset();
    return true;
}

constexpr exclusive_change RESET_CHANGES[] = {
    {"wifi off", reset_wifi_off, nullptr},
    {"default settings", reset_settings, nullptr},
    {"settings re-applied", reapply_settings, nullptr},
};

const exclusive_operation_spec RESET_SPEC = {
    {"factory reset deferred while an LRF worker is stopping\n",
     "factory reset deferred because the recoil recording gate is saturated\n",
     "recoil recording remained active before factory reset\n", "recording remained active before factory reset\n",
     nullptr, nullptr, true},
    exclusive_release_order::gate_then_hold,
    exclusive_release_order::hold_then_gate,
    RESET_CHANGES,
};

struct format_state {
    exclusive_operation operation{FORMAT_SPEC};
    std::thread worker;
    std::atomic<bool> worker_done{false};
    std::atomic<bool> join_pending{false};
    std::atomic<bool> resources_reserved{false};
    uint32_t started_tick = 0;
    lv_timer_t *completion_timer = nullptr;
    std::atomic<bool> completion_timer_ready{false};
};

// Never destroyed: a worker let go at the end of the process may still set its flag while the
// process's exit runs the static destructors.
format_state &format = *new format_state;
exclusive_operation reset_operation{RESET_SPEC};

void query_set_visible(bool visible, int question)
{
    if (visible && guider_ui.restore_query_label != nullptr)
        lv_label_set_text_static(guider_ui.restore_query_label, multi_lang_text_match(question));
    ui_set_hidden(guider_ui.general_menu_popup_mask_cont, !visible);
    ui_set_hidden(guider_ui.restore_query_cont, !visible);
}

void yes_no_set_value(int value)
{
    if ((value != 0 && value != 1) || guider_ui.restore_yes_no_btn == nullptr) return;
    lv_imgbtn_set_state(guider_ui.restore_yes_no_btn, value == 1 ? LV_IMGBTN_STATE_RELEASED : LV_IMGBTN_STATE_PRESSED);
}

// The gates and the recordings, as the reset and the format both need them; prints the stop
// lines on the way. False when refused (the operation's message printed, nothing held).
bool take_gates_and_stop_recordings(exclusive_operation &operation)
{
    if (!operation.take_gates()) return false;
    const bool was_recording = ui_recording_state_check() == 1;
    if (!operation.stop_recordings()) return false;
    printf("stop recoil video...");
    if (was_recording) printf("stop recording... ...");
    fflush(stdout);
    return true;
}

// The format's claim refused: the claim is given back and the query goes, so the arrows do not
// move the list beneath a query that is still showing and it does not come back on the next visit.
void format_refused()
{
    formatting.store(0);
    gui_restore_menu_set_visible(0);
}

void start_format()
{
    if (!format.completion_timer_ready.load()) {
        fputs("formatting unavailable without its UI completion timer\n", stderr);
        gui_restore_menu_set_visible(0);
        return;
    }
    if (formatting.exchange(1) != 0) return;
    if (!take_gates_and_stop_recordings(format.operation)) {
        format_refused();
        return;
    }
    puts("restore");
    format.resources_reserved.store(true);
    format.started_tick = lv_tick_get();
    formatting_worker_result.store(FORMATTING_RESULT_RUNNING, std::memory_order_release);
    gui_format_in_progress_set_visible(true);
    format.worker_done.store(false);
    format.join_pending.store(false);
    try {
        format.worker = std::thread(execute_formatting);
    } catch (const std::system_error &error) {
        fprintf(stderr, "execute_formatting_thread create failed: %d\n", error.code().value());
        ui_set_hidden(guider_ui.format_progress_cont, true);
        if (format.resources_reserved.exchange(false)) format.operation.release();
        formatting_worker_result.store(FORMATTING_RESULT_IDLE, std::memory_order_release);
        format_refused();
        return;
    }
    format.join_pending.store(true);
    puts("execute_formatting_thread create success");
}

// Waits for the worker only once it has said it is done; false while it runs or when the join
// fails (the next tick tries again).
bool join_finished_worker()
{
    if (!format.join_pending.load()) return true;
    if (!format.worker_done.exchange(false)) return false;
    try {
        format.worker.join();
    } catch (const std::system_error &error) {
        format.worker_done.store(true);
        fprintf(stderr, "formatting worker join failed: %d\n", error.code().value());
        return false;
    }
    format.join_pending.store(false);
    return true;
}

// Joins the worker once it has finished; one still running is let go: of ours it touches only
// `format`, which is never destroyed, and the result's atomic. False when it was let go.
bool join_or_let_go_worker()
{
    if (!format.join_pending.exchange(false) || !format.worker.joinable()) return true;
    if (format.worker_done.load()) {
        format.worker.join();  // it has said it is done: a moment at most
        return true;
    }
    format.worker.detach();
    return false;
}

}  // namespace

// ---- query nodes ----

menu_node restore_yes = {&restore_no, &restore_no, &restore_menu, nullptr, general_menu_value_adjust,
                         format_yes_no_switch, format_yes_no_switch, quit_restore_menu, nullptr};
menu_node restore_no = {&restore_yes, &restore_yes, &restore_menu, nullptr, general_menu_value_adjust,
                        format_yes_no_switch, format_yes_no_switch, quit_restore_menu, nullptr};
menu_node reset_yes = {&reset_no, &reset_no, &reset_menu, nullptr, reset_menu_value_adjust,
                       reset_yes_no_switch, reset_yes_no_switch, quit_reset_menu, nullptr};
menu_node reset_no = {&reset_yes, &reset_yes, &reset_menu, nullptr, general_menu_value_adjust,
                      reset_yes_no_switch, reset_yes_no_switch, quit_reset_menu, nullptr};

void goto_restore_menu()
{
    restore_sdcard = 1;
    gui_restore_yes_no_set_value(1);
    gui_restore_menu_set_visible(1);
}

void goto_reset_menu()
{
    general_reset = 1;
    gui_reset_yes_no_set_value(1);
    gui_reset_menu_set_visible(1);
}

void format_yes_no_switch()
{
    restore_sdcard = 1 - restore_sdcard;
    gui_restore_yes_no_set_value(restore_sdcard);
}

void reset_yes_no_switch()
{
    general_reset = 1 - general_reset;
    gui_reset_yes_no_set_value(general_reset);
}

void quit_restore_menu()
{
    if (restore_sdcard == 0) {
        gui_restore_menu_set_visible(0);
        return;
    }
    start_format();
}

void quit_reset_menu()
{
    printf("*********%s.\n", "quit_reset_menu");
    if (general_reset == 0) {
        gui_reset_menu_set_visible(0);
        return;
    }
    if (!reset_items()) return;
    if (!quit_general_menu_checked()) return;
    quit_system_menu();
    menu_item = &start_menu;
    gui_reset_menu_set_visible(0);
}

void reset_menu_value_adjust(int key)
{
    if (key == UI_KEY_ENTER) {
        menu_item->on_back();  // the reset moves `menu_item` itself, or leaves the query open
        return;
    }
    menu_value_handle_key(key, settings_ignore_key);
}

bool reset_items()
{
    if (!take_gates_and_stop_recordings(reset_operation)) return false;
    reset_operation.apply_changes();  // none of the changes can fail
    reset_operation.release();
    return true;
}

// ---- widgets ----

void gui_restore_menu_set_visible(int visible) { query_set_visible(visible != 0, 38); }
void gui_reset_menu_set_visible(int visible) { query_set_visible(visible != 0, 39); }
void gui_restore_yes_no_set_value(int value) { yes_no_set_value(value); }
void gui_reset_yes_no_set_value(int value) { yes_no_set_value(value); }

void gui_format_in_progress_set_visible(bool visible)
{
    if (visible && guider_ui.format_progress_label != nullptr)
        lv_label_set_text_static(guider_ui.format_progress_label, multi_lang_text_match(40));
    ui_set_hidden(guider_ui.format_progress_cont, !visible);
}

// ---- the worker and its completion ----

void execute_formatting()
{
    const int result = format_sd_card() == 0 ? FORMATTING_RESULT_OK : FORMATTING_RESULT_FAILED;
    formatting_worker_result.store(result, std::memory_order_release);
    format.worker_done.store(true);
}

void formatting_completion_on_timer(lv_timer_t *)
{
    int result = formatting_worker_result.load(std::memory_order_acquire);
    if (result == FORMATTING_RESULT_RUNNING) {
        if (lv_tick_elaps(format.started_tick) < FORMATTING_TIMEOUT_MS) return;
        if (formatting_worker_result.compare_exchange_strong(result, FORMATTING_RESULT_TIMED_OUT))
            fputs("formatting worker timed out; operation gates remain closed\n", stderr);
        return;
    }
    if (result != FORMATTING_RESULT_OK && result != FORMATTING_RESULT_FAILED) return;
    // The finish gives back the gates and the keys: never while the worker may still run.
    if (!join_finished_worker()) return;

    ui_lock_guard lock(mutex);
    if (result == FORMATTING_RESULT_FAILED) fputs("formatting SDK operation failed\n", stderr);
    ui_set_hidden(guider_ui.format_progress_cont, true);
    gui_restore_menu_set_visible(0);
    if (format.resources_reserved.exchange(false)) format.operation.release();
    formatting.store(0);
    formatting_worker_result.store(FORMATTING_RESULT_IDLE, std::memory_order_release);
}

bool formatting_completion_timer_init()
{
    if (format.completion_timer != nullptr) return true;
    format.completion_timer = lv_timer_create(formatting_completion_on_timer, COMPLETION_PERIOD_MS, nullptr);
    format.completion_timer_ready.store(format.completion_timer != nullptr);
    if (format.completion_timer == nullptr) fputs("formatting completion timer creation failed\n", stderr);
    return format.completion_timer != nullptr;
}

void formatting_completion_timer_deinit()
{
    format.completion_timer_ready.store(false);
    if (format.completion_timer != nullptr) {
        lv_timer_del(format.completion_timer);
        format.completion_timer = nullptr;
    }
    // At a failed start-up's teardown a worker still running is let go at once; the end of the
    // process waits a bounded time for it first (formatting_worker_end).
    join_or_let_go_worker();
}

void formatting_worker_end(uint32_t wait_ms)
{
    if (!format.join_pending.load()) return;
    if (!format.worker_done.load()) {
        printf("SD-card format still running: the end waits up to %u ms for it\n", wait_ms);
        fflush(stdout);
    }
    for (uint32_t waited_ms = 0; waited_ms < wait_ms && !format.worker_done.load(); waited_ms += END_WAIT_SLICE_MS)
        ui_clock_sleep_us(uint64_t{END_WAIT_SLICE_MS} * 1000u);
    if (!join_or_let_go_worker()) {
        puts("formatting worker let go to finish on its own");
        return;
    }
    const bool formatted = formatting_worker_result.load(std::memory_order_acquire) == FORMATTING_RESULT_OK;
    printf("formatting worker joined: the card %s\n", formatted ? "was formatted" : "could not be formatted");
}
