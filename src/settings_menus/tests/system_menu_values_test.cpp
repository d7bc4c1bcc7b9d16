// The system menu's value editors: each step applied, shown and saved at once with its wrap, the
// switches with their refusals and stray stored values, the zoom text of both lenses, the scene
// command the palette path relies on, and the inset's marks once its mode is stored.
#include "liveview/tests/image_fixture.h"
#include "system_menu_fixture.h"

#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/palette.h"
#include "liveview/pip.h"
#include "liveview/pip_overlay.h"
#include "liveview/live_view_settings.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"
#include "settings_menus/system_menu.h"
#include "settings_menus/system_menu_values.h"
#include "standin/standin_control.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

namespace {

class SystemMenuValues : public LiveViewImage {
protected:
    void SetUp() override
    {
        LiveViewImage::SetUp();
        // Lens profile 0 is the lens whose factor is 1.8, so the zoom texts below start from
        // "1.8X" unless a test picks lens 1.
        UI_REG->module_lens_profile = 0;
        UI_REG->wifi_on = 0;
        // Clearing the trace here means traced_count and standin_trace_contains only see calls
        // that the test itself causes.
        standin_trace_clear();
    }
};

std::string text_of(lv_obj_t *label) { return label != nullptr ? lv_label_get_text(label) : "<none>"; }

// A switch reads as on only when its released middle image is the blue on image. Any other source,
// including none, reads as off.
bool switch_on(lv_obj_t *sw) { return lv_imgbtn_get_src_middle(sw, LV_IMGBTN_STATE_RELEASED) == &_on_blue_alpha_94x40; }

// One row of the step table. It holds the ui_prop member to seed through a pointer-to-member, the
// handler to call, the start and expected values, the configuration key that must hold the new
// value, the expected start of a traced device call, a label getter and the expected text.
struct StepCase {
    const char *name;
    prop_word ui_prop::*word;
    void (*handler)();
    int from;
    int to;
    const char *key;
    const char *device_call;  // the call's start as traced, nullptr when the item has none
    // The getter is called only after the handler has run, so it reads whatever label the guider
    // holds at that moment.
    std::function<lv_obj_t *()> label;
    const char *text;
};

TEST_F(SystemMenuValues, EachStepWrapsAtBothEndsAppliesShowsAndSavesItsKey)
{
    const auto oled = [] { return guider_ui.system_menu_oled_brightness_value_label; };
    const auto sharp = [] { return guider_ui.system_menu_sharpness_value_label; };
    const auto scene = [] { return guider_ui.system_menu_scene_value_label; };
    const auto lrf = [] { return guider_ui.system_menu_lrf_value_label; };
    const auto bright = [] { return guider_ui.system_menu_brightness_value_label; };
    const auto contrast = [] { return guider_ui.system_menu_contrast_value_label; };
    // Most rows start at one end of a range to prove the wrap: oled 10 up gives 1 and 1 down gives
    // 10. Sharpness, brightness and contrast wrap between 5 and 1, and scene and LRF between 0 and
    // 1. Level 1 is traced as 50 and level 10 as 365, so the device gets a mapped value, not the
    // level. Scene 0 is sent as value=1 and scene 1 as value=2.
    const StepCase cases[] = {
        {"OledUpWraps", &ui_prop::oled_brightness, increase_oled_brightness_value, 10, 1, "oled_brightness", "app_set_oled_display_brightness_049(50)", oled, "1"},
        {"OledDownWraps", &ui_prop::oled_brightness, decrease_oled_brightness_value, 1, 10, "oled_brightness", "app_set_oled_display_brightness_049(365)", oled, "10"},
        {"OledUp", &ui_prop::oled_brightness, increase_oled_brightness_value, 5, 6, "oled_brightness", "app_set_oled_display_brightness_049", oled, "6"},
        {"SharpnessUpWraps", &ui_prop::image_sharpness, increase_sharpness_value, 5, 1, "image.sharpness", "app_module_comm(cmd=4 ", sharp, "1"},
        {"SharpnessDownWraps", &ui_prop::image_sharpness, decrease_sharpness_value, 1, 5, "image.sharpness", "app_module_comm(cmd=4 ", sharp, "5"},
        {"SceneUpWraps", &ui_prop::image_scene, select_next_scene, 1, 0, "image.scene", "app_module_comm(cmd=1 value=1)", scene, "Jungle Mode"},
        {"SceneDownWraps", &ui_prop::image_scene, select_last_scene, 0, 1, "image.scene", "app_module_comm(cmd=1 value=2)", scene, "Recognition Mode"},
        {"LrfUpWraps", &ui_prop::lrf_mode, switch_next_lrf_state, 1, 0, "lrf_state", nullptr, lrf, "Single"},
        {"LrfDownWraps", &ui_prop::lrf_mode, switch_last_lrf_state, 0, 1, "lrf_state", nullptr, lrf, "Continuous"},
        {"BrightnessUpWraps", &ui_prop::image_brightness, increase_brightness_value, 5, 1, "image.brightness", "app_module_comm(cmd=2 ", bright, "1"},
        {"BrightnessDownWraps", &ui_prop::image_brightness, decrease_brightness_value, 1, 5, "image.brightness", "app_module_comm(cmd=2 ", bright, "5"},
        {"ContrastUpWraps", &ui_prop::image_contrast, increase_contrast_value, 5, 1, "image.contrast", "app_module_comm(cmd=3 ", contrast, "1"},
        {"ContrastDownWraps", &ui_prop::image_contrast, decrease_contrast_value, 1, 5, "image.contrast", "app_module_comm(cmd=3 ", contrast, "5"},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding through the member pointer lets one loop serve every item.
        UI_REG->*c.word = c.from;
        // Clearing after seeding leaves only the handler's calls in the trace.
        standin_trace_clear();
        c.handler();
        EXPECT_EQ(int(UI_REG->*c.word), c.to);
        // The key is checked straight after the handler, so each step saves at once instead of on
        // leaving the item.
        EXPECT_EQ(standin_conf_value(c.key), std::optional<int32_t>(c.to));
        // The expected call is matched as a start of text. A trailing space as in "cmd=4 " fixes
        // the command but leaves the sent value unchecked.
        if (c.device_call != nullptr)
            EXPECT_TRUE(standin_trace_contains(c.device_call));
        else
            EXPECT_EQ(traced_count("app_module_comm"), 0u);
        EXPECT_EQ(text_of(c.label()), c.text);
    }
}

TEST_F(SystemMenuValues, ARefusedStepCommandStillKeepsShowsAndSavesTheNewValue)
{
    UI_REG->image_sharpness = 3;
    // The standin is scripted to refuse the sharpness module command, which is command 4.
    standin_script_result("app_module_comm:4", 1, 1);
    increase_sharpness_value();
    // From 3 the step gives 4 whatever the device answered.
    EXPECT_EQ(int(UI_REG->image_sharpness), 4);
    EXPECT_EQ(standin_conf_value("image.sharpness"), std::optional<int32_t>(4));
    EXPECT_EQ(text_of(guider_ui.system_menu_sharpness_value_label), "4");
}

// Only a word damaged in memory steps to a level the device refuses outright: nothing is sent,
// and the refused level is neither kept, shown nor saved.
TEST_F(SystemMenuValues, AStepToALevelTheDeviceRefusesIsNotStored)
{
    // Every row starts from a value outside its item's range: INT_MAX brightness, contrast 20,
    // sharpness -5 and oled 50. The label pointers are read when the table is built.
    const struct {
        const char *name;
        prop_word ui_prop::*word;
        void (*handler)();
        int from;
        const char *key;
        lv_obj_t *label;
    } cases[] = {
        {"BrightnessFromTheLargest", &ui_prop::image_brightness, decrease_brightness_value, INT_MAX, "image.brightness",
         guider_ui.system_menu_brightness_value_label},
        {"ContrastFromTwenty", &ui_prop::image_contrast, decrease_contrast_value, 20, "image.contrast",
         guider_ui.system_menu_contrast_value_label},
        {"SharpnessFromMinusFive", &ui_prop::image_sharpness, increase_sharpness_value, -5, "image.sharpness",
         guider_ui.system_menu_sharpness_value_label},
        {"OledFromFifty", &ui_prop::oled_brightness, decrease_oled_brightness_value, 50, "oled_brightness",
         guider_ui.system_menu_oled_brightness_value_label},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UI_REG->*c.word = c.from;
        // The text is captured before the step so that the refused step can be shown to leave it
        // unchanged.
        const std::string shown = text_of(c.label);
        standin_trace_clear();
        c.handler();
        EXPECT_EQ(int(UI_REG->*c.word), c.from);
        // No key is written at all, not even the old value.
        EXPECT_EQ(standin_conf_value(c.key), std::nullopt);
        EXPECT_EQ(traced_count("app_module_comm"), 0u);
        // Neither the module command nor the oled brightness call is made, so the refused level
        // never reaches the device.
        EXPECT_EQ(traced_count("app_set_oled_display_brightness_049"), 0u);
        EXPECT_EQ(text_of(c.label), shown);
    }
}

TEST_F(SystemMenuValues, ASceneStepUnderBlackHotIsStoredShownAndSavedWithoutACommand)
{
    UI_REG->image_palette = PALETTE_BLACK_HOT;
    UI_REG->image_scene = 0;
    // Under Black Hot the scene still steps 0 to 1 and is kept, shown and saved. Only the module
    // command is left out.
    select_next_scene();
    EXPECT_EQ(int(UI_REG->image_scene), 1);
    EXPECT_EQ(standin_conf_value("image.scene"), std::optional<int32_t>(1));
    EXPECT_EQ(text_of(guider_ui.system_menu_scene_value_label), "Recognition Mode");
    // Without the closing parenthesis or a value, this prefix counts any scene command.
    EXPECT_EQ(traced_count("app_module_comm(cmd=1"), 0u);
}

// A phone request for scene 2, then the menu's scene 1: leaving Black Hot later must send scene 1,
// which it skips when the palette path still believes the module runs the phone's 2... and the
// other way round, a switch to Black Hot must send its 2 after the menu's 0 or 1.
TEST_F(SystemMenuValues, TheMenuSceneIsRecordedSoALaterPaletteChangeSendsTheSceneItNeeds)
{
    // The phone-side request records 2 as the scene the module runs.
    ASSERT_EQ(start_menu_set_scene(2), 0);
    ASSERT_EQ(palette_last_scene_comm, 2);
    UI_REG->image_scene = 0;
    select_next_scene();  // scene 1 sent by the menu
    // The menu's step overwrites that record with 1. With 2 still recorded, the Black Hot switch
    // below would skip its scene command.
    EXPECT_EQ(palette_last_scene_comm, 1);
    standin_trace_clear();
    ASSERT_EQ(start_menu_set_palette(PALETTE_BLACK_HOT), 0);
    EXPECT_TRUE(standin_trace_contains("app_module_comm(cmd=1 value=4)")) << "Black Hot needs scene command 2";
    // After the switch the record again matches the scene sent for Black Hot.
    EXPECT_EQ(palette_last_scene_comm, 2);
}

TEST_F(SystemMenuValues, ARefusedMenuSceneForgetsWhatTheModuleRunsSoThePaletteResendsIt)
{
    // The test starts from a record of 0, which is the value that a refused command has to clear.
    palette_last_scene_comm = 0;
    UI_REG->image_scene = 0;
    // The standin is scripted to refuse the scene command, which is command 1.
    standin_script_result("app_module_comm:1", 1, 1);
    select_next_scene();
    // After the refusal the record is -1, which matches no scene, so the next palette change
    // cannot skip its scene command.
    EXPECT_EQ(palette_last_scene_comm, -1);
    standin_trace_clear();
    ASSERT_EQ(start_menu_set_palette(PALETTE_RED_HOT), 0);
    // Red Hot then sends value=2 because the record no longer claims a scene.
    EXPECT_TRUE(standin_trace_contains("app_module_comm(cmd=1 value=2)"));
}

TEST_F(SystemMenuValues, TheZeroingProfileStepsWithinTenLettersFromANormalisedIndex)
{
    struct ProfileCase {
        int stored;
        void (*handler)();
        int to;
        const char *letter;
    };
    // A stored 12 is out of the ten letters A to J and is stepped as if it were 0: up gives 1
    // ("B") and down wraps to 9 ("J"). The in-range rows show the ends wrapping, with 9 up giving
    // 0 ("A") and 0 down giving 9.
    const ProfileCase cases[] = {
        {12, increase_zero_profile_value, 1, "B"}, {12, decrease_zero_profile_value, 9, "J"},
        {9, increase_zero_profile_value, 0, "A"},  {0, decrease_zero_profile_value, 9, "J"},
    };
    for (const ProfileCase &c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.stored) + " to " + c.letter);
        UI_REG->profile_index = c.stored;
        c.handler();
        EXPECT_EQ(int(UI_REG->profile_index), c.to);
        EXPECT_EQ(standin_conf_value("profile_index"), std::optional<int32_t>(c.to));
        EXPECT_EQ(text_of(guider_ui.system_menu_zero_configuration_value_label), c.letter);
    }
}

