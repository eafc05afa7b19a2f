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

The in-game block writes the layout sections of the in-game menus, their shade and the saved-game lists.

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


# ---- The multiplayer screens: the menu, the start dialog, the join list, the password, the connection status
# and the game setup; the ready marks and the sample duel's mini-map. ----

def mp_widget(name, kind, area, *more):
    return ["[%s]" % name, "{", "type = %s" % kind, "TwoDArea = %d, %d, %d, %d" % area] + list(more) + ["}"]


def mp_button(name, area, text):
    return mp_widget(name, "TextButton", area, 'Text = "%s"' % text)


def mp_label(name, area, text=None):
    return mp_widget(name, "Text", area, *(['Text = "%s"' % text] if text is not None else []))


def mp_field(name, area, length, *more):
    return mp_widget(name, "EditField", area, "MaxLength = %d" % length, *more)


def mp_check(name, area, text, group=None):
    more = ["CheckedImage = gfx/interface/tick.tga", "UnCheckedImage = gfx/interface/box.tga", 'Text = "%s"' % text]
    if group is not None:
        more.append("Group = %d" % group)
    return mp_widget(name, "RadioButton" if group is not None else "CheckBox", area, *more)


def mp_rows():
    lines = []
    for n in range(1, 5):
        y = 120 + (n - 1) * 34
        lines += mp_field("PlayerName%d" % n, (40, y, 180, 24), 16)
        lines += mp_button("PlayerSide%d" % n, (230, y, 110, 24), "")
        lines += mp_widget("PlayerFlag%d" % n, "Image", (350, y, 36, 24), "Pos = 350, %d" % y)
        lines += mp_button("PlayerNationality%d" % n, (392, y, 110, 24), "")
        lines += mp_field("PlayerExtraMissionPoints%d" % n, (512, y, 60, 24), 5, 'ValidChars = "0123456789-"')
        lines += mp_widget("PlayerReady%d" % n, "Image", (582, y, 24, 24), "Pos = 582, %d" % y)
    return lines


MP_SCREENS = {
    "MultiplayerMenu": ["shortcut = Back, 27"] + mp_label("Title", (412, 200, 200, 30), "Multiplayer")
    + mp_label("UserNameLabel", (312, 262, 96, 24), "Name") + mp_field("UserName", (412, 260, 200, 28), 16)
    + mp_button("CreateGame", (412, 310, 200, 36), "Create game") + mp_button("JoinGame", (412, 360, 200, 36), "Join game")
    + mp_button("Back", (412, 440, 200, 36), "Back"),
    "StartServerDialog": ["shortcut = Start, 13", "shortcut = Back, 27"] + mp_label("Title", (412, 200, 200, 30), "Host a game")
    + mp_label("GameNameLabel", (292, 262, 116, 24), "Game") + mp_field("GameName", (412, 260, 200, 28), 24)
    + mp_label("PasswordLabel", (292, 302, 116, 24), "Password") + mp_field("Password", (412, 300, 200, 28), 16)
    + mp_button("Start", (412, 360, 200, 36), "Start") + mp_button("Back", (412, 440, 200, 36), "Back"),
    "JoinGameDialog": ["shortcut = Back, 27"] + mp_label("Title", (60, 60, 400, 30), "Join a game")
    + mp_widget("GameList", "ListBox", (60, 110, 880, 400), "ScrollBar = GameListScrollBar", "HasCursor = 1")
    + mp_widget("GameListScrollBar", "ScrollBar", (944, 110, 16, 400))
    + mp_field("IPAddress", (60, 540, 200, 28), 15, 'ValidChars = "0123456789."')
    + mp_button("JoinByIPAddress", (270, 536, 200, 36), "Join address") + mp_button("Join", (740, 536, 200, 36), "Join")
    + mp_button("Back", (60, 700, 200, 36), "Back"),
    "PasswordDialog": ["shortcut = Cancel, 27"] + mp_widget("Frame", "Image", (312, 300, 400, 160), "Pos = 312, 300")
    + mp_label("Title", (332, 316, 360, 24), "Password") + mp_field("Password", (332, 350, 360, 28), 16)
    + mp_button("OK", (332, 400, 170, 36), "OK") + mp_button("Cancel", (522, 400, 170, 36), "Cancel"),
    "ConnectionStatusScreen": ["shortcut = Cancel, 27"] + mp_widget("Frame", "Image", (312, 300, 400, 160), "Pos = 312, 300")
    + mp_label("Status", (332, 330, 360, 40)) + mp_button("Cancel", (412, 400, 200, 36), "Cancel"),
    "GameSetupDialog": ["shortcut = Back, 27"] + mp_label("GameName", (40, 40, 400, 30)) + mp_label("IPAddress", (460, 40, 200, 30))
    + mp_rows()
    + mp_widget("MapList", "ListBox", (640, 120, 340, 200), "ScrollBar = MapListScrollBar", "HasCursor = 1")
    + mp_widget("MapListScrollBar", "ScrollBar", (984, 120, 16, 200))
    + mp_widget("MiniMap", "Image", (640, 330, 128, 128), "Pos = 640, 330") + mp_label("MapSize", (780, 330, 200, 24))
    + mp_button("ConquerMode", (780, 360, 200, 24), "") + mp_button("ConquerModePull", (780, 390, 200, 24), "Victory")
    + mp_field("MissionPoints", (780, 420, 80, 24), 6, 'ValidChars = "0123456789"')
    + mp_button("Basic", (640, 90, 120, 24), "Basic") + mp_button("Advanced", (770, 90, 120, 24), "Advanced")
    + mp_check("Artillery", (640, 130, 200, 16), "Artillery") + mp_check("AirStrike", (640, 154, 200, 16), "Air strikes")
    + mp_check("Recon", (640, 178, 200, 16), "Reconnaissance")
    + mp_widget("GameSpeed", "Slider", (640, 210, 200, 16), "Steps = 16")
    + mp_button("PauseSpeedMode", (640, 240, 300, 24), "") + mp_button("ReinforcementLevel", (640, 270, 300, 24), "")
    + mp_button("SupplyLimit", (640, 300, 300, 24), "") + mp_button("CaptureHQ", (640, 330, 300, 24), "")
    + mp_widget("Messages", "LongText", (40, 480, 560, 180), "ScrollBar = MessagesScrollBar")
    + mp_widget("MessagesScrollBar", "ScrollBar", (604, 480, 16, 180))
    + mp_field("MessageInput", (40, 668, 460, 24), 80)
    + mp_check("MessagesToAll", (510, 668, 110, 16), "All", 1) + mp_check("MessagesToTeamMates", (510, 688, 110, 16), "Team", 1)
    + mp_button("Freeze", (640, 600, 160, 36), "Freeze") + mp_button("Defrost", (640, 600, 160, 36), "Defrost")
    + mp_button("SetupArmy", (820, 600, 160, 36), "Army") + mp_button("Done", (640, 650, 160, 36), "Ready")
    + mp_button("Cancel", (820, 650, 160, 36), "Not ready") + mp_button("Start", (820, 700, 160, 36), "Start")
    + mp_button("Back", (640, 700, 160, 36), "Back"),
}


