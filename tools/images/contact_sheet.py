#!/usr/bin/python3
"""Writes a contact sheet PNG of every compiled-in image with its name, for review.

Each image is drawn from the same straight-alpha pixels that the build compiles in, over a
background that runs from dark to bright like a thermal picture, so both ends can be judged.
Usage: contact_sheet.py --header src/screen/images/ui_images.h -o sheet.png
"""

import argparse
import math
import sys
from pathlib import Path

import cairo
import numpy

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import artwork  # noqa: E402
import draw_images  # noqa: E402

CELL_W, CELL_H, LABEL_H, COLUMNS = 250, 190, 34, 8


def surface_of(name):
    """The compiled-in pixels as a Cairo surface (premultiplied again for drawing)."""
    w, h, data = draw_images.render(name)
    px = numpy.frombuffer(data, dtype=numpy.uint8).reshape(h, w, 4).astype(numpy.uint32)
    alpha = px[:, :, 3:4]
    pre = numpy.concatenate([(px[:, :, :3] * alpha + 127) // 255, alpha], axis=2).astype(numpy.uint8)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surface.get_stride()
    buf = numpy.zeros((h, stride), dtype=numpy.uint8)
    buf[:, : w * 4] = pre.reshape(h, w * 4)
    surface.get_data()[:] = buf.tobytes()
    surface.mark_dirty()
    return surface


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--header", required=True)
    ap.add_argument("-o", "--output", required=True)
    args = ap.parse_args()
    names = draw_images.declared_names(args.header)
    rows = math.ceil(len(names) / COLUMNS)
    sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, COLUMNS * CELL_W, rows * CELL_H)
    ctx = cairo.Context(sheet)
    ctx.set_source_rgb(0.2, 0.2, 0.2)
    ctx.paint()
    for i, name in enumerate(names):
        x0, y0 = (i % COLUMNS) * CELL_W, (i // COLUMNS) * CELL_H
        box_w, box_h = CELL_W - 10, CELL_H - LABEL_H - 10
        grad = cairo.LinearGradient(x0, 0, x0 + CELL_W, 0)
        grad.add_color_stop_rgb(0, 0.08, 0.08, 0.08)
        grad.add_color_stop_rgb(0.5, 0.45, 0.45, 0.45)
        grad.add_color_stop_rgb(1, 0.92, 0.92, 0.92)
        ctx.rectangle(x0 + 5, y0 + 5, box_w, box_h)
        ctx.set_source(grad)
        ctx.fill()
        img = surface_of(name)
        w, h = img.get_width(), img.get_height()
        scale = min(1.0, box_w / w, box_h / h)
        if w * 2 <= box_w and h * 2 <= box_h:
            scale = 2.0 if w * 3 > box_w or h * 3 > box_h else 3.0  # small icons shown enlarged
        ctx.save()
        ctx.translate(x0 + 5 + (box_w - w * scale) / 2, y0 + 5 + (box_h - h * scale) / 2)
        ctx.scale(scale, scale)
        ctx.set_source_surface(img, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_NEAREST if scale > 1 else cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()
        ctx.set_source_rgb(1, 1, 1)
        ctx.select_font_face(artwork.FONT)
        ctx.set_font_size(11)
        label = name if len(name) <= 38 else name[:37] + "…"
        ctx.move_to(x0 + 6, y0 + CELL_H - LABEL_H + 12)
        ctx.show_text(label)
        ctx.move_to(x0 + 6, y0 + CELL_H - LABEL_H + 27)
        ctx.set_source_rgb(0.7, 0.7, 0.7)
        ctx.show_text(f"{w} x {h}" + (f"  (shown x{scale:g})" if scale != 1 else ""))
    sheet.write_to_png(args.output)
    print(f"contact_sheet: {len(names)} images -> {args.output}")


if __name__ == "__main__":
    main()