TEST_F(SystemMenuValues, TheZoomTextIsTheDigitalZoomThroughTheFittedLens)
{
    struct ZoomCase {
        int lens;
        unsigned zoom_x10;
        const char *text;
    };
    // zoom_x10 is the digital zoom times ten, and the text multiplies it by the lens factor, 1.8
    // for lens 0 and 2.5 for lens 1. So 80 gives 8.0 × 1.8 = "14.4X", 15 gives 3.75, shown as
    // "3.7X", and 20 on lens 1 gives 5.0, shown as "5X" without a decimal.
    const ZoomCase cases[] = {{0, 10, "1.8X"}, {0, 20, "3.6X"}, {0, 80, "14.4X"},
                              {1, 10, "2.5X"}, {1, 15, "3.7X"}, {1, 20, "5X"}};
    for (const ZoomCase &c : cases) {
        SCOPED_TRACE(c.text);
        UI_REG->module_lens_profile = c.lens;
        gui_zoom_val_update(c.zoom_x10);
        EXPECT_EQ(text_of(guider_ui.system_menu_zoom_value_label), c.text);
    }
}

TEST_F(SystemMenuValues, TheZoomItemStepsTheMainZoomOrTheInsetsAndRewritesItsText)
{
    UI_REG->image_zoom = 10;
    // One step on the main zoom adds 10, from 10 to 20, and under lens 0 that reads 2.0 × 1.8 =
    // "3.6X".
    increase_zoom_value();
    EXPECT_EQ(int(UI_REG->image_zoom), 20);
    EXPECT_EQ(standin_conf_value("image.zoom"), std::optional<int32_t>(20));
    EXPECT_EQ(text_of(guider_ui.system_menu_zoom_value_label), "3.6X");
    decrease_zoom_value();  // within the keys' 120 ms: ignored, the text still the stored zoom
    EXPECT_EQ(int(UI_REG->image_zoom), 20);
    EXPECT_EQ(text_of(guider_ui.system_menu_zoom_value_label), "3.6X");

    // The device state for inset mode 1 is applied before the stored mode is set, so that the
    // handler finds them in agreement.
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    UI_REG->module_pip = 1;
    UI_REG->image_pip_zoom = 20;
    // With the inset on, the step goes to image_pip_zoom instead and adds 5, from 20 to 25. The
    // text becomes 2.5 × 1.8 = "4.5X".
    increase_zoom_value();
    EXPECT_EQ(int(UI_REG->image_pip_zoom), 25);
    EXPECT_EQ(int(UI_REG->image_zoom), 20) << "the main zoom waits while the inset is on";
    EXPECT_EQ(text_of(guider_ui.system_menu_zoom_value_label), "4.5X");
}

