// The simulated camera's picture state, kept apart from the rest of the hardware so that the
// simulator's picture can follow it: every change the device functions accept lands here.
#include "standin_picture.h"

#include <mutex>

namespace {

// One lock guards both pictures, so a reader never sees `now` and `at_freeze` from different
// moments.
struct PictureState {
    std::mutex lock;
    standin_picture now;
    standin_picture at_freeze;  // what the picture showed when it was frozen
};

PictureState &state()
{
    static PictureState &instance = *new PictureState;  // outlives every thread that may use it at exit
    return instance;
}

// Applies one change under the lock and, only on the step from live to frozen, snapshots the state
// after that change; changes made while already frozen update `now` alone and leave the snapshot
// as it was.
template <typename Change>
void change(Change apply)
{
    PictureState &s = state();
    std::lock_guard lock(s.lock);
    const bool was_frozen = s.now.frozen();
    apply(s.now);
    // A frozen picture keeps showing the moment the freeze began.
    if (!was_frozen && s.now.frozen()) {
        s.at_freeze = s.now;
        // The snapshot keeps no freeze flags of its own; standin_get_shown_picture puts the
        // current ones back.
        s.at_freeze.video_frozen = false;
        s.at_freeze.picture_frozen = false;
    }
}

}  // namespace

standin_picture standin_get_picture()
{
    PictureState &s = state();
    std::lock_guard lock(s.lock);
    return s.now;
}

// While frozen, the snapshot is returned with the current freeze flags, so settings changed during
// the freeze stay hidden until both flags clear.
standin_picture standin_get_shown_picture()
{
    PictureState &s = state();
    std::lock_guard lock(s.lock);
    if (!s.now.frozen()) return s.now;
    standin_picture shown = s.at_freeze;
    shown.video_frozen = s.now.video_frozen;
    shown.picture_frozen = s.now.picture_frozen;
    return shown;
}

void standin_picture_reset()
{
    PictureState &s = state();
    std::lock_guard lock(s.lock);
    // Both go back to the defaults of standin_picture, so no snapshot from an earlier freeze
    // outlives a reset.
    s.now = standin_picture{};
    s.at_freeze = standin_picture{};
}

void standin_picture_note_palette(int code)
{
    change([&](standin_picture &p) { p.palette_code = code; });
}

void standin_picture_note_scene(int value)
{
    change([&](standin_picture &p) { p.scene_value = value; });
}

void standin_picture_note_zoom(uint32_t packed_centre, float factor)
{
    change([&](standin_picture &p) {
        p.zoom_factor = factor;
        // The packed centre holds x in the low 16 bits and the row in the high 16: 0x01000140
        // gives x 320 and row 256.
        p.zoom_centre_x = static_cast<int>(packed_centre & 0xFFFFu);
        p.zoom_centre_row = static_cast<int>(packed_centre >> 16);
    });
}

void standin_picture_note_video_freeze(int status)
{
    change([&](standin_picture &p) { p.video_frozen = status != 0; });
}

void standin_picture_note_picture_freeze(bool frozen)
{
    change([&](standin_picture &p) { p.picture_frozen = frozen; });
}

void standin_picture_note_pip_state(int on)
{
    change([&](standin_picture &p) { p.pip_on = on != 0; });
}

void standin_picture_note_pip_centre(int x, int y)
{
    change([&](standin_picture &p) {
        p.pip_centre_x = x;
        p.pip_centre_y = y;
    });
}

void standin_picture_note_pip_window(int x, int y)
{
    change([&](standin_picture &p) {
        p.pip_window_x = x;
        p.pip_window_y = y;
        // Every noted call counts, even one that repeats the same position.
        ++p.pip_window_calls;
    });
}

void standin_picture_note_pip_zoom(int zoom_x10)
{
    change([&](standin_picture &p) {
        p.pip_zoom_x10 = zoom_x10;
        ++p.pip_zoom_calls;
    });
}

void standin_picture_note_pip_reticle(int on)
{
    change([&](standin_picture &p) {
        // Any nonzero `on` is stored as 1.
        p.pip_reticle_on = on != 0 ? 1 : 0;
        ++p.pip_reticle_calls;
    });
}

void standin_picture_note_pip_reticle_color(int code)
{
    change([&](standin_picture &p) {
        p.pip_reticle_color = code;
        ++p.pip_reticle_color_calls;
    });
}
