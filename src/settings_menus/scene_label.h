// The system menu's scene value label.
#pragma once

/** Shows scene 0..2 on the system menu's scene item. User-interface thread. */
void gui_scene_val_update(int scene);
