#!/usr/bin/env python3
"""Writes the sample's interface art: the pointer's cursors (data/gfx/cursors/*.cur, docs/formats/Cursor.md),
the texture of the bars and state icons over units (data/gfx/interface/unit-icons.tga, the cells that
inf/StateIcons.inf names), the textures of the rings on the ground (data/gfx/interface/ring_*.tga, u
around the ring, v across the band), the command buttons' pictures (data/gfx/interface/commands/, a
picture up, down and disabled for each of the command menu's buttons on the screen "InGameUI"), the
minimap's tick (data/gfx/gui/map_tick.tga) and the selection panel's, unit sheet's, behaviour selectors'
compass's and quick-select bar's layout (data/inf/vitrel/hud-panels.inf) with their pictures.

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


# The command buttons: 24 x 24, a framed plate and the command's sign, up, down (lit) and disabled (grey).
BUTTON_SIDE = 24


def near_segment(x, y, x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width


def near_ring(x, y, cx, cy, radius, width):
    return abs(math.hypot(x - cx, y - cy) - radius) <= width


def inside_disc(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) <= radius


def inside_box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def arrow_sign(x, y, direction):
    # A shaft and a head, pointing right (1) or left (-1).
    cx = 12 + direction * 5
    return (near_segment(x, y, 6, 12, 18, 12, 1.2) or near_segment(x, y, cx, 12, cx - direction * 5, 7, 1.2)
            or near_segment(x, y, cx, 12, cx - direction * 5, 17, 1.2))


def cross_hair(x, y):
    return (near_ring(x, y, 12, 12, 6, 1.0) or near_segment(x, y, 12, 3, 12, 8, 1.0)
            or near_segment(x, y, 12, 16, 12, 21, 1.0) or near_segment(x, y, 3, 12, 8, 12, 1.0)
            or near_segment(x, y, 16, 12, 21, 12, 1.0))


COMMAND_SIGNS = {
    "CM_Stop": lambda x, y: inside_box(x, y, 7, 7, 17, 17),
    "CM_Move": lambda x, y: arrow_sign(x, y, 1),
    "CM_Attack": cross_hair,
    "CM_SpecialAttack": lambda x, y: cross_hair(x, y) or inside_disc(x, y, 12, 12, 2),
    "CM_Turn": lambda x, y: (near_ring(x, y, 12, 12, 7, 1.1) and not (x > 12 and y < 12))
    or near_segment(x, y, 12, 5, 16, 2, 1.1) or near_segment(x, y, 12, 5, 16, 8, 1.1),
    "CM_SpecialAbilities": lambda x, y: near_segment(x, y, 12, 5, 12, 19, 1.6) or near_segment(x, y, 5, 12, 19, 12, 1.6),
    "CM_DigInOut": lambda x, y: (near_ring(x, y, 12, 14, 7, 1.1) and y < 14) or near_segment(x, y, 3, 17, 21, 17, 1.3),
    "CM_Follow": lambda x, y: near_segment(x, y, 6, 6, 11, 12, 1.1) or near_segment(x, y, 6, 18, 11, 12, 1.1)
    or near_segment(x, y, 13, 6, 18, 12, 1.1) or near_segment(x, y, 13, 18, 18, 12, 1.1),
    "CM_RunCrawl": lambda x, y: any(near_segment(x, y, 6 + i, 8 + 4 * i, 18, 8 + 4 * i, 1.0) for i in range(3)),
    "CM_MountUnmount": lambda x, y: (inside_box(x, y, 11, 6, 20, 18) and not inside_box(x, y, 13, 8, 18, 16))
    or near_segment(x, y, 3, 12, 15, 12, 1.1) or near_segment(x, y, 15, 12, 11, 8, 1.1)
    or near_segment(x, y, 15, 12, 11, 16, 1.1),
    "CM_MoveFormation": lambda x, y: any(inside_disc(x, y, 7, 6 + 6 * i, 1.8) for i in range(3))
    or near_segment(x, y, 11, 12, 20, 12, 1.1) or near_segment(x, y, 20, 12, 16, 8, 1.1)
    or near_segment(x, y, 20, 12, 16, 16, 1.1),
    "CM_SpecialAbilities_Back": lambda x, y: arrow_sign(x, y, -1),
    "CM_SpecialAttack_Back": lambda x, y: arrow_sign(x, y, -1),
    "CM_SpecialAbilities_Heal": lambda x, y: inside_box(x, y, 10, 5, 14, 19) or inside_box(x, y, 5, 10, 19, 14),
    "CM_SpecialAbilities_Repair": lambda x, y: near_segment(x, y, 7, 17, 14, 10, 1.5) or near_ring(x, y, 16, 8, 3.5, 1.2),
    "CM_SpecialAbilities_Haul": lambda x, y: near_ring(x, y, 8, 12, 4, 1.1) or near_ring(x, y, 16, 12, 4, 1.1),
    "CM_SpecialAbilities_DisableMine": lambda x, y: near_ring(x, y, 12, 12, 7, 1.1)
    or near_segment(x, y, 8, 8, 16, 16, 1.1) or near_segment(x, y, 8, 16, 16, 8, 1.1),
    "CM_SpecialAttack_AttackPosition": lambda x, y: cross_hair(x, y) or (inside_box(x, y, 9, 9, 15, 15)
                                                                       and not inside_box(x, y, 10.5, 10.5, 13.5, 13.5)),
    "CM_SpecialAttack_AttackCaterpillar": lambda x, y: any(near_ring(x, y, 6 + 6 * i, 14, 2.5, 1.0) for i in range(3))
    or near_segment(x, y, 3, 10, 21, 10, 1.0),
    "CM_SpecialAttack_AttackGun": lambda x, y: inside_box(x, y, 4, 11, 20, 13) or inside_box(x, y, 4, 8, 10, 16),
    "CM_SpecialAttack_AirDefense": lambda x, y: near_segment(x, y, 5, 16, 12, 7, 1.3) or near_segment(x, y, 19, 16, 12, 7, 1.3),
    "AirStrike": lambda x, y: near_segment(x, y, 12, 4, 12, 20, 1.4) or near_segment(x, y, 4, 11, 20, 11, 1.4)
    or near_segment(x, y, 8, 19, 16, 19, 1.2),
    "Recon": lambda x, y: (abs(((x - 12) / 9) ** 2 + ((y - 12) / 5) ** 2 - 1.0) < 0.25) or inside_disc(x, y, 12, 12, 2.2),
    "Artillery": lambda x, y: (near_ring(x, y, 12, 20, 9, 1.0) and y < 20 and x < 19) or inside_disc(x, y, 19, 18, 2),
}

# (plate, rim, sign) colours of the three looks.
BUTTON_LOOKS = [
    ("", (58, 66, 46), (120, 132, 96), (232, 228, 196)),
    ("_down", (104, 124, 78), (200, 210, 160), (255, 255, 255)),
    ("_off", (64, 64, 64), (96, 96, 96), (128, 128, 128)),
]


def button_picture(sign, plate, rim, glyph):
    rows = []
    for py in range(BUTTON_SIDE):
        row = []
        for px in range(BUTTON_SIDE):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    if sign(x, y):
                        colour = glyph
                    elif x < 1.5 or y < 1.5 or x > BUTTON_SIDE - 1.5 or y > BUTTON_SIDE - 1.5:
                        colour = rim
                    else:
                        colour = plate
                    for i in range(3):
                        total[i] += colour[i]
            row.append(tuple(c // (SAMPLES * SAMPLES) for c in total) + (255,))
        rows.append(row)
    return rows


# The selection panel, the unit sheet, the behaviour selectors and the compass of "InGameUI": the layout
# inf/vitrel/hud-panels.inf (for the screen's section to include) and its pictures under
# gfx/interface/hud/, the crew frames of gfx/gui/ and the units' pictures of gfx/interface/units/.
# Laid out around the minimap (bottom left), the command and support buttons (bottom right) and the texts.
SLOT_LEFT, SLOT_TOP, SLOT_W, SLOT_H, SLOT_STEP_X, SLOT_STEP_Y = 424, 620, 74, 32, 78, 34
SHEET_DX = 136
SELECTOR_TOP = 520
HUD_PICTURES = "gfx\\interface\\hud\\"


def widget(name, kind, area, **keys):
    lines = ["[%s]" % name, "{", "type = %s" % kind]
    for key, value in keys.items():
        if isinstance(value, list):
            lines += ["%s = %s" % (key, v) for v in value]
        else:
            lines.append("%s = %s" % (key, value))
    if kind == "Image":
        # An image draws its picture at its "Pos"; the area only sizes it and takes the mouse.
        lines.append("Pos = %d, %d" % area[:2])
    lines.append("TwoDArea = %d, %d, %d, %d" % area)
    lines.append("}")
    return "\n".join(lines) + "\n"


def slot_widgets():
    out = []
    for index in range(18):
        n = index + 1
        x = SLOT_LEFT + (index % 6) * SLOT_STEP_X
        y = SLOT_TOP + (index // 6) * SLOT_STEP_Y
        out.append(widget("SelectionSlot_Button_%d" % n, "Button", (x, y, SLOT_W, SLOT_H), ToolTip="*",
                          BackgroundImage=HUD_PICTURES + "slot.tga"))
        out.append(widget("SelectionSlot_Image_%d" % n, "Image", (x + 2, y + 2, 50, 28), Transparent=1))
        if index >= 12:
            out.append(widget("SelectionSlot_Frame_%d" % n, "Image", (x, y, SLOT_W, SLOT_H), Transparent=1))
        out.append(widget("SelectionSlot_Group_%d" % n, "Text", (x + 4, y + 16, 12, 14), Transparent=1))
    return out


def sheet_widgets():
    # Right of the minimap.
    def widget(name, kind, area, **keys):
        return globals()["widget"](name, kind, (area[0] + SHEET_DX,) + tuple(area[1:]), **keys)
    text = lambda name, area, shown=None: widget(name, "Text", area, **({"Text": '"%s"' % shown} if shown else {}))
    out = [text("SU_Name", (16, 606, 200, 16)),
           widget("SU_Level1", "Image", (232, 604, 24, 16),
                  Filename=[HUD_PICTURES + "axis.tga, Axis", HUD_PICTURES + "allied.tga, Allied"]),
           widget("SU_Level2", "Image", (260, 604, 24, 16),
                  Filename=[HUD_PICTURES + "axis.tga, Axis", HUD_PICTURES + "allied.tga, Allied"])]
    for n in (1, 2):
        y = 628 + (n - 1) * 40
        out += [text("SU_Name_%d" % n, (16, y, 200, 14)),
                text("SU_LevelLabel_%d" % n, (16, y + 16, 48, 14), "Level:"),
                text("SU_Level_%d" % n, (66, y + 16, 80, 14)),
                text("SU_DamageLabel_%d" % n, (150, y + 16, 60, 14), "Damage:"),
                text("SU_Damage_%d" % n, (212, y + 16, 40, 14))]
    out += [text("SU_HPLabel", (16, 712, 48, 14), "Health:"), text("SU_HP", (66, 712, 70, 14)),
            text("SU_ArmorLabel", (16, 728, 48, 14), "Armour:"),
            widget("SU_Armor", "Text", (66, 728, 140, 14), ToolTip='"#iARMOR_TOOLTIP#"'),
            widget("SU_Turret", "Image", (220, 708, 32, 32), Filename=HUD_PICTURES + "turret.tga"),
            widget("SU_Caterpillar", "Image", (256, 708, 32, 32), Filename=HUD_PICTURES + "caterpillar.tga"),
            text("SU_FreeRoomLabel", (16, 744, 48, 14), "Room:"), text("SU_FreeRoom", (66, 744, 24, 14)),
            text("SU_FiringPositionLabel", (100, 744, 96, 14), "Firing posts:"),
            text("SU_FiringPosition", (200, 744, 24, 14))]
    return out


def selector_widgets(name, left):
    # Value0 first: a name the widget lacks shows its first picture.
    values = [HUD_PICTURES + "value%d.tga, Value%d" % (v, v) for v in (0, 1, 2, 3, -1)]
    top = SELECTOR_TOP
    out = [widget(name, "Image", (left, top, 66, 60), Filename=values)]
    for i in range(3):
        out.append(widget("%s_Led%d" % (name, i), "Image", (left + 4 + 22 * i, top + 64, 16, 16), Transparent=1,
                          Filename=[HUD_PICTURES + "led_off.tga, Value0", HUD_PICTURES + "led_on.tga, Value1"]))
    # Every value answers on its third of the picture, its light and below it (one area fewer for 1).
    for i in range(3):
        areas = [(left + 22 * i, top, 22, 60), (left + 4 + 22 * i, top + 64, 16, 16), (left + 22 * i, top + 82, 22, 8),
                 (left + 22 * i, top + 90, 22, 8)]
        for r in range(3 if i == 1 else 4):
            out.append(widget("%s_ClickArea%s" % (name, str(i) * (r + 1)), "Button", areas[r]))
    return out


def quick_select_widgets():
    # The heroes' bar down the right edge; each slot's health bar stands at its background's x + 95, y + 11.
    out = []
    for n in range(1, 5):
        y = 60 + (n - 1) * 56
        out.append(widget("QuickSelectBg%d" % n, "Image", (908, y, 104, 52), Transparent=1,
                          Filename=HUD_PICTURES + "slot.tga"))
        # The button's "Default" picture is the hero's; the layout's stands in until one is set.
        out.append(widget("QuickSelect%d" % n, "Button", (912, y + 2, 48, 48), ToolTip="*",
                          BackgroundImage=HUD_PICTURES + "slot.tga"))
        out.append(widget("QuickSelectName%d" % n, "Text", (962, y + 18, 30, 14), Transparent=1))
    return out


def hud_layout():
    parts = ["; The selection panel, the unit sheet, the behaviour selectors and the compass of the screen\n"
             "; \"InGameUI\", written by scripts/make-sample-hud.py.\n"]
    parts += slot_widgets() + sheet_widgets()
    parts += selector_widgets("MovementBehaviour", 800) + selector_widgets("FiringBehaviour", 900)
    parts.append(widget("Compass", "Image", (970, 620, 48, 48), Transparent=1, Filename=HUD_PICTURES + "compass.tga"))
    parts += quick_select_widgets()
    return "\n".join(parts).replace("\n", "\r\n").encode("ascii")


def disc(cx, cy, r, colour):
    def draw(x, y):
        return colour if (x - cx) ** 2 + (y - cy) ** 2 < r * r else None
    return draw


def value_picture(value):
    # Value n shows n + 1 chevrons; -1 a dash; 3 (no behaviour) an empty frame.
    def draw(x, y):
        if x < 2 or y < 2 or x > 61 or y > 61:
            return (30, 30, 30, 255) if value == 3 else None
        if value == -1:
            return (160, 160, 160, 255) if 26 <= y <= 33 and 14 <= x <= 52 else None
        for k in range(value + 1):
            left = 10 + 16 * k
            if 0 <= x - left - abs(y - 30) * 0.4 <= 6 and 12 <= y <= 48:
                return (230, 200, 60, 255)
        return None
    return draw


def compass_picture(x, y):
    # The needle points up the picture: red to the north, white to the south.
    dx = abs(x - 24)
    if y < 24 and dx <= (y - 4) * 0.25 and y >= 4:
        return (220, 40, 30, 255)
    if y >= 24 and dx <= (44 - y) * 0.25 and y <= 44:
        return (240, 240, 240, 255)
    if 19 < math.hypot(x - 24, y - 24) < 22:
        return (20, 20, 20, 200)
    return None


def frame_picture(colour):
    def draw(x, y):
        return colour if x < 4 or y < 4 or x >= 124 or y >= 60 else None
    return draw


def soldier_picture(colour):
    def draw(x, y):
        if (x - 25) ** 2 + (y - 7) ** 2 < 16 or (20 <= x <= 30 and 11 <= y <= 22) or \
                (21 <= x <= 24 and 22 <= y <= 28) or (26 <= x <= 29 and 22 <= y <= 28):
            return colour
        return None
    return draw


def vehicle_picture(colour, turret):
    def draw(x, y):
        if 6 <= x <= 44 and 14 <= y <= 23:
            return colour
        if 8 <= x <= 42 and 23 < y <= 26:
            return (40, 40, 40, 255)
        if turret and ((18 <= x <= 30 and 8 <= y < 14) or (30 < x <= 46 and 10 <= y <= 11)):
            return colour
        return None
    return draw


def house_picture(x, y):
    if 10 <= x <= 40 and 12 <= y <= 26:
        return (170, 140, 100, 255)
    if 10 <= x <= 40 and 2 <= y < 12 and abs(x - 25) <= (y - 2) * 1.5:
        return (140, 50, 40, 255)
    return None


# Template file: its picture's drawing. Each template gets a management component naming the picture.
UNIT_PICTURES = {
    "Rifleman": soldier_picture((80, 110, 60, 255)), "Crewman": soldier_picture((90, 90, 120, 255)),
    "Flamer": soldier_picture((170, 90, 40, 255)), "Medic": soldier_picture((230, 230, 230, 255)),
    "Rider": soldier_picture((110, 80, 60, 255)), "ReliefCrewman": soldier_picture((90, 120, 120, 255)),
    "Tank": vehicle_picture((90, 110, 70, 255), True), "Crusher": vehicle_picture((70, 80, 60, 255), True),
    "Truck": vehicle_picture((120, 110, 80, 255), False), "ReliefTruck": vehicle_picture((120, 120, 90, 255), False),
    "TowTruck": vehicle_picture((100, 100, 80, 255), False), "Transport": vehicle_picture((80, 90, 70, 255), False),
    "FieldGun": vehicle_picture((60, 60, 60, 255), True), "Gun": vehicle_picture((70, 70, 70, 255), True),
    "House": house_picture, "Tower": house_picture,
}


def drawn(width, height, draw, samples=2):
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    colour = draw(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    if colour is not None:
                        for c in range(4):
                            total[c] += colour[c]
            row.append(tuple(c // (samples * samples) for c in total))
        rows.append(row)
    return rows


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


def write_command_buttons(data):
    folder = os.path.join(data, "gfx", "interface", "commands")
    os.makedirs(folder, exist_ok=True)
    for name, sign in COMMAND_SIGNS.items():
        for suffix, plate, rim, glyph in BUTTON_LOOKS:
            with open(os.path.join(folder, name + suffix + ".tga"), "wb") as out:
                out.write(tga_file(button_picture(sign, plate, rim, glyph)))


def write_map_tick(data):
    folder = os.path.join(data, "gfx", "gui")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "map_tick.tga"), "wb") as out:
        out.write(tga_file(tick_picture()))


def write_tga(path, pixels):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(tga_file(pixels))


def write_hud_panels(data):
    os.makedirs(os.path.join(data, "inf", "vitrel"), exist_ok=True)
    with open(os.path.join(data, "inf", "vitrel", "hud-panels.inf"), "wb") as out:
        out.write(hud_layout())
    hud = os.path.join(data, "gfx", "interface", "hud")
    for value in (-1, 0, 1, 2, 3):
        write_tga(os.path.join(hud, "value%d.tga" % value), drawn(64, 64, value_picture(value)))
    write_tga(os.path.join(hud, "led_off.tga"), drawn(16, 16, disc(8, 8, 6, (30, 70, 30, 255))))
    write_tga(os.path.join(hud, "led_on.tga"), drawn(16, 16, disc(8, 8, 6, (90, 250, 90, 255))))
    write_tga(os.path.join(hud, "compass.tga"), drawn(64, 64, lambda x, y: compass_picture(x * 0.75, y * 0.75)))
    write_tga(os.path.join(hud, "slot.tga"), drawn(16, 16, lambda x, y: (20, 30, 20, 170)))
    # The insignia: a black cross on white, a white disc on green.
    write_tga(os.path.join(hud, "axis.tga"), drawn(32, 16, lambda x, y: (20, 20, 20, 255)
                                                   if abs(x - 16) < 2 or abs(y - 8) < 2 else (240, 240, 240, 255)))
    write_tga(os.path.join(hud, "allied.tga"), drawn(32, 16, lambda x, y: (240, 240, 240, 255)
                                                     if math.hypot(x - 16, y - 8) < 4 else (60, 110, 60, 255)))
    scale = lambda draw: (lambda x, y: draw(x * 2, y * 2))
    write_tga(os.path.join(hud, "turret.tga"), drawn(32, 32, scale(icon_turret)))
    write_tga(os.path.join(hud, "caterpillar.tga"), drawn(32, 32, scale(icon_caterpillar)))
    gui = os.path.join(data, "gfx", "gui")
    write_tga(os.path.join(gui, "crew_alap_01.tga"), drawn(128, 64, frame_picture((230, 200, 40, 255))))
    write_tga(os.path.join(gui, "crew_alap_02.tga"), drawn(128, 64, frame_picture((60, 140, 230, 255))))
    units = os.path.join(data, "gfx", "interface", "units")
    for name, draw in UNIT_PICTURES.items():
        write_tga(os.path.join(units, name.lower() + ".tga"), drawn(64, 32, lambda x, y, draw=draw: draw(x * 50 / 64, y * 28 / 32)))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    folder = os.path.join(data, "gfx", "cursors")
    os.makedirs(folder, exist_ok=True)
    for name, draw, frame, hot in CURSORS + pointer_choice_cursors():
        with open(os.path.join(folder, name + ".cur"), "wb") as out:
            out.write(cursor_file(picture(draw, frame), hot))
    write_unit_icons(data)
    write_ring_textures(data)
    write_command_buttons(data)
    write_map_tick(data)
    write_hud_panels(data)


if __name__ == "__main__":
    main()
