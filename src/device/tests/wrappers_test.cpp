// What every wrapper and module command sends to the device library, what it refuses before any
// device call, and what it makes of the device's answers; the library here has all its optional
// entry points.
#include "device_test_support.h"

#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "core/ui_clock.h"

#include <climits>
#include <cstring>
#include <fstream>

namespace {

// Each test starts from a reset scripted library with no blocking delay and an empty record, so
// traces and scripted answers never carry over from one test to the next.
class Device : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin_reset();
        standin_set_blocking_ms(0);
        clear_record();
    }
};

// ---- one call, its device traffic and its answer ----

struct CallCase {
    // Used both as the generated test's name and as the only text printed for this case when it
    // fails.
    const char *name;
    // A captureless lambda converts to this pointer, so each case carries its own call and
    // arguments.
    int (*call)();
    int expected;
    std::vector<std::string> device;  // the whole trace; empty: the device is never called
    const char *printed = "";         // a line printed on standard output or error
    const char *fails = nullptr;      // a device function scripted to answer 1 once
    // Runs before the one-off failure is scripted, so it can set device state or script answers of
    // its own.
    void (*setup)() = nullptr;
};

// gtest calls this to describe a failing parameter; without it the struct would be printed as raw
// bytes.
void PrintTo(const CallCase &c, std::ostream *os) { *os << c.name; }

class Call : public Device, public ::testing::WithParamInterface<CallCase> {};

TEST_P(Call, SendsTheEncodingAndAnswers)
{
    const CallCase &c = GetParam();
    // Setup comes before the scripted failure, and both come before the call, so the call sees all
    // of them.
    if (c.setup != nullptr) c.setup();
    if (c.fails != nullptr) standin_script_result(c.fails, 1, 1);
    int result = 0;
    // Only text printed during the call itself is captured and searched.
    const captured_output output = capture_output([&] { result = c.call(); });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(standin_trace(), c.device);
    // An empty printed string is found at position 0 of any text, so cases that expect nothing
    // printed pass this check.
    EXPECT_TRUE(output.out.find(c.printed) != std::string::npos || output.err.find(c.printed) != std::string::npos)
        << "expected \"" << c.printed << "\" in:\n"
        << output.out << output.err;
}

// Names each generated test after its case, so names within one suite must be distinct valid test
// names.
std::string name_of(const ::testing::TestParamInfo<CallCase> &info) { return info.param.name; }

// Palettes 0 and 1 pass unchanged, 2 → 4, 3 → 7, 4 → 3, 5 → 6, 6 and 7 pass through, and 8 or -1
// is refused with no device call. Zoom packs (320, 256) as 256 × 65536 + 320 = 16777536 and (1, 2)
// as 131073, and sends the level divided by 10 (25 → 2.50) for levels 10..80 only. With 70000 and
// -1 each 16-bit half ends as 0xFFFF, giving 4294967295. A failed or handle-less freeze goes to
// module command 9 with the flag inverted.
INSTANTIATE_TEST_SUITE_P(
    Image, Call,
    ::testing::Values(
        CallCase{"PaletteWhiteHot", [] { return image_palette_adjust(0); }, 0, {"app_image_palette_adjust(0) = 0"}, "*********image_palette_adjust:0"},
        CallCase{"PaletteBlackHot", [] { return image_palette_adjust(1); }, 0, {"app_image_palette_adjust(1) = 0"}},
        CallCase{"PaletteRedHot", [] { return image_palette_adjust(2); }, 0, {"app_image_palette_adjust(4) = 0"}},
        CallCase{"PaletteFusion", [] { return image_palette_adjust(3); }, 0, {"app_image_palette_adjust(7) = 0"}},
        CallCase{"PaletteIronRed", [] { return image_palette_adjust(4); }, 0, {"app_image_palette_adjust(3) = 0"}},
        CallCase{"PaletteGreenHot", [] { return image_palette_adjust(5); }, 0, {"app_image_palette_adjust(6) = 0"}},
        CallCase{"PaletteSixPassesThrough", [] { return image_palette_adjust(6); }, 0, {"app_image_palette_adjust(6) = 0"}},
        CallCase{"PaletteSevenPassesThrough", [] { return image_palette_adjust(7); }, 0, {"app_image_palette_adjust(7) = 0"}},
        CallCase{"PaletteEightRefused", [] { return image_palette_adjust(8); }, -1, {}, "error : palette value out of range!"},
        CallCase{"PaletteNegativeRefused", [] { return image_palette_adjust(-1); }, -1, {}, "error : palette value out of range!"},
        CallCase{"PaletteDeviceFails", [] { return image_palette_adjust(2); }, -1, {"app_image_palette_adjust(4) = 1"},
                 "app_image_palette_adjust fail", "app_image_palette_adjust"},
        CallCase{"ZoomPacksCentreAndFactor", [] { return image_zoom_adjust(25, 320, 256); }, 0,
                 {"adv_coordinate_zoom_set(ptr, 16777536, 2.50) = 0"}, "*********adv_coordinate_zoom_set:320,256,2.5,ret=0"},
        CallCase{"ZoomCentreLimitedTo16Bits", [] { return image_zoom_adjust(80, 70000, -1); }, 0,
                 {"adv_coordinate_zoom_set(ptr, 4294967295, 8.00) = 0"}},
        CallCase{"ZoomBelowRangeRefused", [] { return image_zoom_adjust(9, 0, 0); }, -1, {}, "error : zoom value out of range!"},
        CallCase{"ZoomAboveRangeRefused", [] { return image_zoom_adjust(81, 0, 0); }, -1, {}, "error : zoom value out of range!"},
        CallCase{"ZoomWithoutHandleRefused", [] { return image_zoom_adjust(20, 1, 1); }, -1, {},
                 "adv_coordinate_zoom_set fail: ircmd_handle is null", nullptr, [] { standin_set_ircmd_handle_present(false); }},
        CallCase{"ZoomDeviceFails", [] { return image_zoom_adjust(20, 1, 2); }, -1, {"adv_coordinate_zoom_set(ptr, 131073, 2.00) = 1"},
                 "adv_coordinate_zoom_set fail", "adv_coordinate_zoom_set"},
        CallCase{"UltraClearFails", [] { return ultraclear_state_set(1); }, -1, {"app_ultraclear_state_set(1) = 1"},
                 "app_ultraclear_state_set fail", "app_ultraclear_state_set"},
        CallCase{"VideoFreezeAnswerIgnored", [] { return video_freeze_set_status(1); }, 0, {"app_video_freeze_set_status(1) = 1"}, "",
                 "app_video_freeze_set_status"},
        CallCase{"AnomalyDetectionGivesTheByte", [] { return shutter_anomaly_detection_on(); }, 1, {"app_anomaly_detection_on() = 1"},
                 "*********shutter_anomaly_detection_on", "app_anomaly_detection_on"},
        CallCase{"FreezeThroughTheLibrary", [] { return screen_freeze_state_set(1); }, 0, {"adv_picture_freeze_status_set(ptr, 1) = 0"}},
        CallCase{"FreezeFallsBackToTheModule", [] { return screen_freeze_state_set(1); }, 0,
                 {"adv_picture_freeze_status_set(ptr, 1) = 1", "app_module_comm(cmd=9 value=0) = 0"},
                 "adv_picture_freeze_status_set fail:1", "adv_picture_freeze_status_set"},
        CallCase{"FreezeWithoutHandleUsesTheModule", [] { return screen_freeze_state_set(0); }, 0,
                 {"app_module_comm(cmd=9 value=1) = 0"}, "", nullptr, [] { standin_set_ircmd_handle_present(false); }}),
    name_of);

