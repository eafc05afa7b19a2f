#!/usr/bin/env python3
"""Writes the sample's art of the full screens (data/gfx/interface/screens/*.tga and the medals under
data/gfx/interface/medals/): the message window's panel, the results screen's backgrounds of the three
sides ("Axis", "Allied", "Undefined"), the five pictures of an objective's state (0 not given, 1 active,
2 completed, 3 failed, 4 cancelled) and the sample description's medals, small and large; then the briefing's
and the loading screen's share: the sample mission's map picture (levels/Sample_briefing.tga, from the
level's terrain picture), the loading bar's frame, the tips (inf/vitrel/LoadingScreens.inf), the
briefing's three texts in levels/Sample.desc and the sections "Briefing" and "LoadingScreen" of
inf/vitrel/vitrel.inf (those three read from the repository's data and written back with their share).

The films block writes the start films and the two side intros (data/movie/NAME.bik/, folders of PNG
frames played 25 a second; the intros with their NAME.sub subtitles) and the film screen's section of
data/inf/vitrel/vitrel.inf.

The army block writes the army screen's level frames, rank marks, crew seats and category buttons
(data/gfx/interface/management/).

Every picture is drawn from plain shapes with fixed colours, so the files come out the same byte for byte on
every run. Run from the repository: python3 scripts/make-sample-screens.py [data folder]
"""
import math
import os
import struct
import sys
import zlib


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


# The briefing and the loading screen: the sample mission's map picture (its terrain picture enlarged, a grid
# over it, framed), the loading screen's bar frame, its tips, the briefing's texts in the sample's description
# and the two screens' sections of the layout.

def read_tga(path):
    # Uncompressed 32-bit pictures as tga_file writes them (rows bottom-up unless bit 5 of the descriptor).
    with open(path, "rb") as f:
        raw = f.read()
    width, height = struct.unpack("<HH", raw[12:16])
    body = raw[18 + raw[0]:]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            b, g, r, a = body[4 * (y * width + x):4 * (y * width + x) + 4]
            row.append((r, g, b, a))
        rows.append(row)
    if not raw[17] & 0x20:
        rows.reverse()
    return rows


