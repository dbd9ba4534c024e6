# SPDX-License-Identifier: GPL-3.0-or-later
"""Tile sets, scenery, climbables, hazards and the nine room backgrounds."""
import math

import artlib
import catalogue
import palette

P = palette.index

# Tile set s: (template, main ramp, accent ramp). See sprites/tiles.txt.
TILESETS = [
    ("rough", "stone", "sand"),      # 0 rocky: boulders under gravel
    ("paving", "sand", "earth"),     # 1 rocky: flagstones of the road on gravel
    ("wood", "earth", "green"),      # 2 forest: logs with grass
    ("moss", "pine", "lime"),        # 3 forest: moss cushions over earth
    ("cobbles", "slate", "pine"),    # 4 castle: cobbled stones with moss
    ("metal", "steel", "teal"),      # 5 metal: girders with teal stripes
    ("glossy", "teal", "pink"),      # 6 mosaic: glazed tiles
    ("slate", "brick", "sand"),      # 7 rocky: layered red slate
    ("blocks", "slate", "violet"),   # 8 castle: hewn bricks
    ("plates", "grey", "cyan"),      # 9 metal: riveted plates with light strips
    ("roots", "olive", "lime"),      # 10 forest: tangled roots
    ("ashlar", "violet", "night"),   # 11 castle: dressed violet blocks, arrow slits
    ("grating", "navy", "red"),      # 12 metal: open blue grating
    ("tesserae", "sky", "violet"),  # 13 mosaic: small tesserae, sky and violet
    ("candy", "pink", "teal"),       # 14 mosaic: candy stripes, pink and mint
]

_chars = None


def chars():
    global _chars
    if _chars is None:
        _chars = artlib.load_char_grids("tiles.txt")
    return _chars


def shade_map(main, accent):
    n = 16 if main == "grey" else 8
    step = n // 8

    def m(k):
        return P(f"{main}{k * step}")
    return {
        ".": 0, "o": m(0), "d": m(2), "m": m(4), "l": m(5), "h": m(7),
        "a": P(f"{accent}5"), "A": P(f"{accent}3"),
        "p": P("pink5"), "P": P("gold6"), "f": P("fire5"), "c": P("earth3"), "b": P("navy1"),
        "y": P("fire6"), "r": P("fire3"),
    }


def paint(rows, cmap):
    cv = artlib.Canvas(len(rows[0]), len(rows))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            cv.set(x, y, cmap[ch])
    return cv


# Sets whose tiles 3 and 4 the one-way platform codes draw (sets level - 1 ..
# level + 1 over levels 1..5): those two come from the shared platform sheet.
PLATFORM_SETS = range(7)


def tileset(s):
    template, main, accent = TILESETS[s]
    cmap = shade_map(main, accent)
    frames = list(chars()[template])
    if s in PLATFORM_SETS:
        frames[3:3] = chars()["platform"]
    assert len(frames) == 11, f"tile set {s} ({template}) has {len(frames)} tiles"
    return artlib.stack([paint(rows, cmap) for rows in frames])


def scenery():
    cmap = shade_map("stone", "green")
    cmap.update({"h": P("grey11"), "l": P("grey10"), "m": P("grey7"), "d": P("grey4"),
                 "o": P("outline")})
    frames = []
    for name, rows in zip(["grass", "flower", "bush", "rocks", "chain", "cobweb", "torch",
                           "window", "pipe", "vine"], chars()["scenery"]):
        cm = dict(cmap)
        if name == "rocks":
            cm.update({"m": P("stone4"), "l": P("stone6"), "d": P("stone2")})
        if name == "pipe":
            cm.update({"h": P("steel7"), "l": P("steel5"), "m": P("steel3"), "d": P("steel1"),
                       "o": P("steel0")})
        if name == "vine":
            cm.update({"a": P("green4"), "A": P("green2")})
        frames.append(paint(rows, cm))
    return artlib.stack(frames)


