// reticle-render: draws a reticle style at a given zoom, colour, palette, lens and keep-clear
// region on the headless display and writes the overlay frame as PNG.
#include "ballistics/ballistic_adapter.h"
#include "ballistics/reticle_dynamic.h"
#include "ballistics/reticle_pz3.h"
#include "device/ui_prop.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"
#include "../tool_args.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char *USAGE =
    "usage: reticle-render [options] --out FILE.png\n"
    "       reticle-render [options] --all DIR\n"
    "  --style N          reticle style: 1..7 templates, 8 CRS, 9 MIL, 10 PSO (default 1)\n"
    "  --zoom Z           magnification in tenths, 1..1000, 10 = 1.0x (default 10)\n"
    "  --color C          1 black, 2 white, 3 red, 4 green, 5 blue, 6 yellow, 7 automatic (default 2)\n"
    "  --palette P        image palette 0..5, 0 White Hot (decides the automatic colour; default 3)\n"
    "  --lens L           0 the 35 mm lens, 1 the 50 mm lens (default 0)\n"
    "  --centre X,Y       aim point in overlay pixels (default 672,540)\n"
    "  --avoid X0,Y0,X1,Y1  a rectangle to keep clear, inclusive; up to 3 times\n"
    "  --avoid-bounds X0,Y0,X1,Y1  keep clear only this bounding rectangle\n"
    "  --show-avoid       outline the keep-clear rectangles in magenta\n"
    "  --scene            composite over the simulator's thermal scene instead of transparency\n"
    "  --out FILE.png     write one picture\n"
    "  --all DIR          write every style 1..10 at zooms 10, 20, 50 and colours 2 and 7\n"
    "                     (automatic over White Hot) to DIR/style<S>_z<Z>_c<C>.png\n"
    "  --help, -h         this text\n"
    "Exit status: 0 written, 1 nothing drawn or a file not written, 2 bad arguments.\n";

// Bounds for --style, passed to whole_in; --all walks the same 1..10 with literals.
constexpr int STYLE_FIRST = 1;
constexpr int STYLE_LAST = 10;
// Caps --avoid; render also stops at three when outlining.
constexpr int AVOID_RECTS_MAX = 3;

// One picture's settings; --all copies them per file and overrides style, zoom, colour and, for
// the automatic colour, the palette.
struct options {
    int style = 1;
    // Tenths: 25 means 2.5x.
    uint32_t zoom_x10 = 10;
    int color = RETICLE_COLOR_WHITE;
    int palette = 3;
    int lens = 0;
    // 672,540 is the centre of the 1344 by 1080 overlay that render declares in its view.
    int cx = 672;
    int cy = 540;
    // Value-initialised, so bounds.enabled is 0 and render hands no region to the renderers until
    // --avoid or --avoid-bounds sets one.
    reticle_avoid_region avoid{};
    bool show_avoid = false;
    bool scene = false;
    // Exactly one of out and all_dir is set once parse returns true.
    std::string out;
    std::string all_dir;
};

bool parse_int(const std::string &text, int &value)
{
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // end == start rejects empty or non-numeric text, *end rejects trailing characters, and the
    // plus or minus 100000 limit keeps the cast to int in range; strtol's clamp on overflow also
    // lands outside it.
    if (end == text.c_str() || *end != '\0' || v < -100000 || v > 100000) return false;
    value = static_cast<int>(v);
    return true;
}

// `count` whole numbers separated by commas, as `form` names them for the message.
void parse_ints(const std::string &name, const std::string &text, int *values, int count, const char *form)
{
    // Each pass takes one part; the last part is all that remains, so "1,2,3" asked for two values
    // leaves "2,3", which parse_int rejects.
    std::string rest = text;
    for (int i = 0; i < count; ++i) {
        const size_t comma = rest.find(',');
        const bool last = i + 1 == count;
        const std::string part = last ? rest : rest.substr(0, comma);
        // A missing comma before the last value, as in "5" for X,Y, fails as well.
        if ((!last && comma == std::string::npos) || !parse_int(part, values[i]))
            throw bad_argument{name + " takes " + form + " (whole numbers separated by commas), not '" + text + "'"};
        if (!last) rest = rest.substr(comma + 1);
    }
}

