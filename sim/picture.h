// The simulator's thermal picture as the device's camera would show it: the synthetic scene
// through the selected palette and scene contrast, magnified about the commanded zoom centre,
// held while frozen, with the picture-in-picture inset where the device puts it.
#pragma once

#include "standin/standin_picture.h"

#include <cstdint>
#include <vector>

inline constexpr int SIM_PICTURE_WIDTH = 1344;
inline constexpr int SIM_PICTURE_HEIGHT = 1080;

/** The scene's heat, one byte per overlay pixel (1344 x 1080, 255 hottest). */
const std::vector<uint8_t> &sim_scene_heat();

/** Renders `heat` (1344 x 1080 bytes) as the camera shows it in state `picture`, as opaque
 *  0xAARRGGBB pixels of 1344 x 1080. */
std::vector<uint32_t> sim_picture_render_heat(const std::vector<uint8_t> &heat, const standin_picture &picture);

/** The synthetic scene as the camera shows it now (standin_get_shown_picture). Any thread. */
std::vector<uint32_t> sim_picture_render();

/** The colour of heat 0..255 in device palette `palette_code` (unknown codes: white hot). */
uint32_t sim_palette_color(int palette_code, uint8_t heat);