def mp_ready(ready):
    colour = (60, 200, 60, 255) if ready else (200, 60, 60, 255)
    return panel(24, 24, colour, (20, 20, 20, 255))


def duel_mini_map():
    # The duel's ground: a green field, a road across it and the two start corners.
    rows = []
    for y in range(64):
        row = []
        for x in range(64):
            road = abs(x - y) < 3
            corner = (x < 12 and y < 12) or (x > 51 and y > 51)
            row.append((150, 130, 90, 255) if road else (200, 60, 60, 255) if corner else (70, 120 + (x * 3 + y) % 20, 60, 255))
        rows.append(row)
    return rows


def write_multiplayer_screens(data):
    for name, pixels in (("gfx/interface/screens/Ready.tga", mp_ready(True)),
                         ("gfx/interface/screens/NotReady.tga", mp_ready(False)),
                         ("levels/multiplayer/Duel.tga", duel_mini_map())):
        path = os.path.join(data, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(tga_file(pixels))
    path = os.path.join(data, "inf", "vitrel", "vitrel.inf")
    with open(path, "rb") as source:
        layout = source.read()
    for name, body in MP_SCREENS.items():
        layout = fill_layout_section(layout, name, body)
    with open(path, "wb") as out:
        out.write(layout)


# ---- The multiplayer evaluation: the screen's background and shortcut, one statistics row (made four times by
# the screen, moved down), and the rest: result, time, condition, the column heads, the chat and the buttons. ----

MP_EVALUATION_SCREEN = ["shortcut = Next, 13", "[Background]", "{", "type = Image",
                        'Filename = "gfx/interface/screens/results_axis.tga", Axis',
                        'Filename = "gfx/interface/screens/results_allied.tga", Allied',
                        'Filename = "gfx/interface/screens/results_undefined.tga", Undefined',
                        "TwoDArea = 0, 0, 1024, 768", "Transparent = 1", "}"]

MP_EVALUATION_COLUMNS = [("Name", 40, 180, "Player"), ("StartingUnits", 230, 90, "Start"), ("MPSpent", 330, 80, "MP"),
                         ("Reinforcements", 420, 100, "Reinforced"), ("LargestArmy", 530, 90, "Largest"),
                         ("KilledUnits", 630, 80, "Killed"), ("LostUnits", 720, 80, "Lost"), ("HQs", 810, 70, "HQs"),
                         ("MaxHQs", 890, 90, "Most HQs")]


def mp_evaluation_item():
    lines = []
    for name, x, width, _ in MP_EVALUATION_COLUMNS:
        lines += mp_widget(name, "Text", (x, 0, width, 28), *(["Align = 3"] if name != "Name" else []))
    return lines


def mp_evaluation_end():
    lines = mp_widget("Result", "Text", (312, 60, 400, 40), "Align = 3")
    lines += mp_label("ElapsedTimeLabel", (312, 120, 190, 24), "Time") + mp_label("ElapsedTime", (512, 120, 200, 24))
    lines += mp_label("VictoryConditionLabel", (312, 150, 190, 24), "Condition")
    lines += mp_label("VictoryCondition", (512, 150, 400, 24))
    for name, x, width, head in MP_EVALUATION_COLUMNS:
        lines += mp_label(name + "Head", (x, 236, width, 24), head)
    lines += mp_widget("Messages", "LongText", (40, 450, 560, 190), "ScrollBar = MessagesScrollBar")
    lines += mp_widget("MessagesScrollBar", "ScrollBar", (604, 450, 16, 190))
    lines += mp_field("MessageInput", (40, 650, 460, 24), 80)
    lines += mp_check("MessagesToAll", (510, 650, 110, 16), "All", 1)
    lines += mp_check("MessagesToTeamMates", (510, 670, 110, 16), "Team", 1)
    lines += mp_button("ReplayGame", (640, 700, 160, 36), "Play again") + mp_button("Next", (820, 700, 160, 36), "Next")
    return lines


def write_mp_evaluation(data):
    folder = os.path.join(data, "inf", "vitrel")
    for name, lines in (("MPEvaluationItem.inf", mp_evaluation_item()), ("MPEvaluationEnd.inf", mp_evaluation_end())):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(crlf_lines(lines).encode())
    path = os.path.join(folder, "vitrel.inf")
    with open(path, "rb") as source:
        layout = source.read()
    with open(path, "wb") as out:
        out.write(fill_layout_section(layout, "MPEvaluationDialog", MP_EVALUATION_SCREEN))


# ---- The option pages: graphics, sound, game and controls, and the combined page ----

OPTION_PICTURES = {
    "options/slider_track.tga": ((300, 24), (30, 34, 40, 200), (120, 120, 120, 255)),
    "options/slider_bar.tga": ((12, 24), (235, 200, 60, 255), (255, 240, 160, 255)),
    "options/check_on.tga": ((20, 20), (235, 200, 60, 255), (255, 255, 255, 255)),
    "options/check_off.tga": ((20, 20), (30, 34, 40, 200), (200, 200, 200, 255)),
}


def option_text(name, x, y, text, width=200):
    return ["[%s]" % name, "{", "type = Text", "TwoDArea = %d, %d, %d, 24" % (x, y, width), 'Text = "%s"' % text, "}"]


def option_button(name, x, y, text, width=190):
    return ["[%s]" % name, "{", "type = TextButton", "TwoDArea = %d, %d, %d, 36" % (x, y, width), 'Text = "%s"' % text, "}"]


def option_slider(name, x, y, steps):
    return ["[%s]" % name, "{", "type = Slider", "TwoDArea = %d, %d, 300, 24" % (x, y), "Steps = %d" % steps,
            'BackgroundImage = "gfx/interface/options/slider_track.tga"', 'BarImage = "gfx/interface/options/slider_bar.tga"',
            "}"]


def option_check(name, x, y, text, kind="CheckBox", group=None, tip=None):
    lines = ["[%s]" % name, "{", "type = %s" % kind, "TwoDArea = %d, %d, 20, 20" % (x, y)]
    if group is not None:
        lines.append("Group = %d" % group)
    lines += ['CheckedImage = "gfx/interface/options/check_on.tga"', 'UnCheckedImage = "gfx/interface/options/check_off.tga"',
              'Text = "%s"' % text]
    if tip is not None:
        lines.append('ToolTip = "%s"' % tip)
    return lines + ["}"]


def option_radios(prefix, y, labels, group, x=300, step=160):
    lines = []
    for i, (suffix, text) in enumerate(labels):
        lines += option_check(prefix + suffix, x + i * step, y, text, "RadioButton", group)
    return lines


OPTION_PAGES = [("Graphics", "GraphicsOptionsMenu"), ("Sound", "SoundOptionsMenu"), ("Game", "GameOptionsMenu"),
                ("Controls", "ControlsMenu")]
DETAIL_LABELS = [("Low", "Low"), ("Medium", "Medium"), ("High", "High")]


def option_page(own, title, rows):
    lines = ["shortcut = Back, 27"] + option_text("Title", 80, 50, title, 600)
    for i, (button, screen) in enumerate(OPTION_PAGES):
        if screen != own:
            lines += option_button(button, 80 + i * 220, 100, button)
    lines += rows
    for i, (button, text) in enumerate((("Apply", "Apply"), ("Default", "Default"), ("Back", "Back"))):
        lines += option_button(button, 300 + i * 220, 680, text)
    return lines


def option_sections():
    graphics = (option_text("ResolutionLabel", 80, 180, "Resolution") + option_slider("ResolutionSlider", 300, 180, 1) +
                option_text("ResolutionValue", 620, 180, "") +
                option_check("Shadows", 80, 230, "Shadows", tip="Shadows") + option_check("Decals", 80, 280, "Decals") +
                option_check("Fog", 80, 330, "Fog") +
                option_text("TextureLabel", 80, 380, "Textures") + option_radios("TextureDetail", 380, DETAIL_LABELS, 1) +
                option_text("ModelLabel", 80, 430, "Models") + option_radios("ModelDetail", 430, DETAIL_LABELS, 2) +
                option_text("ParticleLabel", 80, 480, "Particles") + option_radios("ParticleDetail", 480, DETAIL_LABELS, 3) +
                option_button("Low", 300, 560, "Low") + option_button("Medium", 520, 560, "Medium") +
                option_button("High", 740, 560, "High"))
    sound = (option_text("MasterLabel", 80, 180, "Master volume") + option_slider("MasterVolumeSlider", 300, 180, 16) +
             option_text("FXLabel", 80, 230, "Effects") + option_slider("FXVolumeSlider", 300, 230, 16) +
             option_text("SpeechLabel", 80, 280, "Speech") + option_slider("SpeechVolumeSlider", 300, 280, 16) +
             option_text("MusicLabel", 80, 330, "Music") + option_slider("MusicVolumeSlider", 300, 330, 16) +
             option_text("ProviderLabel", 80, 400, "Provider") + option_button("Provider", 300, 394, "", 400))
    speeds = [("VerySlow", "Very slow"), ("Slow", "Slow"), ("Normal", "Normal"), ("Fast", "Fast"), ("VeryFast", "Very fast")]
    game = (option_text("DelayLabel", 80, 180, "Tool tip delay") + option_slider("ToolTipsDelay", 300, 180, 21) +
            option_check("ToolTips", 80, 230, "Tool tips") + option_check("Hints", 80, 280, "Hints") +
            option_check("DisplayRanges", 80, 330, "Weapon ranges") + option_text("SpeedLabel", 80, 400, "Game speed") +
            option_radios("GameSpeed", 440, speeds, 1, 80, 180))
    controls = (option_text("RollLabel", 80, 180, "Camera rotation") + option_slider("MouseSensitivitySlider", 300, 180, 151) +
                option_text("ScrollLabel", 80, 230, "Scroll speed") + option_slider("ScrollSpeedSlider", 300, 230, 151) +
                option_check("InvertYAxis", 80, 280, "Invert the mouse's Y axis"))
    combined = (["shortcut = Back, 27"] + option_text("Title", 80, 50, "Options", 600) +
                option_text("ResolutionLabel", 80, 120, "Resolution") + option_slider("ResolutionSlider", 300, 120, 5) +
                option_text("ResolutionValue", 620, 120, "") +
                option_text("BrightnessLabel", 80, 170, "Brightness") + option_slider("BrightnessSlider", 300, 170, 16) +
                option_text("TextureLabel", 80, 220, "Textures") + option_radios("TextureDetail", 220, DETAIL_LABELS, 1) +
                option_text("DepthLabel", 80, 270, "Colours") +
                option_radios("ColorDepth", 270, [("16", "16 bits"), ("32", "32 bits")], 2) +
                option_text("MasterLabel", 80, 330, "Master volume") + option_slider("MasterVolumeSlider", 300, 330, 16) +
                option_text("FXLabel", 80, 380, "Effects") + option_slider("FXVolumeSlider", 300, 380, 16) +
                option_text("MusicLabel", 80, 430, "Music") + option_slider("MusicVolumeSlider", 300, 430, 16) +
                option_check("SwapLeftRight", 80, 490, "Swap the mouse buttons") +
                option_text("MouseLabel", 80, 530, "Mouse") + option_slider("MouseSensitivitySlider", 300, 530, 16) +
                option_text("ScrollLabel", 80, 580, "Scroll speed") + option_slider("ScrollSpeedSlider", 300, 580, 16) +
                option_check("ToolTips", 80, 630, "Tool tips"))
    for i, (button, text) in enumerate((("Apply", "Apply"), ("Default", "Default"), ("Back", "Back"))):
        combined += option_button(button, 300 + i * 220, 680, text)
    return {
        "GraphicsOptionsMenu": option_page("GraphicsOptionsMenu", "Options: graphics", graphics),
        "SoundOptionsMenu": option_page("SoundOptionsMenu", "Options: sound", sound),
        "GameOptionsMenu": option_page("GameOptionsMenu", "Options: game", game),
        "ControlsMenu": option_page("ControlsMenu", "Options: controls", controls),
        "OptionsMenu2": combined,
    }


def write_option_screens(data):
    for name, (size, fill, edge) in sorted(OPTION_PICTURES.items()):
        path = os.path.join(data, "gfx", "interface", *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(tga_file(panel(size[0], size[1], fill, edge)))
    # The layout written by the steps before, its option sections filled.
    path = os.path.join(data, "inf", "vitrel", "vitrel.inf")
    with open(path, "rb") as f:
        layout = f.read()
    for name, body in sorted(option_sections().items()):
        layout = fill_layout_section(layout, name, body)
    with open(path, "wb") as out:
        out.write(layout)


# ---- Cut scenes: the cut-scene screen's layout ----

CUT_SCENE_SECTION = [
    "shortcut = TimeWarp, 27",
    "shortcut = TimeWarp, 32",
    "shortcut = Pause, 80",
    "shortcut = Pause, 19",
    "[MainScene2d]", "{", "type = Scene", "Create = 1", "Transparent = 1", "}",
    "[Text]", "{", "type = Text", "TwoDArea = 212, 560, 600, 30", "Align = 3", 'Text = "Skipping the scene"', "}",
    "[Kolbasz]", "{", "type = Text", "TwoDArea = 312, 600, 400, 12", "Color = 220, 190, 60, 255", "}",
    "[PauseText]", "{", "type = Text", "TwoDArea = 312, 100, 400, 30", "Align = 3", 'Text = "Paused"', "Visible = 0", "}",
]

# The hints dialog: the categories' list beside the chosen hint's title, picture and text.
HINTS_SECTION = [
    "shortcut = Close, 27",
    "[Background]", "{", "type = Image", 'Filename = "gfx/interface/screens/message_panel.tga"',
    "TwoDArea = 112, 84, 800, 600", "Pos = 112, 84", "Transparent = 1", "}",
    "[Categories]", "{", "type = ListBox", "TwoDArea = 152, 124, 200, 400", "}",
    "[Selection]", "{", "type = Image", "Filename = gfx/interface/bar.tga", "TwoDArea = 140, 124, 8, 16", "Pos = 140, 124",
    "Transparent = 1", "}",
    "[CategoryTitle]", "{", "type = Text", "TwoDArea = 372, 124, 500, 30", "}",
    "[Image]", "{", "type = Image", "TwoDArea = 372, 164, 200, 150", "Pos = 372, 164", "Transparent = 1", "}",
    "[SmallText]", "{", "type = Text", "TwoDArea = 372, 324, 500, 260", "}",
    "[LargeText]", "{", "type = Text", "TwoDArea = 372, 164, 500, 420", "}",
    "[NeverAgain]", "{", "type = CheckBox", "TwoDArea = 152, 600, 20, 20", "}",
    "[Previous]", "{", "type = TextButton", "TwoDArea = 372, 600, 140, 32", 'Text = "Previous"', "}",
    "[Next]", "{", "type = TextButton", "TwoDArea = 532, 600, 140, 32", 'Text = "Next"', "}",
    "[Close]", "{", "type = TextButton", "TwoDArea = 732, 600, 140, 32", 'Text = "Close"', "}",
]

HINTS_FILE = ("[Units]\n{\n[Tanks]\n{\n\tImage = \"levels/Sample_diary.tga\"\n}\n[Infantry]\n{\n}\n[Guns]\n{\n}\n}\n"
              "[Orders]\n{\n[Move]\n{\n}\n}\n")

# The skirmish and story-mode start screens: the difficulty, the start and the way back.
START_SECTION = [
    "shortcut = Back, 27",
    "[DifficultyEasy]", "{", "type = TextButton", "TwoDArea = 412, 250, 200, 36", 'Text = "Easy"', "}",
    "[DifficultyNormal]", "{", "type = TextButton", "TwoDArea = 412, 300, 200, 36", 'Text = "Normal"', "}",
    "[DifficultyHard]", "{", "type = TextButton", "TwoDArea = 412, 350, 200, 36", 'Text = "Hard"', "}",
    "[StartGame]", "{", "type = TextButton", "TwoDArea = 412, 450, 200, 36", 'Text = "Start"', "}",
    "[Back]", "{", "type = TextButton", "TwoDArea = 412, 500, 200, 36", 'Text = "Back"', "}",
]

# The spoken messages' text, a dark box drawn behind it in the scene under it.
SOUND_MESSAGE_SECTION = [
    "[MainScene2d_2]", "{", "type = Scene", "Create = 1", "Transparent = 1", "}",
    "[Text]", "{", "type = Text", "TwoDArea = 262, 600, 500, 60", "Align = 3", "}",
]

# The credits: the list rolls over the menus' background; Escape or Backspace ends it.
CREDITS_SECTION = [
    "shortcut = Back, 27",
    "shortcut = Back2, 8",
    "[MainScene2d]", "{", "type = Scene", "Create = 1", "Transparent = 1", "}",
]

CREDITS_FILE = """[Credits]
{
[ScreenInfo]
{
\tScreen = "MainMenuBackground"
\tOpen = 1
\tMusic = "Credits"
\tSound = ""
\tScrollSpeed = 60
\tDropShadow = 1
}
[Publisher]
{
[Qv]
{
[Info]
{
\tCompanyLogo = "gfx/interface/screens/message_panel.tga"
\tProductLink = "Qv, a game of our own"
\tCompanyLink = "made by the Qv developers"
}
[List]
{
[Programming]
{
\tName = "The engine and the game"
\tName = "The editors"
}
[Art]
{
\tName = "Models, pictures and sounds made by our tools"
\tPicture = "levels/Sample_diary.tga"
\tSpace = 20
}
}
}
}
}
"""

MENU_18_FONT = ("; White menu text two sizes up: the credits' names.\n[Resolution]\n{\n\tXres = 1024\n"
                "\tFile = \"menu_18_white.dat\"\n\tSourcedir = \"inf/fonts\"\n\tTTFName = \"DejaVu Sans Condensed\"\n"
                "\tTTFSize = 22\n\tTTFBold = 1\n\tTTFOverSampling = 2\n\tTTFColor = 255, 255, 255\n}\n")


def write_cut_scene_screens(data):
    # The layout written so far in the folder gets the sections.
    path = os.path.join(data, "inf", "vitrel", "vitrel.inf")
    with open(path, "rb") as source:
        layout = source.read()
    layout = fill_layout_section(layout, "CutScene", CUT_SCENE_SECTION)
    layout = fill_layout_section(layout, "HintsDialog", HINTS_SECTION)
    layout = fill_layout_section(layout, "CreditsScreen", CREDITS_SECTION)
    layout = fill_layout_section(layout, "StoryModeMenu", START_SECTION)
    layout = fill_layout_section(layout, "SkirmishMenu", START_SECTION)
    layout = fill_layout_section(layout, "SoundMessage", SOUND_MESSAGE_SECTION)
    with open(path, "wb") as out:
        out.write(layout)
    write_tutorial_script(data)
    # The skirmish plays the sample level under its own name.
    sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "levels")
    for extension in ("level", "maps", "res", "desc"):
        with open(os.path.join(sample, "Sample." + extension), "rb") as source:
            content = source.read()
        with open(os.path.join(data, "levels", "campaign", "04_mission." + extension), "wb") as out:
            out.write(content)
    with open(os.path.join(data, "inf", "hints.inf"), "wb") as out:
        out.write(crlf(HINTS_FILE))
    with open(os.path.join(data, "inf", "vitrel", "CreditsText.inf"), "wb") as out:
        out.write(crlf(CREDITS_FILE))
    os.makedirs(os.path.join(data, "inf", "fonts"), exist_ok=True)
    with open(os.path.join(data, "inf", "fonts", "menu_18_white.inf"), "wb") as out:
        out.write(MENU_18_FONT.encode("latin-1"))
    # Into another folder the repository's font list goes, with the credits' font listed.
    fonts = os.path.join(data, "inf", "fonts", "fonts.inf")
    source_fonts = fonts if os.path.exists(fonts) else os.path.join(sample, "..", "inf", "fonts", "fonts.inf")
    with open(source_fonts, "rb") as f:
        listed = f.read()
    line = b'menu_18_white = "inf/fonts/menu_18_white.inf"\r\n'
    if line not in listed:
        with open(fonts, "wb") as out:
            out.write(listed + line)


# The tutorial's script is the sample's, opened by a cut scene over its first six seconds of game time.
TUTORIAL_CUT_SCENE = """    ; SetCutScene(on, not at once): the bars slide in
    push.c 0
    push.c 1
    push.c 8
    sysreq.c SetCutScene
    stack 12
    ; AddTimerEvent("OnCutSceneEnd", 6.0, "", not exact): the scene ends
    push.c 0
    push.c noText
    push.c 0x40C00000
    push.c onCutSceneEnd
    push.c 16
    sysreq.c AddTimerEvent
    stack 20
"""

TUTORIAL_CUT_SCENE_END = """OnCutSceneEnd:
    proc
    ; the timer's first call comes at once: the scene goes on until 5.5 s of game time
    push.c 0
    sysreq.c GetGameTime
    stack 4
    const.alt 0x40B00000
    jsless cutSceneGoesOn
    ; SetCutScene(off, not at once): the bars slide out
    push.c 0
    push.c 0
    push.c 8
    sysreq.c SetCutScene
    stack 12
cutSceneGoesOn:
    zero.pri
    retn
"""


def write_tutorial_script(data):
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "levels")
    with open(os.path.join(source, "Sample.asm"), "rb") as f:
        script = f.read().decode("latin-1")
    head = "; The tutorial's script, written by scripts/make-sample-screens.py: the sample's, opened by a cut scene.\n"
    script = head + script.replace(".native AddUserEvent\n", ".native AddUserEvent\n.native SetCutScene\n", 1)
    script = script.replace(".public main\n", ".public main\n.public OnCutSceneEnd\n", 1)
    script = script.replace("main:\n    proc\n", "main:\n    proc\n" + TUTORIAL_CUT_SCENE, 1)
    script = script.replace("\n.data\n", "\n" + TUTORIAL_CUT_SCENE_END + ".data\n", 1)
    script = script.replace('\nnoText: .packed ""\n', '\nnoText: .packed ""\nonCutSceneEnd: .packed "OnCutSceneEnd"\n', 1)
    folder = os.path.join(data, "levels", "campaign")
    with open(os.path.join(folder, "tutorial.asm"), "wb") as out:
        out.write(script.encode("latin-1"))
    level = os.path.join(folder, "tutorial.level")
    with open(level, "rb") as f:
        text = f.read()
    text = text.replace(b'LevelScriptName = "levels\\Sample.amx"', b'LevelScriptName = "levels\\campaign\\tutorial.amx"', 1)
    with open(level, "wb") as out:
        out.write(text)


