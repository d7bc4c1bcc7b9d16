// The camera module's command channel: the command record, the value encodings, the
// defective-pixel cursor's retries and the stream-ready poll.
#include "module_cmd.h"

#include "device_lib.h"
#include "core/ui_clock.h"

#include <cstdio>

namespace {

constexpr uint8_t SCENE_VALUES[] = {1, 2, 4};
constexpr int DP_CURSOR_ATTEMPTS = 3;
constexpr int STREAM_READY_POLLS = 25;
constexpr uint64_t STREAM_READY_INTERVAL_US = 40 * 1000;
constexpr int SENSOR_MAX_X = 639;
constexpr int SENSOR_MAX_Y = 511;

int8_t as_signed(uint8_t byte) { return static_cast<int8_t>(byte); }

// Brightness, contrast and sharpness share one shape: a level 1..10 encoded into one byte as
// level x scale + offset. The level is checked before it is encoded: a stray level (a damaged
// setting) must be refused, not overflow on its way to the byte.
struct ImageLevel {
    const char *name;         // the wrapper's, for the trace
    const char *label;        // of the first line
    const char *range_error;
    const char *failure;
    const char *sent_label;   // a line with the encoded value before it is sent; may be null
    uint32_t cmd;
    int scale;
    int offset;
};

int send_image_level(const ImageLevel &command, int level)
{
    if (!image_level_valid(level)) {
        printf("*********%s:%d\n", command.name, level);
        puts(command.range_error);
        return -1;
    }
    const int value = level * command.scale + command.offset;
    printf("%s is %d   change is %d\n\n", command.label, level, value);
    printf("*********%s:%d\n", command.name, level);
    if (command.sent_label != nullptr) printf("%s IS %d\n", command.sent_label, value);
    if (module_command_send(command.cmd, static_cast<uint8_t>(value)) != 0) {
        puts(command.failure);
        return -1;
    }
    return 0;
}

}  // namespace

bool image_level_valid(int level) { return level >= 1 && level <= 10; }

uint8_t module_command_send(uint32_t cmd, uint8_t value, int32_t *payload)
{
    module_comm_cmd command{};
    command.cmd = cmd;
    command.value = value;
    command.payload = payload;
    return app_module_comm(&command);
}

int image_scene_mode_adjust(int scene)
{
    printf("*********%s:%d\n", __func__, scene);
    if (static_cast<unsigned>(scene) > 2) {
        puts("error : scene_mode value out of range!");
        return -1;
    }
    if (module_command_send(MODULE_CMD_SCENE, SCENE_VALUES[scene]) != 0) {
        puts("scene adjustment failed");
        return -1;
    }
    return 0;
}

int image_brightness_adjust(int level)
{
    return send_image_level({__func__, "brightness", "error : brightness value out of range!", "brightness adjustment failed",
                             "image brightness_level", MODULE_CMD_BRIGHTNESS, 10, 22},
                            level);
}

int image_contrast_adjust(int level)
{
    return send_image_level({__func__, "contrast_level", "error : contrast value out of range!", "contrast adjustment failed",
                             nullptr, MODULE_CMD_CONTRAST, 18, 1},
                            level);
}

// A refused sharpness is reported like a refused brightness or contrast: the caller keeps the old
// level instead of storing one the module never took.
int image_sharpness_adjust(int level)
{
    return send_image_level({__func__, "sharpness_level", "error : sharpness value out of range!",
                             "sharpness adjustment failed", nullptr, MODULE_CMD_SHARPNESS, 20, -10},
                            level);
}

int shutter_mode_state_set(int mode)
{
    printf("*********%s:%d\n", __func__, mode);
    module_command_send(MODULE_CMD_SHUTTER, mode == 0 ? 2 : 1);
    return 0;
}

int manual_shutter() { return as_signed(module_command_send(MODULE_CMD_SHUTTER, 0)); }