// Returns false when help was asked for.
bool parse(int argc, char **argv, options &o)
{
    // Unlike ballistic-table there is no "--name=value" form; every option but the two flags takes
    // the next argument.
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") return false;
        if (name == "--show-avoid") {
            o.show_avoid = true;
            continue;
        }
        if (name == "--scene") {
            o.scene = true;
            continue;
        }
        // A missing value is reported for a known option only: an unknown one is named as such.
        const bool has_value = i + 1 < argc;
        // The next argument is consumed even when it looks like an option, so "--out --scene"
        // writes to a file named "--scene".
        const std::string value = has_value ? argv[++i] : "";
        const auto given = [&]() -> const std::string & {
            if (!has_value) throw bad_argument{name + " needs a value"};
            return value;
        };
        // Scratch for up to four parsed numbers, shared by --centre, --avoid and --avoid-bounds.
        int r[4];
        if (name == "--style") {
            o.style = static_cast<int>(whole_in(name, given(), STYLE_FIRST, STYLE_LAST));
        } else if (name == "--zoom") {
            o.zoom_x10 = static_cast<uint32_t>(whole_in(name, given(), 1, 1000));
        } else if (name == "--color") {
            // The limits come from the colour enum, BLACK through AUTO, which the usage numbers 1
            // to 7.
            o.color = static_cast<int>(whole_in(name, given(), RETICLE_COLOR_BLACK, RETICLE_COLOR_AUTO));
        } else if (name == "--palette") {
            o.palette = static_cast<int>(whole_in(name, given(), 0, 5));
        } else if (name == "--lens") {
            o.lens = static_cast<int>(whole_in(name, given(), 0, 1));
        } else if (name == "--centre") {
            parse_ints(name, given(), r, 2, "X,Y");
            o.cx = r[0];
            o.cy = r[1];
        } else if (name == "--avoid") {
            parse_ints(name, given(), r, 4, "X0,Y0,X1,Y1");
            // The fourth rectangle is parsed before it is counted, so a malformed one reports its
            // format first.
            if (o.avoid.rect_count >= AVOID_RECTS_MAX)
                throw bad_argument{"--avoid takes at most " + std::to_string(AVOID_RECTS_MAX) + " rectangles"};
            // The typed X0,Y0,X1,Y1 goes in as r[0], r[2], r[1], r[3] after a leading 1, in the
            // order the rectangle's fields take.
            o.avoid.rects[o.avoid.rect_count++] = {1, r[0], r[2], r[1], r[3]};
            // Bounds becomes the first rectangle on every --avoid; this enables the region, and
            // the bounds are not widened to the later rectangles.
            o.avoid.bounds = o.avoid.rects[0];
        } else if (name == "--avoid-bounds") {
            parse_ints(name, given(), r, 4, "X0,Y0,X1,Y1");
            o.avoid.bounds = {1, r[0], r[2], r[1], r[3]};
            // Dropping the count discards any earlier --avoid, so order matters: a later --avoid
            // starts again from the first slot.
            o.avoid.rect_count = 0;
        } else if (name == "--out") {
            o.out = given();
        } else if (name == "--all") {
            o.all_dir = given();
        } else {
            // A leading '-' marks an unknown option; anything else is a stray argument.
            throw bad_argument{(name.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + name + "'"};
        }
    }
    if (o.out.empty() && o.all_dir.empty()) throw bad_argument{"nothing to write: give --out FILE.png or --all DIR"};
    // --all names its own files, so a single --out beside it is refused.
    if (!o.out.empty() && !o.all_dir.empty())
        throw bad_argument{"--out and --all exclude each other: --all writes its own files into DIR"};
    return true;
}

void outline(lv_obj_t *screen, const reticle_avoid_rect &r)
{
    lv_obj_t *box = lv_obj_create(screen);
    // Without the theme's background and padding, only the 1-pixel magenta border below shows.
    lv_obj_remove_style_all(box);
    lv_obj_set_pos(box, static_cast<lv_coord_t>(r.x_min), static_cast<lv_coord_t>(r.y_min));
    // Inclusive corners: x 10..19 gives a width of 10.
    lv_obj_set_size(box, static_cast<lv_coord_t>(r.x_max - r.x_min + 1), static_cast<lv_coord_t>(r.y_max - r.y_min + 1));
    lv_obj_set_style_border_width(box, 1, 0);
    lv_obj_set_style_border_color(box, lv_color_hex(0xFF00FF), 0);
    lv_obj_set_style_border_opa(box, LV_OPA_COVER, 0);
}