# ---- The in-game menus and the saved-game lists: their layout sections (the buttons as text buttons, the
# lists with the scenario list's marker picture). ----

def text_buttons(buttons, left, top, width=240, step=50):
    lines = []
    for n, (name, text) in enumerate(buttons):
        lines += ["[%s]" % name, "{", "type = TextButton", "TwoDArea = %d, %d, %d, 36" % (left, top + n * step, width),
                  'Text = "%s"' % text, "}"]
    return lines


def save_list_section(extra, buttons):
    return (["shortcut = Back, 27", "shortcut = Delete, 46",
             "[Selection]", "{", "type = Image", "Filename = gfx/interface/bar.tga", "TwoDArea = 140, 160, 560, 20",
             "Pos = 140, 160", "Transparent = 1", "}",
             "[List]", "{", "type = ListBox", "TwoDArea = 140, 160, 560, 400", "ScrollBar = ListScrollBar", "}",
             "[ListScrollBar]", "{", "type = ScrollBar", "TwoDArea = 704, 160, 16, 400", "}"]
            + extra + text_buttons(buttons, 760, 160, 180))


IN_GAME_SECTIONS = {
    "InGameMenuBackground": ["[MainScene2d]", "{", "type = Scene", "Create = 1", "Transparent = 1", "}"],
    "InGameMenu": ["shortcut = Back, 27"] + text_buttons(
        [("Back", "Back to the mission"), ("SaveGame", "Save game"), ("LoadGame", "Load game"), ("Restart", "Restart"),
         ("Objectives", "Objectives"), ("Options", "Options"), ("Quit", "Quit")], 392, 200),
    "InGameMenu_Multiplayer": ["shortcut = Back, 27"] + text_buttons(
        [("Back", "Back to the mission"), ("Objectives", "Objectives"), ("Options", "Options"), ("Quit", "Quit")], 392, 250),
    "InGameQuitMenu": ["shortcut = Back, 27"] + text_buttons(
        [("QuitMenu", "Quit to the main menu"), ("QuitOS", "Quit the game"), ("Back", "Back")], 392, 300),
    "InGameRestartMenu": ["shortcut = Back, 27"] + text_buttons(
        [("RestartManagement", "Restart with the army screen"), ("RestartNoManagement", "Restart with the same army"),
         ("Back", "Back")], 352, 300, 320),
    "LoadGameMenu": save_list_section(["[LoadName]", "{", "type = Text", "TwoDArea = 140, 580, 560, 24", "}"],
                                      [("Load", "Load"), ("Delete", "Delete"), ("Back", "Back")]),
    "SaveGameMenu": save_list_section(["[SaveName]", "{", "type = EditField", "MaxLength = 24",
                                       "TwoDArea = 140, 580, 560, 24", "}"],
                                      [("Save", "Save"), ("Delete", "Delete"), ("Back", "Back")]),
}


