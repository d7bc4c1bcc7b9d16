// The value editors behind the system menu's items (and the quick menu's rows): each step is
// applied, shown and saved at once, with no cancel; plus the value texts and switch pictures.
#include "system_menu_values.h"

#include "scene_label.h"
#include "system_menu.h"

#include "aiming/zeroing_menu.h"
#include "ballistics/ballistic_adapter.h"
#include "core/lang.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/main_zoom.h"
#include "liveview/palette.h"
#include "liveview/pip.h"
#include "liveview/aiming_reticle.h"
#include "liveview/smart_ballistics.h"
#include "liveview/start_menu.h"
#include "liveview/status_bar.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"

#include <cstdio>

namespace {

// Text indices handed to multi_lang_text_match for the scene and rangefinder value labels; the
// label shows whatever text the language table holds at that index.
constexpr int TEXT_RECOGNITION_MODE = 28;
constexpr int TEXT_JUNGLE_MODE = 29;
constexpr int TEXT_LRF_SINGLE = 30;
constexpr int TEXT_LRF_CONTINUOUS = 31;

// A stored 2 (or any other stray value) must not flip between two invalid values forever.
int32_t toggled(int32_t old) { return old == 1 ? 0 : 1; }

// Writes a plain decimal number on a label. A null label means the widget was never built, so
// nothing is written. Twenty bytes hold any int with its sign.
void set_number(lv_obj_t *label, int value)
{
    if (label == nullptr) return;
    char text[20];
    snprintf(text, sizeof text, "%d", value);
    lv_label_set_text(label, text);
}

// One stepped value: its property, word and key, the device command (may be null) with the
// levels it takes, and the text.
struct stepped_value {
    // The property that does the stepping; its range and wrap rule live in the property, not here.
    int_value_prop *prop;
    // Pointer to the member of ui_prop that stores this value, read and written through
    // UI_REG->*word.
    prop_word ui_prop::*word;
    const char *key;
    // Device command for the new level, returning 0 on success; null when the value has no
    // command, as with LRF_MODE.
    int (*apply)(int);
    // Only asked when apply fails: true keeps the failed level (it is shown and saved), false
    // undoes the step.
    bool (*takes)(int);
    void (*show)(int);
};

void show_oled(int v) { gui_oled_brightness_val_update(v); }
void show_sharpness(int v) { gui_sharpness_val_update(unsigned(v)); }
void show_brightness(int v) { gui_brightness_val_update(unsigned(v)); }
void show_contrast(int v) { gui_contrast_val_update(unsigned(v)); }
void show_lrf(int v) { gui_lrf_duration_update(v); }

// The property starts from the stored word and hands back the stepped value.
int step_word(int_value_prop &prop, prop_word &word, int direction)
{
    // Seeds the property from the stored word first, so a step always starts from the saved value
    // and not from whatever the property last held. The result is written back to the word before
    // returning.
    prop.current = word;
    int_value_prop_value_change(&prop, 1, direction, VALUE_MODE_WRAP);
    word = prop.current;
    return word;
}

// A command that fails keeps the new value (the device may take it next time); a level the
// device refuses outright, which only a damaged word can step to, is never stored or shown.
void step_value(const stepped_value &v, int direction)
{
    // Kept before stepping so that a level the device refuses can be put back. Only the word is
    // restored; the property's current stays on the refused level.
    const int32_t old = UI_REG->*v.word;
    const int value = step_word(*v.prop, UI_REG->*v.word, direction);
    // Order matters: a null apply short-circuits, so the value is shown and saved with no command
    // and takes is never called. A 0 from apply keeps the value. A failure keeps it only when
    // takes accepts the level; otherwise nothing is shown or saved.
    if (v.apply != nullptr && v.apply(value) != 0 && !v.takes(value)) {
        UI_REG->*v.word = old;
        return;
    }
    v.show(value);
    app_conf_set_paras(v.key, value);
}

const stepped_value OLED = {&ui_v_oled_brightness, &ui_prop::oled_brightness, "oled_brightness",
                            set_oled_brightness_adjust, oled_brightness_level_valid, show_oled};
const stepped_value SHARPNESS = {&ui_v_image_sharpness, &ui_prop::image_sharpness, "image.sharpness",
                                 image_sharpness_adjust, image_level_valid, show_sharpness};
// No command and no check: stepping only rewrites the label and saves the key.
const stepped_value LRF_MODE = {&ui_v_lrf_state, &ui_prop::lrf_mode, "lrf_state", nullptr, nullptr, show_lrf};
const stepped_value BRIGHTNESS = {&ui_v_image_brightness, &ui_prop::image_brightness, "image.brightness",
                                  image_brightness_adjust, image_level_valid, show_brightness};
const stepped_value CONTRAST = {&ui_v_image_contrast, &ui_prop::image_contrast, "image.contrast",
                                image_contrast_adjust, image_level_valid, show_contrast};

// Unlike step_value, the scene is shown and saved even when the module refuses it.
void scene_step(int direction)
{
    const int scene = step_word(ui_v_image_scene, UI_REG->image_scene, direction);
    // Black Hot keeps its own scene command; the chosen scene follows when the palette changes.
    if (UI_REG->image_palette != PALETTE_BLACK_HOT) {
        // The palette path skips a scene command equal to the last one sent, so it must know what
        // the module now runs; after a refusal that is unknown and the next palette resends it.
        palette_last_scene_comm = image_scene_mode_adjust(scene) == 0 ? scene : -1;
    }
    gui_scene_val_update(scene);
    app_conf_set_paras("image.scene", scene);
}

void zero_profile_step(int direction)
{
    // Normalised before stepping so that a stored index outside the property's range starts the
    // step from a valid one.
    UI_REG->profile_index = ui_profile_index_normalize(UI_REG->profile_index);
    const int index = step_word(ui_v_user_profile_index, UI_REG->profile_index, direction);
    gui_profile_val_update(unsigned(index));
    app_conf_set_paras("profile_index", index);
    // Runs after the index is saved, so the zeroing apply sees the new profile.
    zeroing_profile_change_apply(true);
}

void pip_mode_step(int direction)
{
    // The next mode is worked out here, not by a property: up goes 0, 1, 2, 3, then 0; down goes
    // 3, 2, 1, 0, then 3. Example: current 3 with direction 1 gives (3 + 1) % 4 = 0; current 0
    // with direction 0 gives 3. Any direction other than 1 counts as down.
    const int current = ui_pip_mode_normalize(UI_REG->module_pip);
    const int next = direction == 1 ? (current + 1) % 4 : (current == 0 ? 3 : current - 1);
    // The run-time switch comes first. If it fails, nothing is stored or saved, and the label is
    // redrawn with the normalised current mode.
    if (start_menu_set_pip_runtime_state(unsigned(next)) != 0) {
        fprintf(stderr, "failed to apply PIP mode transition %u -> %u\n", unsigned(current), unsigned(next));
        gui_pip_mode_update(current);
        return;
    }
    // The mode is stored before the overlays are redrawn, because both redraws read it.
    UI_REG->module_pip = next;
    gui_pip_mode_update(next);
    app_conf_set_paras("module.pip", next);
    // The transaction drew the inset's overlay and placed the marks while the old mode was stored;
    // both key on the mode, so draw them again now that it is.
    start_menu_refresh_main_zoom_overlays();
    pip_refresh_center();
}

void zoom_step(int direction)
{
    // With picture-in-picture on, the step goes to the inset's zoom and the main zoom is left
    // alone.
    if (UI_REG->module_pip != 0) {
        pip_adjust_zoom(direction, 1);  // rewrites the label itself
        return;
    }
    if (direction == 1)
        start_menu_increase_zoom_value();
    else
        start_menu_decrease_zoom_value();
    // The label is rebuilt from the stored zoom after the change, whatever the increase or
    // decrease did to it.
    gui_zoom_val_update(unsigned(UI_REG->image_zoom));
}

// Hands the label and its two arrow buttons to set_obj_up_down after each value text is written.
void set_arrows_for(lv_obj_t *label, lv_obj_t *up, lv_obj_t *down) { set_obj_up_down(label, up, down); }

// Each leave hook puts its item in view 3 (editing hidden); for these items the value was already
// applied and saved on every step.
void quit_oled_brightness_value_adjust() { gui_system_menu_oled_brightness_state_update(3); }
void quit_hd_value_adjust() { gui_system_menu_hd_state_update(3); }
void quit_pip_value_adjust() { gui_system_menu_pip_state_update(3); }
void quit_sharpness_value_adjust() { gui_system_menu_sharpness_state_update(3); }
void quit_scene_value_adjust() { gui_system_menu_scene_state_update(3); }
void quit_lrf_value_adjust() { gui_system_menu_lrf_state_update(3); }
void quit_zoom_value_adjust() { gui_system_menu_zoom_state_update(3); }
void quit_hot_track_value_adjust() { gui_system_menu_hot_track_state_update(3); }
void quit_wifi_value_adjust() { gui_system_menu_wifi_state_update(3); }

// The older items have no views left to switch; leaving their editors changes nothing.
void quit_older_value_adjust() {}

}  // namespace

