#!/usr/bin/env python3
"""Writes the sample's interface art: the pointer's cursors (data/gfx/cursors/*.cur, docs/formats/Cursor.md)
and the textures of the rings on the ground (data/gfx/interface/ring_*.tga, 32-bit TGA, u around the ring,
v across the band).

A cursor's file is named after its entry in a pointer's list: a one-letter prefix ("E" or "T" marks the
animation, "N" marks nothing), "_", the animation's name and its frame's digit. Every picture is
32 x 32, drawn by 4 x 4 samples a pixel, so the files come out the same byte for byte on every run.
Run from the repository: python3 scripts/make-sample-hud.py [data folder]
"""
import math
import os
import struct
import sys

SIDE = 32
SAMPLES = 4


def arrow(x, y, frame):
    # The classic arrow, its tip at the top left; the second frame is a shade darker.
    inside = x >= 1 and y >= 1 and x <= y * 0.6 + 1 and y <= 20
    stem = 3 <= x <= 6.5 and 14 <= y <= 26 and x - 3 <= (y - 14) * 0.3 + 1.5
    if not (inside or stem):
        return None
    edge = x < 2 or y > 19 and not stem or x > y * 0.6 and not stem
    shade = 255 if frame == 1 else 215
    return (0, 0, 0) if edge else (shade, shade, shade)


def crosshair(colour, radius):
    def draw(x, y, frame):
        dx, dy = x - 16, y - 16
        d = math.hypot(dx, dy)
        r = radius + (frame - 1) * 2
        if abs(d - r) < 1.25 or (abs(dx) < 1.0 and 3 < abs(dy) < 14) or (abs(dy) < 1.0 and 3 < abs(dx) < 14):
            return colour
        if abs(d - r) < 2.25:
            return (0, 0, 0)
        return None
    return draw


def forbidden(x, y, frame):
    dx, dy = x - 16, y - 16
    d = math.hypot(dx, dy)
    if 9 < d < 12.5 or (d <= 9 and abs(dx - dy) < 2.0):
        return (200, 40, 40)
    if 8 < d <= 13.5:
        return (0, 0, 0)
    return None


# name: (drawing, frame, hot spot)
CURSORS = [
    ("N_Default1", arrow, 1, (1, 1)),
    ("N_Default2", arrow, 2, (1, 1)),
    ("E_Move1", crosshair((60, 220, 60), 6), 1, (16, 16)),
    ("T_Attack1", crosshair((230, 50, 40), 7), 1, (16, 16)),
    ("T_Attack2", crosshair((230, 50, 40), 7), 2, (16, 16)),
    ("N_Disabled1", forbidden, 1, (16, 16)),
]


def picture(draw, frame):
    pixels = bytearray()
    for py in range(SIDE):
        for px in range(SIDE):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = draw(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES, frame)
                    if colour is not None:
                        total[0] += colour[0]
                        total[1] += colour[1]
                        total[2] += colour[2]
                        total[3] += 1
            if total[3] == 0:
                pixels += bytes(4)
                continue
            r, g, b = (c // total[3] for c in total[:3])
            alpha = total[3] * 255 // (SAMPLES * SAMPLES)
            pixels += bytes((b, g, r, alpha))
    return bytes(pixels)


def cursor_file(pixels, hot):
    return b"QVCU" + struct.pack("<5H", 1, SIDE, SIDE, hot[0], hot[1]) + pixels


# The rings' textures: (file, width, height, dashes around, colour). White where the ring's own colour shows.
RING_TEXTURES = [
    ("ring_range", 64, 16, 8, (255, 255, 255)),
    ("ring_order", 32, 16, 0, (255, 255, 255)),
]


def ring_pixels(width, height, dashes, colour):
    pixels = bytearray()
    for y in range(height):
        # Soft towards both edges of the band, full in its middle.
        across = 1.0 - abs((y + 0.5) / height * 2.0 - 1.0)
        edge = min(1.0, across * 2.0)
        for x in range(width):
            along = 1.0
            if dashes > 0:
                phase = ((x + 0.5) / width * dashes) % 1.0
                along = 1.0 if phase < 0.6 else 0.25
            alpha = int(round(255 * edge * along))
            pixels += bytes((colour[2], colour[1], colour[0], alpha))
    return bytes(pixels)


def tga_file(width, height, pixels):
    # Uncompressed true colour, 8 bits of alpha, rows from the top.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    return header + pixels


def write_ring_textures(data):
    folder = os.path.join(data, "gfx", "interface")
    os.makedirs(folder, exist_ok=True)
    for name, width, height, dashes, colour in RING_TEXTURES:
        with open(os.path.join(folder, name + ".tga"), "wb") as out:
            out.write(tga_file(width, height, ring_pixels(width, height, dashes, colour)))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    folder = os.path.join(data, "gfx", "cursors")
    os.makedirs(folder, exist_ok=True)
    for name, draw, frame, hot in CURSORS:
        with open(os.path.join(folder, name + ".cur"), "wb") as out:
            out.write(cursor_file(picture(draw, frame), hot))
    write_ring_textures(data)


if __name__ == "__main__":
    main()