def amount_window(extra):
    return (["shortcut = Ok, 13", "shortcut = Cancel, 27",
             "[Panel]", "{", "type = Image", "Filename = gfx/interface/screens/message_panel.tga",
             "TwoDArea = 362, 250, 300, 260", "Pos = 362, 250", "Transparent = 1", "}",
             "[Name]", "{", "type = Text", "TwoDArea = 382, 266, 260, 24", "}",
             "[Image]", "{", "type = Image", "TwoDArea = 382, 296, 64, 64", "Pos = 382, 296", "Transparent = 1", "}",
             "[Amount]", "{", "type = EditField", "MaxLength = 4", "TwoDArea = 466, 316, 80, 24", "}"]
            + extra + text_buttons([("AmountMinus", "-")], 382, 400, 40) + text_buttons([("AmountPlus", "+")], 432, 400, 40)
            + text_buttons([("Max", "Max")], 482, 400, 60)
            + text_buttons([("Ok", "Ok")], 382, 456, 120) + text_buttons([("Cancel", "Cancel")], 522, 456, 120))


IN_GAME_SECTIONS["MultiMountWindow"] = amount_window([])
IN_GAME_SECTIONS["MultiTransferWindow"] = amount_window(
    ["[Cost]", "{", "type = Text", "TwoDArea = 566, 304, 80, 24", "}",
     "[MP]", "{", "type = Text", "TwoDArea = 566, 336, 80, 24", "}"])