// Each value node gets its own address twice, its item node, system_menu_value_adjust as key
// handler, then the PREV, NEXT and leave hooks in that order.
#define SYSTEM_MENU_VALUE_NODE(node, item, on_prev, on_next, quit) \
    menu_node node = {&node, &node, &item, nullptr, system_menu_value_adjust, on_prev, on_next, quit, nullptr}

SYSTEM_MENU_VALUE_NODE(oled_brightness_adjust, oled_brightness_menu, decrease_oled_brightness_value,
                       increase_oled_brightness_value, quit_oled_brightness_value_adjust);
// Both PREV and NEXT toggle, so either key flips the HD switch.
SYSTEM_MENU_VALUE_NODE(hd_adjust, hd_menu, switch_hd_state, switch_hd_state, quit_hd_value_adjust);
// The PIP node steps down on PREV and up on NEXT through pip_mode_step.
SYSTEM_MENU_VALUE_NODE(pip_adjust, pip_menu, select_last_pip_mode, select_next_pip_mode, quit_pip_value_adjust);
SYSTEM_MENU_VALUE_NODE(sharpness_adjust, sharpness_menu, decrease_sharpness_value, increase_sharpness_value,
                       quit_sharpness_value_adjust);
SYSTEM_MENU_VALUE_NODE(scene_adjust, scene_menu, select_last_scene, select_next_scene, quit_scene_value_adjust);
SYSTEM_MENU_VALUE_NODE(lrf_adjust, lrf_menu, switch_last_lrf_state, switch_next_lrf_state, quit_lrf_value_adjust);
SYSTEM_MENU_VALUE_NODE(zoom_adjust, zoom_menu, decrease_zoom_value, increase_zoom_value, quit_zoom_value_adjust);
SYSTEM_MENU_VALUE_NODE(hot_track_adjust, hot_track_menu, switch_hot_track_state, switch_hot_track_state,
                       quit_hot_track_value_adjust);
