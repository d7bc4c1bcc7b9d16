// The system's locks inside the toolkit, and the hooks the patched toolkit calls to take them.
#include "toolkit_locks.h"

#include "lv_port_locks.h"

extern "C" {
// `mutex` and `inv_mutex` are initialised by `main` (ui_toolkit_locks_init) before any toolkit
// timer runs; `glyph_dsc_mutex` is usable from the start.
pthread_mutex_t mutex;
pthread_mutex_t inv_mutex;
pthread_mutex_t glyph_dsc_mutex = PTHREAD_MUTEX_INITIALIZER;

void lv_port_refr_lock(void) { pthread_mutex_lock(&mutex); }
void lv_port_refr_unlock(void) { pthread_mutex_unlock(&mutex); }
void lv_port_anim_lock(void) { pthread_mutex_lock(&mutex); }
void lv_port_anim_unlock(void) { pthread_mutex_unlock(&mutex); }
void lv_port_inv_lock(void) { pthread_mutex_lock(&inv_mutex); }
void lv_port_inv_unlock(void) { pthread_mutex_unlock(&inv_mutex); }
void lv_port_glyph_lock(void) { pthread_mutex_lock(&glyph_dsc_mutex); }
void lv_port_glyph_unlock(void) { pthread_mutex_unlock(&glyph_dsc_mutex); }
}

void ui_toolkit_locks_init()
{
    pthread_mutex_init(&mutex, nullptr);
    pthread_mutex_init(&inv_mutex, nullptr);
}

void ui_toolkit_locks_destroy()
{
    pthread_mutex_destroy(&mutex);
    pthread_mutex_destroy(&inv_mutex);
}