// The column 0..639 is scaled by 2.1 (320 → 672, 639 → 1342), and the row 0..511 is scaled by
// 1080/512 and subtracted from 1079 (256 → 539, 511 → 1); anything beyond those ranges is refused
// unsent. Of the zoom values tried, only 20, 25 and 40 reach the device. Reticle colours map 1 →
// 2, 2 → 1, 4 → 5, 5 → 6 and 6 → 4, with 3 unchanged; 7 picks 2 with the palette as reset and 1
// over palette 3. A failed colour set returns the device's byte, 1, not -1.
INSTANTIATE_TEST_SUITE_P(
    PictureInPicture, Call,
    ::testing::Values(
        CallCase{"CentreBottomLeft", [] { return pip_center_set(0, 0); }, 0, {"app_pip_center_set(0, 1079) = 0"}, "*********pip_center_set:0,1079"},
        CallCase{"CentreTopRight", [] { return pip_center_set(639, 511); }, 0, {"app_pip_center_set(1342, 1) = 0"}},
        CallCase{"CentreMiddle", [] { return pip_center_set(320, 256); }, 0, {"app_pip_center_set(672, 539) = 0"}},
        CallCase{"CentreColumnRefused", [] { return pip_center_set(640, 0); }, -1, {}, "error : pip_x pip_y value out of range!"},
        CallCase{"CentreRowRefused", [] { return pip_center_set(0, 512); }, -1, {}, "error : pip_x pip_y value out of range!"},
        CallCase{"CentreDeviceFails", [] { return pip_center_set(1, 1); }, -1, {"app_pip_center_set(2, 1077) = 1"},
                 "app_pip_center_set fail", "app_pip_center_set"},
        CallCase{"StateFails", [] { return pip_state_set(1); }, -1, {"app_pip_state_set(1) = 1"}, "app_pip_state_set fail", "app_pip_state_set"},
        CallCase{"DisplayPosition", [] { return pip_display_pos_set(992, 728); }, 0, {"app_pip_display_pos_set(992, 728) = 0"},
                 "*********pip_display_pos_set:992,728"},
        CallCase{"DisplayPositionFails", [] { return pip_display_pos_set(32, 96); }, -1, {"app_pip_display_pos_set(32, 96) = 1"},
                 "app_pip_display_pos_set fail", "app_pip_display_pos_set"},
        CallCase{"Zoom", [] { return pip_zoom_set(25); }, 0, {"app_pip_zoom_set(25) = 0"}},
        CallCase{"ZoomOffStepRefused", [] { return pip_zoom_set(23); }, -1, {}, "error : pip zoom value out of range!"},
        CallCase{"ZoomAboveRangeRefused", [] { return pip_zoom_set(45); }, -1, {}, "error : pip zoom value out of range!"},
        CallCase{"ZoomFails", [] { return pip_zoom_set(40); }, -1, {"app_pip_zoom_set(40) = 1"}, "app_pip_zoom_set fail", "app_pip_zoom_set"},
        CallCase{"ReticleState", [] { return pip_reticle_state_set(1); }, 0, {"app_pip_reticle_state_set(1) = 0"}},
        CallCase{"ReticleStateFails", [] { return pip_reticle_state_set(0); }, -1, {"app_pip_reticle_state_set(0) = 1"},
                 "app_pip_reticle_state_set fail", "app_pip_reticle_state_set"},
        CallCase{"ReticleBlack", [] { return pip_reticle_color_set(1); }, 0, {"app_pip_reticle_color_set(2) = 0"}},
        CallCase{"ReticleWhite", [] { return pip_reticle_color_set(2); }, 0, {"app_pip_reticle_color_set(1) = 0"}},
        CallCase{"ReticleRed", [] { return pip_reticle_color_set(3); }, 0, {"app_pip_reticle_color_set(3) = 0"}},
        CallCase{"ReticleGreen", [] { return pip_reticle_color_set(4); }, 0, {"app_pip_reticle_color_set(5) = 0"}},
        CallCase{"ReticleBlue", [] { return pip_reticle_color_set(5); }, 0, {"app_pip_reticle_color_set(6) = 0"}},
        CallCase{"ReticleYellow", [] { return pip_reticle_color_set(6); }, 0, {"app_pip_reticle_color_set(4) = 0"}},
        CallCase{"ReticleAutomaticOverWhiteHotIsBlack", [] { return pip_reticle_color_set(7); }, 0, {"app_pip_reticle_color_set(2) = 0"}},
        CallCase{"ReticleAutomaticOverOtherPalettesIsWhite", [] { return pip_reticle_color_set(7); }, 0,
                 {"app_pip_reticle_color_set(1) = 0"}, "", nullptr, [] { UI_REG->image_palette = 3; }},
        CallCase{"ReticleColourZeroRefused", [] { return pip_reticle_color_set(0); }, -1, {}},
        CallCase{"ReticleColourEightRefused", [] { return pip_reticle_color_set(8); }, -1, {}},
        CallCase{"ReticleColourGivesTheByte", [] { return pip_reticle_color_set(3); }, 1, {"app_pip_reticle_color_set(3) = 1"}, "",
                 "app_pip_reticle_color_set"}),
    name_of);

