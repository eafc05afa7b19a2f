#!/usr/bin/env python3
"""Writes the sample's effect file (data/gfx/Effects/QV_effects.fx) and its atlas (EffectAtlas.tga).

The atlas is 256 x 256, 4 x 4 cells of 64 pixels, counted row by row from the top left:
0, 1 soft puffs; 2, 3 flames; 4 a muzzle star; 5 a spark; 6 a scorch mark; 7 a bullet hole. The cells
drawn additively (2 to 5) hold colours already multiplied by their alpha.
Run from the repository: python3 scripts/make-sample-effects.py
"""
import math
import os
import random
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "gfx", "Effects")
ATLAS = "gfx\\effects\\EffectAtlas.tga"
CELL = 64
SIDE = 256


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def puff(x, y, rng, dense):
    d = math.hypot(x, y)
    n = 0.75 + 0.25 * rng.random()
    a = clamp(1.0 - d) ** (1.2 if dense else 1.8) * n
    return (1.0, 1.0, 1.0, a)


def flame(x, y, rng, variant):
    # A drop pointing up (y up in the cell), hot at its foot, clear of the cell's edges.
    x *= 1.3
    y *= 1.3
    yy = y + 0.3
    w = 0.55 * (1.0 - clamp((yy + 1.0) / 2.2)) + 0.1
    d = math.hypot(x / max(w, 0.05), (yy - 0.1) / 1.1)
    a = clamp(1.0 - d) ** 0.9 * (0.8 + 0.2 * rng.random())
    hot = clamp(1.0 - d * 1.4)
    r = 1.0
    g = clamp(0.35 + 0.6 * hot + 0.1 * variant)
    b = clamp(0.05 + 0.6 * hot * hot)
    return (r, g, b, a)