// Draws one picture; false when the style is unknown or the file cannot be written.
bool render(const options &o, const std::string &path)
{
    // Set before drawing, since the palette decides the automatic colour.
    UI_REG->image_palette = o.palette;
    // A new screen per call, so pictures in --all do not pile up on one another.
    lv_obj_t *screen = ui_test_fresh_screen();
    // A null region also clears one left by a previous render call; both renderers get the same
    // pointer.
    const reticle_avoid_region *region = o.avoid.bounds.enabled != 0 ? &o.avoid : nullptr;
    reticle_pz3_set_avoid_region(region);
    reticle_dynamic_set_avoid_region(region);
    if (o.show_avoid && region != nullptr) {
        // With only --avoid-bounds the bounds box is outlined; with rectangles, only they are,
        // since bounds is then the first of them.
        if (region->rect_count == 0) outline(screen, region->bounds);
        for (uint32_t i = 0; i < region->rect_count && i < 3; ++i) outline(screen, region->rects[i]);
    }
    // Declares the lens's two fields of view, the 1344 by 1080 overlay and the zoom in tenths.
    const reticle_view view{ballistic_lens_hfov_deg(o.lens), ballistic_lens_vfov_deg(o.lens), 1344, 1080, o.zoom_x10,
                            10};
    bool drawn = false;
    // The pz3 renderer is tried first and must return 1; a dynamic style counts as drawn once
    // rendered, since nothing is returned to check.
    if (reticle_pz3_style_supported(o.style)) {
        drawn = reticle_pz3_render(screen, o.cx, o.cy, o.style, o.color, &view) == 1;
    } else if (reticle_style_is_dynamic(o.style)) {
        reticle_dynamic_render(screen, o.cx, o.cy, o.style, o.color, &view);
        drawn = true;
    }
    if (!drawn) {
        std::fprintf(stderr, "reticle-render: style %d is not drawn by any renderer\n", o.style);
        return false;
    }
    // The screen is invalidated and refreshed at once so the frame holds the new objects before it
    // is written.
    lv_obj_invalidate(screen);
    ui_test_refresh_now();
    if (!standin_write_frame_png(path, o.scene)) {
        std::fprintf(stderr, "reticle-render: cannot write %s\n", path.c_str());
        return false;
    }
    // Each written path goes to standard output, one line per picture.
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    options o;
    try {
        if (!parse(argc, argv, o)) {
            std::fputs(USAGE, stdout);
            return 0;
        }
    } catch (const bad_argument &e) {
        std::fprintf(stderr, "reticle-render: %s\n(reticle-render --help lists the options)\n", e.message.c_str());
        return 2;
    }
    // Booted once; every render then reuses the same display.
    ui_test_boot();
    if (o.all_dir.empty()) return render(o, o.out) ? 0 : 1;

    std::error_code ec;
    // An error is ignored here; a directory that could not be made shows up as files not written.
    std::filesystem::create_directories(o.all_dir, ec);
    bool ok = true;
    // 10 styles by 3 zooms by 2 colours makes 60 files.
    for (int style = 1; style <= 10; ++style) {
        for (uint32_t zoom : {10u, 20u, 50u}) {
            for (int color : {RETICLE_COLOR_WHITE, RETICLE_COLOR_AUTO}) {
                options one = o;
                one.style = style;
                one.zoom_x10 = zoom;
                one.color = color;
                // The automatic colour is always drawn over palette 0, White Hot, overriding any
                // --palette.
                if (color == RETICLE_COLOR_AUTO) one.palette = 0;
                char name[64];
                // With the colour numbers in the usage, style 3 at zoom 20 in the automatic colour
                // becomes style3_z20_c7.png.
                std::snprintf(name, sizeof name, "style%d_z%u_c%d.png", style, zoom, color);
                // render comes before && so every picture is tried after a failure, and one
                // failure keeps ok false.
                ok = render(one, (std::filesystem::path(o.all_dir) / name).string()) && ok;
            }
        }
    }
    return ok ? 0 : 1;
}