// OLED level n is sent as 50 + 35 × (n − 1): 1 → 50, 5 → 190, 10 → 365; 0 and 11 are refused, and
// a failing device still gives 0. The offset (2, 0) travels after two fixed 1s. Battery presence
// passes the device's byte through unchanged, so an answer of 7 comes back as 7.
INSTANTIATE_TEST_SUITE_P(
    DisplayRadioPower, Call,
    ::testing::Values(
        CallCase{"OledBrightest", [] { return set_oled_brightness_adjust(10); }, 0, {"app_set_oled_display_brightness_049(365) = 0"},
                 "oled brightness_level IS 365"},
        CallCase{"OledDimmest", [] { return set_oled_brightness_adjust(1); }, 0, {"app_set_oled_display_brightness_049(50) = 0"}},
        CallCase{"OledZeroRefused", [] { return set_oled_brightness_adjust(0); }, -1, {}, "error : brightness value out of range!"},
        CallCase{"OledElevenRefused", [] { return set_oled_brightness_adjust(11); }, -1, {}, "error : brightness value out of range!"},
        CallCase{"OledAnswerIgnored", [] { return set_oled_brightness_adjust(5); }, 0, {"app_set_oled_display_brightness_049(190) = 1"}, "",
                 "app_set_oled_display_brightness_049"},
        CallCase{"OledOffset", [] { return oled_display_offset_set(2, 0); }, 0, {"app_set_oled_position_049(1, 1, 2, 0) = 0"},
                 "************************oled_display_offset_set : 2 0"},
        CallCase{"OledOnOffGivesTheByte", [] { return oled_display_state_set(0); }, 1, {"app_set_oled_display_onoff_049(0) = 1"}, "",
                 "app_set_oled_display_onoff_049"},
        CallCase{"AvOutFails", [] { return av_out_state_set(0); }, -1, {"app_av_out_state_set(0) = 1"}, "app_av_out_state_set fail",
                 "app_av_out_state_set"},
        CallCase{"WifiSwitch", [] { return wifi_switch_state_set(1); }, 0, {"app_wifi_switch_state_set(1) = 0"}},
        CallCase{"Microphone", [] { return mic_switch_state_set(1); }, 0, {"app_audio_en(1) = 0"}},
        CallCase{"PowerOffGivesTheByte", [] { return device_power_off(); }, 1, {"app_device_power_off() = 1"}, "", "app_device_power_off"},
        CallCase{"BatteryPresent", [] { return get_battery_present_state(); }, 1, {"app_get_battery_present_state() = 1"}},
        CallCase{"BatteryAbsent", [] { return get_battery_present_state(); }, 0, {"app_get_battery_present_state() = 0"}, "", nullptr,
                 [] { standin_set_battery({80, 0, 1, 0}); }},
        CallCase{"BatteryPresenceUnknownPassesThrough", [] { return get_battery_present_state(); }, 7,
                 {"app_get_battery_present_state() = 7"}, "", nullptr, [] { standin_set_battery({80, 0, 1, 7}); }}),
    name_of);

