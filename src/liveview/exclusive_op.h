// The gate sequence that every operation overlapping neither a laser measurement, a recoil video
// nor a recording follows (charging screen, sleep, power-off preparation, SD format, factory reset,
// upgrade): the rangefinder's exclusive hold, the recoil-recording gate, the stops of a recoil
// video and a recording confirmed through the device, then the operation's own changes with undo.
// Each operation describes itself in one exclusive_operation_spec; the sequence is written once.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>

/** Which gate goes first when both are given back. */
enum class exclusive_release_order {
    hold_then_gate,  // the rangefinder's exclusive hold, then the recoil gate
    gate_then_hold,  // the recoil gate, then the exclusive hold
};

/** One change of the operation's own, with its undo. `apply` and `undo` return true on success;
 *  `undo` may be null when the change needs none. */
struct exclusive_change {
    const char *name;
    bool (*apply)();
    bool (*undo)();
};

/** The operation's own messages (each a whole line, "\n" included), printed on standard error
 *  unless `lrf_refusal_to_stdout` says otherwise for the first one. */
struct exclusive_messages {
    const char *lrf_refused;       // the rangefinder did not stop
    const char *gate_saturated;    // the recoil gate is at its ceiling
    const char *recoil_active;     // a recoil video remained active
    const char *recording_active;  // a recording remained active
    const char *rollback_pending;  // an undo failed; the gates stay held
    const char *undo_still_pending;  // the next attempt could not finish the undo either
    bool lrf_refusal_to_stdout = false;
    // A recording the device said it stopped but still reports: printed instead of
    // `recording_active` when given.
    const char *recording_unverified = nullptr;
    // Progress lines on standard output once a recoil video and a recording are stopped, if given.
    const char *recoil_stopped_note = nullptr;
    const char *recording_stopped_note = nullptr;
};

struct exclusive_operation_spec {
    exclusive_messages messages;
    exclusive_release_order release_on_refusal;
    exclusive_release_order release_at_end;
    std::span<const exclusive_change> changes;  // at most exclusive_operation::MAX_CHANGES
};

/** One exclusive operation's marks: which gates it holds, which of its changes are made, and
 *  whether an undo is pending. Not thread-safe: one thread at a time drives an operation (the
 *  upgrade worker hands the stops to the user-interface thread and waits for them). The operation
 *  keeps a reference to its description, which must outlive it. */
class exclusive_operation {
public:
    static constexpr size_t MAX_CHANGES = 16;

    explicit exclusive_operation(const exclusive_operation_spec &spec) : spec_(spec) {}

    /** The whole sequence: finishes a pending undo first, then takes both gates, stops and
     *  confirms the recordings, and makes every change. True when the operation is in its new
     *  state with both gates held (give them back with release()); false when refused, with the
     *  operation's message printed and, unless an undo is now pending, nothing held. */
    bool enter();

    /** Steps 1 and 2 alone: the exclusive hold, then the recoil gate. False (message printed,
     *  nothing held) when either is refused. Any thread. */
    bool take_gates();
    /** Steps 3 and 4 alone: stops a recoil video and a recording and confirms both stopped. False
     *  (message printed, both gates given back) when either remains active. User-interface
     *  thread. */
    bool stop_recordings();
    /** Step 5 and 6 alone: makes every change; on a failure undoes the made ones in reverse. True
     *  when all were made. On a complete undo the gates are given back; on a failed undo they stay
     *  held and the undo is pending. */
    bool apply_changes();
    /** Undoes what is still marked as made, in reverse order, going on past a failed undo; true
     *  when nothing is left. Used by a next attempt and by operations whose leaving is their
     *  undo. */
    bool finish_undo();

    /** Gives back both gates in the order given for the operation's end. */
    void release();
    /** Gives back both gates in the order given for a refusal. */
    void release_after_refusal();

    bool pending() const { return pending_; }
    bool lrf_held() const { return lrf_held_; }
    bool gate_held() const { return gate_held_; }
    bool change_made(size_t index) const { return index < made_.size() && made_[index]; }
    /** Marks change `index` as made or not, for operations that make or undo a change outside
     *  apply_changes() (a wake, a charging-screen exit). */
    void set_change_made(size_t index, bool made) { made_[index] = made; }

private:
    void release_in(exclusive_release_order order);
    void say(const char *message, bool to_stdout = false) const;

    const exclusive_operation_spec &spec_;
    bool lrf_held_ = false;
    bool gate_held_ = false;
    bool pending_ = false;
    std::bitset<MAX_CHANGES> made_;
};

/** The radio and the video output as changes of an operation that switches them off (sleep, the
 *  power-off preparation): each is switched off only when the settings have it on, and switched
 *  on again by the undo only when this operation switched it off, so that an undo restores exactly
 *  what the entry changed. An operation's change table reaches its instance by name (the hooks
 *  take no argument), so it lives as long as the program. Thread of the operation. */
class exclusive_outputs_off {
public:
    struct options {
        uint64_t wifi_settle_us;          // the wait after the radio is switched off (0: none)
        const char *wifi_restore_failed;  // printed on standard error when a restore fails (null: nothing)
        const char *av_restore_failed;
    };

    explicit constexpr exclusive_outputs_off(const options &chosen) : options_(chosen) {}

    bool wifi_off();
    bool wifi_restore();
    bool av_off();
    bool av_restore();
    /** Forgets what was switched off, for an operation whose own end switches the outputs on as
     *  the settings say (a wake) or that will not be undone (a reset). */
    void forget()
    {
        wifi_disabled_ = false;
        av_disabled_ = false;
    }

private:
    options options_;
    bool wifi_disabled_ = false;
    bool av_disabled_ = false;
};
