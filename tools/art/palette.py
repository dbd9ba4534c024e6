# SPDX-License-Identifier: GPL-3.0-or-later
"""The game palette (resource 1000): 256 entries, built from named ramps.

Fixed roles: 0 black (transparent in sprites), 1 white (small font, silhouettes,
shaded-text outline), 28 black (outline of the big font and of every sprite).
2..27 and 29..31 form the rainbow ramp A and 158..189 the gold ramp B that the
shaded big text walks through row by row.
"""
import colorsys


def _lerp(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def _ramp(keys, n):
    """n colours along the polyline through the key colours."""
    out = []
    segs = len(keys) - 1
    for i in range(n):
        p = i * segs / (n - 1) if n > 1 else 0
        s = min(int(p), segs - 1)
        out.append(_lerp(keys[s], keys[s + 1], p - s))
    return out


def _hsv(h, s, v):
    r, g, b = colorsys.hsv_to_rgb((h % 360) / 360.0, s, v)
    return (round(r * 255), round(g * 255), round(b * 255))


# (name, first index, count, key colours dark -> light)
RAMPS = [
    ("grey", 32, 16, [(14, 14, 18), (128, 128, 134), (244, 244, 248)]),
    ("stone", 48, 8, [(30, 24, 22), (96, 82, 70), (160, 146, 126), (222, 212, 190)]),
    ("earth", 56, 8, [(32, 18, 10), (92, 54, 28), (156, 100, 54), (214, 166, 110)]),
    ("sand", 64, 8, [(60, 40, 16), (150, 112, 52), (214, 178, 104), (248, 232, 178)]),
    ("green", 72, 8, [(8, 30, 14), (28, 96, 36), (76, 170, 56), (186, 236, 120)]),
    ("lime", 80, 8, [(34, 44, 8), (102, 140, 20), (170, 210, 40), (236, 250, 150)]),
    ("pine", 88, 8, [(6, 26, 26), (18, 70, 60), (40, 120, 96), (130, 196, 160)]),
    ("slate", 96, 8, [(18, 20, 34), (58, 64, 92), (112, 120, 150), (196, 202, 224)]),
    ("violet", 104, 8, [(24, 10, 40), (76, 36, 120), (140, 84, 196), (220, 180, 250)]),
    ("steel", 112, 8, [(16, 24, 36), (56, 78, 104), (120, 146, 170), (222, 234, 244)]),
    ("cyan", 120, 8, [(0, 34, 52), (0, 110, 150), (40, 200, 230), (190, 250, 255)]),
    ("red", 128, 8, [(46, 6, 10), (140, 18, 24), (222, 50, 44), (255, 160, 140)]),
    ("orange", 136, 8, [(60, 22, 4), (170, 70, 10), (240, 140, 30), (255, 214, 140)]),
    ("gold", 144, 8, [(70, 46, 0), (170, 124, 10), (240, 200, 40), (255, 248, 180)]),
    ("skin", 152, 6, [(110, 54, 38), (196, 116, 82), (244, 186, 146), (255, 226, 200)]),
    ("sky", 190, 8, [(30, 60, 120), (70, 130, 210), (140, 196, 246), (226, 244, 255)]),
    ("navy", 198, 8, [(4, 8, 30), (14, 34, 90), (30, 76, 160), (90, 150, 220)]),
    ("pink", 206, 8, [(50, 6, 36), (150, 24, 100), (236, 80, 170), (255, 190, 230)]),
    ("teal", 214, 8, [(0, 36, 38), (0, 110, 110), (30, 190, 170), (170, 250, 230)]),
    ("fire", 222, 8, [(70, 0, 0), (190, 20, 0), (250, 110, 0), (255, 220, 40), (255, 255, 220)]),
    ("night", 230, 8, [(8, 4, 16), (30, 16, 48), (70, 40, 96), (140, 110, 160)]),
    ("olive", 238, 8, [(30, 30, 12), (84, 82, 36), (146, 142, 76), (214, 210, 150)]),
    ("brick", 246, 8, [(40, 12, 8), (112, 38, 24), (178, 80, 52), (232, 150, 116)]),
]

SINGLES = {
    "black": (0, (0, 0, 0)),
    "white": (1, (255, 255, 255)),
    "outline": (28, (0, 0, 0)),
    "abyss": (254, (6, 6, 20)),
    "soot": (255, (22, 14, 10)),
}


def build():
    pal = [None] * 256
    names = {}
    for name, (idx, rgb) in SINGLES.items():
        pal[idx] = rgb
        names[name] = idx
    # Ramp A: a rainbow over 2..31 (28 stays the outline black).
    for i in range(2, 32):
        if i == 28:
            continue
        t = (i - 2) / 29.0
        pal[i] = _hsv(350 + 290 * t, 0.85, 0.96 - 0.18 * t)
        names[f"ra{i - 2}"] = i
    # Ramp B: polished gold with a bright band every 16 entries.
    import math
    for k in range(32):
        i = 158 + k
        shine = 0.5 - 0.5 * math.cos(2 * math.pi * k / 16.0)
        dark = (150, 70, 10)
        light = (255, 236, 130)
        pal[i] = _lerp(dark, light, shine)
        names[f"rb{k}"] = i
    for name, first, count, keys in RAMPS:
        for k, rgb in enumerate(_ramp(keys, count)):
            pal[first + k] = rgb
            names[f"{name}{k}"] = first + k
    missing = [i for i, c in enumerate(pal) if c is None]
    if missing:
        raise RuntimeError(f"palette entries not set: {missing}")
    return pal, names


PALETTE, NAMES = build()


def index(name):
    """Palette index of a colour name ('grey7', 'outline', '123')."""
    if name.isdigit():
        return int(name)
    return NAMES[name]


def write_gpl(path):
    by_index = {v: k for k, v in NAMES.items()}
    with open(path, "w") as f:
        f.write("GIMP Palette\nName: Quib\nColumns: 16\n#\n")
        for i, (r, g, b) in enumerate(PALETTE):
            f.write(f"{r:3d} {g:3d} {b:3d}\t{by_index.get(i, 'index' + str(i))}\n")