def write_in_game_menus(data):
    # Into the layout the films' block wrote (or the repository's, for another folder).
    layout = os.path.join(data, "inf", "vitrel", "vitrel.inf")
    with open(layout, "rb") as source:
        text = source.read()
    for name, lines in sorted(IN_GAME_SECTIONS.items()):
        text = fill_layout_section(text, name, lines)
    with open(layout, "wb") as out:
        out.write(text)


# ---- The army set-up of a network game: the victory-condition chooser and the map "Hill" ----

HILL_MP_POOLS = {"Allied": [("Medic", 1)], "Axis": [("Rifleman", 1)]}


def conquer_mode_screen():
    # A click beside the four choices closes the chooser: the background takes the whole screen.
    lines = mp_widget("Background", "Image", (0, 0, 1024, 768), "Pos = 0, 0")
    for n, text in enumerate(("Kill them all", "Conquer all", "Headquarters", "Time limit"), 1):
        lines += mp_button("ConquerMode%d" % n, (412, 280 + 44 * (n - 1), 200, 36), text)
    return lines


def available_units_text(pools):
    text = ""
    for side in ("Axis", "Allied"):
        text += "\t[%sAvailableUnits]\n\t{\n" % side
        for unit, amount in pools[side]:
            text += "\t\t[%s]\n\t\t{\n\t\t\tLevel1Amount = %d\n\t\t}\n" % (unit, amount)
        text += "\t}\n"
    return text


