#!/usr/bin/env python3
"""Writes the sample's interface art: the pointer's cursors (data/gfx/cursors/*.cur, docs/formats/Cursor.md),
the texture of the bars and state icons over units (data/gfx/interface/unit-icons.tga, the cells that
inf/StateIcons.inf names), the textures of the rings on the ground (data/gfx/interface/ring_*.tga, u
around the ring, v across the band) and the minimap's tick (data/gfx/gui/map_tick.tga).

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


def pointer_choice_cursors():
    # The animations the pointers choose between over units and ground, beside the first six.
    return [
        ("N_Border1", arrow, 2, (1, 1)),
        ("E_NeedsMove1", crosshair((60, 160, 230), 6), 1, (16, 16)),
        ("T_AttackMove1", crosshair((240, 140, 40), 7), 1, (16, 16)),
        ("T_AttackMove2", crosshair((240, 140, 40), 7), 2, (16, 16)),
        ("N_TemporaryDisabled1", forbidden, 1, (16, 16)),
        ("T_Melee1", crosshair((230, 50, 40), 4), 1, (16, 16)),
        ("T_JoinMelee1", crosshair((230, 50, 160), 4), 1, (16, 16)),
        ("N_EndHaul1", crosshair((220, 220, 60), 5), 1, (16, 16)),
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


# The bars' and state icons' texture: 256 x 256, a cell of 64 x 64 per icon, the selection groups' digits in
# cells of 32 x 32 (row 0.5 to 0.625: 0 to 7; 0.625 to 0.75: 8 and 9), and a white corner from 0.9375 on that
# the bars sample (their texture coordinates 0.99 to 1.0), so they take their look from their colours.
ICONS_SIDE = 256
ICONS_SAMPLES = 2

# Seven segments a digit lights: top, top left, top right, middle, bottom left, bottom right, bottom.
DIGIT_SEGMENTS = ["1110111", "0010010", "1011101", "1011011", "0111010",
                  "1101011", "1101111", "1010010", "1111111", "1111011"]


def icon_turret(x, y):
    # A tank's turret and gun, struck out in red.
    if abs(x - y) < 3 or abs(x + y - 64) < 3:
        if 8 < x < 56:
            return (220, 40, 30, 255)
    if (x - 24) ** 2 + (y - 36) ** 2 < 14 ** 2 or (24 <= x <= 58 and 32 <= y <= 39):
        return (70, 80, 60, 255)
    return None


def icon_caterpillar(x, y):
    # A track's loop, struck out in red.
    if abs(x - y) < 3 or abs(x + y - 64) < 3:
        if 8 < x < 56:
            return (220, 40, 30, 255)
    inside = 8 <= x <= 56 and 22 <= y <= 42
    inner = 14 <= x <= 50 and 27 <= y <= 37
    if inside and not inner:
        return (70, 70, 70, 255)
    return None


def icon_flag(stripes):
    # A flag of horizontal stripes on a dark border.
    def draw(x, y):
        if not (6 <= x <= 58 and 14 <= y <= 50):
            return None
        if x < 8 or x > 56 or y < 16 or y > 48:
            return (20, 20, 20, 255)
        band = min(int((y - 16) / (33 / len(stripes))), len(stripes) - 1)
        return stripes[band] + (255,)
    return draw


def icon_digit(digit):
    lit = DIGIT_SEGMENTS[digit]
    def draw(x, y):
        # Segments on a 32 x 32 cell: width 16 from x 8, height 24 from y 4, thickness 3.
        bars = [
            (lit[0], 9 <= x <= 23 and 4 <= y <= 7),
            (lit[1], 8 <= x <= 11 and 5 <= y <= 16),
            (lit[2], 21 <= x <= 24 and 5 <= y <= 16),
            (lit[3], 9 <= x <= 23 and 14.5 <= y <= 17.5),
            (lit[4], 8 <= x <= 11 and 16 <= y <= 27),
            (lit[5], 21 <= x <= 24 and 16 <= y <= 27),
            (lit[6], 9 <= x <= 23 and 25 <= y <= 28),
        ]
        if any(on == "1" and inside for on, inside in bars):
            return (255, 255, 255, 255)
        if 5 <= x <= 27 and 1 <= y <= 31:
            return (0, 0, 0, 160)
        return None
    return draw


def icon_cells():
    # (left, top, side, drawing) in pixels; the cells inf/StateIcons.inf names.
    cells = [
        (0, 0, 64, icon_turret),
        (64, 0, 64, icon_caterpillar),
        (0, 64, 64, icon_flag([(200, 30, 40), (240, 240, 240), (30, 40, 140)])),
        (64, 64, 64, icon_flag([(180, 30, 40), (240, 240, 240), (180, 30, 40), (240, 240, 240)])),
        (128, 64, 64, icon_flag([(20, 20, 20), (200, 30, 30), (230, 190, 40)])),
    ]
    for digit in range(10):
        cells.append((32 * (digit % 8), 128 + 32 * (digit // 8), 32, icon_digit(digit)))
    return cells


def icons_picture():
    pixels = [[(0, 0, 0, 0)] * ICONS_SIDE for _ in range(ICONS_SIDE)]
    for left, top, side, draw in icon_cells():
        for py in range(side):
            for px in range(side):
                total = [0, 0, 0, 0]
                for sy in range(ICONS_SAMPLES):
                    for sx in range(ICONS_SAMPLES):
                        colour = draw(px + (sx + 0.5) / ICONS_SAMPLES, py + (sy + 0.5) / ICONS_SAMPLES)
                        if colour is not None:
                            for c in range(4):
                                total[c] += colour[c]
                n = ICONS_SAMPLES * ICONS_SAMPLES
                pixels[top + py][left + px] = tuple(c // n for c in total)
    corner = ICONS_SIDE - ICONS_SIDE // 16
    for py in range(corner, ICONS_SIDE):
        for px in range(corner, ICONS_SIDE):
            pixels[py][px] = (255, 255, 255, 255)
    return pixels


def tga_file(pixels):
    # Uncompressed, 32 bits, rows bottom-up (descriptor 8: eight alpha bits, origin at the lower left).
    height = len(pixels)
    width = len(pixels[0])
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)
    body = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    return header + bytes(body)


def write_unit_icons(data):
    folder = os.path.join(data, "gfx", "interface")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "unit-icons.tga"), "wb") as out:
        out.write(tga_file(icons_picture()))


# The rings' textures: (file, width, height, dashes around, colour). White where the ring's own colour shows.
RING_TEXTURES = [
    ("ring_range", 64, 16, 8, (255, 255, 255)),
    ("ring_order", 32, 16, 0, (255, 255, 255)),
]


def ring_picture(width, height, dashes, colour):
    rows = []
    for y in range(height):
        # Soft towards both edges of the band, full in its middle.
        across = 1.0 - abs((y + 0.5) / height * 2.0 - 1.0)
        edge = min(1.0, across * 2.0)
        row = []
        for x in range(width):
            along = 1.0
            if dashes > 0:
                phase = ((x + 0.5) / width * dashes) % 1.0
                along = 1.0 if phase < 0.6 else 0.25
            alpha = int(round(255 * edge * along))
            row.append((colour[0], colour[1], colour[2], alpha))
        rows.append(row)
    return rows


def write_ring_textures(data):
    folder = os.path.join(data, "gfx", "interface")
    os.makedirs(folder, exist_ok=True)
    for name, width, height, dashes, colour in RING_TEXTURES:
        with open(os.path.join(folder, name + ".tga"), "wb") as out:
            out.write(tga_file(ring_picture(width, height, dashes, colour)))


# The minimap's tick (gfx/gui/map_tick.tga): 8 x 8, drawn with its top-left corner 4 pixels up and left of
# its point, so the ring's centre marks the point. White: the tick's colour tints it.
TICK_SIDE = 8


def tick_picture():
    rows = []
    for y in range(TICK_SIDE):
        row = []
        for x in range(TICK_SIDE):
            d = math.hypot(x + 0.5 - TICK_SIDE / 2, y + 0.5 - TICK_SIDE / 2)
            alpha = 255 if 2.0 <= d <= 3.6 else 160 if d < 1.2 else 0
            row.append((255, 255, 255, alpha))
        rows.append(row)
    return rows


def write_map_tick(data):
    folder = os.path.join(data, "gfx", "gui")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "map_tick.tga"), "wb") as out:
        out.write(tga_file(tick_picture()))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    folder = os.path.join(data, "gfx", "cursors")
    os.makedirs(folder, exist_ok=True)
    for name, draw, frame, hot in CURSORS + pointer_choice_cursors():
        with open(os.path.join(folder, name + ".cur"), "wb") as out:
            out.write(cursor_file(picture(draw, frame), hot))
    write_unit_icons(data)
    write_ring_textures(data)
    write_map_tick(data)


if __name__ == "__main__":
    main()
