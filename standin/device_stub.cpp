// The device library's link interface for the sight's own build: the real library's name and
// soname with every name the program links against, so the product links with no stand-in and
// no simulator. On the device the real library is loaded in its place; a call into this one
// means the wrong library was loaded, and it stops the process at once instead of pretending.
#include "device/device_lib.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The real library reads these objects of the program; referencing them here makes the linker
// export them from the program as it does against the real library.
__attribute__((used)) const void *const program_objects[] = {&module_get, &playback_speed, &playback_seek_request};

[[noreturn]] void stub_called(const char *name)
{
    std::fprintf(stderr, "%s: called in the device library's link stub; the real library must be loaded\n", name);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

#define STUB_BODY \
    { stub_called(__func__); }

extern "C" {

uint32_t *ui_vir_buff = nullptr;
void *ircmd_handle = nullptr;

void *app_init(void *) STUB_BODY
uint8_t app_thread_loop_state_get(void) STUB_BODY
uint8_t app_initUIKeys(app_ui_key_handler) STUB_BODY
uint8_t app_ui_ready_sem_post(void) STUB_BODY

uint8_t app_conf_init(void) STUB_BODY
int app_conf_get_int(const char *, int) STUB_BODY
uint8_t app_conf_set_int(const char *, int) STUB_BODY

uint8_t app_module_comm(module_comm_cmd *) STUB_BODY
uint8_t app_image_palette_adjust(int) STUB_BODY
int adv_coordinate_zoom_set(void *, uint32_t, float) STUB_BODY
uint8_t app_ultraclear_state_set(int) STUB_BODY
uint8_t app_video_freeze_set_status(int) STUB_BODY
uint8_t app_anomaly_detection_on(void) STUB_BODY

uint8_t app_pip_state_set(int) STUB_BODY
uint8_t app_pip_center_set(int, int) STUB_BODY

uint8_t app_set_oled_display_brightness_049(int) STUB_BODY
uint8_t app_set_oled_display_onoff_049(int) STUB_BODY
uint8_t app_set_oled_position_049(int, int, uint16_t, uint16_t) STUB_BODY
uint8_t app_av_out_state_set(int) STUB_BODY

uint8_t app_wifi_switch_state_set(int) STUB_BODY
uint8_t app_wifi_change_parameters(int, const char *) STUB_BODY
uint8_t app_audio_en(int) STUB_BODY
uint8_t set_soc_gpio_output_value(int, int) STUB_BODY

uint8_t app_device_power_off(void) STUB_BODY
uint8_t app_get_battery_charge_state(void) STUB_BODY
uint8_t app_get_battery_level(void) STUB_BODY
uint8_t app_get_battery_present_state(void) STUB_BODY
uint8_t app_get_battery_linked_state(void) STUB_BODY
uint8_t app_soc_enter_sleep(void) STUB_BODY

uint8_t app_sd_card_storage_volume_get(int *, int *, int *) STUB_BODY
uint8_t app_format_sd_card(void) STUB_BODY
uint8_t app_capture_enable(void) STUB_BODY
uint8_t app_recording_start(void) STUB_BODY
uint8_t app_recording_stop(void) STUB_BODY
uint8_t app_recoil_recording_enable(int) STUB_BODY
uint8_t app_recoil_recording_start(void) STUB_BODY
uint8_t app_recoil_recording_stop(void) STUB_BODY
uint8_t app_recoil_recording_status_get(uint8_t *) STUB_BODY

uint8_t app_date_time_get(int *, int *, int *, int *, int *, int *) STUB_BODY
uint8_t app_date_time_set(int, int, int, int, int, int) STUB_BODY
uint8_t app_rtc_sync(void) STUB_BODY
uint8_t app_compass_angle_get(int *, float *, float *, int *) STUB_BODY
uint8_t app_compass_recoil_get(float *) STUB_BODY
uint8_t app_compass_magnet_cali(void) STUB_BODY
uint8_t app_compass_acceleration_cali(void) STUB_BODY

uint8_t app_ui_version_set(const char *) STUB_BODY
uint8_t app_ui_version_get(char *, int) STUB_BODY
uint8_t app_sw_version_get(char *, int) STUB_BODY
uint8_t app_get_pn_or_sn_number(int, char *, int) STUB_BODY

uint8_t app_lrf_module_init_ms(int) STUB_BODY
uint8_t app_lrf_module_power_set(int) STUB_BODY
uint8_t app_lrf_module_deinit(void) STUB_BODY
int app_lrf_distance_value_get(void) STUB_BODY

}  // extern "C"