def hill_level(duel):
    # The duel's world, camera and start locations (teams 1, 2 allied in the south, 4, 5 axis in the north)
    # on the sample terrain, without its units and script, and a headquarters a side.
    blocks, current = [], []
    for line in duel.replace("\r\n", "\n").split("\n"):
        if line.startswith("[") and current:
            blocks.append("\n".join(current))
            current = []
        current.append(line)
    blocks.append("\n".join(current).rstrip("\n"))
    kept = [b for b in blocks if b.startswith("[World") or '"Camera1"' in b or b.startswith("[: cStartLocation]")]
    world = kept[0].replace('ShortMissionDescription = "Duel"', 'ShortMissionDescription = "Hill"')
    world = world.replace('LevelScriptName = "levels\\multiplayer\\Duel.amx"', 'LevelScriptName = ""')
    world = world.replace(
        'LongMissionDescription = "A duel on the sample terrain: the allied teams 1 and 2 start in the south, the axis teams 4 and 5 in the north."',
        'LongMissionDescription = "A hill on the sample terrain: the allied teams 1 and 2 hold the south, the axis teams 4 and 5 the north, each with a headquarters."')
    hqs = []
    for ref, name, team, pos in ((900, "hqAllied", 1, "64, 36, 5.84"), (901, "hqAxis", 4, "64, 104, 8.5")):
        hqs.append("[: cHQ]\n{\n\t_RefID = %d\n\tStringID = \"%s\"\n\tEntityBaseName = HQ\n\tName = HQ\n"
                   "\tOverrideModelName = \"\"\n\tActive = 1\n\tPos = %s\n\tRot = 0, 0, 0, 1\n\tScale = 1, 1, 1\n"
                   "\tEditorHierarchyPath = \"\"\n\tTeam = %d\n\tRadius = 6\n\n\t[ComponentArray *]\n\t{\n\t}\n}"
                   % (ref, name, pos, team))
    return ("\n".join([world] + kept[1:] + hqs) + "\n").encode("latin-1")


