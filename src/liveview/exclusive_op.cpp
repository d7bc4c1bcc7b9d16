// The one gate sequence of the exclusive operations, with undo by marks and a pending undo that
// the next attempt finishes first, and the radio and video-output changes two of them share.
#include "exclusive_op.h"

#include "compass_monitor.h"
#include "recording.h"
#include "start_menu.h"
#include "core/ui_clock.h"
#include "device/device_wrappers.h"
#include "device/ui_prop.h"
#include "rangefinder/lrf.h"

#include <cassert>
#include <cstdio>

// Runs one fixed sequence for every exclusive_operation spec. It finishes any earlier undo, takes
// the rangefinder hold and then the recoil-recording gate, stops recoil and ordinary recordings,
// and applies the spec's changes in order, marking each one made. A failure after the gates are
// taken runs the undo and gives the gates back in release_on_refusal order. If an undo stays
// incomplete, pending_ is set and the gates stay held until a later enter() completes it.
// release() gives them back at the end in release_at_end order. exclusive_outputs_off switches
// Wi-Fi or AV output off only when it is on, and restores only what it switched off.
bool exclusive_operation::enter()
{
    // Any mark left by an earlier attempt means the device may still be changed, so undoing comes
    // before new gates.
    if (pending_ || made_.any()) {
        if (!finish_undo()) {
            say(spec_.messages.undo_still_pending);
            return false;
        }
        // The gates the failed attempt kept are given back now that its undo is complete.
        release_after_refusal();
    }
    if (!take_gates()) return false;
    if (!stop_recordings()) return false;
    return apply_changes();
}

bool exclusive_operation::take_gates()
{
    // The held flags keep a second call from taking a gate twice.
    if (!lrf_held_) {
        if (!lrf_exclusive_operation_begin()) {
            say(spec_.messages.lrf_refused, spec_.messages.lrf_refusal_to_stdout);
            return false;
        }
        lrf_held_ = true;
    }
    if (!gate_held_) {
        if (!ui_recoil_recording_gate_acquire()) {
            // A refused gate also gives back the rangefinder hold, so the failure leaves neither
            // held.
            lrf_exclusive_operation_end();
            lrf_held_ = false;
            say(spec_.messages.gate_saturated);
            return false;
        }
        gate_held_ = true;
    }
    return true;
}

bool exclusive_operation::stop_recordings()
{
    // An unanswered status query counts as still recording, so it refuses rather than proceeds.
    if (ui_recoil_record_stop() != 0 || ui_recoil_recording_state_check()) {
        release_after_refusal();
        say(spec_.messages.recoil_active);
        return false;
    }
    gui_recoil_video_tip_set_visible(false);
    say(spec_.messages.recoil_stopped_note, true);
    if (ui_recording_state_check() == 1) {
        if (ui_record_stop() != 0) {
            release_after_refusal();
            say(spec_.messages.recording_active);
            return false;
        }
        if (ui_recording_state_check() != 0) {
            release_after_refusal();
            const char *unverified = spec_.messages.recording_unverified;
            // Falls back to the general message when the spec gives no separate one.
            say(unverified != nullptr ? unverified : spec_.messages.recording_active);
            return false;
        }
        gui_recording_cont_set_visible(false);
        say(spec_.messages.recording_stopped_note, true);
    }
    return true;
}

bool exclusive_operation::apply_changes()
{
    // Checked only in builds with asserts enabled.
    assert(spec_.changes.size() <= MAX_CHANGES);
    for (size_t i = 0; i < spec_.changes.size(); ++i) {
        if (spec_.changes[i].apply()) {
            // A failed change is left unmarked, so the undo below covers only earlier changes. In
            // charging, for example, a failed inset suspend restores only the recoil
            // configuration.
            made_[i] = true;
            continue;
        }
        if (finish_undo()) {
            release_after_refusal();
        } else {
            // The gates stay held while the undo is pending; the next enter() finishes it before
            // anything else.
            say(spec_.messages.rollback_pending);
        }
        return false;
    }
    return true;
}

bool exclusive_operation::finish_undo()
{
    // Every marked change gets its undo even after one failed, so as little as possible stays
    // changed; what could not be undone keeps its mark for the next attempt.
    bool complete = true;
    // Runs from the last change to the first; a change without an undo counts as undone.
    for (size_t i = spec_.changes.size(); i-- > 0;) {
        if (!made_[i]) continue;
        const exclusive_change &change = spec_.changes[i];
        if (change.undo != nullptr && !change.undo()) {
            complete = false;
            continue;
        }
        made_[i] = false;
    }
    pending_ = !complete;
    return complete;
}

void exclusive_operation::release() { release_in(spec_.release_at_end); }

void exclusive_operation::release_after_refusal() { release_in(spec_.release_on_refusal); }

// The two lambdas skip anything not held, so a repeated release is harmless to the counts.
void exclusive_operation::release_in(exclusive_release_order order)
{
    const auto give_back_hold = [this] {
        if (!lrf_held_) return;
        lrf_exclusive_operation_end();
        lrf_held_ = false;
    };
    const auto give_back_gate = [this] {
        if (!gate_held_) return;
        ui_recoil_recording_gate_release();
        gate_held_ = false;
    };
    if (order == exclusive_release_order::hold_then_gate) {
        give_back_hold();
        give_back_gate();
    } else {
        give_back_gate();
        give_back_hold();
    }
}

void exclusive_operation::say(const char *message, bool to_stdout) const
{
    if (message == nullptr) return;
    fputs(message, to_stdout ? stdout : stderr);
    // Notes on stdout are flushed at once.
    if (to_stdout) fflush(stdout);
}

// ---- the radio and the video output ----

namespace {

bool output_off(int (*set_state)(int), bool on, bool &disabled)
{
    // Sets disabled only when this call itself switched the output off, so restore leaves alone an
    // output that was already off.
    if (!on) return true;
    if (set_state(0) != 0) return false;
    disabled = true;
    return true;
}

bool output_restore(int (*set_state)(int), bool &disabled, const char *failed)
{
    if (!disabled) return true;
    // On failure disabled stays set, so a later restore tries again.
    if (set_state(1) != 0) {
        if (failed != nullptr) fputs(failed, stderr);
        return false;
    }
    disabled = false;
    return true;
}

}  // namespace

bool exclusive_outputs_off::wifi_off()
{
    const bool on = UI_REG->wifi_on != 0;
    if (!output_off(wifi_switch_state_set, on, wifi_disabled_)) return false;
    // The settle wait runs only when the radio was really switched off.
    if (on && options_.wifi_settle_us != 0) ui_clock_sleep_us(options_.wifi_settle_us);
    return true;
}

bool exclusive_outputs_off::wifi_restore()
{
    return output_restore(wifi_switch_state_set, wifi_disabled_, options_.wifi_restore_failed);
}

bool exclusive_outputs_off::av_off() { return output_off(av_out_state_set, UI_REG->av_out != 0, av_disabled_); }

bool exclusive_outputs_off::av_restore()
{
    return output_restore(av_out_state_set, av_disabled_, options_.av_restore_failed);
}
