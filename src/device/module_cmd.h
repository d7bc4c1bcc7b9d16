// The camera module's command channel: every command id with its value encoding, and the
// wrappers that send them through `app_module_comm`. Only the defective-pixel cursor retries and
// only the stream-ready wait polls; everything else is sent once.
#pragma once

#include <cstdint>

inline constexpr uint32_t MODULE_CMD_SCENE = 1;
inline constexpr uint32_t MODULE_CMD_BRIGHTNESS = 2;
inline constexpr uint32_t MODULE_CMD_CONTRAST = 3;
inline constexpr uint32_t MODULE_CMD_SHARPNESS = 4;
inline constexpr uint32_t MODULE_CMD_SHUTTER = 6;
inline constexpr uint32_t MODULE_CMD_HOTSPOT = 7;
inline constexpr uint32_t MODULE_CMD_DP = 8;
inline constexpr uint32_t MODULE_CMD_FREEZE = 9;
inline constexpr uint32_t MODULE_CMD_FW_UPDATE = 12;
inline constexpr uint32_t MODULE_CMD_BURN_PROTECT = 14;
inline constexpr uint32_t MODULE_CMD_STATUS = 15;
inline constexpr uint32_t MODULE_CMD_PARAMS_SAVE = 16;
inline constexpr uint32_t MODULE_CMD_STREAM_READY = 17;
inline constexpr uint32_t MODULE_CMD_SLEEP = 18;

// Defective-pixel sub-commands (the value of MODULE_CMD_DP).
inline constexpr uint8_t MODULE_DP_CURSOR_SHOW = 0;
inline constexpr uint8_t MODULE_DP_CURSOR_HIDE = 1;
inline constexpr uint8_t MODULE_DP_CURSOR_MOVE = 2;
inline constexpr uint8_t MODULE_DP_MARK = 3;
inline constexpr uint8_t MODULE_DP_SAVE = 5;
inline constexpr uint8_t MODULE_DP_RESTORE = 7;

/** Sends one command, zeroed record, optional {x, y} payload; the device's byte. */
uint8_t module_command_send(uint32_t cmd, uint8_t value, int32_t *payload = nullptr);

/** Whether brightness, contrast and sharpness take `level` (1..10); their wrappers refuse any
 *  other without sending it. */
bool image_level_valid(int level);
/** Scene 0..2 (sent as 1, 2, 4); 0 or -1. */
int image_scene_mode_adjust(int scene);
/** Image brightness level 1..10 (sent as level x 10 + 22); 0 or -1. */
int image_brightness_adjust(int level);
/** Image contrast level 1..10 (sent as level x 18 + 1); 0 or -1. */
int image_contrast_adjust(int level);
/** Sharpness level 1..10 (sent as level x 20 - 10); 0 or -1. */
int image_sharpness_adjust(int level);
/** Shutter mode 0 (sent as 2) or any other (sent as 1); always 0. */
int shutter_mode_state_set(int mode);
/** Triggers the shutter now; the device byte (non-zero: the shutter is protected). */
int manual_shutter();
/** The hottest point in overlay pixels (not flipped); 0 zeros when the device wrote nothing.
 *  Always 0. */
int hotspot_track_coor_get(int *x, int *y);
/** Shows (non-zero) or hides the defective-pixel cursor, up to three attempts; 0 or the last
 *  device byte. */
int dp_reticle_state_set(int on);
/** Moves the cursor to (x, y) in sensor pixels; always 0. */
int dp_reticle_coor_move(int x, int y);
/** Marks the pixel at (x, y); always 0. */
int mark_pixel(int x, int y);
/** Saves the marked pixels; restores the saved list. Both always 0. */
int save_dp_list();
int recover_dp_list();
/** Tells the module to update its firmware; the device byte. The upgrade worker's thread. */
int module_fw_update();
/** Burn protection 0 or 1 (sent as 1 - on); -1 for anything else, else 0. */
int burn_protect_set(int on);
/** Asks the module for its status; prints and returns the device byte. */
int module_command_check();
/** Always 0. Nothing calls it. */
int module_params_save();
/** Polls until the camera stream is ready: up to 25 sends 40 ms apart; the last answer (0 when it
 *  never became ready). */
int get_module_stream_ready();
/** Module sleep (1) or wake (0); prints and returns the device byte. */
int module_sleep_set(int on);
