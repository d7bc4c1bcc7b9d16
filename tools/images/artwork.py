"""The artwork of every compiled-in image, drawn with Cairo as vectors.

Each image is registered under its global name; the size comes from the name. Icons are drawn
once as a shape and rendered in the blue (released) or white (pressed) form, over a dark halo
that keeps them legible on a bright thermal picture.
"""

import math
import re

import cairo

BLUE = (0.16, 0.58, 1.0)
WHITE = (1.0, 1.0, 1.0)
GREEN = (0.0, 0.92, 0.216)  # the interface's accent #00EB37
RED = (0.93, 0.18, 0.16)
AMBER = (1.0, 0.72, 0.1)
PANEL = (0.098, 0.098, 0.098)  # popup background #191919
FONT = "Noto Sans"

IMAGES = {}  # name -> (width, height, draw(ctx, w, h)); a few sizes more than the system declares


def size_of(name):
    m = re.search(r"_(\d+)x(\d+)$", name)
    return int(m.group(1)), int(m.group(2))


def image(*names):
    def register(fn):
        for name in names:
            w, h = size_of(name)
            IMAGES[name] = (w, h, fn)
        return fn
    return register


def add(name, w, h, fn):
    IMAGES[name] = (w, h, fn)


# ---- drawing helpers -------------------------------------------------------------------------

class Pen:
    """Strokes and fills in one colour; the halo pen widens everything into a dark outline."""

    def __init__(self, rgb, alpha=1.0, halo=0.0):
        self.rgb, self.alpha, self.halo = rgb, alpha, halo

    def src(self, ctx):
        ctx.set_source_rgba(*self.rgb, self.alpha)

    def stroke(self, ctx, width):
        self.src(ctx)
        ctx.set_line_width(width + 2 * self.halo)
        ctx.stroke()

    def fill(self, ctx):
        self.src(ctx)
        if self.halo:
            ctx.fill_preserve()
            ctx.set_line_width(2 * self.halo)
            ctx.stroke()
        else:
            ctx.fill()


def with_halo(ctx, shape, rgb, unit, halo_px=1.6):
    """Draws `shape(ctx, pen)` first as a dark outline, then in its colour."""
    shape(ctx, Pen((0, 0, 0), 0.55, halo_px / unit))
    shape(ctx, Pen(rgb))


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def text(ctx, s, x, y, size, rgb=WHITE, alpha=1.0, bold=False, anchor="center"):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    if anchor == "center":
        tx = x - ext.width / 2 - ext.x_bearing
    elif anchor == "right":
        tx = x - ext.width - ext.x_bearing
    else:
        tx = x - ext.x_bearing
    ty = y - ext.height / 2 - ext.y_bearing
    ctx.move_to(tx, ty)
    ctx.set_source_rgba(*rgb, alpha)
    ctx.show_text(s)


def panel(ctx, w, h, r=12, fill=PANEL, alpha=0.86, border=GREEN, border_alpha=1.0, lw=2):
    rounded_rect(ctx, lw / 2, lw / 2, w - lw, h - lw, r)
    ctx.set_source_rgba(*fill, alpha)
    ctx.fill_preserve()
    if border is not None:
        ctx.set_source_rgba(*border, border_alpha)
        ctx.set_line_width(lw)
        ctx.stroke()
    else:
        ctx.new_path()


def crosshair(ctx, pen, cx, cy, r, lw, gap=0.0, circle=True):
    if circle:
        ctx.arc(cx, cy, r * 0.62, 0, 2 * math.pi)
        pen.stroke(ctx, lw)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        ctx.move_to(cx + dx * (gap if gap else r * 0.25), cy + dy * (gap if gap else r * 0.25))
        ctx.line_to(cx + dx * r, cy + dy * r)
    pen.stroke(ctx, lw)


def gear(ctx, pen, cx, cy, r, teeth=8, lw=4):
    ctx.new_path()
    for i in range(teeth * 2):
        a0 = i * math.pi / teeth
        a1 = (i + 1) * math.pi / teeth
        rr = r if i % 2 == 0 else r * 0.78
        ctx.arc(cx, cy, rr, a0, a1)
    ctx.close_path()
    pen.stroke(ctx, lw)
    ctx.arc(cx, cy, r * 0.34, 0, 2 * math.pi)
    pen.stroke(ctx, lw)


def chevron(ctx, pen, cx, cy, w, h, direction, lw):
    """An open arrow head pointing left, right, up or down, filling a w x h box."""
    hw, hh = w / 2, h / 2
    pts = {
        "right": [(-hw, -hh), (hw, 0), (-hw, hh)],
        "left": [(hw, -hh), (-hw, 0), (hw, hh)],
        "up": [(-hw, hh), (0, -hh), (hw, hh)],
        "down": [(-hw, -hh), (0, hh), (hw, -hh)],
    }[direction]
    ctx.move_to(cx + pts[0][0], cy + pts[0][1])
    for x, y in pts[1:]:
        ctx.line_to(cx + x, cy + y)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    pen.stroke(ctx, lw)


def triangle(ctx, rgb, w, h, direction, outline=True):
    """A filled pointer triangle that fills its image, pointing the given way."""
    m = 1.0
    pts = {
        "up": [(w / 2, m), (w - m, h - m), (m, h - m)],
        "down": [(m, m), (w - m, m), (w / 2, h - m)],
        "right": [(m, m), (w - m, h / 2), (m, h - m)],
        "left": [(w - m, m), (m, h / 2), (w - m, h - m)],
    }[direction]
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    ctx.set_source_rgba(*rgb, 1)
    if outline:
        ctx.fill_preserve()
        ctx.set_source_rgba(0, 0, 0, 0.6)
        ctx.set_line_width(1)
        ctx.stroke()
    else:
        ctx.fill()


# ---- menu icons: one shape, blue and white forms ----------------------------------------------
# Shapes are drawn in a 64 x 64 box.

def icon_brightness(ctx, pen):
    ctx.arc(32, 32, 10, 0, 2 * math.pi)
    pen.fill(ctx)
    for i in range(8):
        a = i * math.pi / 4
        ctx.move_to(32 + 16 * math.cos(a), 32 + 16 * math.sin(a))
        ctx.line_to(32 + 24 * math.cos(a), 32 + 24 * math.sin(a))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    pen.stroke(ctx, 4)


def icon_contrast(ctx, pen):
    ctx.arc(32, 32, 20, 0, 2 * math.pi)
    pen.stroke(ctx, 4)
    ctx.arc(32, 32, 20, -math.pi / 2, math.pi / 2)
    ctx.close_path()
    pen.fill(ctx)