TEST_F(SystemMenuValues, PipModesStepRoundFourPlacesAndARefusalKeepsModeTextAndKey)
{
    struct ModeCase {
        int stored;
        void (*handler)();
        int to;
        const char *text;
    };
    // The modes run round 0 to 3, and 0 shows as "OFF". A stored 7 is normalised and steps to 1,
    // the same as stepping from 0.
    const ModeCase cases[] = {{3, select_next_pip_mode, 0, "OFF"}, {0, select_last_pip_mode, 3, "3"},
                              {7, select_next_pip_mode, 1, "1"}, {1, select_next_pip_mode, 2, "2"}};
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " -> " + c.text);
        // The device state that goes with the stored mode.
        ASSERT_EQ(start_menu_apply_pip_runtime_state(unsigned(ui_pip_mode_normalize(c.stored))), 0);
        UI_REG->module_pip = c.stored;
        c.handler();
        EXPECT_EQ(int(UI_REG->module_pip), c.to);
        // Every accepted transition saves module.pip with the new mode.
        EXPECT_EQ(standin_conf_value("module.pip"), std::optional<int32_t>(c.to));
        EXPECT_EQ(text_of(find_pip_label()), c.text);
    }
}

TEST_F(SystemMenuValues, ARefusedPipTransitionLeavesModeTextAndKeyAsTheyWere)
{
    UI_REG->module_pip = 0;
    // The label is drawn for mode 0 first, so "OFF" is what must survive the refusal.
    gui_pip_mode_update(0);
    // The standin is scripted to refuse the inset position call, which makes the 0 to 1 transition
    // fail.
    standin_script_result("app_pip_display_pos_set", 1, 1);
    // Standard error is captured because the refusal is reported only through the logged message.
    testing::internal::CaptureStderr();
    select_next_pip_mode();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("failed to apply PIP mode transition 0 -> 1"), std::string::npos);
    EXPECT_EQ(int(UI_REG->module_pip), 0);
    // The refusal writes no key at all.
    EXPECT_FALSE(standin_conf_value("module.pip").has_value());
    EXPECT_EQ(text_of(find_pip_label()), "OFF");
}