// The leave hook here is the one outside the namespace: pre-record is only sent to the device and
// saved when the editor is left.
SYSTEM_MENU_VALUE_NODE(pre_video_adjust, pre_video_menu, switch_pre_video_state, switch_pre_video_state,
                       quit_pre_video_value_adjust);
SYSTEM_MENU_VALUE_NODE(wifi_adjust, wifi_menu, switch_wifi_state, switch_wifi_state, quit_wifi_value_adjust);
// These nodes are not reached from the ring; their leave hook changes no view.
SYSTEM_MENU_VALUE_NODE(brightness_adjust, brightness_menu, decrease_brightness_value, increase_brightness_value,
                       quit_older_value_adjust);
SYSTEM_MENU_VALUE_NODE(contrast_adjust, contrast_menu, decrease_contrast_value, increase_contrast_value,
                       quit_older_value_adjust);
SYSTEM_MENU_VALUE_NODE(zero_profile_adjust, zero_configuration_menu, decrease_zero_profile_value,
                       increase_zero_profile_value, quit_older_value_adjust);
SYSTEM_MENU_VALUE_NODE(smart_ballistics_adjust, smart_ballistic_menu, switch_smart_ballistics_state,
                       switch_smart_ballistics_state, quit_older_value_adjust);
SYSTEM_MENU_VALUE_NODE(audio_adjust, audio_menu, switch_audio_state, switch_audio_state, quit_older_value_adjust);

#undef SYSTEM_MENU_VALUE_NODE

// ---- stepping handlers ----

void decrease_oled_brightness_value() { step_value(OLED, VALUE_STEP_DOWN); }
// Each handler fixes the direction and the value's description; all of the work is in step_value
// or the item's own step function.
void increase_oled_brightness_value() { step_value(OLED, VALUE_STEP_UP); }
void decrease_sharpness_value() { step_value(SHARPNESS, VALUE_STEP_DOWN); }
void increase_sharpness_value() { step_value(SHARPNESS, VALUE_STEP_UP); }
void select_last_scene() { scene_step(VALUE_STEP_DOWN); }
void select_next_scene() { scene_step(VALUE_STEP_UP); }
void switch_last_lrf_state() { step_value(LRF_MODE, VALUE_STEP_DOWN); }
void switch_next_lrf_state() { step_value(LRF_MODE, VALUE_STEP_UP); }
void decrease_brightness_value() { step_value(BRIGHTNESS, VALUE_STEP_DOWN); }
void increase_brightness_value() { step_value(BRIGHTNESS, VALUE_STEP_UP); }
void decrease_contrast_value() { step_value(CONTRAST, VALUE_STEP_DOWN); }
void increase_contrast_value() { step_value(CONTRAST, VALUE_STEP_UP); }
void decrease_zero_profile_value() { zero_profile_step(VALUE_STEP_DOWN); }
void increase_zero_profile_value() { zero_profile_step(VALUE_STEP_UP); }
// pip_mode_step compares with 1, so the PIP handlers pass 0 and 1 rather than the VALUE_STEP
// constants.
void select_last_pip_mode() { pip_mode_step(0); }
// NEXT on the PIP node goes through switch_pip_state, which is one step up.
void select_next_pip_mode() { switch_pip_state(); }
void switch_pip_state() { pip_mode_step(1); }
void decrease_zoom_value() { zoom_step(0); }
void increase_zoom_value() { zoom_step(1); }