def icon_pip(ctx, pen):
    rounded_rect(ctx, 9, 14, 46, 36, 4)
    pen.stroke(ctx, 4)
    rounded_rect(ctx, 33, 18, 18, 13, 2)
    pen.fill(ctx)


def icon_sharpness(ctx, pen):
    ctx.move_to(32, 10)
    ctx.line_to(54, 50)
    ctx.line_to(10, 50)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    pen.stroke(ctx, 4)
    ctx.move_to(32, 10)
    ctx.line_to(32, 50)
    ctx.line_to(10, 50)
    ctx.close_path()
    pen.fill(ctx)


def icon_scene(ctx, pen):
    ctx.move_to(6, 50)
    ctx.line_to(24, 22)
    ctx.line_to(34, 36)
    ctx.line_to(42, 26)
    ctx.line_to(58, 50)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    pen.fill(ctx)
    ctx.arc(48, 14, 5, 0, 2 * math.pi)
    pen.fill(ctx)


def icon_zeroing(ctx, pen):
    crosshair(ctx, pen, 32, 32, 24, 4)
    ctx.arc(32, 32, 3.5, 0, 2 * math.pi)
    pen.fill(ctx)


def icon_zero_conf(ctx, pen):
    crosshair(ctx, pen, 26, 26, 19, 3.5)
    gear(ctx, pen, 45, 45, 12, teeth=6, lw=3.5)


def icon_oled(ctx, pen):
    rounded_rect(ctx, 8, 12, 48, 32, 4)
    pen.stroke(ctx, 4)
    ctx.move_to(24, 54)
    ctx.line_to(40, 54)
    ctx.move_to(32, 44)
    ctx.line_to(32, 54)
    pen.stroke(ctx, 4)
    ctx.arc(32, 28, 6, 0, 2 * math.pi)
    pen.fill(ctx)


def icon_lrf(ctx, pen):
    rounded_rect(ctx, 6, 22, 20, 20, 3)
    pen.fill(ctx)
    ctx.move_to(28, 32)
    ctx.line_to(56, 32)
    ctx.set_dash([4, 3])
    pen.stroke(ctx, 3.5)
    ctx.set_dash([])
    ctx.move_to(58, 18)
    ctx.line_to(58, 46)
    pen.stroke(ctx, 4)
    ctx.move_to(50, 26)
    ctx.line_to(57, 32)
    ctx.line_to(50, 38)
    pen.stroke(ctx, 3.5)


def icon_zoom(ctx, pen, plus=True):
    ctx.arc(27, 27, 16, 0, 2 * math.pi)
    pen.stroke(ctx, 4.5)
    ctx.move_to(39, 39)
    ctx.line_to(55, 55)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    pen.stroke(ctx, 7)
    if plus:
        ctx.move_to(19, 27)
        ctx.line_to(35, 27)
        ctx.move_to(27, 19)
        ctx.line_to(27, 35)
        pen.stroke(ctx, 4)


def icon_hot_track(ctx, pen):
    for dx, dy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        ctx.move_to(32 + dx * 24, 32 + dy * 12)
        ctx.line_to(32 + dx * 24, 32 + dy * 24)
        ctx.line_to(32 + dx * 12, 32 + dy * 24)
    pen.stroke(ctx, 4)
    # a flame
    ctx.move_to(32, 16)
    ctx.curve_to(44, 28, 42, 44, 32, 46)
    ctx.curve_to(22, 44, 20, 32, 27, 26)
    ctx.curve_to(27, 32, 30, 34, 32, 34)
    ctx.curve_to(30, 28, 30, 22, 32, 16)
    pen.fill(ctx)


def icon_pre_video(ctx, pen):
    rounded_rect(ctx, 6, 18, 34, 28, 4)
    pen.stroke(ctx, 4)
    ctx.move_to(42, 28)
    ctx.line_to(56, 20)
    ctx.line_to(56, 44)
    ctx.line_to(42, 36)
    ctx.close_path()
    pen.fill(ctx)
    ctx.arc(23, 32, 8, 0, 2 * math.pi)
    pen.stroke(ctx, 2.5)
    ctx.move_to(23, 27)
    ctx.line_to(23, 32)
    ctx.line_to(27, 34)
    pen.stroke(ctx, 2.5)


def icon_audio(ctx, pen):
    ctx.move_to(10, 25)
    ctx.line_to(20, 25)
    ctx.line_to(32, 14)
    ctx.line_to(32, 50)
    ctx.line_to(20, 39)
    ctx.line_to(10, 39)
    ctx.close_path()
    pen.fill(ctx)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for r in (9, 17):
        ctx.new_sub_path()
        ctx.arc(34, 32, r, -math.pi / 4, math.pi / 4)
    pen.stroke(ctx, 3.5)


def icon_wifi(ctx, pen):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for r in (10, 19, 28):
        ctx.new_sub_path()
        ctx.arc(32, 50, r, -3 * math.pi / 4, -math.pi / 4)
    pen.stroke(ctx, 4.5)
    ctx.arc(32, 50, 4, 0, 2 * math.pi)
    pen.fill(ctx)


def icon_func_set(ctx, pen):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for y, x in ((18, 40), (32, 22), (46, 34)):
        ctx.move_to(10, y)
        ctx.line_to(54, y)
        pen.stroke(ctx, 3.5)
        ctx.arc(x, y, 5.5, 0, 2 * math.pi)
        pen.fill(ctx)


def icon_general_set(ctx, pen):
    gear(ctx, pen, 32, 32, 22, teeth=8, lw=4)


def icon_smart_ballistic(ctx, pen):
    ctx.move_to(6, 48)
    ctx.curve_to(20, 10, 40, 10, 52, 40)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_dash([5, 4])
    pen.stroke(ctx, 3.5)
    ctx.set_dash([])
    crosshair(ctx, pen, 52, 44, 11, 3, circle=False)
    ctx.arc(52, 44, 6, 0, 2 * math.pi)
    pen.stroke(ctx, 3)


def icon_freeze(ctx, pen):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for i in range(3):
        a = i * math.pi / 3 + math.pi / 2
        dx, dy = math.cos(a), math.sin(a)
        ctx.move_to(32 - 24 * dx, 32 - 24 * dy)
        ctx.line_to(32 + 24 * dx, 32 + 24 * dy)
        for s in (1, -1):
            bx, by = 32 + s * 15 * dx, 32 + s * 15 * dy
            for t in (1, -1):
                b = a + t * math.pi / 4 * (1 if s > 0 else -1)
                ctx.move_to(bx, by)
                ctx.line_to(bx + s * 8 * math.cos(b), by + s * 8 * math.sin(b))
    pen.stroke(ctx, 3.5)