def hill_description():
    return ('[Info]\n{\n\tName = "Hill"\n\tType = 1\n\tPlayers = 4\n\tTimeLimit = 1\n\tHQLimit = 1\n\tMP = 100\n'
            + available_units_text(HILL_MP_POOLS) + "}\n").encode("latin-1")


def hill_mini_map():
    # The hill's ground: a green field, a brown rise in the middle and the two headquarters.
    rows = []
    for y in range(64):
        row = []
        for x in range(64):
            rise = (x - 32) ** 2 + (y - 32) ** 2 < 14 ** 2
            hq = abs(x - 32) < 3 and (abs(y - 18) < 3 or abs(y - 52) < 3)
            row.append((220, 200, 60, 255) if hq else (130, 110, 70, 255) if rise else (70, 120 + (x + y * 3) % 20, 60, 255))
        rows.append(row)
    return rows


def fill_top_level_section(layout, name, body):
    # A widget may bear a screen's name ("ConquerMode" is also a button of the setup screen): the section at
    # depth 0 is the screen.
    head = ("[%s]\r\n{\r\n" % name).encode()
    depth, at = 0, 0
    while True:
        line_end = layout.index(b"\n", at) + 1 if b"\n" in layout[at:] else len(layout)
        line = layout[at:line_end]
        if depth == 0 and layout[at:at + len(head)] == head:
            return layout[:at] + fill_layout_section(layout[at:], name, body)
        depth += line.startswith(b"{") - line.startswith(b"}")
        at = line_end