// Most failures here become -1 after a printed fail line, while the recoil arm and stop calls
// return the device's byte. A month of 13 is not checked locally: it is the device that refuses
// it. The rangefinder is initialised with 300; after wakeup it is powered first and initialised
// only if power succeeds. The RTC sync tries three times, and "x3" stands for three identical
// trace entries. The shutter lock reads 0 free, 1 locked, and -1 when the call fails or no handle
// exists, in which case nothing is sent.
INSTANTIATE_TEST_SUITE_P(
    StorageClockVersionsRangefinder, Call,
    ::testing::Values(
        CallCase{"SdVolumeFails", [] { int total, used, free; return sd_card_storage_volume_get(&total, &used, &free); }, -1,
                 {"app_sd_card_storage_volume_get(ptr, ptr, ptr) = 1"}, "app_sd_card_storage_volume_get fail", "app_sd_card_storage_volume_get"},
        CallCase{"FormatFails", [] { return format_sd_card(); }, -1, {"app_format_sd_card() = 1"}, "app_format_sd_card fail", "app_format_sd_card"},
        CallCase{"PictureFails", [] { return take_picture(); }, -1, {"app_capture_enable() = 1"}, "app_capture_enable fail", "app_capture_enable"},
        CallCase{"RecordingStartFails", [] { return start_recording(); }, -1, {"app_recording_start() = 1"}, "app_recording_start fail",
                 "app_recording_start"},
        CallCase{"RecordingStopFails", [] { return stop_recording(); }, -1, {"app_recording_stop() = 1"}, "app_recording_stop fail",
                 "app_recording_stop"},
        CallCase{"RecoilArmGivesTheByte", [] { return recoil_video_state_set(1); }, 1, {"app_recoil_recording_enable(1) = 1"}, "",
                 "app_recoil_recording_enable"},
        CallCase{"RecoilStart", [] { return recoil_video_start(); }, 0, {"app_recoil_recording_start() = 0"}},
        CallCase{"RecoilStop", [] { return recoil_video_stop(); }, 0, {"app_recoil_recording_stop() = 0"}},
        CallCase{"RecoilStopGivesTheByte", [] { return recoil_video_stop(); }, 1, {"app_recoil_recording_stop() = 1"}, "",
                 "app_recoil_recording_stop"},
        // The six fields come back in the order year, month, day, hour, minute, second.
        CallCase{"DateTimeRead",
                 [] {
                     // second starts at -1 so that a field the call never writes fails the check
                     // below.
                     int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = -1;
                     const int result = date_time_get(&year, &month, &day, &hour, &minute, &second);
                     // second is compared with >= so that a seconds field that has moved on from
                     // 27 still passes.
                     const bool in_order = year == 2031 && month == 7 && day == 14 && hour == 9 && minute == 41 && second >= 27;
                     // A mismatch returns -99, which then shows up as a wrong result against the
                     // expected 0.
                     return in_order ? result : -99;
                 },
                 0, {"app_date_time_get() = 0"}, "", nullptr, [] { standin_set_date_time({2031, 7, 14, 9, 41, 27}); }},
        CallCase{"DateTimeReadFails", [] { int y, mo, d, h, mi, s; return date_time_get(&y, &mo, &d, &h, &mi, &s); }, -1,
                 {"app_date_time_get() = 1"}, "app_date_time_get fail", "app_date_time_get"},
        CallCase{"DateTimeRefused", [] { return date_time_set(2024, 13, 1, 0, 0, 0); }, -1, {"app_date_time_set(2024, 13, 1, 0, 0, 0) = 1"},
                 "app_date_time_set fail"},
        CallCase{"CompassFails", [] { int azimuth, spare; float pitch, roll; return compass_angle_get(&azimuth, &pitch, &roll, &spare); }, -1, {"app_compass_angle_get() = 1"},
                 "app_compass_pitch_azimuth_angle_get fail", "app_compass_angle_get"},
        CallCase{"RecoilSensorFails", [] { float recoil; return compass_recoil_get(&recoil); }, -1, {"app_compass_recoil_get() = 1"},
                 "app_compass_recoil_get fail", "app_compass_recoil_get"},
        CallCase{"MagnetCalibrationFails", [] { return compass_magnet_cali(); }, -1, {"app_compass_magnet_cali() = 1"},
                 "app_compass_magnet_cali fail", "app_compass_magnet_cali"},
        CallCase{"AccelerationCalibration", [] { return compass_acceleration_cali(); }, 0, {"app_compass_acceleration_cali() = 0"}},
        CallCase{"AccelerationCalibrationFails", [] { return compass_acceleration_cali(); }, -1, {"app_compass_acceleration_cali() = 1"},
                 "app_compass_acceleration_cali fail", "app_compass_acceleration_cali"},
        CallCase{"UiVersion", [] { return ui_version_set("U1.0.10"); }, 0, {"app_ui_version_set(\"U1.0.10\") = 0"}},
        CallCase{"UiVersionFails", [] { return ui_version_set("U1.0.10"); }, -1, {"app_ui_version_set(\"U1.0.10\") = 1"},
                 "app_ui_version_set fail", "app_ui_version_set"},
        CallCase{"SleepFails", [] { return soc_enter_sleep(); }, -1, {"app_soc_enter_sleep() = 1"}, "app_soc_enter_sleep fail", "app_soc_enter_sleep"},
        CallCase{"RtcSyncRetriesThreeTimes", [] { return rtc_sync_system_time(); }, -1, {"app_rtc_sync() = 1 x3"},
                 "Failed to sync system time after 3 attempts.", nullptr, [] { standin_script_result("app_rtc_sync", 3, 1); }},
        CallCase{"RtcSyncSecondAttempt", [] { return rtc_sync_system_time(); }, 0, {"app_rtc_sync() = 1", "app_rtc_sync() = 0"},
                 "app_rtc_sync failed on attempt 1/3. Retrying...", "app_rtc_sync"},
        CallCase{"LrfInit", [] { return lrf_module_init(); }, 0, {"app_lrf_module_init_ms(300) = 0"}},
        CallCase{"LrfWakeupPowersThenInits", [] { return lrf_module_prepare_after_wakeup(); }, 0,
                 {"app_lrf_module_power_set(1) = 0", "app_lrf_module_init_ms(300) = 0"}},
        CallCase{"LrfWakeupStopsWithoutPower", [] { return lrf_module_prepare_after_wakeup(); }, -1, {"app_lrf_module_power_set(1) = 1"},
                 "app_lrf_module_power_set fail", "app_lrf_module_power_set"},
        CallCase{"LrfDeinitFails", [] { return lrf_module_deinit(); }, -1, {"app_lrf_module_deinit() = 1"}, "app_lrf_module_deinit fail",
                 "app_lrf_module_deinit"},
        CallCase{"ShutterFree", [] { return shutter_lock_state_get(); }, 0, {"adv_shutter_status_get(ptr) = 0"}},
        CallCase{"ShutterHeld", [] { return shutter_lock_state_get(); }, 1, {"adv_shutter_status_get(ptr) = 0"}, "", nullptr,
                 [] { standin_set_shutter_status(STANDIN_SHUTTER_LOCKED); }},
        CallCase{"ShutterUnknownOnFailure", [] { return shutter_lock_state_get(); }, -1, {"adv_shutter_status_get(ptr) = 1"}, "",
                 "adv_shutter_status_get"},
        CallCase{"ShutterUnknownWithoutHandle", [] { return shutter_lock_state_get(); }, -1, {}, "", nullptr,
                 [] { standin_set_ircmd_handle_present(false); }}),
    name_of);

