// Process entry and the user-interface loop. The thread that runs `main` is the user-interface
// thread: every toolkit call and widget change happens on it, inside a toolkit timer callback.
#pragma once

/** Steps before the loop: boot guard, toolkit, locks, device library thread, display, screen,
 *  start-up sequence, phone bridge. */
void ui_app_start();

/** Runs the toolkit's timers every 5 ms until the device library reports that its thread has
 *  stopped, `module_get` becomes 1 or the process is ending on another thread. */
void ui_app_loop();

/** End of the process: prints "app error,exit ui thread!!", stops the system's workers (a running
 *  SD-card format is waited for up to FORMATTING_END_WAIT_MS, then let go), destroys
 *  the toolkit locks, joins the device library's thread (when it was started) and exits with
 *  status 0. When exit() is already under way on another thread (a library ending the process),
 *  it stops the workers, then leaves the end to that exit() and never returns. UI thread only. */
[[noreturn]] void ui_app_end();

/** Starts the device library's thread (`app_init`) from the user-interface thread. False, reported
 *  on standard error, when it cannot be created; the end of the process then joins nothing. The
 *  first call also makes an exit() on any other thread end the user interface first (the loop
 *  ends, ui_app_end's steps run) and let the device thread go, so that no joinable thread is left
 *  behind. */
bool ui_device_thread_start();

/** Waits for the device library's thread to return and joins it, if it was started; returns at
 *  once, without joining, when the process is ending on another thread. */
void ui_device_thread_join();

/** Makes the next device-thread start fail as if the system refused a new thread (tests). */
void ui_device_thread_fail_next_start();
