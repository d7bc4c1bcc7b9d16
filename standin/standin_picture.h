// What the simulated camera shows: the picture state the device calls left behind (palette, scene
// command, main zoom, freeze and the picture-in-picture inset with every optional call's state),
// read back by tests and by the simulator's picture.
#pragma once

#include <cstdint>

struct standin_picture {
    int palette_code = 0;         // device palette code (0, 1, 4, 7, 3, 6 for the six palettes)
    int scene_value = 1;          // the module's scene value (1, 2 or 4 for scene commands 0..2)
    float zoom_factor = 1.0f;     // main zoom
    int zoom_centre_x = 320;      // main zoom centre as the device takes it: sensor x,
    int zoom_centre_row = 256;    // and the row counted from the top
    bool video_frozen = false;    // the palette change's hold
    bool picture_frozen = false;  // the picture freeze (optional entry point or module command)
    bool pip_on = false;
    int pip_centre_x = 672;       // overlay pixels, y counted downward
    int pip_centre_y = 540;
    int pip_window_x = 992;       // the window's origin, overlay pixels
    int pip_window_y = 96;
    int pip_window_calls = 0;     // app_pip_display_pos_set calls that succeeded
    int pip_zoom_x10 = 20;        // the inset's magnification
    int pip_zoom_calls = 0;       // app_pip_zoom_set calls that succeeded
    int pip_reticle_on = 1;       // the device's own inset reticle
    int pip_reticle_calls = 0;    // app_pip_reticle_state_set calls that succeeded
    int pip_reticle_color = 1;    // its colour code
    int pip_reticle_color_calls = 0;

    bool frozen() const { return video_frozen || picture_frozen; }
};

/** The picture state now. Any thread. */
standin_picture standin_get_picture();
/** What the picture showed when it was last frozen (the state of that moment), or the current
 *  state while it is not frozen: what the camera shows. Any thread. */
standin_picture standin_get_shown_picture();

// Notes from the device functions, each after a call that succeeded. Any thread.
void standin_picture_reset();
void standin_picture_note_palette(int code);
void standin_picture_note_scene(int value);
void standin_picture_note_zoom(uint32_t packed_centre, float factor);
void standin_picture_note_video_freeze(int status);
void standin_picture_note_picture_freeze(bool frozen);
void standin_picture_note_pip_state(int on);
void standin_picture_note_pip_centre(int x, int y);
void standin_picture_note_pip_window(int x, int y);
void standin_picture_note_pip_zoom(int zoom_x10);
void standin_picture_note_pip_reticle(int on);
void standin_picture_note_pip_reticle_color(int code);
