// What the live view offers the phone bridge: whether a menu covers it, and the palette, zoom,
// picture-in-picture zoom and scene changes the keys make too.
#pragma once

/** 0 while the live view is shown without a menu; tested against 0 only. User-interface thread. */
extern int menu_level;

/** Applies palette index 0..5: 0 applied, 1 already current (nothing sent), -1 refused.
 *  User-interface thread. */
int start_menu_set_palette(int palette);
/** Main zoom x 10 (10..80) without the key rate limit: 0 or -1. User-interface thread. */
int start_menu_set_main_zoom(int zoom_x10);
/** Picture-in-picture zoom x 10: 0 (set, or already that value) or -1. User-interface thread. */
int start_menu_set_pip_zoom(int zoom_x10);
/** Scene 0..2: 0 applied, 1 already current, -1 out of range or refused. User-interface thread. */
int start_menu_set_scene(int scene);