// Scene n is sent as 1 << n (0 → 1, 1 → 2, 2 → 4). For n in 1..10 only, brightness sends 22 + 10n
// (1 → 32, 10 → 122), contrast sends 18n + 1 (2 → 37, 10 → 181) and sharpness sends 20n − 10 (3 →
// 50, 10 → 190). Shutter mode 0 sends 2 and any other mode sends 1, and burn protection sends the
// inverse of its flag. The status check's answer 253 comes back as -3, the byte read as signed.
// Firmware update and manual shutter pass the device's byte through.
INSTANTIATE_TEST_SUITE_P(
    ModuleCommands, Call,
    ::testing::Values(
        CallCase{"SceneZero", [] { return image_scene_mode_adjust(0); }, 0, {"app_module_comm(cmd=1 value=1) = 0"}},
        CallCase{"SceneOne", [] { return image_scene_mode_adjust(1); }, 0, {"app_module_comm(cmd=1 value=2) = 0"}},
        CallCase{"SceneTwo", [] { return image_scene_mode_adjust(2); }, 0, {"app_module_comm(cmd=1 value=4) = 0"}},
        CallCase{"SceneThreeRefused", [] { return image_scene_mode_adjust(3); }, -1, {}, "error : scene_mode value out of range!"},
        CallCase{"SceneFails", [] { return image_scene_mode_adjust(1); }, -1, {"app_module_comm(cmd=1 value=2) = 1"}, "scene adjustment failed",
                 "app_module_comm"},
        CallCase{"BrightnessOne", [] { return image_brightness_adjust(1); }, 0, {"app_module_comm(cmd=2 value=32) = 0"},
                 "image brightness_level IS 32"},
        CallCase{"BrightnessTen", [] { return image_brightness_adjust(10); }, 0, {"app_module_comm(cmd=2 value=122) = 0"},
                 "brightness is 10   change is 122"},
        CallCase{"BrightnessZeroRefused", [] { return image_brightness_adjust(0); }, -1, {}, "error : brightness value out of range!"},
        CallCase{"BrightnessElevenRefused", [] { return image_brightness_adjust(11); }, -1, {}, "error : brightness value out of range!"},
        // A damaged setting's level is refused before it is encoded (an encoding would overflow).
        CallCase{"BrightnessLargestRefused", [] { return image_brightness_adjust(INT_MAX); }, -1, {}, "error : brightness value out of range!"},
        CallCase{"BrightnessFails", [] { return image_brightness_adjust(3); }, -1, {"app_module_comm(cmd=2 value=52) = 1"},
                 "brightness adjustment failed", "app_module_comm"},
        CallCase{"ContrastOne", [] { return image_contrast_adjust(1); }, 0, {"app_module_comm(cmd=3 value=19) = 0"}},
        CallCase{"ContrastTen", [] { return image_contrast_adjust(10); }, 0, {"app_module_comm(cmd=3 value=181) = 0"},
                 "contrast_level is 10   change is 181"},
        CallCase{"ContrastElevenRefused", [] { return image_contrast_adjust(11); }, -1, {}, "error : contrast value out of range!"},
        CallCase{"ContrastSmallestRefused", [] { return image_contrast_adjust(INT_MIN); }, -1, {}, "error : contrast value out of range!"},
        CallCase{"ContrastFails", [] { return image_contrast_adjust(2); }, -1, {"app_module_comm(cmd=3 value=37) = 1"},
                 "contrast adjustment failed", "app_module_comm"},
        CallCase{"SharpnessOne", [] { return image_sharpness_adjust(1); }, 0, {"app_module_comm(cmd=4 value=10) = 0"}},
        CallCase{"SharpnessTen", [] { return image_sharpness_adjust(10); }, 0, {"app_module_comm(cmd=4 value=190) = 0"}},
        CallCase{"SharpnessZeroRefused", [] { return image_sharpness_adjust(0); }, -1, {}, "error : sharpness value out of range!"},
        CallCase{"SharpnessSmallestRefused", [] { return image_sharpness_adjust(INT_MIN); }, -1, {}, "error : sharpness value out of range!"},
        // A sharpness the module refused is reported as a failure, like brightness and contrast.
        CallCase{"SharpnessFails", [] { return image_sharpness_adjust(3); }, -1, {"app_module_comm(cmd=4 value=50) = 1"},
                 "sharpness adjustment failed", "app_module_comm"},
        CallCase{"ShutterModeZero", [] { return shutter_mode_state_set(0); }, 0, {"app_module_comm(cmd=6 value=2) = 0"}},
        CallCase{"ShutterModeOne", [] { return shutter_mode_state_set(1); }, 0, {"app_module_comm(cmd=6 value=1) = 0"}},
        CallCase{"ShutterModeOtherAnswerIgnored", [] { return shutter_mode_state_set(4); }, 0, {"app_module_comm(cmd=6 value=1) = 1"}, "",
                 "app_module_comm"},
        CallCase{"ManualShutter", [] { return manual_shutter(); }, 0, {"app_module_comm(cmd=6 value=0) = 0"}},
        CallCase{"ManualShutterProtected", [] { return manual_shutter(); }, 1, {"app_module_comm(cmd=6 value=0) = 1"}, "", "app_module_comm"},
        CallCase{"BurnProtectionOn", [] { return burn_protect_set(1); }, 0, {"app_module_comm(cmd=14 value=0) = 0"}},
        CallCase{"BurnProtectionOff", [] { return burn_protect_set(0); }, 0, {"app_module_comm(cmd=14 value=1) = 0"}},
        CallCase{"BurnProtectionTwoRefused", [] { return burn_protect_set(2); }, -1, {}, "error : anti_burning value out of range!"},
        CallCase{"CursorMove", [] { return dp_reticle_coor_move(5, 6); }, 0, {"app_module_comm(cmd=8 value=2 payload=(5, 6)) = 0"},
                 "*********dp_reticle_coor_move:5,6"},
        CallCase{"MarkPixel", [] { return mark_pixel(7, 8); }, 0, {"app_module_comm(cmd=8 value=3 payload=(7, 8)) = 0"}},
        CallCase{"SavePixelList", [] { return save_dp_list(); }, 0, {"app_module_comm(cmd=8 value=5) = 0"}},
        CallCase{"RestorePixelList", [] { return recover_dp_list(); }, 0, {"app_module_comm(cmd=8 value=7) = 0"}},
        CallCase{"FirmwareUpdateGivesTheByte", [] { return module_fw_update(); }, 2, {"app_module_comm(cmd=12 value=0) = 2"},
                 "*********module_fw_update.", nullptr, [] { standin_script_result("app_module_comm", 1, 2); }},
        CallCase{"StatusCheck", [] { return module_command_check(); }, -3, {"app_module_comm(cmd=15 value=0) = 253"},
                 "module_command_check:-3", nullptr, [] { standin_script_result("app_module_comm", 1, 253); }},
        CallCase{"ParamsSave", [] { return module_params_save(); }, 0, {"app_module_comm(cmd=16 value=0) = 0"}},
        CallCase{"ModuleSleep", [] { return module_sleep_set(1); }, 0, {"app_module_comm(cmd=18 value=1) = 0"}, "module_sleep_set:0"}),
    name_of);