def star(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    rays = 0.5 + 0.5 * abs(math.cos(3.0 * angle)) ** 6
    a = clamp(1.0 - d / (0.35 + 0.65 * rays)) ** 1.5
    core = clamp(1.0 - d * 2.5)
    return (1.0, clamp(0.85 + 0.15 * core), clamp(0.45 + 0.55 * core), a)


def spark(x, y):
    d = math.hypot(x, y)
    a = clamp(1.0 - d * 1.6) ** 2
    return (1.0, 0.9, 0.6, a)


def scorch(x, y, rng):
    d = math.hypot(x, y) * (0.9 + 0.2 * rng.random())
    a = clamp(1.0 - d) ** 0.7 * 0.85
    c = 0.08 + 0.12 * d
    return (c, c * 0.9, c * 0.8, a)


def hole(x, y):
    d = math.hypot(x, y)
    a = clamp(1.0 - d * 1.2) ** 0.5
    c = 0.02 if d < 0.35 else 0.2
    return (c, c, c, a)


def write_atlas(path):
    rng = random.Random(11)
    pixels = bytearray(SIDE * SIDE * 4)
    for cy in range(4):
        for cx in range(4):
            cell = cy * 4 + cx
            for py in range(CELL):
                for px in range(CELL):
                    x = (px + 0.5) / CELL * 2.0 - 1.0
                    y = 1.0 - (py + 0.5) / CELL * 2.0
                    kind = cell if cell < 8 else cell % 2
                    if kind in (0, 1):
                        rgba = puff(x, y, rng, kind == 1)
                    elif kind in (2, 3):
                        rgba = flame(x, y, rng, kind - 2)
                    elif kind == 4:
                        rgba = star(x, y)
                    elif kind == 5:
                        rgba = spark(x, y)
                    elif kind == 6:
                        rgba = scorch(x, y, rng)
                    else:
                        rgba = hole(x, y)
                    if kind in (2, 3, 4, 5):
                        # Drawn additively ("ADD.MAT"): the colour carries its own alpha.
                        rgba = (rgba[0] * rgba[3], rgba[1] * rgba[3], rgba[2] * rgba[3], rgba[3])
                    r, g, b, a = (int(round(255 * clamp(c))) for c in rgba)
                    o = ((cy * CELL + py) * SIDE + cx * CELL + px) * 4
                    pixels[o:o + 4] = bytes((b, g, r, a))
    # Uncompressed true colour, 32 bits with 8 alpha bits, rows from the top.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIDE, SIDE, 32, 0x28)
    with open(path, "wb") as f:
        f.write(header + bytes(pixels))


# ---- the effect file ----

def colour(r, g, b, a):
    return '"%d,%d,%d,%d"' % (r, g, b, a)


def keyed(name, cls, keys, ranges):
    lines = ["[%s+ %s]" % (name, cls), "{"]
    for k in keys:
        lines.append("\tkey = " + ", ".join(str(v) for v in k))
    for rn, rv in zip(("MinFrameRange", "MaxFrameRange", "MinValueRange", "MaxValueRange"), ranges):
        lines.append("\t%s = %s" % (rn, rv))
    lines.append("}")
    return lines


def texture(material, first, count, columns=4, rows=4):
    return ["[Texture : cEffectTexture]", "{", "\tMaterial = " + material, "\tTwoSided = 0", "\tZBias = 0",
            '\tName = "%s"' % ATLAS, "\tUVNum = %d" % count, "\tUVStart = %d" % first,
            "\tUVColumn = %d" % columns, "\tUVRow = %d" % rows, "}"]


def base_part(cls, name, window=(0, 1), position=(0, 0, 0), colours=None, visible=None, ref_color=1):
    lines = ["[: %s]" % cls, "{", "\tName = " + name, "\tActive = 1", "\tRefCoordSys = 0",
             "\tRefColor = %d" % ref_color, "\tBoundingSphereRadius = -1", "\tDuration = %s, %s" % window]
    body = []
    body += keyed("Visible", "cKeyedBool", visible or [(0, 1)], (0, 100, 0, 1))
    body += keyed("Position", "cKeyedVec3", [(0,) + tuple(position)], (0, 100, -1000000, 1000000))
    body += keyed("Color", "cKeyedArgb", colours or [(0, colour(255, 255, 255, 255))], (0, 100, 0, 255))
    return lines, body


def finish(lines, body, own_entries, own_sections):
    lines += ["\t" + e for e in own_entries]
    for l in body + own_sections:
        lines.append("\t" + l)
    lines.append("}")
    return lines


def sprite(name, material, cell, count, sizes, window=(0, 1), position=(0, 0, 0), colours=None, index=None,
           roll=(0, 360), spin=(0, 0)):
    lines, body = base_part("cSEBSprite", name, window, position, colours)
    sections = texture(material, cell, count)
    sections += keyed("TextureIndex", "cKeyedFloat", index or [(0, 0)], (0, 100, 0, 1))
    sections += keyed("Size", "cKeyedVec2", sizes, (0, 100, 0, 100))
    return finish(lines, body, ["ZSortShift = 0", "RollStart = %s, %s" % roll, "RollSpeed = %s, %s" % spin], sections)


def emitter(cls, name, material, cell, count, num, sizes, colours, radius, extra=(), window=(0, 1),
            position=(0, 0, 0), roll=(0, 360), spin=(-90, 90), sort=1, twist=None):
    lines, body = base_part(cls, name, window, position)
    entries = ["EnableSort = %d" % sort, "Num = %d" % num, "ZSortShift = 0", "RollStart = %s, %s" % roll,
               "RollSpeed = %s, %s" % spin]
    if twist:
        entries.append("Twist = " + twist)
    sections = texture(material, cell, count)
    sections += keyed("MinTextureIndex", "cKeyedFloat", [(0, 0)], (0, 100, 0, 1))
    sections += keyed("MaxTextureIndex", "cKeyedFloat", [(0, 1)], (0, 100, 0, 1))
    sections += keyed("MinRadius", "cKeyedFloat", radius[0], (0, 100, 0, 100))
    sections += keyed("MaxRadius", "cKeyedFloat", radius[1], (0, 100, 0, 100))
    for n, keys in extra:
        sections += keyed(n, "cKeyedFloat", keys, (0, 100, 0, 100))
    sections += keyed("MinSize", "cKeyedVec2", sizes[0], (0, 100, 0, 100))
    sections += keyed("MaxSize", "cKeyedVec2", sizes[1], (0, 100, 0, 100))
    sections += keyed("MinColor", "cKeyedArgb", colours[0], (0, 100, 0, 255))
    sections += keyed("MaxColor", "cKeyedArgb", colours[1], (0, 100, 0, 255))
    return finish(lines, body, entries, sections)


def impact(name, cell, num, size, life, window=(0, 1)):
    lines, body = base_part("cSEBImpact", name, window)
    entries = ["ZSortShift = 0", "Num = %d" % num, "PlaneDuration = %s, %s" % life, "MinDistance = 0.5",
               "RollStart = 0, 360", "RollSpeed = 0, 0"]
    sections = texture("SPRITE.MAT", cell, 1)
    sections += keyed("Density", "cKeyedFloat", [(0, 100)], (0, 100, 0, 100))
    sections += keyed("DurationFactor", "cKeyedFloat", [(0, 0)], (0, 100, 0, 1))
    sections += keyed("MinTextureIndex", "cKeyedFloat", [(0, 0)], (0, 100, 0, 1))
    sections += keyed("MaxTextureIndex", "cKeyedFloat", [(0, 0)], (0, 100, 0, 1))
    sections += keyed("MinSize", "cKeyedVec2", [(0, size[0], size[0])], (0, 100, 0, 100))
    sections += keyed("MaxSize", "cKeyedVec2", [(0, size[1], size[1])], (0, 100, 0, 100))
    fade = [(0, colour(255, 255, 255, 230)), (70, colour(255, 255, 255, 200)), (100, colour(255, 255, 255, 0))]
    sections += keyed("MinColor", "cKeyedArgb", fade, (0, 100, 0, 255))
    sections += keyed("MaxColor", "cKeyedArgb", fade, (0, 100, 0, 255))
    return finish(lines, body, entries, sections)


def fade(r, g, b, a0, a1=0, mid=None):
    keys = [(0, colour(r, g, b, a0))]
    if mid is not None:
        keys.append((mid[0], colour(r, g, b, mid[1])))
    keys.append((100, colour(r, g, b, a1)))
    return keys


def grow(a, b):
    return [(0, a, a), (100, b, b)]


def parts_exhaust():
    return sprite("Exhaust", "SPRITE.MAT", 0, 1, grow(0.5, 1.6), position=(0, -2.2, 1.2),
                  colours=fade(90, 90, 90, 120, 0))


def parts_smoke(height=6, num=18, size=(1.5, 3.5), position=(0, 0, 0.8)):
    return emitter("cSEBFastEmitterCylinder", "Smoke", "SPRITE.MAT", 0, 2, num,
                   ([(0, size[0], size[0])], [(0, size[1], size[1])]), (fade(40, 38, 36, 150, 150), fade(80, 76, 70, 110, 110)),
                   ([(0, 0.1)], [(0, 1.2)]), extra=(("MinHeigth", [(0, 0)]), ("MaxHeigth", [(0, height)]),
                                                   ("MinTwist", [(0, 20)]), ("MaxTwist", [(0, 80)])),
                   position=position, twist="Radius", spin=(-30, 30))


def parts_flames(height=2.2, num=16, position=(0, 0, 0.4)):
    return emitter("cSEBFastEmitterCylinder", "Flames", "ADD.MAT", 2, 2, num,
                   ([(0, 0.9, 1.1)], [(0, 1.6, 2.0)]), (fade(255, 150, 60, 220, 220), fade(255, 210, 120, 255, 255)),
                   ([(0, 0)], [(0, 0.7)]), extra=(("MinHeigth", [(0, 0)]), ("MaxHeigth", [(0, height)]),
                                                 ("MinTwist", [(0, 100)]), ("MaxTwist", [(0, 300)])),
                   position=position, twist="Random", roll=(-15, 15), spin=(0, 0))


def parts_flash(size, window=(0, 0.3), position=(0, 0, 0)):
    return sprite("Flash", "ADD.MAT", 4, 1, [(0, size * 0.6, size * 0.6), (100, size, size)], window=window,
                  position=position, colours=fade(255, 230, 160, 255, 0))


def parts_blast(radius, num, window=(0, 0.6)):
    return emitter("cSEBFastEmitterSphere", "Fireball", "ADD.MAT", 2, 2, num,
                   (grow(1.0, 2.0), grow(1.8, 3.2)), (fade(255, 140, 50, 255, 0), fade(255, 200, 90, 255, 0)),
                   ([(0, 0.2), (100, radius * 0.6)], [(0, 0.6), (100, radius)]), window=window, position=(0, 0, 1.0))


def parts_cloud(radius, num, window=(0.15, 1)):
    return emitter("cSEBFastEmitterSphere", "Cloud", "SPRITE.MAT", 0, 2, num,
                   (grow(1.5, 3.0), grow(2.5, 4.5)), (fade(50, 46, 42, 200, 0, (50, 160)), fade(90, 84, 76, 170, 0, (50, 130))),
                   ([(0, 0.5), (100, radius * 0.7)], [(0, 1.0), (100, radius)]), window=window, position=(0, 0, 1.5))


def parts_sparks(window=(0, 0.4)):
    return emitter("cSEBFastEmitterSpray", "Sparks", "ADD.MAT", 5, 1, 10,
                   ([(0, 0.25, 0.25)], [(0, 0.45, 0.45)]), (fade(255, 220, 150, 255, 0), fade(255, 240, 200, 255, 0)),
                   ([(0, 0)], [(0, 0.3), (100, 0.8)]), extra=(("MinLength", [(0, 0), (100, 0.4)]),
                                                             ("MaxLength", [(0, 0.3), (100, 1.2)])), window=window,
                   sort=0)


def parts_haze():
    # Fogs the view while the camera is inside the wreck's smoke; draws nothing itself.
    lines, body = base_part("cSEBFogSphere", "Haze", colours=[(0, colour(70, 64, 58, 255))])
    sections = keyed("RadiusInner", "cKeyedFloat", [(0, 4)], (0, 100, 0, 100))
    sections += keyed("RadiusOuter", "cKeyedFloat", [(0, 12)], (0, 100, 0, 100))
    sections += keyed("Distance", "cKeyedFloat", [(0, 60)], (0, 100, 0, 100))
    return finish(lines, body, [], sections)


def parts_light(window=(0, 0.35)):
    # The explosion's flash lights what stands round it, fading as the fireball does.
    lines, body = base_part("cSEBLight", "FlashLight", window, position=(0, 0, 2.0),
                            colours=[(0, colour(255, 190, 110, 255))])
    sections = keyed("Intensity", "cKeyedFloat", [(0, 1), (100, 0)], (0, 100, 0, 1))
    sections += keyed("Ranges", "cKeyedVec2", [(0, 2, 14)], (0, 100, 0, 1000))
    return finish(lines, body, ["GroupID = 1"], sections)


def parts_shake(window=(0, 0.5)):
    # A camera near the blast shakes, less the farther it stands, and not at all past 60.
    lines = ["[: cSEBCameraShake]", "{", "\tName = Shake", "\tActive = 1", "\tRefCoordSys = 0", "\tRefColor = 1",
             "\tBoundingSphereRadius = -1", "\tDuration = %s, %s" % window, "\tFrequency = 7, 9, 11"]
    body = keyed("Visible", "cKeyedBool", [(0, 1)], (0, 100, 0, 1))
    body += keyed("RadiusInner", "cKeyedFloat", [(0, 12)], (0, 100, 0, 1000))
    body += keyed("Radius", "cKeyedFloat", [(0, 60)], (0, 100, 0, 1000))
    body += keyed("Intensity", "cKeyedVec3", [(0, 1.2, 0.8, 1.2), (100, 0, 0, 0)], (0, 100, 0, 100))
    return lines + ["\t" + l for l in body] + ["}"]


def parts_debris(window=(0, 0.8)):
    # Chunks of the hull fly up and apart, then fall back.
    lines, body = base_part("cSEBModel", "Debris", window)
    body = keyed("Visible", "cKeyedBool", [(0, 1)], (0, 100, 0, 1))
    body += keyed("Position", "cKeyedVec3", [(0, 0, 0, 1.0), (45, 0, 0, 4.5), (100, 0, 0, 0.5)],
                  (0, 100, -1000000, 1000000))
    body += keyed("Scale", "cKeyedVec3", [(0, 0.6, 0.6, 0.6), (100, 3.2, 3.2, 2.0)], (0, 100, 0, 100))
    body += keyed("Color", "cKeyedArgb", [(0, colour(90, 84, 76, 255))], (0, 100, 0, 255))
    return finish(lines, body, ['File = "Models\\Debris.bmod"'], [])


def parts_shock():
    # One group for the blast's moment: the flash of light and the shake, within the first half-second.
    lines = ["[: cSEBMultiSubEffect]", "{", "\tName = Shock", "\tActive = 1", "\tRefCoordSys = 0", "\tRefColor = 1",
             "\tBoundingSphereRadius = -1", "\tDuration = 0, 0.5"]
    body = keyed("Visible", "cKeyedBool", [(0, 1)], (0, 100, 0, 1))
    body += ["", "[SubEffectBases *]", "{"]
    for part in (parts_light(window=(0, 0.7)), parts_shake(window=(0, 1))):
        body += ["\t" + l for l in part]
    body.append("}")
    return lines + ["\t" + l for l in body] + ["}"]


def parts_tracer(window=(0, 0.15)):
    # The round's streak, drawn as a band rising from the hit and fading out.
    lines, body = base_part("cSEBLine", "Tracer", window)
    sections = texture("ADD.MAT", 5, 1)
    sections += keyed("Color1", "cKeyedArgb", fade(255, 230, 160, 255, 0), (0, 100, 0, 255))
    sections += keyed("Color2", "cKeyedArgb", fade(255, 200, 120, 120, 0), (0, 100, 0, 255))
    sections += keyed("Size1", "cKeyedFloat", [(0, 0.12)], (0, 100, 0, 100))
    sections += keyed("Size2", "cKeyedFloat", [(0, 0.04)], (0, 100, 0, 100))
    sections += keyed("Heigth", "cKeyedFloat", [(0, 1.0), (100, 3.0)], (0, 100, 0, 100))
    return finish(lines, body, ["ZSortShift = 0"], sections)


def parts_report(file, inner=20, outer=100):
    # The shot's sound where the muzzle is; heard in the effect group.
    lines, body = base_part("cSEBSound", "Report")
    sections = ["[Files *]", "{", "\t[: cSEBSoundFile]", "\t{", '\t\tFile = "%s"' % file, "\t}", "}"]
    sections += keyed("Volume", "cKeyedFloat", [(0, 1)], (0, 100, 0, 1))
    sections += keyed("RadiusInner", "cKeyedFloat", [(0, inner)], (0, 100, 0, 100))
    sections += keyed("RadiusOuter", "cKeyedFloat", [(0, outer)], (0, 100, 0, 100))
    return finish(lines, body, ['Group = "Effect"', "Loop = 1"], sections)


PARTS = {
    "TankDust": lambda: [],
    "TankExhaust": lambda: [parts_exhaust()],
    "TankSmoke": lambda: [parts_smoke()],
    "TankFlame": lambda: [parts_flames(), parts_smoke(height=5, num=10, size=(1.2, 2.6), position=(0, 0, 2.0))],
    "TankMuzzle": lambda: [parts_flash(2.2, window=(0, 1)), parts_sparks(window=(0, 1)),
                           parts_report("Sounds\\Effects\\TankMuzzle.wav")],
    "TankExplosion": lambda: [parts_flash(6.0, window=(0, 0.2), position=(0, 0, 1.0)), parts_blast(3.5, 24),
                              parts_cloud(5.0, 20), parts_shock(), parts_debris()],
    "WreckBurn": lambda: [parts_flames(height=2.6, num=20), parts_smoke(height=8, num=16, size=(2.0, 4.0), position=(0, 0, 2.0)),
                          parts_haze()],
    "MineExplosion": lambda: [parts_flash(4.0, window=(0, 0.25), position=(0, 0, 0.5)), parts_blast(2.5, 16, window=(0, 0.5)),
                              parts_cloud(3.5, 14, window=(0.1, 1))],
}


LOOPING = ("TankDust", "TankSmoke", "TankFlame")


def hit_parts(kind):
    # Kinds 0 and 1 are small arms, 2 and 3 shells.
    big = kind >= 2
    mark = impact("Mark", 6 if big else 7, 1, (0.9, 1.2) if big else (0.25, 0.35), (1, 1))
    parts = [mark, parts_flash(1.6 if big else 0.6, window=(0, 0.12)), parts_tracer()]
    if big:
        parts.append(parts_sparks(window=(0, 0.25)))
    return parts


# ---- particle sub-effects: an emitter kind with a sprite or line batch on the atlas ----

def particle_primitive(cls, material, cell, count, sizes, colours, own=(), keyed_own=()):
    lines = ["[PrimitiveBase : %s]" % cls, "{", "\tZSortShift = 0"]
    lines += ["\t" + e for e in own]
    sections = texture(material, cell, count)
    sections += keyed("MinTextureIndex", "cKeyedFloat", [(0, 0)], (0, 100, 0, 1))
    sections += keyed("MaxTextureIndex", "cKeyedFloat", [(0, 1)], (0, 100, 0, 1))
    for n, c, keys, ranges in keyed_own:
        sections += keyed(n, c, keys, ranges)
    for n, keys in zip(sizes[0], sizes[1]):
        sections += keyed(n, "cKeyedVec2", keys, (0, 100, 0, 100))
    sections += keyed("MinColor", "cKeyedArgb", colours[0], (0, 100, 0, 255))
    sections += keyed("MaxColor", "cKeyedArgb", colours[1], (0, 100, 0, 255))
    return lines + ["\t" + l for l in sections] + ["}"]


def particle_emitter(cls, name, num, life, speed, shape, primitive, position=(0, 0, 0), density=None,
                     life_factor=None, only_local=True):
    lines = ["[: %s]" % cls, "{", "\tActive = 1", "\tRefCoordSys = 0", "\tOnlyLocalModifiers = %d" % only_local,
             '\tName = "%s"' % name, "\tLODFar = 0", "\tNum = %d" % num, "\tMass = 1, 2",
             "\tDuration = %s, %s" % life, "\tDurationInfinity = 0", "\tMinRollStart = 0, 0, 0",
             "\tMaxRollStart = 360, 0, 0", "\tSpeed = %s, %s" % speed]
    body = keyed("DurationFactor", "cKeyedFloat", life_factor or [(0, 1)], (0, 100, 0, 1))
    body += keyed("Density", "cKeyedFloat", density or [(0, 100)], (0, 100, 0, 100))
    body += keyed("Position", "cKeyedVec3", [(0,) + tuple(position)], (0, 100, -100, 100))
    body += keyed("SpeedFactor", "cKeyedFloat", [(0, 1)], (0, 100, 0, 1))
    for n, c, keys, ranges in shape:
        body += keyed(n, c, keys, ranges)
    body += primitive
    return lines + ["\t" + l for l in body] + ["}"]


def particle_part(name, emitters, local_modifiers=(), global_modifiers=()):
    lines, body = base_part("cSEBParticle", name)
    lines.append("\tTimeQuantum = -1")
    body += ["[EmitterBases *]", "{"] + ["\t" + l for e in emitters for l in e] + ["}"]
    if local_modifiers:
        body += ["[LocalModifierBases *]", "{"] + ["\t" + l for m in local_modifiers for l in m] + ["}"]
    if global_modifiers:
        body += ["[GlobalModifierBases *]", "{"] + ["\t" + l for m in global_modifiers for l in m] + ["}"]
    return finish(lines, body, [], [])


def particle_modifier(cls, name, entries=(), sections=()):
    lines = ["[: %s]" % cls, "{", "\tActive = 1", "\tRefCoordSys = 0", '\tName = "%s"' % name]
    lines += ["\t" + e for e in entries]
    body = []
    for n, c, keys, ranges in sections:
        body += keyed(n, c, keys, ranges)
    return lines + ["\t" + l for l in body] + ["}"]


# The smoke leans downwind, slows as it spreads and is stirred by the noise.
def smoke_modifiers():
    return [particle_modifier("cSEBPMWind", "Wind", sections=(
                ("Direction", "cKeyedVec3", [(0, 1, 0.35, 0)], (0, 100, -1, 1)),
                ("Strong", "cKeyedFloat", [(0, 2.5)], (0, 100, -100, 100)))),
            particle_modifier("cSEBPMFriction", "Drag", entries=("Multiply = 1",), sections=(
                ("Damp", "cKeyedFloat", [(0, 55)], (0, 100, 0, 100)),)),
            particle_modifier("cSEBPMTurbulance", "Stir", entries=(
                "VelocityControl = 0", "AxisX = 1", "AxisY = 1", "AxisZ = 1", "Octave = 1", "Persistence = 0.5"),
                sections=(("TimeStep", "cKeyedFloat", [(0, 30)], (0, 100, -100, 100)),
                          ("Strong", "cKeyedFloat", [(0, 3)], (0, 100, 0, 100)))),
            # Last: smoke over ground the player does not see vanishes with the units there.
            particle_modifier("cSEBPMFogOfWar", "Fog", entries=("UseStaticFOW = 1",))]


def sprites(material, cell, count, grow_from, grow_to, colours, spin=(-40, 40)):
    return particle_primitive("cSEBPPSprite", material, cell, count,
                              (("MinSize", "MaxSize"), (grow_from, grow_to)), colours,
                              own=("RollSpeed = %s, %s" % spin,),
                              keyed_own=(("RollSpeedFactor", "cKeyedFloat", [(0, 1)], (0, 100, 0, 1)),))


# Smoke from a damaged tank: puffs rising in a narrow spray, growing and fading.
def particles_smoke():
    puffs = sprites("SPRITE.MAT", 0, 2, [(0, 0.8, 0.8), (100, 2.6, 2.6)], [(0, 1.2, 1.2), (100, 3.6, 3.6)],
                    (fade(46, 44, 42, 170, 0, (30, 140)), fade(92, 88, 82, 140, 0, (30, 110))))
    return particle_part("SmokePuffs", [particle_emitter(
        "cSEBPESpray", "Puffs", 24, (0.35, 0.55), (1.5, 3.5),
        [("Angle", "cKeyedFloat", [(0, 35)], (0, 100, 0, 360))], puffs, position=(0, 0, 1.0),
        life_factor=[(0, 1), (50, 1), (100, 0.15)])], smoke_modifiers())


# Fire: tongues thrown from a small sphere, shrinking as they burn out, drawn additively.
def particles_fire(radius, num, life, speed, position, size):
    tongues = sprites("ADD.MAT", 2, 2, [(0, size, size * 1.3), (100, size * 0.3, size * 0.4)],
                      [(0, size * 1.4, size * 1.8), (100, size * 0.4, size * 0.5)],
                      (fade(255, 140, 50, 230, 0, (60, 170)), fade(255, 210, 120, 255, 0, (60, 200))), spin=(-20, 20))
    return particle_part("FireTongues", [particle_emitter(
        "cSEBPESphere", "Tongues", num, life, speed,
        [("Radius", "cKeyedFloat", [(0, radius)], (0, 100, 0, 100))], tongues, position=position,
        life_factor=[(0, 1), (60, 1), (100, 0.2)])])


# Sparks of a shell's hit: streaks along their flight, longer the faster they go, thrown at once.
def particles_sparks():
    streaks = particle_primitive(
        "cSEBPPLine", "ADD.MAT", 5, 1,
        (("Width1MinMax", "Width2MinMax", "HeigthMinMax"),
         ([(0, 0.10, 0.16)], [(0, 0.02, 0.05)], [(0, 0.2, 1.1)])),
        (fade(255, 210, 140, 255, 0, (50, 230)), fade(255, 240, 200, 255, 0, (50, 255))),
        own=("ReverseDirection = 0", "VelocityFromEmitter = 0", "ModulateByVelocity = 1", "InverseModulate = 0",
             "MaxVelocity = 14"))
    return particle_part("SparkStreaks", [particle_emitter(
        "cSEBPESpray", "Streaks", 14, (0.04, 0.1), (6, 14),
        [("Angle", "cKeyedFloat", [(0, 140)], (0, 100, 0, 360))], streaks, position=(0, 0, 0.2),
        density=[(0, 100), (4, 100), (5, 0)])])


# Dust raised from the ground round a moving tank where the level's wind blows: the wind is a global
# modifier, so it pushes every emitter that takes globals; the count follows its push (and the tank's
# speed, the effect's intensity: a standing tank raises none). Forces count ten times over per unit of
# mass, so wind and lift stay gentle, or the puffs leave the ground and the view within their second.
def particles_dust():
    puffs = sprites("SPRITE.MAT", 0, 2, [(0, 1.4, 1.4), (100, 3.2, 3.2)], [(0, 2.0, 2.0), (100, 4.4, 4.4)],
                    (fade(235, 224, 200, 200, 0, (40, 180)), fade(214, 200, 172, 225, 0, (40, 200))))
    ground = particle_emitter(
        "cSEBPEDustGround", "GroundDust", 24, (0.4, 0.7), (0.5, 2.0),
        [("Size", "cKeyedVec2", [(0, 3.0, 5.0)], (0, 100, 0, 100)),
         ("ForceMinMax", "cKeyedVec2", [(0, 0, 0.3)], (0, 100, 0, 100))], puffs, position=(0, -1.5, 0),
        only_local=False)
    wind = particle_modifier("cSEBPMWind", "Wind", sections=(
        ("Direction", "cKeyedVec3", [(0, 1, 0.35, 0)], (0, 100, -1, 1)),
        ("Strong", "cKeyedFloat", [(0, 0.3)], (0, 100, -100, 100))))
    rise = particle_modifier("cSEBPMGravity", "Rise", sections=(
        ("Direction", "cKeyedVec3", [(0, 0, 0, 1)], (0, 100, -1, 1)),
        ("Strong", "cKeyedFloat", [(0, 0.1)], (0, 100, -100, 100))))
    return particle_part("GroundDust", [ground], [rise], [wind])


# Sparks thrown off the hull of an exploding tank (or from its place when it carries no model), falling and
# bouncing on the terrain.
def particles_explosion_sparks():
    streaks = particle_primitive(
        "cSEBPPLine", "ADD.MAT", 5, 1,
        (("Width1MinMax", "Width2MinMax", "HeigthMinMax"),
         ([(0, 0.12, 0.2)], [(0, 0.03, 0.06)], [(0, 0.3, 1.4)])),
        (fade(255, 200, 120, 255, 0, (60, 230)), fade(255, 235, 190, 255, 0, (60, 255))),
        own=("ReverseDirection = 0", "VelocityFromEmitter = 0", "ModulateByVelocity = 1", "InverseModulate = 0",
             "MaxVelocity = 16"))
    sparks = particle_emitter(
        "cSEBPEModel", "HullSparks", 40, (0.2, 0.45), (6, 14), [], streaks, position=(0, 0, 1.0),
        density=[(0, 100), (10, 100), (11, 0)])
    fall = particle_modifier("cSEBPMGravity", "Fall", sections=(
        ("Direction", "cKeyedVec3", [(0, 0, 0, -1)], (0, 100, -1, 1)),
        ("Strong", "cKeyedFloat", [(0, 9.8)], (0, 100, -100, 100))))
    bounce = particle_modifier("cSEBPMGround", "Bounce", entries=(
        "Oil = 0", "HeightBias = 0.05", "Bounce = 0.45", "Friction = 0.35"))
    return particle_part("HullSparks", [sparks], [fall, bounce])


PARTICLE_PARTS = {
    "TankDust": lambda: [particles_dust()],
    "TankExplosion": lambda: [particles_explosion_sparks()],
    "TankSmoke": lambda: [particles_smoke()],
    "TankFlame": lambda: [particles_fire(0.3, 18, (0.35, 0.6), (0.8, 2.0), (0, 0, 0.7), 0.9)],
    "WreckBurn": lambda: [particles_fire(0.6, 28, (0.1, 0.18), (1.0, 2.4), (0, 0, 0.9), 1.2)],
}


def particle_parts(name):
    if name.startswith("Hit_"):
        return [particles_sparks()] if int(name[-1]) >= 2 else []
    return PARTICLE_PARTS.get(name, lambda: [])()


def template(name, settings, parts):
    lines = ["[%s : cEffectBase]" % name, "{"]
    for key, value in settings:
        lines.append("\t%s = %s" % (key, value))
    if parts:
        lines += ["", "\t[SubEffectBases *]", "\t{"]
        for part in parts:
            lines += ["\t\t" + l for l in part]
        lines.append("\t}")
    lines.append("}")
    return lines


def read_settings(path):
    templates = []
    current = None
    for raw in open(path, encoding="latin-1"):
        line = raw.strip()
        if line.startswith("[") and line.endswith(": cEffectBase]"):
            current = (line[1:].split(" : ")[0], [])
            templates.append(current)
        elif current and "=" in line and not line.startswith("["):
            key, value = (s.strip() for s in line.split("=", 1))
            if key in ("Name", "RefTime", "UseOwnerModel", "Priority", "MaxNum", "BoundingSphereRadius",
                       "Duration", "Loop") and all(k != key for k, _ in current[1]):
                current[1].append((key, value))
    return templates


def main():
    write_atlas(os.path.join(ROOT, "EffectAtlas.tga"))
    path = os.path.join(ROOT, "QV_effects.fx")
    out = []
    for name, settings in read_settings(path):
        if name.startswith("Hit_"):
            parts = hit_parts(int(name[-1]))
            settings = [(k, "2.5, 3" if k == "Duration" else v) for k, v in settings]
        else:
            parts = PARTS.get(name, lambda: [])()
        parts += particle_parts(name)
        # A loop window starting below 1 loops; (1, 1) plays once.
        settings = [(k, ("0, 1" if name in LOOPING else "1, 1") if k == "Loop" else v) for k, v in settings]
        out += template(name, settings, parts)
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
