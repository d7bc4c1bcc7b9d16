// The three locks the system holds inside the toolkit. `mutex` covers each display refresh and
// each animation step (and four user-interface timers, never inside a refresh); `inv_mutex` the
// list of invalidated areas; `glyph_dsc_mutex` the glyph lookup along a font's fallback chain.
// None is recursive; `inv_mutex` and `glyph_dsc_mutex` are innermost.
#pragma once

#include <pthread.h>

extern "C" {
extern pthread_mutex_t mutex;
extern pthread_mutex_t inv_mutex;
extern pthread_mutex_t glyph_dsc_mutex;
}

/** Initialises `mutex`, then `inv_mutex`, with default attributes. Called by `main` after
 *  `lv_init` and before any toolkit timer runs. */
void ui_toolkit_locks_init();

/** Destroys `mutex`, then `inv_mutex`, at the end of the process. */
void ui_toolkit_locks_destroy();

/** Scoped hold of one of the system's pthread mutexes. */
class ui_lock_guard {
public:
    explicit ui_lock_guard(pthread_mutex_t &m) : m_(m) { pthread_mutex_lock(&m_); }
    ~ui_lock_guard() { pthread_mutex_unlock(&m_); }
    ui_lock_guard(const ui_lock_guard &) = delete;
    ui_lock_guard &operator=(const ui_lock_guard &) = delete;

private:
    pthread_mutex_t &m_;
};