def briefing_map(terrain):
    # 256 x 192 of the level's terrain picture, a grid every 32 pixels and a two-pixel frame.
    width, height = 256, 192
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x < 2 or y < 2 or x >= width - 2 or y >= height - 2:
                row.append((30, 30, 24, 255))
                continue
            r, g, b, _ = terrain[y * len(terrain) // height][x * len(terrain[0]) // width]
            if x % 32 == 0 or y % 32 == 0:
                r, g, b = (r + 220) // 2, (g + 220) // 2, (b + 200) // 2
            row.append((r, g, b, 255))
        rows.append(row)
    return rows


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


LOADING_TIPS = [
    ("Cover", "Infantry in a wood or behind a wall is hard to hit: move it from cover to cover."),
    ("Crews", "A gun without its crew is silent. Keep a few men near the guns you mean to use."),
    ("Tanks", "A tank is weakest at its rear and sides; let it face the enemy when it stops."),
    ("Medics", "A medic heals the wounded beside him. Bring the wounded back to him rather than on."),
]

BRIEFING_TEXTS = [
    ("Briefing", "Hold the crossing between the two towers until the enemy attack is broken. "
                 "Keep the truck and its crew out of the line of fire."),
    ("Info", "Your force: two riflemen and a truck with its crew. Enemy tanks have been seen north of the road."),
    ("History", "A small crossing of no name, fought over for three days in the last summer of the war."),
]


def crlf_lines(lines):
    return "".join(line + "\r\n" for line in lines)


def loading_tips_file():
    lines = []
    for name, text in LOADING_TIPS:
        lines += ["[%s]" % name, "{", '\tText = "%s"' % text, "}"]
    return crlf_lines(lines)


BRIEFING_SECTION = [
    "shortcut = Next, 13",
    "shortcut = Back, 27",
    "[Background]", "{", "type = Image",
    'Filename = "gfx/interface/screens/results_axis.tga", Axis',
    'Filename = "gfx/interface/screens/results_allied.tga", Allied',
    'Filename = "gfx/interface/screens/results_undefined.tga", Undefined',
    "TwoDArea = 0, 0, 1024, 768", "Transparent = 1", "}",
    "[MissionName]", "{", "type = Text", "TwoDArea = 40, 40, 600, 30", "}",
    "[Map]", "{", "type = Image", "Pos = 640, 100", "TwoDArea = 640, 100, 344, 258", "Transparent = 1", "}",
    "[Briefing]", "{", "type = LongText", "TwoDArea = 40, 100, 560, 200", "ScrollBar = BriefingScrollBar", "Align = 1",
    "Transparent = 1", "}",
    "[BriefingScrollBar]", "{", "type = ScrollBar", "TwoDArea = 604, 100, 16, 200", "}",
    "[Info]", "{", "type = LongText", "TwoDArea = 40, 330, 560, 150", "ScrollBar = InfoScrollBar", "Align = 1", "Transparent = 1", "}",
    "[InfoScrollBar]", "{", "type = ScrollBar", "TwoDArea = 604, 330, 16, 150", "}",
    "[History]", "{", "type = LongText", "TwoDArea = 40, 510, 560, 150", "ScrollBar = HistoryScrollBar", "Align = 1",
    "Transparent = 1", "}",
    "[HistoryScrollBar]", "{", "type = ScrollBar", "TwoDArea = 604, 510, 16, 150", "}",
    "[Back]", "{", "type = TextButton", "TwoDArea = 40, 700, 160, 32", 'Text = "Back"', "}",
    "[Menu]", "{", "type = TextButton", "TwoDArea = 40, 700, 160, 32", 'Text = "Menu"', "}",
    "[Next]", "{", "type = TextButton", "TwoDArea = 824, 700, 160, 32", 'Text = "Next"', "}",
]

LOADING_SECTION = [
    "[Background]", "{", "type = Image", 'Filename = "gfx/interface/screens/results_undefined.tga"',
    "TwoDArea = 0, 0, 1024, 768", "Transparent = 1", "}",
    "[Text]", "{", "type = Text", "TwoDArea = 112, 600, 800, 40", "Align = 3", "}",
    "[BarFrame]", "{", "type = Image", 'Filename = "gfx/interface/screens/loading_frame.tga"',
    "Pos = 108, 696", "TwoDArea = 108, 696, 808, 20", "Transparent = 1", "}",
    "[ByteKolbasz]", "{", "type = Text", "TwoDArea = 112, 700, 800, 12", "Color = 220, 190, 60, 230", "}",
    "[MainScene2d]", "{", "type = Scene", "Create = 1", "Transparent = 1", "}",
]


def fill_layout_section(layout, name, body):
    # The top-level section "[name]" gets the body (its old one replaced), lines ending CR LF.
    head = ("[%s]\r\n{\r\n" % name).encode()
    start = layout.index(head) if layout.startswith(head) else layout.index(b"\r\n" + head) + 2
    depth, at = 0, start + len(head) - 3
    while True:
        if layout[at:at + 1] == b"{" and (at == 0 or layout[at - 1:at] in b"\n"):
            depth += 1
        elif layout[at:at + 1] == b"}" and layout[at - 1:at] == b"\n":
            depth -= 1
            if depth == 0:
                break
        at += 1
    return layout[:start] + head + crlf_lines(body).encode() + layout[at:]


def add_description_texts(description):
    # The briefing's three texts after the name, once.
    if "\tBriefing = " in description:
        return description
    name = '\tName = "Sample"\n'
    texts = "".join('\t%s = "%s"\n' % (key, text) for key, text in BRIEFING_TEXTS)
    return description.replace(name, name + texts, 1)


def write_briefing_and_loading(data):
    # The level's picture, its description and the layout are read from the repository's data, so that a run
    # into another folder writes the same files there.
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

    def write(relative, content):
        path = os.path.join(data, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content)

    def read(relative):
        with open(os.path.join(source, *relative.split("/")), "rb") as f:
            return f.read()

    write("gfx/interface/screens/loading_frame.tga", tga_file(panel(64, 8, (0, 0, 0, 160), (200, 200, 200, 255))))
    terrain = read_tga(os.path.join(source, "levels", "Sample.tga"))
    write("levels/Sample_briefing.tga", tga_file(briefing_map(terrain)))
    write("inf/vitrel/LoadingScreens.inf", loading_tips_file().encode())
    write("levels/Sample.desc", add_description_texts(read("levels/Sample.desc").decode()).encode())
    layout = read("inf/vitrel/vitrel.inf")
    layout = fill_layout_section(layout, "Briefing", BRIEFING_SECTION)
    layout = fill_layout_section(layout, "LoadingScreen", LOADING_SECTION)
    write("inf/vitrel/vitrel.inf", layout)


# ---- Films: the start films and the side intros, and the film screen's layout ----

FILM_WIDTH, FILM_HEIGHT = 1024, 768
# name, background, shape colour, distinct pictures, frames, subtitle lines ("start:end:text", 1/25 s)
FILMS = [
    ("KV_Logo", (10, 10, 40), (230, 200, 60), 8, 8, None),
    ("ZM_Logo", (40, 10, 10), (200, 200, 210), 8, 8, None),
    ("story_intro", (20, 20, 20), (170, 140, 90), 8, 8, None),
    ("GameLogo", (0, 0, 0), (220, 60, 40), 8, 8, None),
    ("axis_intro", (45, 45, 50), (150, 150, 160), 8, 100,
     ["0:50:Spring 1944. The front holds, for now.\n", "50:100:Every gun counts: #c255,220,120#hold the line.#\n"]),
    ("allied_intro", (30, 45, 30), (110, 150, 90), 8, 100,
     ["0:50:Spring 1944. The landing is near.\n", "50:100:Every unit counts: #c255,220,120#take the bridge.#\n"]),
]


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png_indexed(rows, palette):
    # Colour type 3 (a palette of 8-bit RGB), filter 0 on every row: flat shapes pack to a few kilobytes.
    height = len(rows)
    width = len(rows[0])
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    plte = b"".join(bytes(colour) for colour in palette)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"PLTE", plte) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def film_picture(index, count, shape_colour, background):
    # A band across the middle and a disc that moves along it; index 0 of 3 colours is the background.
    palette = [background, tuple(min(255, c + 30) for c in background), shape_colour]
    band = bytes([1]) * FILM_WIDTH
    plain = bytes([0]) * FILM_WIDTH
    cx = 160 + (FILM_WIDTH - 320) * index // max(1, count - 1)
    cy = FILM_HEIGHT // 2
    radius = 120
    rows = []
    for y in range(FILM_HEIGHT):
        row = bytearray(band if abs(y - cy) < 60 else plain)
        dy = y - cy
        if abs(dy) <= radius:
            half = int(math.sqrt(radius * radius - dy * dy))
            row[cx - half:cx + half + 1] = bytes([2]) * (2 * half + 1)
        rows.append(row)
    return png_indexed(rows, palette)