def icon_zero_axis(ctx, pen):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(12, 8)
    ctx.line_to(12, 52)
    ctx.line_to(56, 52)
    pen.stroke(ctx, 4)
    crosshair(ctx, pen, 36, 28, 14, 3)


def icon_ballistic_set(ctx, pen):
    # a cartridge lying diagonally
    ctx.save()
    ctx.translate(32, 32)
    ctx.rotate(-math.pi / 4)
    ctx.move_to(-26, -8)
    ctx.line_to(4, -8)
    ctx.curve_to(14, -8, 24, -4, 28, 0)
    ctx.curve_to(24, 4, 14, 8, 4, 8)
    ctx.line_to(-26, 8)
    ctx.close_path()
    ctx.restore()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    pen.stroke(ctx, 3.5)
    ctx.save()
    ctx.translate(32, 32)
    ctx.rotate(-math.pi / 4)
    ctx.move_to(4, -8)
    ctx.line_to(4, 8)
    ctx.move_to(-20, -8)
    ctx.line_to(-20, 8)
    ctx.restore()
    pen.stroke(ctx, 3)


def icon_zeroing_configure(ctx, pen):
    crosshair(ctx, pen, 24, 26, 18, 3.5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for y in (40, 48, 56):
        ctx.move_to(38, y)
        ctx.line_to(58, y)
    pen.stroke(ctx, 3.5)


def icon_zero_distance(ctx, pen):
    crosshair(ctx, pen, 32, 24, 16, 3.5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(8, 52)
    ctx.line_to(56, 52)
    pen.stroke(ctx, 3.5)
    for x, d in ((8, 1), (56, -1)):
        ctx.move_to(x + d * 7, 46)
        ctx.line_to(x, 52)
        ctx.line_to(x + d * 7, 58)
    pen.stroke(ctx, 3.5)


def icon_zeroing_style(ctx, pen):
    # three reticle patterns side by side
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(6, 20)
    ctx.line_to(26, 20)
    ctx.move_to(16, 10)
    ctx.line_to(16, 30)
    pen.stroke(ctx, 3.5)
    ctx.arc(46, 20, 9, 0, 2 * math.pi)
    pen.stroke(ctx, 3.5)
    ctx.arc(46, 20, 2.5, 0, 2 * math.pi)
    pen.fill(ctx)
    ctx.move_to(16, 56)
    ctx.line_to(16, 42)
    ctx.move_to(6, 48)
    ctx.line_to(26, 48)
    pen.stroke(ctx, 3.5)
    ctx.move_to(38, 40)
    ctx.line_to(54, 56)
    ctx.move_to(54, 40)
    ctx.line_to(38, 56)
    pen.stroke(ctx, 3.5)


def icon_zero_color(ctx, pen):
    # a paint drop beside a small crosshair
    ctx.move_to(24, 8)
    ctx.curve_to(34, 24, 40, 30, 40, 38)
    ctx.curve_to(40, 48, 32, 54, 24, 54)
    ctx.curve_to(16, 54, 8, 48, 8, 38)
    ctx.curve_to(8, 30, 14, 24, 24, 8)
    pen.fill(ctx)
    crosshair(ctx, pen, 50, 20, 10, 3, circle=False)


def icon_zero_zoom(ctx, pen):
    icon_zoom(ctx, pen, plus=False)
    crosshair(ctx, pen, 27, 27, 11, 2.5, gap=3)


def icon_hd(ctx, pen):
    rounded_rect(ctx, 6, 10, 52, 34, 6)
    pen.stroke(ctx, 3.5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(16, 19)
    ctx.line_to(16, 35)
    ctx.move_to(28, 19)
    ctx.line_to(28, 35)
    ctx.move_to(16, 27)
    ctx.line_to(28, 27)
    pen.stroke(ctx, 3.5)
    ctx.move_to(36, 19)
    ctx.line_to(36, 35)
    ctx.line_to(41, 35)
    ctx.curve_to(51, 35, 51, 19, 41, 19)
    ctx.close_path()
    pen.stroke(ctx, 3.5)


MENU_ICONS = {
    "brightness": icon_brightness, "contrast": icon_contrast, "pip": icon_pip, "sharpness": icon_sharpness,
    "scene": icon_scene, "zero_conf": icon_zero_conf, "zeroing": icon_zeroing, "oled_brightness": icon_oled,
    "lrf": icon_lrf, "zoom": icon_zoom, "hot_track": icon_hot_track, "pre_video": icon_pre_video,
    "audio": icon_audio, "wifi": icon_wifi, "func_set": icon_func_set, "general_set": icon_general_set,
    "smart_ballistic": icon_smart_ballistic, "freeze": icon_freeze, "zero_axis": icon_zero_axis,
    "ballistic_set": icon_ballistic_set, "zeroing_configure": icon_zeroing_configure,
    "zero_distance": icon_zero_distance, "zeroing_style": icon_zeroing_style, "zero_color": icon_zero_color,
    "zero_zoom": icon_zero_zoom, "hd": icon_hd,
}


def icon_drawer(shape, rgb, box=64.0):
    def draw(ctx, w, h):
        unit = min(w, h) / box
        ctx.translate((w - box * unit) / 2, (h - box * unit) / 2)
        ctx.scale(unit, unit)
        with_halo(ctx, shape, rgb, unit)
    return draw


for key, shape in MENU_ICONS.items():
    for colour, rgb in (("blue", BLUE), ("white", WHITE)):
        for size in ("64x64", "64x60", "64x54", "78x78", "63x63"):
            name = f"_{key}_{colour}_alpha_{size}"
            add(name, *size_of(name), icon_drawer(shape, rgb))


# ---- list and status icons (one colour) ------------------------------------------------------

def list_icon(*names, rgb=WHITE):
    def register(shape):
        for name in names:
            add(name, *size_of(name), icon_drawer(shape, rgb))
        return shape
    return register


@list_icon("_anti_burn_img_alpha_40x40")
def _anti_burn(ctx, pen):
    ctx.move_to(32, 6)
    ctx.line_to(54, 14)
    ctx.curve_to(54, 38, 44, 52, 32, 58)
    ctx.curve_to(20, 52, 10, 38, 10, 14)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    pen.stroke(ctx, 4)
    ctx.arc(32, 30, 7, 0, 2 * math.pi)
    pen.fill(ctx)
    for i in range(8):
        a = i * math.pi / 4
        ctx.move_to(32 + 11 * math.cos(a), 30 + 11 * math.sin(a))
        ctx.line_to(32 + 15 * math.cos(a), 30 + 15 * math.sin(a))
    pen.stroke(ctx, 3)


@list_icon("_dp_cali_img_alpha_40x40")
def _dp_cali(ctx, pen):
    for i in range(4):
        for j in range(4):
            rounded_rect(ctx, 8 + i * 12.5, 8 + j * 12.5, 10, 10, 1.5)
            if (i, j) == (2, 1):
                pen.fill(ctx)
            else:
                pen.stroke(ctx, 2)


@list_icon("_osd_img_alpha_39x38")
def _osd(ctx, pen):
    rounded_rect(ctx, 6, 10, 52, 38, 4)
    pen.stroke(ctx, 4)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(14, 20)
    ctx.line_to(30, 20)
    ctx.move_to(40, 20)
    ctx.line_to(50, 20)
    ctx.move_to(14, 38)
    ctx.line_to(26, 38)
    pen.stroke(ctx, 3.5)
    ctx.move_to(24, 56)
    ctx.line_to(40, 56)
    pen.stroke(ctx, 4)


def _aperture(ctx, pen):
    ctx.arc(32, 32, 24, 0, 2 * math.pi)
    pen.stroke(ctx, 4)
    for i in range(6):
        a = i * math.pi / 3
        ctx.move_to(32 + 24 * math.cos(a), 32 + 24 * math.sin(a))
        ctx.line_to(32 + 10 * math.cos(a + 2 * math.pi / 3), 32 + 10 * math.sin(a + 2 * math.pi / 3))
    pen.stroke(ctx, 3)


list_icon("_shutter_mode_img_alpha_40x40", "_shutter_mode_img_alpha_39x38")(_aperture)


def _compass(ctx, pen):
    ctx.arc(32, 32, 24, 0, 2 * math.pi)
    pen.stroke(ctx, 4)
    ctx.move_to(32, 12)
    ctx.line_to(39, 32)
    ctx.line_to(25, 32)
    ctx.close_path()
    pen.fill(ctx)
    ctx.move_to(32, 52)
    ctx.line_to(39, 32)
    ctx.line_to(25, 32)
    ctx.close_path()
    pen.stroke(ctx, 2.5)


list_icon("_compass_cali_alpha_44x44", "_bar_compass_alpha_43x43")(_compass)


@list_icon("_crf_cali_img_alpha_40x40", "_lrf_cali_icon_alpha_20x20")
def _crf_cali(ctx, pen):
    crosshair(ctx, pen, 32, 32, 26, 4)
    ctx.arc(32, 32, 5, 0, 2 * math.pi)
    pen.fill(ctx)


@list_icon("_language_img_alpha_40x40")
def _language(ctx, pen):
    ctx.arc(32, 32, 24, 0, 2 * math.pi)
    pen.stroke(ctx, 3.5)
    ctx.save()
    ctx.translate(32, 32)
    ctx.scale(0.45, 1)
    ctx.arc(0, 0, 24, 0, 2 * math.pi)
    ctx.restore()
    pen.stroke(ctx, 3)
    ctx.move_to(8, 32)
    ctx.line_to(56, 32)
    ctx.move_to(12, 20)
    ctx.line_to(52, 20)
    ctx.move_to(12, 44)
    ctx.line_to(52, 44)
    pen.stroke(ctx, 3)


def _clock(ctx, pen):
    ctx.arc(32, 32, 24, 0, 2 * math.pi)
    pen.stroke(ctx, 4)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(32, 16)
    ctx.line_to(32, 32)
    ctx.line_to(44, 38)
    pen.stroke(ctx, 4)


list_icon("_time_img_alpha_40x40")(_clock)


@list_icon("_time_unit_img_alpha_40x40")
def _time_unit(ctx, pen):
    ctx.arc(32, 32, 24, -math.pi / 2, math.pi)
    pen.stroke(ctx, 4)
    ctx.move_to(8, 32)
    ctx.line_to(3, 25)
    ctx.move_to(8, 32)
    ctx.line_to(14, 26)
    pen.stroke(ctx, 3.5)
    text_path(ctx, "24", 34, 36, 20)
    pen.fill(ctx)


def text_path(ctx, s, x, y, size, bold=True):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    ctx.move_to(x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing)
    ctx.text_path(s)


@list_icon("_device_information_img_alpha_40x40")
def _info(ctx, pen):
    ctx.arc(32, 32, 24, 0, 2 * math.pi)
    pen.stroke(ctx, 4)
    ctx.arc(32, 20, 3.5, 0, 2 * math.pi)
    pen.fill(ctx)
    ctx.move_to(32, 28)
    ctx.line_to(32, 46)
    pen.stroke(ctx, 5)


@list_icon("_restore_img_alpha_42x43")
def _sd_card(ctx, pen):
    ctx.move_to(16, 6)
    ctx.line_to(48, 6)
    ctx.line_to(48, 58)
    ctx.line_to(14, 58)
    ctx.line_to(14, 18)
    ctx.line_to(24, 6)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    pen.stroke(ctx, 4)
    for x in (24, 32, 40):
        ctx.move_to(x, 12)
        ctx.line_to(x, 20)
    pen.stroke(ctx, 3)
    text_path(ctx, "SD", 31, 42, 15)
    pen.fill(ctx)


@list_icon("_reset_img_alpha_40x39")
def _reset(ctx, pen):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.arc(32, 34, 20, -math.pi * 0.9, math.pi * 0.75)
    pen.stroke(ctx, 4)
    x, y = 32 + 20 * math.cos(-math.pi * 0.9), 34 + 20 * math.sin(-math.pi * 0.9)
    ctx.move_to(x - 2, y - 12)
    ctx.line_to(x, y + 1)
    ctx.line_to(x + 12, y - 3)
    pen.stroke(ctx, 4)


@list_icon("_watermark_img_alpha_28x28")
def _watermark(ctx, pen):
    rounded_rect(ctx, 6, 6, 52, 52, 8)
    pen.stroke(ctx, 4)
    text_path(ctx, "W", 32, 33, 30)
    pen.fill(ctx)


list_icon("_zero_color_alpha_32x32", rgb=GREEN)(icon_zero_color)


@list_icon("_bar_zoom_img_alpha_44x44")
def _bar_zoom(ctx, pen):
    icon_zoom(ctx, pen)


@list_icon("_bar_lrf_alpha_43x43")
def _bar_lrf(ctx, pen):
    icon_lrf(ctx, pen)


@list_icon("_bar_wifi_alpha_43x43")
def _bar_wifi(ctx, pen):
    icon_wifi(ctx, pen)


@list_icon("_hd_alpha_43x43")
def _bar_hd(ctx, pen):
    ctx.translate(0, 5)
    icon_hd(ctx, pen)


@list_icon("_hottrack_img_alpha_43x43")
def _bar_hottrack(ctx, pen):
    icon_hot_track(ctx, pen)


@list_icon("_lrf_freeze_img_alpha_67x74")
def _lrf_freeze(ctx, pen):
    icon_freeze(ctx, pen)


# ---- small arrows, pointers, marks ------------------------------------------------------------

def arrow_image(name, direction, rgb):
    def draw(ctx, w, h):
        lw = max(1.6, min(w, h) * 0.28)
        ctx.set_source_rgba(0, 0, 0, 0.55)
        chevron(ctx, Pen((0, 0, 0), 0.55), w / 2, h / 2, w - lw - 2, h - lw - 2, direction, lw + 1.6)
        chevron(ctx, Pen(rgb), w / 2, h / 2, w - lw - 2, h - lw - 2, direction, lw)
    add(name, *size_of(name), draw)


for n, d, c in (("_up_blue_alpha_15x8", "up", BLUE), ("_up_white_alpha_15x8", "up", WHITE),
                ("_down_blue_alpha_15x8", "down", BLUE), ("_down_white_alpha_15x8", "down", WHITE),
                ("_left_blue_alpha_15x25", "left", BLUE), ("_left_blue_alpha_7x16", "left", BLUE),
                ("_left_alpha_11x20", "left", WHITE), ("_right_alpha_11x20", "right", WHITE),
                ("_left_guide_symbol_alpha_13x22", "left", WHITE), ("_right_guide_symble_alpha_13x22", "right", WHITE),
                ("_right_guide_symble_alpha_13x23", "right", WHITE),
                ("_right_guide_symbol_blue_alpha_13x23", "right", BLUE)):
    arrow_image(n, d, c)


def time_arrow(direction):
    def draw(ctx, w, h):
        triangle(ctx, WHITE, w, h, direction)
    return draw


add("_time_up_alpha_44x25", 44, 25, time_arrow("up"))
add("_time_down_alpha_44x25", 44, 25, time_arrow("down"))
add("_azimuth_angle_alpha_15x13", 15, 13, lambda ctx, w, h: triangle(ctx, GREEN, w, h, "up"))
add("_roll_angle_alpha_23x20", 23, 20, lambda ctx, w, h: triangle(ctx, GREEN, w, h, "up"))
add("_pitch_angle_alpha_11x12", 11, 12, lambda ctx, w, h: triangle(ctx, GREEN, w, h, "right"))


def curved_arrow(direction):
    """Pitch and roll direction marks: a short arc with an arrow head."""
    def draw(ctx, w, h):
        def shape(c, pen):
            c.set_line_cap(cairo.LINE_CAP_ROUND)
            if direction in ("up", "down"):
                c.move_to(w / 2, h - 3 if direction == "up" else 3)
                c.line_to(w / 2, 3 if direction == "up" else h - 3)
                pen.stroke(c, 2.5)
                chevron(c, pen, w / 2, 6 if direction == "up" else h - 6, w - 8, 7, direction, 2.5)
            else:
                c.arc(w / 2, h * 1.6, h * 1.35, -math.pi / 2 - 0.55, -math.pi / 2 + 0.55)
                pen.stroke(c, 2.5)
                x = 4 if direction == "left" else w - 4
                chevron(c, pen, x + (3 if direction == "left" else -3), h * 0.55, 6, 9, direction, 2.5)
        with_halo(ctx, shape, WHITE, 1, 1.2)
    return draw


add("_pitch_up_alpha_21x19", 21, 19, curved_arrow("up"))
add("_pitch_down_alpha_21x19", 21, 19, curved_arrow("down"))
add("_roll_left_alpha_29x17", 29, 17, curved_arrow("left"))
add("_roll_right_alpha_29x17", 29, 17, curved_arrow("right"))


@image("_target_set_cursor_alpha_27x27")
def _target_cursor(ctx, w, h):
    with_halo(ctx, lambda c, pen: crosshair(c, pen, w / 2, h / 2, w / 2 - 1.5, 2, gap=4, circle=False), GREEN, 1, 1.2)
    ctx.arc(w / 2, h / 2, 1.8, 0, 2 * math.pi)
    ctx.set_source_rgb(*GREEN)
    ctx.fill()


@image("_recording_alpha_20x20")
def _recording(ctx, w, h):
    ctx.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    ctx.arc(w / 2, h / 2, w / 2 - 3, 0, 2 * math.pi)
    ctx.set_source_rgb(*RED)
    ctx.fill()


@image("_smart_ballistics_alpha_73x19")
def _smart_badge(ctx, w, h):
    rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, h / 2 - 1)
    ctx.set_source_rgba(0, 0, 0, 0.55)
    ctx.fill_preserve()
    ctx.set_source_rgb(*GREEN)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.move_to(6, h - 5)
    ctx.curve_to(12, 3, 18, 3, 22, h - 6)
    ctx.set_line_width(1.6)
    ctx.stroke()
    text(ctx, "SMART", 47, h / 2, 11, GREEN, bold=True)


def page_dot(selected):
    def draw(ctx, w, h):
        ctx.arc(w / 2, h / 2, 7 if selected else 5.5, 0, 2 * math.pi)
        ctx.set_source_rgba(0, 0, 0, 0.5)
        ctx.set_line_width(3)
        ctx.stroke_preserve()
        if selected:
            ctx.set_source_rgb(*WHITE)
            ctx.fill()
        else:
            ctx.set_source_rgba(1, 1, 1, 0.9)
            ctx.set_line_width(1.6)
            ctx.stroke()
    return draw


add("_page_select_alpha_24x24", 24, 24, page_dot(True))
add("_page_unselet_alpha_24x24", 24, 24, page_dot(False))


def checkmark(selected):
    def draw(ctx, w, h):
        s = w / 31.0
        rounded_rect(ctx, 2 * s, 2 * s, w - 4 * s, h - 4 * s, 5 * s)
        if selected:
            ctx.set_source_rgb(*GREEN)
            ctx.fill()
            ctx.move_to(8 * s, 16 * s)
            ctx.line_to(13.5 * s, 21.5 * s)
            ctx.line_to(23.5 * s, 10 * s)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.set_source_rgb(1, 1, 1)
            ctx.set_line_width(3.2 * s)
            ctx.stroke()
        else:
            ctx.set_source_rgba(0, 0, 0, 0.35)
            ctx.fill_preserve()
            ctx.set_source_rgba(1, 1, 1, 0.85)
            ctx.set_line_width(2 * s)
            ctx.stroke()
    return draw


for size in ("31x31", "49x49"):
    add(f"_checkmark_select_alpha_{size}", *size_of(f"_x_{size}"), checkmark(True))
    add(f"_checkmark_unselect_alpha_{size}", *size_of(f"_x_{size}"), checkmark(False))


def switch(on, rgb):
    """A pill switch: the knob right and filled for on, left and hollow for off."""
    def draw(ctx, w, h):
        rounded_rect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
        if on:
            ctx.set_source_rgba(*rgb, 1)
            ctx.fill_preserve()
            ctx.set_source_rgba(0, 0, 0, 0.4)
            ctx.set_line_width(1.5)
            ctx.stroke()
            ctx.arc(w - h / 2, h / 2, h / 2 - 6, 0, 2 * math.pi)
            ctx.set_source_rgb(1, 1, 1) if rgb != WHITE else ctx.set_source_rgb(0.16, 0.16, 0.16)
            ctx.fill()
            text(ctx, "ON", (w - h) / 2 + 4, h / 2, 15, (1, 1, 1) if rgb != WHITE else (0.1, 0.1, 0.1), bold=True)
        else:
            ctx.set_source_rgba(0, 0, 0, 0.45)
            ctx.fill_preserve()
            ctx.set_source_rgba(*rgb, 1)
            ctx.set_line_width(2.5)
            ctx.stroke()
            ctx.arc(h / 2, h / 2, h / 2 - 7, 0, 2 * math.pi)
            ctx.set_source_rgba(*rgb, 1)
            ctx.fill()
            text(ctx, "OFF", (w + h) / 2 - 4, h / 2, 15, rgb, bold=True)
    return draw


for state in ("on", "off"):
    for colour, rgb in (("blue", BLUE), ("white", WHITE)):
        add(f"_{state}_{colour}_alpha_94x40", 94, 40, switch(state == "on", rgb))


@image("_time_unit_interval_alpha_3x62")
def _interval(ctx, w, h):
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgba(0, 1, 1, 1, 0)
    grad.add_color_stop_rgba(0.5, 1, 1, 1, 0.8)
    grad.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.rectangle(0.5, 0, 2, h)
    ctx.set_source(grad)
    ctx.fill()


def time_field(selected):
    def draw(ctx, w, h):
        rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 10)
        if selected:
            ctx.set_source_rgba(0.0, 0.92, 0.216, 0.22)
            ctx.fill_preserve()
            ctx.set_source_rgb(*GREEN)
            ctx.set_line_width(3)
        else:
            ctx.set_source_rgba(0.1, 0.1, 0.1, 0.85)
            ctx.fill_preserve()
            ctx.set_source_rgba(1, 1, 1, 0.25)
            ctx.set_line_width(1.5)
        ctx.stroke()
    return draw


for size in ("191x105", "129x140", "228x140"):
    add(f"_time_day_select_alpha_{size}", *size_of(f"_x_{size}"), time_field(True))
    add(f"_time_day_unselect_alpha_{size}", *size_of(f"_x_{size}"), time_field(False))


# ---- batteries ---------------------------------------------------------------------------------

def small_battery(fill_fraction, colour):
    def draw(ctx, w, h):
        body_w = w - 8
        rounded_rect(ctx, 2, 3, body_w - 2, h - 6, 5)
        ctx.set_source_rgba(0, 0, 0, 0.45)
        ctx.fill_preserve()
        ctx.set_source_rgb(1, 1, 1)
        ctx.set_line_width(2.5)
        ctx.stroke()
        rounded_rect(ctx, body_w + 0.5, h / 2 - 6, 5, 12, 2)
        ctx.fill()
        inner = body_w - 12
        if fill_fraction > 0:
            rounded_rect(ctx, 7, 8, max(3, inner * fill_fraction), h - 16, 2)
            ctx.set_source_rgb(*colour)
            ctx.fill()
    return draw


for name, frac, colour in (("_battery0_5_alpha_62x36", 0.0, RED), ("_battery5_10_alpha_62x36", 0.07, RED),
                           ("_battery10_20_alpha_62x36", 0.15, AMBER), ("_battery20_40_alpha_62x36", 0.3, WHITE),
                           ("_battery40_60_alpha_62x36", 0.5, WHITE), ("_battery60_80_alpha_62x36", 0.7, WHITE),
                           ("_battery80_100_alpha_62x36", 1.0, WHITE)):
    add(name, 62, 36, small_battery(frac, colour))


@image("_battery_charging_alpha_20x32")
def _bolt(ctx, w, h):
    ctx.move_to(12.5, 1)
    ctx.line_to(2, 18)
    ctx.line_to(9.5, 18)
    ctx.line_to(7, 31)
    ctx.line_to(18, 13)
    ctx.line_to(10.5, 13)
    ctx.close_path()
    ctx.set_source_rgb(*AMBER)
    ctx.fill_preserve()
    ctx.set_source_rgba(0, 0, 0, 0.6)
    ctx.set_line_width(1.2)
    ctx.stroke()


def big_battery(level):
    """The charging screen's battery, upright, with `level` of five bars lit."""
    def draw(ctx, w, h):
        rounded_rect(ctx, w / 2 - 24, 4, 48, 18, 5)
        ctx.set_source_rgb(0.85, 0.85, 0.85)
        ctx.fill()
        rounded_rect(ctx, 5, 18, w - 10, h - 22, 16)
        ctx.set_source_rgb(0.85, 0.85, 0.85)
        ctx.set_line_width(8)
        ctx.stroke()
        bar_h = (h - 22 - 16 - 4 * 6 - 10) / 5
        for i in range(5):
            y = h - 14 - (i + 1) * bar_h - i * 6
            rounded_rect(ctx, 18, y, w - 36, bar_h, 5)
            if i < level:
                ctx.set_source_rgb(*(GREEN if level > 1 else RED))
            else:
                ctx.set_source_rgba(1, 1, 1, 0.12)
            ctx.fill()
    return draw


for lvl in range(6):
    add(f"_battery{lvl}_alpha_143x242", 143, 242, big_battery(lvl))


@image("_low_battery_warning_alpha_48x51")
def _warning(ctx, w, h):
    ctx.move_to(w / 2, 3)
    ctx.line_to(w - 2, h - 4)
    ctx.line_to(2, h - 4)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgb(*AMBER)
    ctx.fill_preserve()
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.move_to(w / 2, 18)
    ctx.line_to(w / 2, 34)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgb(0.1, 0.1, 0.1)
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.arc(w / 2, 41.5, 3, 0, 2 * math.pi)
    ctx.fill()


# ---- palettes ---------------------------------------------------------------------------------

def palette_icon(white_hot):
    def draw(ctx, w, h):
        rounded_rect(ctx, 3, 3, w - 6, h - 6, 8)
        grad = cairo.LinearGradient(0, 3, 0, h - 3)
        a, b = ((1, 1, 1), (0.05, 0.05, 0.05)) if white_hot else ((0.05, 0.05, 0.05), (1, 1, 1))
        grad.add_color_stop_rgb(0, *a)
        grad.add_color_stop_rgb(1, *b)
        ctx.set_source(grad)
        ctx.fill_preserve()
        ctx.set_source_rgb(*GREEN)
        ctx.set_line_width(2)
        ctx.stroke()
    return draw


add("_palette_w_alpha_45x45", 45, 45, palette_icon(True))
add("_palette_g_alpha_45x45", 45, 45, palette_icon(False))


# ---- backgrounds and panels ---------------------------------------------------------------------

@image("_state_bar_1344x72")
def _state_bar(ctx, w, h):
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgba(0, 0, 0, 0, 0.72)
    grad.add_color_stop_rgba(0.8, 0, 0, 0, 0.45)
    grad.add_color_stop_rgba(1, 0, 0, 0, 0.0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(grad)
    ctx.fill()
    ctx.rectangle(0, h - 3, w, 1)
    ctx.set_source_rgba(*GREEN, 0.5)
    ctx.fill()


def translucent_box(border=True, alpha=0.62):
    def draw(ctx, w, h):
        r = min(14, h / 4)
        rounded_rect(ctx, 1, 1, w - 2, h - 2, r)
        ctx.set_source_rgba(0, 0, 0, alpha)
        ctx.fill_preserve()
        if border:
            ctx.set_source_rgba(*GREEN, 0.9)
            ctx.set_line_width(2)
            ctx.stroke()
        else:
            ctx.new_path()
    return draw


for size in ("190x70", "210x164", "211x164", "746x104", "750x70", "850x70", "850x96"):
    name = f"_dp_cali_coordinate_background_{size}"
    add(name, *size_of(name), translucent_box())


@image("_func_set_sub_back_img_1264x121")
def _row(ctx, w, h):
    rounded_rect(ctx, 1, 8, w - 2, h - 16, 14)
    ctx.set_source_rgba(0.098, 0.098, 0.098, 0.78)
    ctx.fill()
    ctx.rectangle(24, h - 2, w - 48, 1.5)
    ctx.set_source_rgba(*GREEN, 0.55)
    ctx.fill()


@image("_low_battery_background_440x235")
def _low_battery_bg(ctx, w, h):
    panel(ctx, w, h, r=16, border=AMBER)


def popup(selected_yes):
    def draw(ctx, w, h):
        panel(ctx, w, h, r=16)
        bw, bh, y = 150, 40, h - 50
        for i, (cx, yes) in enumerate(((w * 0.28, True), (w * 0.72, False))):
            sel = yes == selected_yes
            rounded_rect(ctx, cx - bw / 2, y - bh / 2, bw, bh, bh / 2)
            if sel:
                ctx.set_source_rgb(*GREEN)
                ctx.fill()
                mark = (0.05, 0.05, 0.05)
            else:
                ctx.set_source_rgba(1, 1, 1, 0.6)
                ctx.set_line_width(2)
                ctx.stroke()
                mark = (1, 1, 1)
            ctx.set_source_rgb(*mark)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.set_line_width(4)
            if yes:
                ctx.move_to(cx - 11, y)
                ctx.line_to(cx - 3, y + 8)
                ctx.line_to(cx + 12, y - 9)
            else:
                ctx.move_to(cx - 9, y - 9)
                ctx.line_to(cx + 9, y + 9)
                ctx.move_to(cx + 9, y - 9)
                ctx.line_to(cx - 9, y + 9)
            ctx.stroke()
    return draw


add("_popup_yes_alpha_440x235", 440, 235, popup(True))
add("_popup_no_alpha_440x235", 440, 235, popup(False))


@image("_device_information_background_500x402")
def _devinfo_bg(ctx, w, h):
    panel(ctx, w, h, r=18)
    ctx.rectangle(24, 62, w - 48, 1.5)
    ctx.set_source_rgba(*GREEN, 0.7)
    ctx.fill()


@image("_set_back_img_high_big_alpha_267x100")
def _highlight(ctx, w, h):
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 16)
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgba(0, *GREEN, 0.32)
    grad.add_color_stop_rgba(1, *GREEN, 0.12)
    ctx.set_source(grad)
    ctx.fill_preserve()
    ctx.set_source_rgb(*GREEN)
    ctx.set_line_width(3)
    ctx.stroke()


def menu_strip(ctx, w, h):
    rounded_rect(ctx, 1, 1, w - 2, h - 2, 20)
    grad = cairo.LinearGradient(0, 0, w, 0)
    grad.add_color_stop_rgba(0, 0.06, 0.06, 0.06, 0.82)
    grad.add_color_stop_rgba(1, 0.12, 0.12, 0.12, 0.72)
    ctx.set_source(grad)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.set_line_width(1.5)
    ctx.stroke()


add("_menu_background_alpha_119x816", 119, 816, menu_strip)
add("_menu_background2_alpha_119x714", 119, 714, menu_strip)


@image("_axis_background_275x282")
def _axis_bg(ctx, w, h):
    panel(ctx, w, h, r=14, alpha=0.8)
    ctx.set_source_rgba(1, 1, 1, 0.14)
    ctx.set_line_width(1)
    for i in range(1, 10):
        x = 17.5 + i * 24
        y = 21 + i * 24
        ctx.move_to(x, 20)
        ctx.line_to(x, h - 20)
        ctx.move_to(17, y)
        ctx.line_to(w - 17, y)
    ctx.stroke()
    ctx.set_source_rgba(*GREEN, 0.8)
    ctx.set_line_width(1.5)
    ctx.move_to(w / 2, 20)
    ctx.line_to(w / 2, h - 20)
    ctx.move_to(17, h / 2)
    ctx.line_to(w - 17, h / 2)
    ctx.stroke()


@image("_zero_background_270x968")
def _zero_bg(ctx, w, h):
    panel(ctx, w, h, r=18, alpha=0.8, border=None)


# ---- instruments: heading tape, pitch tapes, roll scale -----------------------------------------

def tick_text(ctx, s, x, y, size):
    text(ctx, s, x + 1, y + 1, size, (0, 0, 0), 0.7)
    text(ctx, s, x, y, size, WHITE)


@image("_roll_ruler_alpha_1301x83")
def _heading_tape(ctx, w, h):
    # 3.6 pixels a degree: the whole circle across the tape, south in the middle.
    px = (w - 5) / 360.0
    names = {0: "N", 45: "NE", 90: "E", 135: "SE", 180: "S", 225: "SW", 270: "W", 315: "NW", 360: "N"}
    for deg in range(0, 361, 5):
        x = 2.5 + deg * px
        major = deg % 15 == 0
        length = 26 if deg % 45 == 0 else (18 if major else 10)
        for rgb, a, lw in (((0, 0, 0), 0.6, 4), (WHITE, 1, 2)):
            ctx.move_to(x, h - 2)
            ctx.line_to(x, h - 2 - length)
            ctx.set_source_rgba(*rgb, a)
            ctx.set_line_width(lw)
            ctx.stroke()
        if deg in names:
            tick_text(ctx, names[deg], x, 20, 22)
        elif deg % 15 == 0:
            tick_text(ctx, str(deg), x, 24, 16)


def pitch_tape(top_deg, bottom_deg, zero_y, px_per_deg):
    def draw(ctx, w, h):
        lo, hi = min(top_deg, bottom_deg), max(top_deg, bottom_deg)
        for deg in range(lo - lo % 5, hi + 1, 5):
            y = zero_y - deg * px_per_deg
            if y < 2 or y > h - 2:
                continue
            length = 22 if deg % 10 == 0 else 12
            for rgb, a, lw in (((0, 0, 0), 0.6, 4), (GREEN if deg == 0 else WHITE, 1, 2)):
                ctx.move_to(1, y)
                ctx.line_to(1 + length, y)
                ctx.set_source_rgba(*rgb, a)
                ctx.set_line_width(lw)
                ctx.stroke()
            if deg % 10 == 0:
                tick_text(ctx, str(deg), 42, y, 15)
    return draw


# The upper tape sits 700 pixels above the pointer at level: 0 degrees at y 842, 419 pixels per
# 45 degrees. The lower one starts 62 pixels below the pointer: 167 pixels per 18 degrees.
add("_pitch_img_1_alpha_59x900", 59, 900, pitch_tape(90, -5, 842, 419 / 45))
add("_pitch_img_2_alpha_59x776", 59, 776, pitch_tape(-5, -90, -62, 167 / 18))


@image("_roll_line_alpha_272x75")
def _roll_line(ctx, w, h):
    def shape(c, pen):
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.move_to(4, h / 2)
        c.line_to(w / 2 - 22, h / 2)
        c.move_to(w / 2 + 22, h / 2)
        c.line_to(w - 4, h / 2)
        pen.stroke(c, 3)
        c.move_to(4, h / 2 - 10)
        c.line_to(4, h / 2 + 10)
        c.move_to(w - 4, h / 2 - 10)
        c.line_to(w - 4, h / 2 + 10)
        pen.stroke(c, 3)
    with_halo(ctx, shape, GREEN, 1, 1.5)


# ---- illustrations --------------------------------------------------------------------------------

@image("_compass_cali8_alpha_800x411")
def _figure8(ctx, w, h):
    # the figure-8 path to sweep the sight through, with direction arrows
    cx, cy, rx, ry = w / 2, h / 2, 300, 150
    ctx.new_path()
    steps = 240
    for i in range(steps + 1):
        t = 2 * math.pi * i / steps
        x = cx + rx * math.sin(t)
        y = cy + ry * math.sin(t) * math.cos(t) * 2 * 0.9
        ctx.line_to(x, y)
    for rgb, a, lw in (((0, 0, 0), 0.55, 22), (WHITE, 0.9, 14)):
        ctx.set_source_rgba(*rgb, a)
        ctx.set_line_width(lw)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    ctx.new_path()
    for t in (0.35, 1.25 + math.pi, math.pi * 0.7, math.pi * 1.7):
        x = cx + rx * math.sin(t)
        y = cy + ry * math.sin(t) * math.cos(t) * 2 * 0.9
        dx = rx * math.cos(t)
        dy = ry * 2 * 0.9 * math.cos(2 * t)
        ang = math.atan2(dy, dx)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(ang)
        ctx.move_to(22, 0)
        ctx.line_to(-14, -18)
        ctx.line_to(-14, 18)
        ctx.close_path()
        ctx.set_source_rgb(*GREEN)
        ctx.fill()
        ctx.restore()
    # the sight itself, in the middle
    rounded_rect(ctx, cx - 60, cy - 22, 120, 44, 12)
    ctx.set_source_rgba(0.1, 0.1, 0.1, 0.95)
    ctx.fill_preserve()
    ctx.set_source_rgb(*GREEN)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.arc(cx + 60, cy, 18, -math.pi / 2, math.pi / 2)
    ctx.fill()


@image("_watermark_logo_alpha_191x42")
def _logo(ctx, w, h):
    with_halo(ctx, lambda c, pen: crosshair(c, pen, 21, h / 2, 17, 2.5), WHITE, 1, 1.2)
    text(ctx, "THERMAL", 44, h / 2 + 1, 25, (0, 0, 0), 0.5, bold=True, anchor="left")
    text(ctx, "THERMAL", 43, h / 2, 25, WHITE, 0.92, bold=True, anchor="left")


def _pointer(ctx, w, h):
    ctx.move_to(1, 1)
    ctx.line_to(1, 16)
    ctx.line_to(5, 12.5)
    ctx.line_to(8, 19)
    ctx.line_to(10.5, 18)
    ctx.line_to(7.5, 11.5)
    ctx.line_to(12.5, 11.5)
    ctx.close_path()
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill_preserve()
    ctx.set_source_rgb(0, 0, 0)
    ctx.set_line_width(1.2)
    ctx.stroke()


add("mouse_cursor_icon", 14, 20, _pointer)