def climbables():
    frames = []
    looks = [
        {"h": P("grey15"), "l": P("grey12"), "m": P("grey9"), "d": P("grey5")},
        {"l": P("sand6"), "m": P("sand4"), "d": P("sand2")},
        {"h": P("earth6"), "l": P("earth5"), "m": P("earth3"), "d": P("earth2")},
        {"h": P("earth6"), "l": P("earth5"), "m": P("earth3"), "d": P("earth2")},
    ]
    for rows, look in zip(chars()["climb"], looks):
        cmap = {".": 0}
        cmap.update(look)
        frames.append(paint(rows, cmap))
    return artlib.stack(frames)


def water_tiles():
    """Tiles 5..8: light shallow water whose crest runs one pixel per frame (it only
    drains health); tile 9: still deep water, dark and saturated round a black
    whirl, that looks nothing like it (it drowns at once)."""
    frames = []
    body = [P("sky5"), P("sky4"), P("sky3"), P("sky3"), P("sky2")]
    for t in range(4):
        cv = artlib.Canvas(5, 5)
        for x in range(5):
            crest = (x - t) % 5
            top = 0 if crest in (0, 1) else 1
            for y in range(top, 5):
                cv.set(x, y, body[y])
            cv.set(x, top, P("sky7") if crest == 0 else P("sky6"))
        cv.set((2 * t + 1) % 5, 3, P("sky6"))
        frames.append(cv)
    deep = artlib.Canvas(5, 5)
    rows = ["NnNnN", "nNaan", "NanaN", "naaNn", "NnNnN"]
    look = {"n": P("navy5"), "N": P("navy4"), "a": P("abyss")}
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            deep.set(x, y, look[ch])
    frames.append(deep)
    return frames


def hazards():
    g = artlib.load_grids("hazards.txt")
    frames = g["flames"] + g["lava"] + water_tiles() + g["spikes"] + g["belt"]
    return artlib.stack(frames)


# --- Room backgrounds: 32 x 32, seamless, kept dark so tiles and figures stand out.

def _wrap_dist(ax, ay, bx, by):
    dx = min(abs(ax - bx), 32 - abs(ax - bx))
    dy = min(abs(ay - by), 32 - abs(ay - by))
    return dx, dy


def bg_cells(ramp, seed, count, base=1):
    """Irregular stones: a wrapped Voronoi pattern with dark seams and lit tops."""
    r = artlib.rng(seed)
    pts = [(r.uniform(0, 32), r.uniform(0, 32), r.randint(0, 1)) for _ in range(count)]
    cv = artlib.Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            ds = sorted(((math.hypot(*_wrap_dist(x + .5, y + .5, px, py)), k)
                         for k, (px, py, _) in enumerate(pts)))
            d0, k0 = ds[0]
            d1 = ds[1][0]
            if d1 - d0 < 1.0:
                c = f"{ramp}{base - 1}" if base > 0 else "soot"
            else:
                # the upper-left side of each stone catches a little light
                px, py, v = pts[k0]
                dx, dy = _wrap_dist(x + .5, y + .5, px, py)
                sx = 1 if (x + .5 - px) % 32 < 16 else -1
                sy = 1 if (y + .5 - py) % 32 < 16 else -1
                lit = (-(sx * dx) - (sy * dy)) / (d0 + 0.01)
                shade = base + v + (1 if lit > 0.6 and d1 - d0 < 3 else 0)
                c = f"{ramp}{shade}"
            cv.set(x, y, P(c))
    return cv