def films():
    files = {}
    for name, background, shape, distinct, frames, subtitles in FILMS:
        pictures = [film_picture(i, distinct, shape, background) for i in range(distinct)]
        for frame in range(frames):
            files["%s.bik/frame%03d.png" % (name, frame)] = pictures[frame * distinct // frames]
        if subtitles:
            files["%s.sub" % name] = "".join(subtitles).encode("latin-1")
    return files


FILM_SCREEN = [
    "[DummyMovie]", "{", "shortcut = Escape, 27", "shortcut = Space, 32",
    "[MainScene2d_2]", "{", "type = Scene", "Create = 1", "Transparent = 1", "}",
    "[Movie]", "{", "type = Movie", "TwoDArea = 0, 0, 1024, 768", "Transparent = 1", "}",
    "[Background2]", "{", "type = Button", "TwoDArea = 0, 0, 1024, 768", "Visible = 0", "}",
    "[Subtitle]", "{", "type = Text", "TwoDArea = 112, 672, 800, 72", "Align = 3", "}",
    "[Background]", "{", "type = Image", 'Filename = "gfx/interface/screens/message_panel.tga"',
    "TwoDArea = 262, 284, 500, 200", "Transparent = 1", "Visible = 0", "}",
    "[Text]", "{", "type = Text", "TwoDArea = 282, 300, 460, 100", "Align = 3", "Visible = 0", "}",
    "[Next]", "{", "type = TextButton", "TwoDArea = 432, 430, 160, 32", 'Text = "Next"', "Visible = 0", "}",
    "}",
]


def replace_section(text, lines):
    # The top-level section of the first line's name, up to its closing brace, becomes the lines.
    start = text.index("\r\n" + lines[0] + "\r\n") + 2
    depth = 0
    position = start
    while True:
        end = text.index("\r\n", position)
        line = text[position:end]
        depth += (line == "{") - (line == "}")
        position = end + 2
        if line == "}" and depth == 0:
            break
    return text[:start] + "".join(line + "\r\n" for line in lines) + text[position:]


def write_films(data):
    for name, content in sorted(films().items()):
        path = os.path.join(data, "movie", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content)
    # Into another folder the repository's layout goes, with the film screen's section as made here.
    layout = os.path.join(data, "inf", "vitrel", "vitrel.inf")
    source_layout = layout
    if not os.path.exists(layout):
        source_layout = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "inf", "vitrel", "vitrel.inf")
        os.makedirs(os.path.dirname(layout), exist_ok=True)
    with open(source_layout, "rb") as source:
        text = source.read().decode("latin-1")
    with open(layout, "wb") as out:
        out.write(replace_section(text, FILM_SCREEN).encode("latin-1"))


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
    "inf/vitrel/ScenarioItems.inf": "[ScenarioItems]\n{\n\tItem = Sample, Open\n}\n",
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
    write_briefing_and_loading(data)
    write_films(data)
    front_end(data)


if __name__ == "__main__":
    main()
