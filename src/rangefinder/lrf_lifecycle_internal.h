// What the distance screen needs from the lifecycle beyond its public operations: the lifecycle
// lock, the checks and marks of a screen entry, and the display step the refresh timer runs.
// Rangefinder files only.
#pragma once

#include <cstdint>
#include <mutex>

/** The lifecycle lock (`lrf_lifecycle_mutex`). Never held across a module call, a join or a sleep. */
std::mutex &lrf_lifecycle_lock();

/** Admits and starts a worker (continuous or single) of `kind` (`lrf_worker_kind`). False when it
 *  is not admitted or cannot be created. Caller holds the lifecycle lock. */
bool lrf_worker_start_locked(bool continuous, int kind);

/** Whether a screen entry may start now: no hold counted, no quit pending, no finalisation or
 *  entry in progress, no measurement activity and no worker left. Lifecycle lock held. */
bool lrf_entry_admissible_locked();
/** True when a quit became pending, a finalisation started or a hold was taken. Lock held. */
bool lrf_entry_interrupted_locked();
/** Sets or clears the entry mark. Lifecycle lock held. */
void lrf_entry_mark_set_locked(bool in_progress);
/** Records a single measurement's trigger at the toolkit tick `tick_ms`. Lifecycle lock held. */
void lrf_once_trigger_mark_locked(uint32_t tick_ms);
/** Whether a single trigger was marked, and its tick. Lifecycle lock held. */
bool lrf_once_trigger_get_locked(uint32_t &tick_ms);
/** True while the single worker runs. Any thread. */
bool lrf_once_worker_running();

/** Enables the refresh timer's display step. */
void lrf_timer_enable();
/** Finishes a pending quit (see quit_lrf_dist_menu_forced); true when nothing is left to do. */
bool lrf_finalize_pending_quit();

/** The distance screen's part of a refresh tick with a new result: label and ballistic hand-off.
 *  User-interface thread. */
void lrf_dist_menu_display_step(int got, float distance_dm);

// ---- for tests ----

/** The snapshot as the refresh timer would read it, without acknowledging it. */
void lrf_snapshot_peek(int &got, float &distance_dm, int &refresh_ready);
/** The admission count, and whether the calibration guard owns one of it. */
uint32_t lrf_admission_block_count_get();
bool lrf_calibration_guard_get();
/** Sets the admission count (to reach its ceiling). */
void lrf_admission_block_count_force(uint32_t count);
/** Number of workers whose running flag is set. */
int lrf_workers_running();
/** Makes the next worker creation fail as if the system refused a new thread. */
void lrf_fail_next_worker_create();
