// The simulator's synthetic thermal scene and PNG output.
#include "scene.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// An ellipse in frame fractions. Inside it, heat falls from `heat` at the centre to 0.7 of it at
// the rim, because the falloff is 1 - 0.3 * d2 with d2 below 1.
struct WarmBody {
    double cx, cy, rx, ry, heat;  // centre and radii as fractions of the frame; heat 0..1
};

// A cool sky over warmer ground, a tree line and a few warm animals, as a thermal sight sees it.
constexpr WarmBody BODIES[] = {
    {0.52, 0.58, 0.045, 0.030, 0.95},  // animal body
    {0.565, 0.55, 0.012, 0.016, 0.90}, // its head
    {0.30, 0.66, 0.030, 0.020, 0.80},
    {0.78, 0.62, 0.020, 0.014, 0.70},
};

// Heat 0..1 at frame fractions u (from the left) and v (from the top). The layers are laid in
// order: the sky and ground gradient, then the tree band over it, then the added texture, then the
// bodies.
double grey_at(double u, double v)
{
    // The horizon wavers between 0.42 and 0.48 of the height.
    const double horizon = 0.45 + 0.03 * std::sin(u * 9.0);
    // The sky runs from 0.12 at the top to 0.22 at the horizon, and the ground from 0.35 there to
    // 0.50 at the bottom.
    double t = v < horizon ? 0.12 + 0.10 * v / horizon : 0.35 + 0.15 * (v - horizon) / (1.0 - horizon);
    // Tree line along the horizon, slightly warmer than the sky.
    const double trees = horizon - 0.06 - 0.04 * std::fabs(std::sin(u * 37.0) * std::sin(u * 11.0));
    // Inside the band from 0.06..0.10 above the horizon down to it, the trees replace the gradient
    // rather than add to it.
    if (v > trees && v < horizon) t = 0.30 + 0.05 * std::sin(u * 90.0);
    // Sensor texture.
    t += 0.015 * std::sin(u * 400.0 + v * 170.0) * std::cos(v * 260.0);
    for (const WarmBody &b : BODIES) {
        const double dx = (u - b.cx) / b.rx;
        const double dy = (v - b.cy) / b.ry;
        const double d2 = dx * dx + dy * dy;
        // A body only raises heat, and where bodies overlap the hotter one wins. For example, the
        // animal body at d2 = 0.5 gives 0.95 * 0.85 = 0.8075.
        if (d2 < 1.0) t = std::max(t, b.heat * (1.0 - 0.3 * d2));
    }
    // The texture can push values just outside 0..1.
    return std::clamp(t, 0.0, 1.0);
}

}  // namespace

std::vector<uint32_t> scene_render(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The heat goes into all three channels, so the low byte alone carries it.
            const auto g = static_cast<uint32_t>(std::lround(255.0 * grey_at(double(x) / width, double(y) / height)));
            pixels[static_cast<size_t>(y) * width + x] = 0xff000000u | (g << 16) | (g << 8) | g;
        }
    }
    return pixels;
}

std::vector<uint32_t> scene_compose(const std::vector<uint32_t> &scene, const std::vector<uint32_t> &overlay)
{
    std::vector<uint32_t> out(scene.size());
    for (size_t i = 0; i < scene.size(); ++i) {
        // Overlay pixels beyond its size count as fully transparent, so the scene shows through.
        const uint32_t o = i < overlay.size() ? overlay[i] : 0u;
        const uint32_t a = o >> 24;
        uint32_t px = 0xff000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t top = (o >> shift) & 0xffu;
            const uint32_t bottom = (scene[i] >> shift) & 0xffu;
            // Adding 127 rounds to the nearest value. For example, top 255 and bottom 0 at alpha
            // 128 give (32640 + 127) / 255 = 128.
            px |= ((top * a + bottom * (255u - a) + 127u) / 255u) << shift;
        }
        out[i] = px;
    }
    return out;
}

bool png_write_argb(const char *path, const uint32_t *pixels, int width, int height)
{
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path, "wb"), &std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<size_t>(width) * 4);
    // libpng jumps back here on a write error. Returning then lets the unique_ptr close the file.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t *src = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // 0xAARRGGBB is unpacked into the R, G, B, A byte order that PNG expects.
            row[4 * x + 0] = static_cast<png_byte>(src[x] >> 16);
            row[4 * x + 1] = static_cast<png_byte>(src[x] >> 8);
            row[4 * x + 2] = static_cast<png_byte>(src[x]);
            row[4 * x + 3] = static_cast<png_byte>(src[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last buffered bytes reach the file only now: a full disk shows here.
    FILE *raw = file.release();
    const bool flushed = std::fflush(raw) == 0 && std::ferror(raw) == 0;
    return (std::fclose(raw) == 0) && flushed;
}