def bg_canyon():
    """Canyon strata that thicken, thin and wander across the tile, broken by
    cracks and fallen stones, so a room of them shows no stripes."""
    cv = artlib.Canvas(32, 32)
    band = ["earth1", "earth2", "brick1", "earth1", "brick2", "earth0", "brick1", "earth2",
            "earth1", "brick1", "earth1", "earth2"]
    # band boundaries: 12 strata of uneven thickness over the 32 rows
    edges = [0, 2, 5, 6, 10, 12, 15, 19, 20, 24, 27, 29, 32]
    for y in range(32):
        for x in range(32):
            w = (math.sin(2 * math.pi * x / 32.0) * 1.6 + math.sin(2 * math.pi * 3 * x / 32.0 + 2) * 0.7
                 + math.sin(2 * math.pi * (x + y) / 32.0) * 0.6)
            yy = (y + w) % 32
            k = max(i for i in range(12) if edges[i] <= yy)
            c = band[k]
            if yy - edges[k] < 0.6 and k % 3 == 0:
                c = "earth0"
            cv.set(x, y, P(c))
    r = artlib.rng(7)
    # cracks running down through a few strata
    for cx in (5, 19, 27):
        x = cx
        for y in range(r.randrange(32), r.randrange(32) + r.randint(5, 9)):
            cv.set(x % 32, y % 32, P("soot"))
            x += r.choice((-1, 0, 0, 1))
    # fallen stones of two sizes
    for sx, sy, rad in ((9, 8, 1.8), (23, 22, 2.4), (14, 27, 1.3), (29, 12, 1.2)):
        for y in range(-3, 4):
            for x in range(-3, 4):
                if x * x + y * y <= rad * rad:
                    cv.set((sx + x) % 32, (sy + y) % 32, P("earth2" if x + y < 0 else "earth0"))
        cv.set((sx + 1) % 32, (sy + int(rad) + 1) % 32, P("soot"))
    for _ in range(10):
        cv.set(r.randrange(32), r.randrange(32), P("sand2"))
    return cv


def bg_leaves():
    cv = artlib.Canvas(32, 32, P("green0"))
    r = artlib.rng(11)
    for layer, shades in enumerate([("pine0", "pine1"), ("green1", "green2"), ("green1", "pine2")]):
        for _ in range(10):
            cx, cy = r.uniform(0, 32), r.uniform(0, 32)
            rad = r.uniform(3, 5.5)
            for y in range(-7, 8):
                for x in range(-7, 8):
                    if x * x + y * y * 1.4 <= rad * rad:
                        lit = (x + y) < -rad * 0.6
                        cv.set(int(cx + x) % 32, int(cy + y) % 32, P(shades[1] if lit else shades[0]))
    for _ in range(6):
        x, y = r.randrange(32), r.randrange(32)
        cv.set(x, y, P("pink1"))
    return cv


def bg_bricks():
    cv = artlib.Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            row = y // 8
            off = 8 if row % 2 else 0
            bx = (x + off) % 16
            if y % 8 == 7 or bx == 15:
                c = "slate0"
            elif y % 8 == 0 or bx == 0:
                c = "slate2"
            else:
                c = "slate1"
            cv.set(x, y, P(c))
    r = artlib.rng(5)
    for _ in range(20):
        x, y = r.randrange(32), r.randrange(32)
        if cv.get(x, y) == P("slate1"):
            cv.set(x, y, P("night2"))
    return cv


def bg_crypt():
    """Crypt wall of uneven courses and blocks, with cracks, a patch of moss and one
    small dark niche off to the side; no single feature repeats loudly."""
    cv = artlib.Canvas(32, 32)
    courses = [(0, 9, (0, 13, 22)), (9, 6, (5, 17, 28)), (15, 10, (2, 11, 24)), (25, 7, (8, 20, 30))]
    r = artlib.rng(9)
    for top, h, joints in courses:
        for y in range(top, top + h):
            for x in range(32):
                c = "night1"
                if y == top + h - 1 or x in joints:
                    c = "night0"
                elif y == top or (x - 1) in joints:
                    c = "night2"
                cv.set(x, y, P(c))
        # a block a shade darker in every course
        j = joints[r.randrange(3)]
        for y in range(top + 1, top + h - 1):
            for x in range(j + 1, j + 5):
                if cv.get(x % 32, y) == P("night1"):
                    cv.set(x % 32, y, P("abyss") if (x + y) % 7 == 0 else P("night0"))
    # a small niche in the tall course, dim, no flame
    cv.rect(25, 17, 4, 6, P("abyss"))
    cv.rect(26, 16, 2, 1, P("abyss"))
    cv.rect(25, 23, 4, 1, P("night3"))
    cv.set(26, 21, P("grey4"))
    # cracks
    for pts in (((4, 19), (5, 20), (5, 21), (6, 22)), ((15, 2), (16, 3), (16, 4), (17, 5), (17, 6)),
                ((20, 27), (21, 28), (22, 28))):
        for x, y in pts:
            cv.set(x, y, P("night0"))
    # moss in a joint
    for x, y in ((12, 8), (13, 8), (14, 7), (11, 14), (12, 14)):
        cv.set(x, y, P("pine1"))
    return cv