int hotspot_track_coor_get(int *x, int *y)
{
    // Zeroed first: a device that fails leaves the pair as it was.
    int32_t point[2] = {0, 0};
    module_command_send(MODULE_CMD_HOTSPOT, 0, point);
    const uint32_t column = static_cast<uint32_t>(point[0]) > SENSOR_MAX_X ? SENSOR_MAX_X : static_cast<uint32_t>(point[0]);
    const uint32_t row = static_cast<uint32_t>(point[1]) > SENSOR_MAX_Y ? SENSOR_MAX_Y : static_cast<uint32_t>(point[1]);
    if (x != nullptr) *x = static_cast<int>((column * 1344 + 320) / 640);
    if (y != nullptr) *y = static_cast<int>((row * 1080 + 256) / 512);
    return 0;
}

int dp_reticle_state_set(int on)
{
    printf("*********%s:%d\n", __func__, on);
    const uint8_t value = on != 0 ? MODULE_DP_CURSOR_SHOW : MODULE_DP_CURSOR_HIDE;
    uint8_t result = 0;
    for (int attempt = 1; attempt <= DP_CURSOR_ATTEMPTS; ++attempt) {
        int32_t unused[2] = {0, 0};  // the device expects a pair, whose content means nothing here
        result = module_command_send(MODULE_CMD_DP, value, unused);
        if (result == 0) {
            printf("tobe5256 dp reticle set after %d attempts.\n", attempt);
            return 0;
        }
        if (attempt < DP_CURSOR_ATTEMPTS)
            printf("tobe5256 dp reticle set failed on attempt %d/%d. Retrying...\n", attempt, DP_CURSOR_ATTEMPTS);
    }
    printf("Failed to tobe5 dp reticle set after %d attempts.\n", DP_CURSOR_ATTEMPTS);
    return as_signed(result);
}

int dp_reticle_coor_move(int x, int y)
{
    printf("*********%s:%d,%d\n", __func__, x, y);
    int32_t point[2] = {x, y};
    module_command_send(MODULE_CMD_DP, MODULE_DP_CURSOR_MOVE, point);
    return 0;
}

int mark_pixel(int x, int y)
{
    printf("*********%s:%d,%d\n", __func__, x, y);
    int32_t point[2] = {x, y};
    module_command_send(MODULE_CMD_DP, MODULE_DP_MARK, point);
    return 0;
}

int save_dp_list()
{
    module_command_send(MODULE_CMD_DP, MODULE_DP_SAVE);
    return 0;
}

int recover_dp_list()
{
    module_command_send(MODULE_CMD_DP, MODULE_DP_RESTORE);
    return 0;
}

int module_fw_update()
{
    printf("*********%s.\n", __func__);
    return as_signed(module_command_send(MODULE_CMD_FW_UPDATE, 0));
}

int burn_protect_set(int on)
{
    printf("*********%s:%d\n", __func__, on);
    if (static_cast<unsigned>(on) > 1) {
        puts("error : anti_burning value out of range!");
        return -1;
    }
    module_command_send(MODULE_CMD_BURN_PROTECT, static_cast<uint8_t>(1 - on));
    return 0;
}

int module_command_check()
{
    const int result = as_signed(module_command_send(MODULE_CMD_STATUS, 0));
    printf("%s:%d\n", __func__, result);
    return result;
}

int module_params_save()
{
    printf("*********%s\n", __func__);
    module_command_send(MODULE_CMD_PARAMS_SAVE, 0);
    return 0;
}

int get_module_stream_ready()
{
    printf("*********%s.\n", __func__);
    uint8_t answer = 0;
    for (int poll = 0; poll < STREAM_READY_POLLS; ++poll) {
        answer = module_command_send(MODULE_CMD_STREAM_READY, 0);
        if (answer != 0) break;
        ui_clock_sleep_us(STREAM_READY_INTERVAL_US);
    }
    return as_signed(answer);
}

int module_sleep_set(int on)
{
    const int result = as_signed(module_command_send(MODULE_CMD_SLEEP, static_cast<uint8_t>(on)));
    printf("%s:%d\n", __func__, result);
    return result;
}