// Switched on from the menu, the inset must show its red cross at once, and the live view's marks
// must leave the main zoom's mapping for the inset's 1.0x picture.
TEST_F(SystemMenuValues, TheInsetSwitchedOnFromTheMenuShowsItsCrossAtOnce)
{
    UI_REG->module_pip = 0;
    // One step from 0 turns the inset on in mode 1. Mode 1 is asserted so that the cross check
    // below concerns that mode.
    select_next_pip_mode();
    ASSERT_EQ(int(UI_REG->module_pip), 1);
    ASSERT_NE(pip_overlay_layer, nullptr);
    EXPECT_FALSE(lv_obj_has_flag(pip_overlay_layer, LV_OBJ_FLAG_HIDDEN));
    // The loop counts visible children that are not lines and whose background is pure red. The
    // 0xFFFFFF mask drops the alpha byte before the colour is compared.
    int red_bars = 0;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(pip_overlay_layer); ++i) {
        lv_obj_t *child = lv_obj_get_child(pip_overlay_layer, int32_t(i));
        if (!lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN) && !lv_obj_check_type(child, &lv_line_class) &&
            (lv_color_to32(lv_obj_get_style_bg_color(child, 0)) & 0xFFFFFFu) == 0xFF0000u)
            ++red_bars;
    }
    // Exactly two such bars, which together make the cross.
    EXPECT_EQ(red_bars, 2) << "the red cross";
}

