// Palette and scene: owns the scene command last sent, the palette label's hide timer and the
// palette's save timer.
#include "palette.h"

#include "start_menu.h"
#include "core/lang.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "screen/gui_guider.h"

// Sends a palette to the camera module with the live picture frozen, together with the scene
// command that palette needs, and undoes the palette when that scene command is refused. After
// success it shows the palette's name in the status bar, re-arms a repeating timer that hides the
// name 2 s after the latest change, and re-arms a one-run timer that writes the setting 400 ms
// after the latest change. palette_last_scene_comm lets a change skip the scene command the module
// already runs, and start_menu_apply_current_scene keeps that record in step.
int32_t palette_last_scene_comm = -1;
lv_timer_t *palette_update_timer_id = nullptr;
lv_timer_t *palette_conf_save_timer_id = nullptr;

namespace {

constexpr int PALETTE_COUNT = 6;
constexpr int FIRST_PALETTE_TEXT = 88;  // "White Hot"; the six names follow in palette order
constexpr int BLACK_HOT_SCENE_COMMAND = 2;

void save_palette() { app_conf_set_paras("image.palette", UI_REG->image_palette); }

void restart_label_timer()
{
    if (palette_update_timer_id != nullptr) {
        lv_timer_reset(palette_update_timer_id);
        return;
    }
    // Created without a repeat count, so it keeps running: each period hides the label, and the
    // reset above moves the next hide to 2 s after the latest change.
    palette_update_timer_id = lv_timer_create(hide_palette_on_timer, PALETTE_LABEL_HIDE_MS, nullptr);
}

// A burst of changes saves once, 400 ms after the last.
void restart_save_timer()
{
    if (palette_conf_save_timer_id != nullptr) {
        lv_timer_reset(palette_conf_save_timer_id);
        // The count is set again because the timer may already have used its run; one run means
        // the toolkit deletes it after the save.
        lv_timer_set_repeat_count(palette_conf_save_timer_id, 1);
        return;
    }
    palette_conf_save_timer_id = lv_timer_create(palette_conf_save_on_timer, PALETTE_SAVE_DELAY_MS, nullptr);
    // When the timer cannot be created, the setting is written at once instead of being deferred.
    if (palette_conf_save_timer_id == nullptr) {
        save_palette();
        return;
    }
    lv_timer_set_repeat_count(palette_conf_save_timer_id, 1);
}

}  // namespace

// Black Hot runs command 2 whatever the scene; e.g. palette 1 with scene 0 gives 2, while palette
// 4 with scene 0 gives 0.
int palette_scene_command(int palette, int scene) { return palette == PALETTE_BLACK_HOT ? BLACK_HOT_SCENE_COMMAND : scene; }

int start_menu_apply_palette(int palette, bool force)
{
    const int old = UI_REG->image_palette;
    const int scene = UI_REG->image_scene;
    const int new_command = palette_scene_command(palette, scene);
    // Computed before anything is sent so the undo can restore the scene command the old palette
    // needs.
    const int rollback_command = palette_scene_command(old, scene);
    if (palette == old && !force) return 1;

    // The record starts at -1, which no command equals, so the first change always sends the scene
    // command.
    const int32_t last = palette_last_scene_comm;
    video_freeze_set_status(1);
    if (image_palette_adjust(palette) != 0) {
        video_freeze_set_status(0);
        return -1;
    }
    // Only a different command is sent; a forced re-send of the same palette sends the palette
    // alone when the module already runs its scene.
    if (new_command != last) {
        if (image_scene_mode_adjust(new_command) != 0) {
            // Undo in reverse order; their results are not checked, and the record keeps the last
            // command that succeeded.
            image_palette_adjust(old);
            image_scene_mode_adjust(rollback_command);
            video_freeze_set_status(0);
            return -1;
        }
        palette_last_scene_comm = new_command;
    }
    // The stored palette changes only after both commands succeed, so a refusal leaves it as
    // before.
    UI_REG->image_palette = palette;
    video_freeze_set_status(0);

    gui_state_bar_palette_update(palette);
    gui_state_bar_palette_set_visible(true);
    restart_label_timer();
    restart_save_timer();
    // The reticle's automatic colour follows the palette.
    start_menu_overlay_refresh_request(OVERLAY_REFRESH_RETICLE_COLOR);
    return 0;
}

int start_menu_palette_change()
{
    // The wrapping step starts from the stored palette, not from whatever the value property last
    // held.
    ui_v_image_palette.current = UI_REG->image_palette;
    int_value_prop_value_change(&ui_v_image_palette, 1, VALUE_STEP_UP, VALUE_MODE_WRAP);
    return start_menu_apply_palette(ui_v_image_palette.current, false);
}

int start_menu_palette_apply_current() { return start_menu_apply_palette(UI_REG->image_palette, true); }

int start_menu_apply_current_scene()
{
    const int command = palette_scene_command(UI_REG->image_palette, UI_REG->image_scene);
    if (image_scene_mode_adjust(command) != 0) return -1;
    palette_last_scene_comm = command;
    return 0;
}

void gui_state_bar_palette_update(int palette)
{
    if (palette < 0 || palette >= PALETTE_COUNT || guider_ui.state_bar_palette_label == nullptr) return;
    // Palette names are consecutive texts in palette order; e.g. palette 4 uses text 92.
    lv_label_set_text(guider_ui.state_bar_palette_label, multi_lang_text_match(FIRST_PALETTE_TEXT + palette));
}

void gui_state_bar_palette_set_visible(bool show)
{
    lv_obj_t *label = guider_ui.state_bar_palette_label;
    if (label == nullptr) return;
    if (show)
        lv_obj_clear_flag(label, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_add_flag(label, LV_OBJ_FLAG_HIDDEN);
}

void hide_palette_on_timer(lv_timer_t *) { gui_state_bar_palette_set_visible(false); }

void palette_conf_save_on_timer(lv_timer_t *timer)
{
    save_palette();
    // The toolkit deletes a one-run timer after this run.
    if (timer == palette_conf_save_timer_id) palette_conf_save_timer_id = nullptr;
}
