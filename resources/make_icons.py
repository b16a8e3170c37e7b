#!/usr/bin/env python3
"""Draws Vlip's three icons and writes them as .ico files beside this script.

  program.ico   (500) a text page cut into an upper part and a lower strip
  hourglass.ico (501) an hourglass
  segment.ico   (502) the same cut page on a document sheet

Each file holds the sizes that Windows picks at 100% to 200% scaling and beyond (small icons of
16, 20, 24 and 32 pixels, large ones of 32, 40, 48 and 64, and 96, 128 and 256 for higher scales
and the shell's large views): up to 64 pixels as 32-bit bitmaps, the larger ones as PNG.
The shapes are plain geometry in a 0..1 square, filled with 4x4 supersampling so that the small
sizes stay smooth. Standard library only; run it again after changing a shape and commit the
.ico files it writes.
"""

import os
import struct
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 64, 96, 128, 256)
PNG_FROM = 96  # sizes from this one on are stored as PNG, which keeps the program small
SAMPLES = 4  # supersampling per axis

# Colours as (red, green, blue, alpha).
OUTLINE = (64, 64, 72, 255)
PAPER = (255, 255, 255, 255)
FOLD = (208, 212, 220, 255)
TEXT = (96, 112, 160, 255)
SHEET = (255, 236, 160, 255)
SHEET_OUTLINE = (150, 120, 40, 255)
SHEET_FOLD = (230, 200, 110, 255)
FRAME = (120, 72, 32, 255)
GLASS = (220, 236, 248, 255)
SAND = (232, 184, 64, 255)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def polygon(points):
    """Inside test for a simple polygon (even-odd rule)."""

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    return inside


def shifted(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


def stroked(points, width):
    """The polygon and a band of `width` around its edges: drawn under the fill, an outline."""
    fill = polygon(points)
    edges = list(zip(points, points[1:] + points[:1]))

    def near(x, y):
        for (ax, ay), (bx, by) in edges:
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= width * width:
                return True
        return False

    return lambda x, y: fill(x, y) or near(x, y)


def page_layers(size, left, top, right, bottom, fold, cut, gap, drop):
    """A page with a folded corner and text lines, cut across at `cut` (a fraction of its
    height); the strip below the cut is moved down by `drop` and starts `gap` below the cut."""
    pixel = 1.0 / size
    edge = max(pixel * 0.75, 0.02)
    cut_y = top + (bottom - top) * cut
    slant = 0.04
    upper = [(left, top), (right - fold, top), (right, top + fold), (right, cut_y),
             (left, cut_y + slant)]
    lower_top = cut_y + gap + drop
    lower = [(left, lower_top + slant), (right, lower_top), (right, bottom + drop),
             (left, bottom + drop)]
    layers = []
    for shape in (upper, lower):
        layers.append((stroked(shape, edge), OUTLINE))
        layers.append((polygon(shape), PAPER))
    layers.append((stroked([(right - fold, top), (right, top + fold), (right - fold, top + fold)],
                           edge * 0.5), FOLD))

    # Text lines, whole pixels thick and on whole pixel rows so that the small sizes stay sharp.
    def snap(value):
        return round(value * size) / size

    thickness = max(pixel, snap(0.045))
    step = max(2 * pixel, snap(thickness * 2.1))
    width = right - left
    y = snap(top + 0.09)
    while y + thickness < cut_y - 0.05:
        end = right - width * (0.34 if y < top + fold else 0.16)
        layers.append((rect(snap(left + width * 0.16), y, snap(end), y + thickness), TEXT))
        y = snap(y + step)
    y = snap(lower_top + slant + (bottom - cut_y - gap - slant - thickness) * 0.45)
    layers.append((rect(snap(left + width * 0.16), y, snap(right - width * 0.34), y + thickness),
                   TEXT))
    return layers


def program_icon(size):
    return page_layers(size, 0.16, 0.05, 0.84, 0.86, fold=0.2, cut=0.62, gap=0.06, drop=0.05)


def segment_icon(size):
    pixel = 1.0 / size
    sheet = [(0.05, 0.04), (0.64, 0.04), (0.8, 0.2), (0.8, 0.95), (0.05, 0.95)]
    layers = [
        (stroked(sheet, max(pixel * 0.75, 0.02)), SHEET_OUTLINE),
        (polygon(sheet), SHEET),
        (polygon([(0.64, 0.04), (0.8, 0.2), (0.64, 0.2)]), SHEET_FOLD),
    ]
    return layers + page_layers(size, 0.34, 0.3, 0.95, 0.86, fold=0.15, cut=0.58, gap=0.05,
                                drop=0.04)


def hourglass_icon(size):
    pixel = 1.0 / size
    edge = max(pixel * 0.75, 0.025)
    top_glass = [(0.26, 0.14), (0.74, 0.14), (0.53, 0.5), (0.47, 0.5)]
    bottom_glass = [(0.47, 0.5), (0.53, 0.5), (0.74, 0.86), (0.26, 0.86)]
    sand_top = [(0.35, 0.3), (0.65, 0.3), (0.52, 0.49), (0.48, 0.49)]
    sand_bottom = [(0.5, 0.6), (0.69, 0.86), (0.31, 0.86)]
    return [
        (stroked(top_glass, edge), OUTLINE),
        (stroked(bottom_glass, edge), OUTLINE),
        (polygon(top_glass), GLASS),
        (polygon(bottom_glass), GLASS),
        (polygon(sand_top), SAND),
        (polygon(sand_bottom), SAND),
        (rect(0.49, 0.48, 0.51, 0.7), SAND),
        (rect(0.14, 0.04, 0.86, 0.14), FRAME),
        (rect(0.14, 0.86, 0.86, 0.96), FRAME),
        (rect(0.18, 0.14, 0.23, 0.86), FRAME),
        (rect(0.77, 0.14, 0.82, 0.86), FRAME),
    ]


def render(layers, size):
    """Rows of (r, g, b, a) pixels, top row first."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    colour = None
                    for inside, fill in layers:
                        if inside(x, y):
                            colour = fill
                    if colour:
                        alpha = colour[3] / 255.0
                        for c in range(3):
                            acc[c] += colour[c] * alpha
                        acc[3] += alpha
            n = SAMPLES * SAMPLES
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[c] / acc[3])) for c in range(3)) +
                           (int(round(255 * acc[3] / n)),))
        pixels.append(row)
    return pixels


def bitmap_entry(pixels):
    """A 32-bit DIB as icons store it: header with doubled height, bottom-up BGRA rows, then
    the 1-bit AND mask (all zero: the alpha channel decides)."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((r, g, b_, a)[i] for i in (2, 1, 0, 3))
                      for row in reversed(pixels) for (r, g, b_, a) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def png_entry(pixels):
    size = len(pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_icon(path, layers):
    images = []
    for size in SIZES:
        pixels = render(layers(size), size)
        images.append((size, png_entry(pixels) if size >= PNG_FROM else bitmap_entry(pixels)))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(directory + b"".join(data for _, data in images))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_icon(os.path.join(here, "program.ico"), program_icon)
    write_icon(os.path.join(here, "hourglass.ico"), hourglass_icon)
    write_icon(os.path.join(here, "segment.ico"), segment_icon)


if __name__ == "__main__":
    main()
