#!/usr/bin/env python3
"""Writes the sample's art of the full screens (data/gfx/interface/screens/*.tga and the medals under
data/gfx/interface/medals/): the message window's panel, the results screen's backgrounds of the three
sides ("Axis", "Allied", "Undefined"), the five pictures of an objective's state (0 not given, 1 active,
2 completed, 3 failed, 4 cancelled) and the sample description's medals, small and large.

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


# ---- The front end: the menu backgrounds, the diary's pages, the scenario and epilogue lists, the acts of the
# campaign and the story, and the tutorial (a copy of the sample level). ----

def dds_file(pixels):
    # A8R8G8B8, one level (docs/formats/Dds.md).
    height = len(pixels)
    width = len(pixels[0])
    header = struct.pack("<4sIIIIIII44xIIIIIIIII16x", b"DDS ", 124, 0x100F, height, width, width * 4, 0, 0,
                         32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x1000)
    body = bytearray()
    for row in pixels:
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    return header + bytes(body)


def menu_background(n):
    # 64 x 48, a different slant of bands for each of the five.
    rows = []
    for y in range(48):
        row = []
        for x in range(64):
            band = ((x + y * n) // 8) % 2
            k = 0.35 + 0.1 * band + 0.25 * (y / 47.0)
            row.append((int(60 * k + 12 * n), int(70 * k + 6 * n), int(90 * k), 255))
        rows.append(row)
    return rows


def paper(width, height, ink):
    # A sheet of paper with ruled lines; the ink colour marks what the picture is for.
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            ruled = y % 8 == 7
            framed = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            row.append(ink + (255,) if framed else (200, 190, 160, 255) if ruled else (236, 226, 196, 255))
        rows.append(row)
    return rows


def crlf(text):
    return text.replace("\n", "\r\n").encode("latin-1")


FRONT_END_TEXTS = {
    "inf/vitrel/ScenarioItems.inf": "[ScenarioItems]\n{\n\tItem = Sample\n}\n",
    "inf/epilogue.inf": ("[Peace]\n{\n\tImage = \"levels/Sample_diary.tga\"\n\tText = \"The towers stand empty now.\"\n}\n"
                         "[Home]\n{\n\timage = \"gfx/interface/diaries/proba_ures.dds\"\n\ttext = \"The column went home.\"\n}\n"),
    "inf/campaigns.inf": "[Axis]\n{\n\tAct = \"levels/Sample.level\"\n}\n[Allied]\n{\n\tAct = \"levels/Sample.level\"\n}\n",
    "inf/storymode.inf": "[StoryMode]\n{\n\tAct = \"levels/Sample.level\"\n\tAct = \"levels/Sample.level\"\n}\n",
}


def front_end(data):
    for n in range(1, 6):
        path = os.path.join(data, "gfx", "interface", "menu", "Main%d.tga" % n)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(tga_file(menu_background(n)))
    path = os.path.join(data, "gfx", "interface", "diaries", "Proba_ures.dds")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(dds_file(paper(64, 64, (120, 100, 70))))
    os.makedirs(os.path.join(data, "levels", "campaign"), exist_ok=True)
    for name, ink in (("Sample_diary.tga", (90, 60, 40)), ("Sample_scen.tga", (40, 70, 110))):
        with open(os.path.join(data, "levels", name), "wb") as out:
            out.write(tga_file(paper(64, 48, ink)))
    for name, text in sorted(FRONT_END_TEXTS.items()):
        path = os.path.join(data, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(crlf(text))
    # The tutorial plays the sample level under its own name (the repository's sample, whatever the folder).
    sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "levels")
    for extension in ("level", "maps", "res", "desc"):
        with open(os.path.join(sample, "Sample." + extension), "rb") as source:
            content = source.read()
        with open(os.path.join(data, "levels", "campaign", "tutorial." + extension), "wb") as out:
            out.write(content)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    for name, pixels in sorted(pictures().items()):
        path = os.path.join(data, "gfx", "interface", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(tga_file(pixels))
    front_end(data)


if __name__ == "__main__":
    main()