// ---- switches ----

void switch_hd_state()
{
    // Kept so a refused switch can be undone. The switch picture, status bar and saved key then
    // show whichever value stands, old or new.
    const int32_t old = UI_REG->module_ultra_clear;
    UI_REG->module_ultra_clear = toggled(old);
    if (ultraclear_state_set(UI_REG->module_ultra_clear) != 0) {
        UI_REG->module_ultra_clear = old;
        puts("HD switching complete,try again later.....");
    }
    gui_hd_on_off_switch(UI_REG->module_ultra_clear);
    // The status bar is only lit for exactly 1.
    gui_state_bar_hd_update(UI_REG->module_ultra_clear == 1 ? 1 : 0);
    app_conf_set_paras("module.ultra_clear", UI_REG->module_ultra_clear);
}

// No device command here: the word, the cursor's visibility (any non-zero value shows it), the
// switch and the saved key change together.
void switch_hot_track_state()
{
    UI_REG->module_hotspot_track = toggled(UI_REG->module_hotspot_track);
    gui_hotspot_track_cursor_set_visible(UI_REG->module_hotspot_track != 0);
    gui_hot_track_on_off_switch(UI_REG->module_hotspot_track);
    app_conf_set_paras("module.hotspot_track", UI_REG->module_hotspot_track);
}

// Only the word and the switch picture change per key. Two flips before leaving send nothing at
// all, since the device call waits for the leave hook.
void switch_pre_video_state()
{
    UI_REG->recoil_video = toggled(UI_REG->recoil_video);
    gui_pre_video_on_off_switch(UI_REG->recoil_video);
    printf("UI_REG->recoil_video is %d\n", int(UI_REG->recoil_video));
}

// Sends the final pre-record state and saves it once, when the editor is left.
void quit_pre_video_value_adjust()
{
    gui_system_menu_pre_video_state_update(3);
    recoil_video_state_set(UI_REG->recoil_video);
    app_conf_set_paras("recoil_video", UI_REG->recoil_video);
}

// Wi-Fi is not written to the configuration here; only the word, switch and status bar follow the
// radio's answer.
void switch_wifi_state()
{
    const int32_t old = UI_REG->wifi_on;
    UI_REG->wifi_on = toggled(old);
    // Any answer but 0 means the radio did not switch; showing the new state would be a lie.
    if (wifi_switch_state_set(UI_REG->wifi_on) != 0) {
        UI_REG->wifi_on = old;
        puts("WiFi not switching complete,try again later.....");
    }
    gui_wifi_on_off_switch(UI_REG->wifi_on);
    gui_state_bar_wifi_update(UI_REG->wifi_on == 1 ? 1 : 0);
}

// Turning the calculator off also clears the ballistic info line; the picture-in-picture centre is
// refreshed in both directions.
void switch_smart_ballistics_state()
{
    UI_REG->smart_ballistics_on = toggled(UI_REG->smart_ballistics_on);
    gui_smart_ballistic_on_off_switch(UI_REG->smart_ballistics_on);
    gui_smart_ballistic_cursor_set_visible(UI_REG->smart_ballistics_on != 0);
    app_conf_set_paras("smart_ballistics", UI_REG->smart_ballistics_on);
    if (UI_REG->smart_ballistics_on == 0) gui_configure_ballistic_info_update(false, 0);
    pip_refresh_center();
}

// No UI_REG word or saving here: the switch picture follows the global freeze value as left by
// freeze_unfreeze_screen.
void switch_audio_state()
{
    freeze_unfreeze_screen();
    gui_audio_on_off_switch(freeze);
}

// ---- value texts ----

void gui_oled_brightness_val_update(int level) { set_number(guider_ui.system_menu_oled_brightness_value_label, level); }
// All three hand the unsigned value to set_number as an int.
void gui_sharpness_val_update(unsigned value) { set_number(guider_ui.system_menu_sharpness_value_label, int(value)); }
void gui_brightness_val_update(unsigned value) { set_number(guider_ui.system_menu_brightness_value_label, int(value)); }
void gui_contrast_val_update(unsigned value) { set_number(guider_ui.system_menu_contrast_value_label, int(value)); }

