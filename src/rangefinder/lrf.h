// Rangefinder lifecycle: the module state, the single and continuous measurement workers, the
// snapshot they publish, the 250 ms refresh timer, and the counted holds by which other operations
// keep the rangefinder stopped.
#pragma once

#include <atomic>

enum lrf_ing_state : int {
    LRF_ING_IDLE = 0,
    LRF_ING_STARTING = 1,
    LRF_ING_CONTINUOUS = 2,
    LRF_ING_RESULT_READY = 3,  // single result shown, or continuous reading frozen
    LRF_ING_STOPPING = 4,
};

enum lrf_module_states : int {
    LRF_MODULE_OFF = 0,
    LRF_MODULE_INITIALISING = 1,
    LRF_MODULE_READY = 2,
    LRF_MODULE_FAILED = 3,  // a deinit failed or runs; clean-up required
};

enum lrf_worker_kind : int {
    LRF_WORKER_REMEASURE = 0,    // user re-trigger of a single measurement
    LRF_WORKER_SCREEN_ENTRY = 1,
    LRF_WORKER_CALIBRATION = 2,
};

/** Measurement activity, one of `lrf_ing_state`. Read anywhere without a lock. */
extern std::atomic<int> lrf_ing_flag;
/** True while the distance screen is shown. Read anywhere without a lock. */
extern std::atomic<bool> at_lrf_menu;

/** Takes the exclusive hold: blocks new measurements, closes the distance screen and stops and
 *  joins the workers (up to about 1.1 s). False when the count is at its ceiling or the
 *  rangefinder did not stop; nothing is then held. Any thread; every true begin needs one end. */
bool lrf_exclusive_operation_begin();
/** Gives back one exclusive count; at 0 nothing changes. Any thread. */
void lrf_exclusive_operation_end();

/** Takes the laser-cursor calibration's hold and starts its continuous measurement. False while
 *  any hold exists or when the measurement cannot start. User-interface thread. */
bool lrf_calibration_operation_begin();
/** Stops the calibration's measurement and gives its hold back. True at once when an exclusive
 *  hold has taken the calibration's count over; false (hold kept) while the worker is still
 *  stopping. User-interface thread. */
bool lrf_calibration_operation_end();

/** Closes the distance screen: stops the workers and finishes whatever can be finished now; the
 *  rest is finished by the refresh timer. User-interface thread (key handlers). */
void quit_lrf_dist_menu_async();
/** Closes the distance screen and waits for the workers and the module to stop: up to 10 tries
 *  100 ms apart and a last one. Off the user-interface thread it can only complete once a refresh
 *  tick has run the screen's clean-up. False when the quit is still pending. Any thread. */
bool quit_lrf_dist_menu_forced();

/** Freezes a running continuous measurement on its last reading. User-interface thread. */
void abort_lrf_loop_menu();

/** Starts a single re-measurement; false when it is not admitted now. User-interface thread. */
bool lrf_once_get_distance_thread();
/** Starts a continuous measurement as a re-trigger; false when it is not admitted now. */
bool lrf_continuous_get_distance_thread();

/** True while the distance screen is shown in single mode with a result on it. */
bool lrf_once_ready_for_remeasure();

/** Resets the filter, the snapshot and the screen's marks while entering sleep; refused with a
 *  message while a worker or a quit is still active. */
void lrf_module_sleep_reset();
/** Powers up and initialises the module while leaving sleep, under the sleep's own exclusive
 *  hold. True at once when the module is ready; false when it is refused or fails. */
bool lrf_module_prepare_after_wakeup_tracked();

/** Creates the 250 ms refresh timer once and records the calling thread as the user-interface
 *  thread; false when the timer cannot be created. */
bool lrf_timer_init();
/** Disables the refresh timer's display step and deletes the timer. User-interface thread. */
void lrf_timer_deinit();
/** Disable and enable the refresh timer's display step. */
void lrf_timer_pause();
void lrf_timer_resume();

/** True while the distance screen is shown (`at_lrf_menu`). */
bool whether_at_lrf_menu();

/** One filtered continuous reading into the snapshot: three invalid readings in a row lose the
 *  target, and then only the fourth valid reading in a row counts again. Accepted readings are
 *  stored in whole metres (in decimetres). True when a reading was accepted. Continuous worker
 *  only (or a test while no worker runs). */
bool lrf_distance_get_filtered();
/** One unfiltered single reading into the snapshot. True when it is valid. */
bool lrf_distance_get();