// One switch row. An empty widget getter, as for smart ballistics, skips the icon check.
struct SwitchCase {
    const char *name;
    prop_word ui_prop::*word;
    void (*handler)();
    int from;
    int to;
    const char *key;  // nullptr: nothing saved by the switch itself
    std::function<lv_obj_t *()> widget;
};

// Value 1 turns off, and any other stored value, including a stray 2, turns on to 1.
TEST_F(SystemMenuValues, SwitchesTurnOneOffAndAnyOtherValueOn)
{
    // Getters for the four switch widgets checked below. Smart ballistics has none, so its icon is
    // not checked.
    const auto hd = [] { return find_hd_switch(); };
    const auto hot = [] { return guider_ui.system_menu_hot_track_switch_btn; };
    const auto pre = [] { return guider_ui.system_menu_pre_video_switch_btn; };
    const auto wifi = [] { return guider_ui.system_menu_wifi_switch_btn; };
    const SwitchCase cases[] = {
        {"HdOn", &ui_prop::module_ultra_clear, switch_hd_state, 0, 1, "module.ultra_clear", hd},
        {"HdOff", &ui_prop::module_ultra_clear, switch_hd_state, 1, 0, "module.ultra_clear", hd},
        {"HdStrayTwo", &ui_prop::module_ultra_clear, switch_hd_state, 2, 1, "module.ultra_clear", hd},
        {"HotTrackStrayTwo", &ui_prop::module_hotspot_track, switch_hot_track_state, 2, 1, "module.hotspot_track", hot},
        {"HotTrackOff", &ui_prop::module_hotspot_track, switch_hot_track_state, 1, 0, "module.hotspot_track", hot},
        {"PreVideoStrayTwo", &ui_prop::recoil_video, switch_pre_video_state, 2, 1, nullptr, pre},
        {"WifiOn", &ui_prop::wifi_on, switch_wifi_state, 0, 1, nullptr, wifi},
        {"WifiStrayTwo", &ui_prop::wifi_on, switch_wifi_state, 2, 1, nullptr, wifi},
        {"SmartBallisticsStrayTwo", &ui_prop::smart_ballistics_on, switch_smart_ballistics_state, 2, 1, "smart_ballistics", nullptr},
        {"SmartBallisticsOff", &ui_prop::smart_ballistics_on, switch_smart_ballistics_state, 1, 0, "smart_ballistics", nullptr},
    };
    for (const SwitchCase &c : cases) {
        SCOPED_TRACE(c.name);
        UI_REG->*c.word = c.from;
        c.handler();
        EXPECT_EQ(int(UI_REG->*c.word), c.to);
        // Pre-record and Wi-Fi rows have no key because their switch does not save, and the end of
        // the test checks this for pre-record.
        if (c.key != nullptr) {
            EXPECT_EQ(standin_conf_value(c.key), std::optional<int32_t>(c.to));
        }
        // An empty std::function tests false, so rows without a widget are skipped here.
        if (c.widget) {
            EXPECT_EQ(switch_on(c.widget()), c.to == 1);
        }
    }
    // The pre-record row switched the value, yet no key was written.
    EXPECT_FALSE(standin_conf_value("recoil_video").has_value()) << "pre-record waits for the editor to be left";
}