def bg_trunks():
    cv = artlib.Canvas(32, 32, P("pine0"))
    for tx, w in ((2, 7), (18, 9)):
        for y in range(32):
            for i in range(w):
                c = "earth1"
                if i == 1:
                    c = "earth2"
                if i in (0, w - 1):
                    c = "soot"
                if (y * 3 + i * 5 + tx) % 11 == 0 and 0 < i < w - 1:
                    c = "earth0"
                cv.set((tx + i) % 32, y, P(c))
    r = artlib.rng(3)
    for _ in range(12):
        x, y = r.randrange(32), r.randrange(32)
        if cv.get(x, y) == P("pine0"):
            cv.set(x, y, P("pine1"))
    return cv


def bg_plates():
    cv = artlib.Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            px, py = x % 16, y % 16
            c = "steel1"
            if px == 15 or py == 15:
                c = "steel0"
            elif px == 0 or py == 0:
                c = "steel2"
            elif (x // 16 + y // 16) % 2 and (px + py) % 4 == 0:
                c = "steel2"
            cv.set(x, y, P(c))
    for x, y in ((2, 2), (13, 2), (2, 13), (13, 13)):
        for ox in (0, 16):
            for oy in (0, 16):
                cv.set(x + ox, y + oy, P("steel3"))
    return cv


def bg_mosaic():
    cv = artlib.Canvas(32, 32)
    cols = ["teal1", "pink0", "navy1", "violet1", "olive1", "teal0", "brick1", "night2"]
    for y in range(32):
        for x in range(32):
            u, v = (x + y) % 32, (x - y) % 32
            cell = (u // 8) * 4 + (v // 8)
            c = cols[(cell * 3 + cell // 4) % 8]
            if u % 8 == 0 or v % 8 == 0:
                c = "abyss"
            cv.set(x, y, P(c))
    return cv


def bg_circuits():
    cv = artlib.Canvas(32, 32, P("abyss"))
    trace = P("teal1")
    for y in range(32):
        if y % 8 == 3:
            for x in range(32):
                cv.set(x, y, trace)
    for x in (5, 21):
        for y in range(32):
            cv.set(x, y, trace)
    for x, y in ((5, 3), (21, 11), (5, 19), (21, 27), (13, 11), (29, 3)):
        cv.rect(x - 1, y - 1, 3, 3, P("teal2"))
        cv.set(x, y, P("cyan3"))
    for x in range(9, 18):
        cv.set(x, 23, P("navy1"))
    cv.rect(10, 14, 6, 5, P("steel1"))
    cv.rect(11, 15, 4, 3, P("steel0"))
    return cv


BACKGROUNDS = {
    1100: lambda: bg_cells("stone", 1, 14, base=0),
    1110: bg_canyon,
    1120: bg_leaves,
    1130: bg_bricks,
    1140: bg_crypt,
    1150: bg_trunks,
    1160: bg_plates,
    1170: bg_mosaic,
    1180: bg_circuits,
}

BUILDERS = dict(BACKGROUNDS)
for _s in range(15):
    BUILDERS[1200 + 5 * _s] = (lambda s: (lambda: tileset(s)))(_s)
BUILDERS[1275] = scenery
BUILDERS[1280] = climbables
BUILDERS[1285] = hazards
assert len(catalogue.TILESET_NAMES) == len(TILESETS)
