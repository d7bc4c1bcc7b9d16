// Process entry and the user-interface loop. The thread that runs `main` is the user-interface
// thread: every toolkit call and widget change happens on it, inside a toolkit timer callback.
#pragma once

/** Steps before the loop: boot guard, toolkit, locks, device library thread, display, screen,
 *  start-up sequence, phone bridge. */
void ui_app_start();

/** Runs the toolkit's timers every 5 ms until the device library reports that its thread has
 *  stopped or `module_get` becomes 1. */
void ui_app_loop();

/** End of the process: prints "app error,exit ui thread!!", destroys the toolkit locks, joins the
 *  device library's thread (when it was started) and exits with status 0. */
[[noreturn]] void ui_app_end();

/** Starts the device library's thread (`app_init`). False, reported on standard error, when it
 *  cannot be created; the end of the process then joins nothing. */
bool ui_device_thread_start();

/** Joins the device library's thread if it was started. */
void ui_device_thread_join();

/** Makes the next device-thread start fail as if the system refused a new thread (tests). */
void ui_device_thread_fail_next_start();
