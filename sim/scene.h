// A synthetic grey thermal scene for the simulator to show under the overlay.
#pragma once

#include <cstdint>
#include <vector>

/** The scene as opaque 0xAARRGGBB pixels, width x height (white hot: warm is bright). */
std::vector<uint32_t> scene_render(int width, int height);

/** The overlay (0xAARRGGBB with alpha) blended over the scene; the result is opaque. */
std::vector<uint32_t> scene_compose(const std::vector<uint32_t> &scene, const std::vector<uint32_t> &overlay);

/** Writes 0xAARRGGBB pixels as an RGBA PNG. False on failure. */
bool png_write_argb(const char *path, const uint32_t *pixels, int width, int height);