// ---- outputs ----

TEST_F(Device, HotSpotIsLimitedToTheSensorThenConvertedToTheOverlay)
{
    // Both coordinates lie beyond the sensor: 700 is limited to 639 and 600 to 511, then scaled to
    // 1342 and 1078. Unlike the picture-in-picture centre, the row is not flipped here.
    standin_set_hotspot(700, 600);
    int x = -1, y = -1;
    EXPECT_EQ(hotspot_track_coor_get(&x, &y), 0);
    EXPECT_EQ(x, 1342);
    EXPECT_EQ(y, 1078);
    // The reading comes from what the device writes back into the pair it is sent.
    EXPECT_EQ(standin_trace(), std::vector<std::string>({"app_module_comm(cmd=7 value=0 payload=(0, 0)) = 0"}))
        << "the device gets a zeroed pair";

    // A failing device writes nothing: the zeroed pair is the answer, not stack garbage.
    standin_script_result("app_module_comm", 1, 1);
    // A failing device still gives 0 here, so the failure shows only as the zeroed coordinates.
    EXPECT_EQ(hotspot_track_coor_get(&x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(Device, CursorRetriesThreeTimesThenGivesTheDeviceByte)
{
    // Three scripted answers of 9 use up every attempt; the function returns that last byte, 9,
    // rather than -1, and logs a retry only after attempts 1 and 2.
    standin_script_result("app_module_comm", 3, 9);
    int result = 0;
    const captured_output output = capture_output([&] { result = dp_reticle_state_set(1); });
    EXPECT_EQ(result, 9);
    EXPECT_EQ(trace_count("app_module_comm(cmd=8 value=0 "), 3);
    EXPECT_NE(output.out.find("tobe5256 dp reticle set failed on attempt 1/3. Retrying..."), std::string::npos);
    EXPECT_NE(output.out.find("tobe5256 dp reticle set failed on attempt 2/3. Retrying..."), std::string::npos);
    EXPECT_EQ(output.out.find("attempt 3/3"), std::string::npos);
    EXPECT_NE(output.out.find("Failed to tobe5 dp reticle set after 3 attempts."), std::string::npos);

    // Clearing the trace keeps the count below to this call alone. State 0 is sent as value 1, and
    // one failure followed by a success makes two calls and a result of 0.
    standin_trace_clear();
    standin_script_result("app_module_comm", 1, 1);
    const captured_output second = capture_output([&] { result = dp_reticle_state_set(0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(trace_count("app_module_comm(cmd=8 value=1 "), 2);
    EXPECT_NE(second.out.find("tobe5256 dp reticle set after 2 attempts."), std::string::npos);
}

TEST_F(Device, StreamReadyPollsEvery40MsForAtMostOneSecond)
{
    // A virtual clock lets the 40 ms waits advance time without sleeping, so the elapsed time can
    // be checked exactly.
    ui_clock_use_virtual(5'000'000);
    // Twenty-five not-ready answers from command 17 take 25 polls × 40 ms = 1000 ms, the whole
    // budget, and the result is 0.
    standin_script_result("app_module_comm:17", 25, 0);
    uint64_t start = ui_clock_now_ms();
    int result = -1;
    capture_output([&] { result = get_module_stream_ready(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(trace_count("app_module_comm(cmd=17 value=0) = 0"), 25);
    EXPECT_EQ(ui_clock_now_ms() - start, 1000u);

    standin_trace_clear();
    // After two not-ready answers the unscripted third answer ends the polling: three polls but
    // only two 40 ms waits, so 80 ms, and the result is 1.
    standin_script_result("app_module_comm:17", 2, 0);
    start = ui_clock_now_ms();
    capture_output([&] { result = get_module_stream_ready(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(trace_count("app_module_comm(cmd=17"), 3);
    EXPECT_EQ(ui_clock_now_ms() - start, 80u);
    // Puts the real clock back so later tests do not run on the virtual one.
    ui_clock_use_real();
}

TEST_F(Device, VersionTextIsCopiedTruncatedOnlyWhenTerminated)
{
    // A 4-byte buffer filled with 'x', so the copy must place a terminator after three characters.
    char small[4] = {'x', 'x', 'x', 'x'};
    standin_set_sw_version("S2.3.17");
    EXPECT_EQ(sw_version_get_s(small, sizeof small), 0);
    EXPECT_STREQ(small, "S2.");
    // The library is asked for 256 bytes even though the caller gave 4; the cut to the caller's
    // size happens afterwards.
    EXPECT_EQ(trace_entries("app_sw_version_get"), std::vector<std::string>({"app_sw_version_get(256) = 0"}));

    char buffer[300];
    // 256 characters leave no zero within the 256 bytes asked for, so the text is rejected; 255
    // characters leave room and are copied whole.
    standin_set_sw_version(std::string(256, 'v'));
    EXPECT_EQ(sw_version_get_s(buffer, sizeof buffer), -1) << "no terminating zero within 256 bytes";
    standin_set_sw_version(std::string(255, 'v'));
    EXPECT_EQ(sw_version_get_s(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::strlen(buffer), 255u);

    standin_script_result("app_sw_version_get", 1, 1);
    const captured_output output = capture_output([&] { EXPECT_EQ(sw_version_get_s(buffer, sizeof buffer), -1); });
    EXPECT_NE(output.out.find("app_sw_version_get fail"), std::string::npos);

    standin_trace_clear();
    // A null buffer or a zero size is refused before any library call, as the empty trace shows.
    EXPECT_EQ(sw_version_get_s(nullptr, 10), -1);
    EXPECT_EQ(sw_version_get_s(buffer, 0), -1);
    EXPECT_TRUE(standin_trace().empty());

    // ui_version_get_s gives back what ui_version_set sent.
    capture_output([] { ui_version_set("U1.0.10"); });
    EXPECT_EQ(ui_version_get_s(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "U1.0.10");
}

TEST_F(Device, SerialNumberIsAlwaysTerminatedAndNeverStale)
{
    char buffer[8];
    // Filled with '#' so that any byte left untouched shows up as stale text.
    std::memset(buffer, '#', sizeof buffer);
    standin_set_serial_number("KW76401234567");
    // 13 characters go into 8 bytes: seven are kept plus a zero, and the library is told the
    // buffer size, 8.
    EXPECT_EQ(sn_number_get_s(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "KW76401") << "a number that fills the buffer is cut, not left unterminated";
    EXPECT_EQ(trace_entries("app_get_pn_or_sn_number"), std::vector<std::string>({"app_get_pn_or_sn_number(1, 8) = 0"}));

    std::memset(buffer, '#', sizeof buffer);
    standin_script_result("app_get_pn_or_sn_number", 1, 1);
    // A failing library still gives 0 here; the result is an empty string, not the '#' bytes from
    // before.
    EXPECT_EQ(sn_number_get_s(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "") << "a device that writes nothing leaves an empty number";

    // A null or zero-size buffer returns -1.
    EXPECT_EQ(sn_number_get_s(nullptr, 8), -1);
    EXPECT_EQ(sn_number_get_s(buffer, 0), -1);
}

TEST_F(Device, AccessPointNameComesFromTheLibraryAndIsTerminated)
{
    // The SSID is a fixed prefix plus the name; eight bytes without a terminator still yield the
    // full eight-character suffix, and the library is asked for exactly 8.
    standin_set_wifi_name("ABCDEFGH");  // fills all eight bytes, no terminator
    captured_output output = capture_output([] { EXPECT_EQ(wifi_set_name_from_mac(), 0); });
    EXPECT_STREQ(ssid_buffer, "HULD-ABCDEFGH");
    EXPECT_EQ(standin_wifi_ssid(), "HULD-ABCDEFGH");
    EXPECT_NE(output.out.find("Setting WiFi SSID: HULD-ABCDEFGH"), std::string::npos);
    EXPECT_EQ(trace_entries("app_wifi_get_only_name"), std::vector<std::string>({"app_wifi_get_only_name(8) = 0"}));

    // A short name gives a short SSID, with nothing left over from the longer one before.
    standin_set_wifi_name("AB");
    capture_output([] { EXPECT_EQ(wifi_set_name_from_mac(), 0); });
    EXPECT_STREQ(ssid_buffer, "HULD-AB");

    standin_trace_clear();
    // When the name cannot be read, no update of the SSID is attempted.
    standin_script_result("app_wifi_get_only_name", 1, 1);
    output = capture_output([] { EXPECT_EQ(wifi_set_name_from_mac(), -1); });
    EXPECT_NE(output.err.find("[ERROR] wifi_set_name_from_mac: Failed to get MAC address"), std::string::npos);
    EXPECT_FALSE(standin_trace_contains("app_wifi_change_parameters"));

    // A failing update after a good read also gives -1, with its own error line.
    standin_script_result("app_wifi_change_parameters", 1, 1);
    output = capture_output([] { EXPECT_EQ(wifi_set_name_from_mac(), -1); });
    EXPECT_NE(output.err.find("[ERROR] wifi_set_name_from_mac: Failed to update SSID"), std::string::npos);
}

TEST_F(Device, OptionalEntryPointsAreUsedSilently)
{
    // With every optional entry point present, these calls write nothing to standard error.
    const captured_output output = capture_output([] {
        pip_zoom_set(20);
        pip_reticle_state_set(1);
        pip_reticle_color_set(3);
        pip_display_pos_set(32, 96);
    });
    EXPECT_EQ(output.err, "");
}

TEST_F(Device, BatteryLevelKeepsTheLastValidReadingAndTrustsAFullGauge)
{
    // Level 101 is out of range; before any valid reading the function falls back to 100 and
    // prints a failure line.
    standin_battery battery;
    battery.level_pct = 101;
    standin_set_battery(battery);
    captured_output output = capture_output([] { EXPECT_EQ(get_battery_level(), 100) << "100 before any valid reading"; });
    EXPECT_NE(output.out.find("app_get_battery_level fail"), std::string::npos);

    battery.level_pct = 42;
    standin_set_battery(battery);
    // 42 is accepted and becomes the remembered reading.
    EXPECT_EQ(get_battery_level(), 42);
    battery.level_pct = 0xC8;  // a negative byte
    standin_set_battery(battery);
    // 0xC8 read as a signed byte is negative, so the remembered 42 comes back.
    capture_output([] { EXPECT_EQ(get_battery_level(), 42); });

    // The device cannot tell the charge state and the gauge says "Full": 100 % without asking.
    const temp_dir root("sight-battery-gauge");
    // The gauge's status file is looked up under the root set below; "Full" together with a device
    // charge state of 5 makes the charge state 1 and the level 100 without a library call.
    std::filesystem::create_directories(root.path() / "sys/class/power_supply/cw221X-bat");
    std::ofstream(root.path() / "sys/class/power_supply/cw221X-bat/status") << "Full\n";
    device_root_set(root.path().c_str());
    battery.charge_state = 5;
    standin_set_battery(battery);
    EXPECT_EQ(get_battery_charge_state(), 1);
    standin_trace_clear();
    EXPECT_EQ(get_battery_level(), 100);
    EXPECT_FALSE(standin_trace_contains("app_get_battery_level"));

    // Charge state 0 with a valid 77 returns 77 and drops the full mark.
    battery.charge_state = 0;
    battery.level_pct = 77;
    standin_set_battery(battery);
    EXPECT_EQ(get_battery_charge_state(), 0);
    EXPECT_EQ(get_battery_level(), 77) << "a valid device answer clears the full mark";
    // Resets the root so that later tests do not read this temporary directory.
    device_root_set(nullptr);

    // The process remembers the last reading: put back the 100 it starts with.
    battery.level_pct = 100;
    standin_set_battery(battery);
    EXPECT_EQ(get_battery_level(), 100);
}

}  // namespace