def write_setup_army_screens(data):
    path = os.path.join(data, "inf", "vitrel", "vitrel.inf")
    with open(path, "rb") as source:
        layout = source.read()
    layout = fill_top_level_section(layout, "ConquerMode", conquer_mode_screen())
    with open(path, "wb") as out:
        out.write(layout)
    # The duel comes from the sample data beside this script, whatever folder the output goes to.
    source_folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "levels", "multiplayer")
    folder = os.path.join(data, "levels", "multiplayer")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(source_folder, "Duel.level"), "rb") as source:
        duel = source.read().decode("latin-1")
    for name, text in (("Hill.level", hill_level(duel)), ("Hill.desc", hill_description())):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(text)
    for kind in ("maps", "res"):
        with open(os.path.join(source_folder, "Duel." + kind), "rb") as source, open(os.path.join(folder, "Hill." + kind), "wb") as out:
            out.write(source.read())
    with open(os.path.join(folder, "Hill.tga"), "wb") as out:
        out.write(tga_file(hill_mini_map()))
    # The duel's players buy from pools of their side too.
    with open(os.path.join(source_folder, "Duel.desc"), "rb") as source:
        duel_desc = source.read().decode("latin-1")
    if "AvailableUnits]" not in duel_desc:
        pools = available_units_text({"Allied": [("Rifleman", 4), ("Truck", 1)], "Axis": [("Rifleman", 4), ("Truck", 1)]})
        at = duel_desc.rindex("}")
        duel_desc = duel_desc[:at] + pools + duel_desc[at:]
    with open(os.path.join(folder, "Duel.desc"), "wb") as out:
        out.write(duel_desc.encode("latin-1"))


# ---- The army screen's drag: the picture of the dragged unit follows the pointer on the "Pointer" screen ----

MANAGEMENT_DRAG_IMAGE = ["[ManagementDragImage]", "{", "type = Image", "TwoDArea = 0, 0, 80, 50", "Visible = 0",
                         "Transparent = 1", "}", ""]


def write_management_drag_image(data):
    path = os.path.join(data, "inf", "vitrel", "vitrel.inf")
    with open(path, "rb") as source:
        layout = source.read()
    if b"[ManagementDragImage]\r\n" in layout:
        return
    head = b"[Pointer]\r\n{\r\n"
    depth, at = 0, 0
    while True:
        line_end = layout.index(b"\n", at) + 1
        if depth == 0 and layout[at:at + len(head)] == head:
            break
        depth += layout[at:line_end].startswith(b"{") - layout[at:line_end].startswith(b"}")
        at = line_end
    # The screen's first widget follows its opening brace.
    at += len(head)
    with open(path, "wb") as out:
        out.write(layout[:at] + crlf_lines(MANAGEMENT_DRAG_IMAGE).encode() + layout[at:])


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
    write_multiplayer_screens(data)
    write_mp_evaluation(data)
    write_option_screens(data)
    write_cut_scene_screens(data)
    write_in_game_menus(data)
    write_setup_army_screens(data)
    write_management_drag_image(data)


if __name__ == "__main__":
    main()
