/* Lock points inside the toolkit. The toolkit's sources are patched at build time so that its
 * display refresh, animation step, invalidation and glyph lookup call these hooks around their
 * bodies; the application provides them (src/core/toolkit_locks.cpp). */
#ifndef LV_PORT_LOCKS_H
#define LV_PORT_LOCKS_H

#ifdef __cplusplus
extern "C" {
#endif

void lv_port_refr_lock(void);
void lv_port_refr_unlock(void);
void lv_port_anim_lock(void);
void lv_port_anim_unlock(void);
void lv_port_inv_lock(void);
void lv_port_inv_unlock(void);
void lv_port_glyph_lock(void);
void lv_port_glyph_unlock(void);

#ifdef __cplusplus
}
#endif

#endif