TEST_F(SystemMenuValues, ARefusedHdOrWifiSwitchLeavesSwitchIconAndKeyAsTheyWere)
{
    struct RefusalCase {
        const char *name;
        prop_word ui_prop::*word;
        void (*handler)();
        const char *device_function;
        uint8_t answer;
        std::function<lv_obj_t *()> widget;
        // This member pointer picks the status bar icon that must stay hidden after the refusal.
        lv_obj_t *guider_ui_widgets::*icon;
    };
    const RefusalCase cases[] = {
        {"HdRefused", &ui_prop::module_ultra_clear, switch_hd_state, "app_ultraclear_state_set", 1, [] { return find_hd_switch(); },
         &guider_ui_widgets::state_bar_hd_img},
        {"WifiStillSwitching", &ui_prop::wifi_on, switch_wifi_state, "app_wifi_switch_state_set", 1,
         [] { return guider_ui.system_menu_wifi_switch_btn; }, &guider_ui_widgets::state_bar_wifi_img},
        {"WifiFailed", &ui_prop::wifi_on, switch_wifi_state, "app_wifi_switch_state_set", 0xFF,
         [] { return guider_ui.system_menu_wifi_switch_btn; }, &guider_ui_widgets::state_bar_wifi_img},
        {"WifiOtherAnswer", &ui_prop::wifi_on, switch_wifi_state, "app_wifi_switch_state_set", 2,
         [] { return guider_ui.system_menu_wifi_switch_btn; }, &guider_ui_widgets::state_bar_wifi_img},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The test starts on, and one accepted toggle turns the item off. The scripted answer then
        // applies to an attempt to switch back on.
        UI_REG->*c.word = 1;
        c.handler();  // off, accepted
        ASSERT_EQ(int(UI_REG->*c.word), 0);
        // The HD call answers 1, and Wi-Fi answers 1, 0xFF and 2. Each of these answers leaves the
        // item off.
        standin_script_result(c.device_function, 1, c.answer);
        c.handler();
        EXPECT_EQ(int(UI_REG->*c.word), 0);
        EXPECT_FALSE(switch_on(c.widget()));
        EXPECT_TRUE(lv_obj_has_flag(guider_ui.*c.icon, LV_OBJ_FLAG_HIDDEN));
    }
    // The HD key holds 0 from the accepted off toggle, and the refused attempts to switch on never
    // overwrote it.
    EXPECT_EQ(standin_conf_value("module.ultra_clear"), std::optional<int32_t>(0));
    // Wi-Fi saved no key through either its accepted or its refused toggles.
    EXPECT_FALSE(standin_conf_value("wifi_on").has_value());
}

TEST_F(SystemMenuValues, PreRecordIsAppliedAndSavedOnlyWhenItsEditorIsLeft)
{
    UI_REG->recoil_video = 0;
    // Three toggles from 0 run 0 → 1 → 0 → 1, and none of them reaches the device or the
    // configuration.
    for (int i = 0; i < 3; ++i) switch_pre_video_state();
    EXPECT_EQ(traced_count("app_recoil_recording_enable"), 0u);
    EXPECT_FALSE(standin_conf_value("recoil_video").has_value());
    // Leaving the editor applies and saves once, with the last value 1.
    quit_pre_video_value_adjust();
    EXPECT_EQ(standin_conf_value("recoil_video"), std::optional<int32_t>(1));
    EXPECT_TRUE(standin_trace_contains("app_recoil_recording_enable(1)"));
}

}  // namespace
