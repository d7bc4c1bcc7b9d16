// The simulator's thermal picture: what the simulated camera shows for the state the device calls
// gave it. The scene's heat goes through the scene mode's contrast and the palette, is magnified
// about the commanded centre, and the inset is drawn into its window.
#include "picture.h"

#include "scene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int W = SIM_PICTURE_WIDTH;
constexpr int H = SIM_PICTURE_HEIGHT;
constexpr int SENSOR_W = 640;
constexpr int SENSOR_H = 512;
constexpr int INSET_W = 320;
constexpr int INSET_H = 256;

struct rgb {
    double r, g, b;
};

// Palette ramps by device code, as colour stops over heat 0..1.
struct stop {
    double at;
    rgb c;
};

uint32_t pack(const rgb &c)
{
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return 0xff000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

template <size_t N>
rgb ramp(const std::array<stop, N> &stops, double t)
{
    if (t <= stops.front().at) return stops.front().c;
    for (size_t i = 1; i < N; ++i) {
        if (t <= stops[i].at) {
            const double f = (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            const rgb &a = stops[i - 1].c;
            const rgb &b = stops[i].c;
            return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
        }
    }
    return stops.back().c;
}

rgb palette_rgb(int code, double t)
{
    static constexpr std::array<stop, 4> RED_HOT{{{0.0, {0, 0, 0}}, {0.55, {0.55, 0.55, 0.55}}, {0.7, {0.8, 0.25, 0.15}}, {1.0, {1, 0.1, 0.05}}}};
    static constexpr std::array<stop, 5> FUSION{{{0.0, {0.05, 0.0, 0.25}}, {0.3, {0.45, 0.0, 0.6}}, {0.55, {0.85, 0.2, 0.35}}, {0.8, {1.0, 0.6, 0.0}}, {1.0, {1.0, 1.0, 0.6}}}};
    static constexpr std::array<stop, 6> IRON{{{0.0, {0, 0, 0}}, {0.2, {0.15, 0.0, 0.45}}, {0.45, {0.6, 0.0, 0.5}}, {0.65, {0.9, 0.3, 0.0}}, {0.85, {1.0, 0.75, 0.0}}, {1.0, {1, 1, 0.85}}}};
    switch (code) {
    case 1: return {1 - t, 1 - t, 1 - t};      // black hot
    case 4: return ramp(RED_HOT, t);           // red hot
    case 7: return ramp(FUSION, t);            // fusion
    case 3: return ramp(IRON, t);              // iron red
    case 6: return {t * 0.2, t, t * 0.2};      // green hot
    default: return {t, t, t};                 // white hot
    }
}

// The module's scene modes stretch the picture's contrast about mid-heat: value 1 natural, 2
// enhanced, 4 the strongest.
double scene_contrast(int scene_value) { return scene_value == 4 ? 1.7 : scene_value == 2 ? 1.35 : 1.0; }

// Colour lookup for the whole picture: heat byte to pixel.
std::array<uint32_t, 256> colour_table(int palette_code, int scene_value)
{
    std::array<uint32_t, 256> table{};
    const double k = scene_contrast(scene_value);
    for (int i = 0; i < 256; ++i) {
        const double t = std::clamp(0.5 + (i / 255.0 - 0.5) * k, 0.0, 1.0);
        table[static_cast<size_t>(i)] = pack(palette_rgb(palette_code, t));
    }
    return table;
}

// Where a magnification of `factor` about overlay point (cx, cy) reads output pixel (x, y): the
// window is kept on the scene, as the camera cannot show beyond its sensor.
struct magnifier {
    double cx, cy, scale_x, scale_y;  // source position of the output's centre; source pixels per output pixel
    int out_cx, out_cy;               // the output's centre

    magnifier(double centre_x, double centre_y, double per_x, double per_y, int out_w, int out_h)
        : scale_x(per_x), scale_y(per_y), out_cx(out_w / 2), out_cy(out_h / 2)
    {
        const double half_w = out_w / 2.0 * per_x;
        const double half_h = out_h / 2.0 * per_y;
        cx = half_w * 2 >= W ? W / 2.0 : std::clamp(centre_x, half_w, W - half_w);
        cy = half_h * 2 >= H ? H / 2.0 : std::clamp(centre_y, half_h, H - half_h);
    }
    int src_x(int x) const { return std::clamp(static_cast<int>(std::floor(cx + (x + 0.5 - out_cx) * scale_x)), 0, W - 1); }
    int src_y(int y) const { return std::clamp(static_cast<int>(std::floor(cy + (y + 0.5 - out_cy) * scale_y)), 0, H - 1); }
};

void draw_inset(const std::vector<uint8_t> &heat, const standin_picture &p, const std::array<uint32_t, 256> &colours,
                std::vector<uint32_t> &out)
{
    const double zoom = std::max(p.pip_zoom_x10, 10) / 10.0;
    // The inset shows the sensor's width magnified `zoom` times in 320 pixels.
    const magnifier m(p.pip_centre_x + 0.5, p.pip_centre_y + 0.5, double(W) / zoom / INSET_W, double(H) / zoom / INSET_H,
                      INSET_W, INSET_H);
    std::array<int, INSET_W> xs{};
    for (int x = 0; x < INSET_W; ++x) xs[static_cast<size_t>(x)] = m.src_x(x);
    for (int y = 0; y < INSET_H; ++y) {
        const int oy = p.pip_window_y + y;
        if (oy < 0 || oy >= H) continue;
        const uint8_t *row = heat.data() + static_cast<size_t>(m.src_y(y)) * W;
        uint32_t *dst = out.data() + static_cast<size_t>(oy) * W;
        for (int x = 0; x < INSET_W; ++x) {
            const int ox = p.pip_window_x + x;
            if (ox >= 0 && ox < W) dst[ox] = colours[row[xs[static_cast<size_t>(x)]]];
        }
    }
    // The device's own inset reticle, when it was left on: a plain cross at the inset centre.
    if (p.pip_reticle_on != 0) {
        for (int d = -12; d <= 12; ++d) {
            const int cx = p.pip_window_x + INSET_W / 2;
            const int cy = p.pip_window_y + INSET_H / 2;
            if (cx + d >= 0 && cx + d < W && cy >= 0 && cy < H) out[static_cast<size_t>(cy) * W + cx + d] = 0xffffffffu;
            if (cx >= 0 && cx < W && cy + d >= 0 && cy + d < H) out[static_cast<size_t>(cy + d) * W + cx] = 0xffffffffu;
        }
    }
    // A thin frame, as the device draws round its inset.
    for (int x = -1; x <= INSET_W; ++x)
        for (const int y : {-1, INSET_H}) {
            const int ox = p.pip_window_x + x;
            const int oy = p.pip_window_y + y;
            if (ox >= 0 && ox < W && oy >= 0 && oy < H) out[static_cast<size_t>(oy) * W + ox] = 0xffd0d0d0u;
        }
    for (int y = 0; y < INSET_H; ++y)
        for (const int x : {-1, INSET_W}) {
            const int ox = p.pip_window_x + x;
            const int oy = p.pip_window_y + y;
            if (ox >= 0 && ox < W && oy >= 0 && oy < H) out[static_cast<size_t>(oy) * W + ox] = 0xffd0d0d0u;
        }
}

}  // namespace

const std::vector<uint8_t> &sim_scene_heat()
{
    static const std::vector<uint8_t> heat = [] {
        const std::vector<uint32_t> grey = scene_render(W, H);
        std::vector<uint8_t> bytes(grey.size());
        for (size_t i = 0; i < grey.size(); ++i) bytes[i] = static_cast<uint8_t>(grey[i] & 0xffu);
        return bytes;
    }();
    return heat;
}

uint32_t sim_palette_color(int palette_code, uint8_t heat) { return pack(palette_rgb(palette_code, heat / 255.0)); }

std::vector<uint32_t> sim_picture_render_heat(const std::vector<uint8_t> &heat, const standin_picture &p)
{
    std::vector<uint32_t> out(static_cast<size_t>(W) * H);
    if (heat.size() < out.size()) return out;
    const std::array<uint32_t, 256> colours = colour_table(p.palette_code, p.scene_value);
    // The device takes the zoom centre in sensor pixels with rows counted from the top.
    const double zoom = std::max(1.0, static_cast<double>(p.zoom_factor));
    const magnifier m(p.zoom_centre_x * double(W) / SENSOR_W, p.zoom_centre_row * double(H) / SENSOR_H, 1.0 / zoom,
                      1.0 / zoom, W, H);
    std::vector<int> xs(W);
    for (int x = 0; x < W; ++x) xs[static_cast<size_t>(x)] = m.src_x(x);
    for (int y = 0; y < H; ++y) {
        const uint8_t *row = heat.data() + static_cast<size_t>(m.src_y(y)) * W;
        uint32_t *dst = out.data() + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; ++x) dst[x] = colours[row[xs[static_cast<size_t>(x)]]];
    }
    if (p.pip_on) draw_inset(heat, p, colours, out);
    return out;
}

std::vector<uint32_t> sim_picture_render() { return sim_picture_render_heat(sim_scene_heat(), standin_get_shown_picture()); }
