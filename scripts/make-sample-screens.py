#!/usr/bin/env python3
"""Writes the sample's art of the full screens (data/gfx/interface/screens/*.tga and the medals under
data/gfx/interface/medals/): the message window's panel, the results screen's backgrounds of the three
sides ("Axis", "Allied", "Undefined"), the five pictures of an objective's state (0 not given, 1 active,
2 completed, 3 failed, 4 cancelled), the sample description's medals, small and large, and the army
screen's level frames, rank marks, crew seats and category buttons (data/gfx/interface/management/).

Every picture is drawn from plain shapes with fixed colours, so the files come out the same byte for byte on
every run. Run from the repository: python3 scripts/make-sample-screens.py [data folder]
"""
import math
import os
import struct
import sys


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


def panel(width, height, fill, edge):
    # A box with a two-pixel frame.
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            framed = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            row.append(edge if framed else fill)
        rows.append(row)
    return rows


def side_background(colour):
    # A dark field of the side's colour with lighter bands, 64 x 48 (stretched over the screen).
    r, g, b = colour
    rows = []
    for y in range(48):
        shade = 0.55 + 0.15 * math.sin(y / 47.0 * math.pi)
        band = 1.15 if y % 12 < 2 else 1.0
        row = []
        for x in range(64):
            k = min(1.0, shade * band * (0.9 + 0.1 * (x / 63.0)))
            row.append((int(r * k), int(g * k), int(b * k), 255))
        rows.append(row)
    return rows


def state_picture(state):
    # 16 x 16: an empty ring, a dot, a tick, a cross, a bar.
    colour = [(150, 150, 150), (230, 210, 60), (60, 210, 60), (220, 50, 40), (120, 120, 120)][state]
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            dx, dy = x - 7.5, y - 7.5
            d = math.hypot(dx, dy)
            inside = False
            if state == 0:
                inside = 5.0 <= d <= 7.0
            elif state == 1:
                inside = d <= 4.5
            elif state == 2:
                inside = (abs((y - 9) - (x - 5)) <= 1 and 3 <= x <= 6) or (abs((y - 9) + (x - 6)) <= 1 and 6 <= x <= 13)
            elif state == 3:
                inside = (abs(dx - dy) <= 1.2 or abs(dx + dy) <= 1.2) and d <= 7.0
            else:
                inside = abs(dy) <= 1.5 and abs(dx) <= 6.0
            row.append(colour + (255,) if inside else (0, 0, 0, 0))
        rows.append(row)
    return rows


def medal(side, metal):
    # A round medal on a ribbon.
    rows = []
    for y in range(side):
        row = []
        for x in range(side):
            u, v = x / (side - 1.0), y / (side - 1.0)
            d = math.hypot(u - 0.5, v - 0.62)
            if d <= 0.34:
                k = 1.0 - 0.5 * d
                row.append((int(metal[0] * k), int(metal[1] * k), int(metal[2] * k), 255))
            elif v < 0.35 and abs(u - 0.5) < 0.18:
                row.append((40, 60, 160, 255) if int(u * 10) % 2 == 0 else (200, 40, 40, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


SIDES = [("Axis", (90, 90, 100)), ("Allied", (70, 100, 60)), ("Undefined", (80, 80, 80))]
MEDALS = [("sample", (205, 127, 50)), ("sample_gold", (235, 200, 60))]


def pictures():
    files = {"screens/message_panel.tga": panel(64, 32, (20, 24, 30, 220), (200, 200, 200, 255))}
    for name, colour in SIDES:
        files["screens/results_%s.tga" % name.lower()] = side_background(colour)
    for state in range(5):
        files["screens/objective_state%d.tga" % state] = state_picture(state)
    for name, metal in MEDALS:
        files["medals/%s_small.tga" % name] = medal(16, metal)
        files["medals/%s_large.tga" % name] = medal(64, metal)
    return files


# The army screen's pictures: the three level frames of a slot, each side's rank mark, the crew seats (a
# hero, a soldier, an empty seat) and the category buttons' two states.
LEVEL_COLOURS = [(150, 150, 150), (90, 170, 230), (235, 200, 60)]
SIDE_MARKS = [("axis", (200, 200, 210)), ("allied", (150, 200, 120)), ("undefined", (170, 170, 170))]


def seat(colour, filled):
    # 12 x 12: a round head over a body, hollow for an empty seat.
    rows = []
    for y in range(12):
        row = []
        for x in range(12):
            head = math.hypot(x - 5.5, y - 3.0) <= 2.5
            body = 6 <= y <= 11 and 2 <= x <= 9
            edge = body and (y in (6, 11) or x in (2, 9))
            inside = head or (body if filled else edge)
            row.append(colour + (255,) if inside else (0, 0, 0, 0))
        rows.append(row)
    return rows


def management_pictures():
    files = {}
    for level, colour in enumerate(LEVEL_COLOURS):
        files["management/level%d.tga" % (level + 1)] = panel(14, 18, (20, 24, 30, 160), colour + (255,))
    for side, colour in SIDE_MARKS:
        files["management/rank_%s.tga" % side] = panel(4, 4, colour + (255,), colour + (255,))
    files["management/mounted_hero.tga"] = seat((235, 200, 60), True)
    files["management/mounted_soldier.tga"] = seat((200, 200, 200), True)
    files["management/mounted_soldier_grey.tga"] = seat((110, 110, 110), False)
    files["management/filter_inactive.tga"] = panel(48, 30, (30, 34, 40, 200), (120, 120, 120, 255))
    files["management/filter_active.tga"] = panel(48, 30, (50, 70, 40, 220), (235, 200, 60, 255))
    return files


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    for name, pixels in sorted(list(pictures().items()) + list(management_pictures().items())):
        path = os.path.join(data, "gfx", "interface", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(tga_file(pixels))


if __name__ == "__main__":
    main()