// Only 0 and 1 have texts; any other scene leaves the old text, but the arrows are still set.
void gui_scene_val_update(int scene)
{
    lv_obj_t *label = guider_ui.system_menu_scene_value_label;
    if (label == nullptr) return;
    if (scene == 0) lv_label_set_text_static(label, multi_lang_text_match(TEXT_JUNGLE_MODE));
    if (scene == 1) lv_label_set_text_static(label, multi_lang_text_match(TEXT_RECOGNITION_MODE));
    set_arrows_for(label, guider_ui.system_menu_scene_up_btn, guider_ui.system_menu_scene_down_btn);
}

// Same rule as the scene: modes other than 0 and 1 keep the previous text.
void gui_lrf_duration_update(int mode)
{
    lv_obj_t *label = guider_ui.system_menu_lrf_value_label;
    if (label == nullptr) return;
    if (mode == 0) lv_label_set_text_static(label, multi_lang_text_match(TEXT_LRF_SINGLE));
    if (mode == 1) lv_label_set_text_static(label, multi_lang_text_match(TEXT_LRF_CONTINUOUS));
    set_arrows_for(label, guider_ui.system_menu_lrf_up_btn, guider_ui.system_menu_lrf_down_btn);
}

// Indices 0..9 show as letters, for example 2 as "C" and 9 as "J"; from 10 on the label shows the
// index plus one, so 10 reads "11".
void gui_profile_val_update(unsigned index)
{
    lv_obj_t *label = guider_ui.system_menu_zero_configuration_value_label;
    if (label == nullptr) return;
    char text[20];
    if (index <= 9)
        snprintf(text, sizeof text, "%c", char('A' + index));
    else
        snprintf(text, sizeof text, "%u", index + 1);
    lv_label_set_text(label, text);
}

void gui_zoom_val_update(unsigned zoom_x10)
{
    // Tenths of the digital zoom times the lens's base magnification (1.8x or 2.5x), in hundredths.
    const bool lens_50mm = ballistic_lens_profile_normalize(ui_ballistic_lens_profile_get()) == 1;
    // m is the magnification in hundredths. Examples: zoom 10 on 35 mm gives 180, read "1.8X";
    // zoom 20 on 50 mm gives 500, read "5X" because the tenths digit is 0; zoom 11 on 35 mm gives
    // 198, read "1.9X" because the hundredths are dropped.
    const unsigned m = zoom_x10 * (lens_50mm ? 25u : 18u);
    char text[20];
    if ((m / 10) % 10 != 0)
        snprintf(text, sizeof text, "%u.%uX", m / 100, (m / 10) % 10);
    else
        snprintf(text, sizeof text, "%uX", m / 100);
    if (guider_ui.system_menu_zoom_value_label != nullptr) lv_label_set_text(guider_ui.system_menu_zoom_value_label, text);
}

// ---- switches' pictures ----

void system_menu_switch_show(lv_obj_t *sw, int value)
{
    // A null switch is skipped. Only 1 shows on; any other value, including a stray 2, shows off.
    if (sw == nullptr) return;
    const bool on = value == 1;
    // Released uses the blue pictures and pressed the white ones, so the focus and editing views
    // pick the colour through the button state.
    lv_imgbtn_set_src(sw, LV_IMGBTN_STATE_RELEASED, nullptr, on ? &_on_blue_alpha_94x40 : &_off_blue_alpha_94x40, nullptr);
    lv_imgbtn_set_src(sw, LV_IMGBTN_STATE_PRESSED, nullptr, on ? &_on_white_alpha_94x40 : &_off_white_alpha_94x40, nullptr);
}

// Each switch setter only picks its button for system_menu_switch_show.
void gui_hot_track_on_off_switch(int value) { system_menu_switch_show(guider_ui.system_menu_hot_track_switch_btn, value); }
void gui_pre_video_on_off_switch(int value) { system_menu_switch_show(guider_ui.system_menu_pre_video_switch_btn, value); }
void gui_wifi_on_off_switch(int value) { system_menu_switch_show(guider_ui.system_menu_wifi_switch_btn, value); }
// The built screen has no calculator switch; the quick menu shows that value in its own row.
void gui_smart_ballistic_on_off_switch(int) {}
// Audio has a switch button on the built screen, unlike the calculator.
void gui_audio_on_off_switch(int value) { system_menu_switch_show(guider_ui.system_menu_audio_switch_btn, value); }
