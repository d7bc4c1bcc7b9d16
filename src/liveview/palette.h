// Palette and scene of the thermal picture: the palette transaction with the picture frozen, the
// palette's name in the status bar for 2 s, the debounced save, and the scene command the camera
// module runs for a palette and a scene.
#pragma once

#include "lvgl.h"

#include <cstdint>

/** The six palettes (settings value `image_palette`). */
enum palette_index : int {
    PALETTE_WHITE_HOT = 0,
    PALETTE_BLACK_HOT = 1,
    PALETTE_RED_HOT = 2,
    PALETTE_FUSION = 3,
    PALETTE_IRON_RED = 4,
    PALETTE_GREEN_HOT = 5,
};

inline constexpr uint32_t PALETTE_LABEL_HIDE_MS = 2000;
inline constexpr uint32_t PALETTE_SAVE_DELAY_MS = 400;

/** The scene command (0..2) last sent to the camera module, -1 before the first. User-interface
 *  thread. */
extern int32_t palette_last_scene_comm;
/** The label's hide timer (created on the first palette change, never deleted) and the pending
 *  save timer (null when no save is pending). User-interface thread. */
extern lv_timer_t *palette_update_timer_id;
extern lv_timer_t *palette_conf_save_timer_id;

/** The palette transaction for index 0..5: freezes the picture, sends the palette and, when the
 *  scene command it needs differs from the last one sent, the scene command; rolls both back when
 *  the scene is refused. 0 applied, 1 unchanged and not `force` (nothing sent), -1 refused
 *  (everything as before). On success shows the name for 2 s, saves "image.palette" 400 ms after
 *  the last change and asks for a reticle redraw. User-interface thread. */
int start_menu_apply_palette(int palette, bool force);
/** The next palette, 5 followed by 0. */
int start_menu_palette_change();
/** The current palette sent again. */
int start_menu_palette_apply_current();

/** The scene command for the current palette and scene, sent and recorded; 0 or -1. */
int start_menu_apply_current_scene();
/** The scene command the module runs for `palette` and `scene`: 2 under Black Hot, else the
 *  scene. */
int palette_scene_command(int palette, int scene);

/** The status bar's palette name for 0..5 (other values leave it); shows or hides the label. */
void gui_state_bar_palette_update(int palette);
void gui_state_bar_palette_set_visible(bool show);

/** Timer callbacks: hide the palette label; write "image.palette" (and forget the save timer when
 *  it is the one firing). */
void hide_palette_on_timer(lv_timer_t *timer);
void palette_conf_save_on_timer(lv_timer_t *timer);
