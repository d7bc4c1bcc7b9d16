/* The toolkit's millisecond tick source (included by lv_conf.h, so plain C). */
#ifndef UI_TICK_H
#define UI_TICK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Milliseconds since the first call (which returns 0), from the system's one monotonic clock.
 *  Wraps after 2^32 ms. Any thread may call it. */
uint32_t custom_tick_get(void);

#ifdef __cplusplus
}
#endif

#endif
