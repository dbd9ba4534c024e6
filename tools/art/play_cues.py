# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the room tells the truth at a glance: pickups unlike the hazards,
walkable tiles not in the hazards' colours, and one-way platforms in one look of
their own that no solid tile shares.

Colours are compared by hue and chroma (max - min of r, g, b, 0..1): a browner or
paler colour of the same hue reads as earth or sand, not as fire, so hue alone
cannot tell a hazard colour.
"""
import colorsys

OUTLINE = 28

# Hazard tiles of 1285 (tile, name); flames and lava are the fire hazards.
HAZARD_TILES = ([(t, "flames") for t in range(4)] + [(4, "lava")] + [(t, "water") for t in range(5, 9)]
                + [(9, "deep water")] + [(t, "spikes") for t in range(10, 14)])
FIRE_TILES = (0, 1, 2, 3, 4)

# A tile's colour range: around the hue of each of its chromatic colours (chroma at
# least CHROMATIC; white cores, greys and black are in every picture) by HUE_MARGIN
# degrees, at a chroma no lower than its palest chromatic colour less CHROMA_MARGIN.
# For flames and lava this is hue 345..66 at chroma 0.52 and above: it takes every
# fire, orange, red and gold colour and leaves out earth, brick and sand (chroma
# 0.49 and below).
CHROMATIC = 0.25
HUE_MARGIN = 20
CHROMA_MARGIN = 0.03

# Pickups (image, frame height, names): every item the hero takes.
PICKUPS = [
    (1300, 15, [f"treasure {t}" for t in range(17, 27)]),
    (1310, 15, [f"key {t}" for t in range(3, 7)]),
    (1320, 15, ["health 35", "health 36", "health 34", "health 33"]),
    (1330, 15, ["torch", "lamp", "map"]),
    (1340, 15, ["palm", "life"]),
    (1350, 10, ["knife"]), (1360, 10, ["pistol"]), (1370, 10, ["rifle"]),
    (1380, 10, ["blaster"]), (1390, 10, ["zapper"]),
]
LIGHTS = ("torch", "lamp")
# A pickup against a hazard tile: its colour share is the part of its body (pixels
# other than 0 and the outline) in the tile's colour range; its bare share is the
# part of those pixels that meet the air (a transparent neighbour) with no outline
# between, as the hazard tile's own colours do. Distances are 1 - share. Every
# pickup is outlined, so its gold and red jewels sit inside the line: over the
# shipped pickups the bare shares are 0 but for a necklace's chain (0.14), while a
# bare flame on a stick scores 0.62; 0.25 lies between with room on both sides. A
# pickup must be far from every hazard tile in colour or in shape, PICKUP_DISTANCE
# or more in at least one of the two. A light, whose meaning is fire's, must be
# far in both: no more than a quarter of its body in a hazard's colours.
PICKUP_DISTANCE = 0.75

# Walkable tiles (image, tiles): terrain of every tile set, rope and ladder, belts.
WALKABLE = [(1200 + 5 * s, range(11)) for s in range(15)] + [(1280, (1, 2, 3)), (1285, range(14, 18))]
# A tile's dominant colours: its most frequent colours, taken in order of count
# (ties together) until they cover DOMINANT of its opaque pixels. None may be in
# the fire hazards' colour range.
DOMINANT = 0.5

# One-way platforms: codes 250..255 draw tiles 3 and 4 of set level - 1, level and
# level + 1, so of sets 0..6 over levels 1..5. Every one of those tiles carries the
# shared marker: its opacity mask ('#' opaque) below, and a top row lighter than
# the row under it (a lit top edge). A thin deck on two rows, the background
# showing beneath, a bracket under each end of an A-B pair. Solid terrain, every
# other tile of the sets, covers at least SOLID of its 25 pixels (the deck and
# brackets cover 13) and never has a marker's mask.
PLATFORM_SETS = range(0, 7)
PLATFORM_TILES = (3, 4)
PLATFORM_MASKS = {
    3: ("#####",
        "#####",
        "##...",
        "#....",
        "....."),
    4: ("#####",
        "#####",
        "...##",
        "....#",
        "....."),
}
SOLID = 20


def hue_chroma(rgb):
    r, g, b = (v / 255.0 for v in rgb)
    h, _, _ = colorsys.rgb_to_hsv(r, g, b)
    return h * 360.0, max(r, g, b) - min(r, g, b)


def hue_gap(a, b):
    d = abs(a - b) % 360.0
    return min(d, 360.0 - d)


def colour_range(tiles, pal):
    """Predicate on RGB: inside the colour range of these tiles (see CHROMATIC)."""
    chromatic = [hue_chroma(pal[v]) for t in tiles for v in set(t) if v]
    chromatic = [(h, c) for h, c in chromatic if c >= CHROMATIC]
    if not chromatic:
        return lambda rgb: False
    floor = min(c for _, c in chromatic) - CHROMA_MARGIN
    hues = sorted({round(h, 1) for h, _ in chromatic})

    def inside(rgb):
        h, c = hue_chroma(rgb)
        return c >= floor and any(hue_gap(h, x) <= HUE_MARGIN for x in hues)
    return inside


def frames_of(images, number, fh):
    w, h, _, pal = images.get(number)
    return w, pal, images.frames(number, fh)


def pickup_shares(frame, w, pal, inside):
    """(colour share, bare share) of a pickup frame against a colour range."""
    h = len(frame) // w
    body = [i for i, v in enumerate(frame) if v and v != OUTLINE]
    hot = [i for i in body if inside(pal[frame[i]])]

    def bare(i):
        x, y = i % w, i // w
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            xx, yy = x + dx, y + dy
            if not (0 <= xx < w and 0 <= yy < h) or frame[yy * w + xx] == 0:
                return True
        return False
    colour = len(hot) / len(body) if body else 0.0
    bare_share = sum(1 for i in hot if bare(i)) / len(hot) if hot else 0.0
    return colour, bare_share


def check_pickups(images, report):
    faults = []
    hz = images.frames(1285, 5)
    hpal = images.get(1285)[3]
    ranges = [(t, name, colour_range([hz[t]], hpal)) for t, name in HAZARD_TILES]
    for number, fh, names in PICKUPS:
        w, pal, frames = frames_of(images, number, fh)
        for name, frame in zip(names, frames):
            both = name in LIGHTS
            pairs = []
            for t, hname, inside in ranges:
                colour, bare = pickup_shares(frame, w, pal, inside)
                cd, sd = 1 - colour, 1 - bare
                pairs.append((min(cd, sd) if both else max(cd, sd), t, hname, cd, sd))
            _, t, hname, cd, sd = min(pairs, key=lambda p: (p[3] + p[4], p[1]))
            report.append(f"pickup {name}: nearest hazard {hname} tile {t}, colour distance {cd:.2f}, "
                          f"shape distance {sd:.2f}")
            near = [p for p in pairs if p[0] < PICKUP_DISTANCE]
            if near:
                _, t, hname, cd, sd = min(near, key=lambda p: (p[3] + p[4], p[1]))
                faults.append(f"pickup {name} ({number}) looks like {len(near)} hazard tiles, nearest the {hname} "
                              f"tile {t}: colour distance {cd:.2f}, shape distance {sd:.2f} "
                              f"({'both' if both else 'one'} at least {PICKUP_DISTANCE} wanted)")
    return faults


def dominant_colours(tile):
    counts = {}
    for v in tile:
        if v:
            counts[v] = counts.get(v, 0) + 1
    total = sum(counts.values())
    out, covered, last = [], 0, None
    for v, n in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
        if covered >= DOMINANT * total and n != last:
            break
        out.append(v)
        covered += n
        last = n
    return out


def check_walkable(images, report):
    faults = []
    hz = images.frames(1285, 5)
    fire = colour_range([hz[t] for t in FIRE_TILES], images.get(1285)[3])
    shares = []
    for number, tiles in WALKABLE:
        _, pal, frames = frames_of(images, number, 5)
        hot = []
        for t in tiles:
            opaque = [v for v in frames[t] if v]
            share = sum(1 for v in opaque if fire(pal[v])) / len(opaque)
            shares.append((share, number, t))
            if any(fire(pal[v]) for v in dominant_colours(frames[t])):
                hot.append((t, share))
        if hot:
            worst = max(hot, key=lambda ts: ts[1])
            faults.append(f"walkable tiles {', '.join(str(t) for t, _ in hot)} of {number} have hazard colours "
                          f"(the flames' and lava's range) among their dominant colours; tile {worst[0]} has "
                          f"{worst[1]:.2f} of its pixels in that range")
    shares.sort(reverse=True)
    report.append("walkable tiles with most hazard colour: " +
                  ", ".join(f"{n} tile {t} {s:.2f}" for s, n, t in shares[:5]))
    return faults


def opacity(tile):
    return tuple("".join("#" if tile[y * 5 + x] else "." for x in range(5)) for y in range(5))


def row_luminance(tile, pal, y):
    import readability  # here, as readability imports this module
    return sum(readability.luminance(pal[v]) for v in tile[y * 5:y * 5 + 5]) / 5


def check_platforms(images, report):
    faults = []
    masks = set(PLATFORM_MASKS.values())
    for s in range(15):
        number = 1200 + 5 * s
        _, pal, frames = frames_of(images, number, 5)
        unmarked, unlit, hollow = [], [], []
        for t, tile in enumerate(frames):
            mask = opacity(tile)
            if s in PLATFORM_SETS and t in PLATFORM_TILES:
                if mask != PLATFORM_MASKS[t]:
                    unmarked.append(f"{t} ({'/'.join(mask)})")
                elif row_luminance(tile, pal, 0) <= row_luminance(tile, pal, 1):
                    unlit.append(str(t))
                continue
            opaque = sum(1 for v in tile if v)
            if opaque < SOLID or mask in masks:
                hollow.append(f"{t} ({opaque} opaque{', the platform marker' if mask in masks else ''})")
        if unmarked:
            faults.append(f"platform tiles of {number} lack the platform marker: tile {', tile '.join(unmarked)}; "
                          f"wanted {' and '.join('/'.join(m) for m in PLATFORM_MASKS.values())}")
        if unlit:
            faults.append(f"platform tiles {', '.join(unlit)} of {number} have no lit top edge")
        if hollow:
            faults.append(f"solid tiles of {number} do not look solid (at least {SOLID} of 25 pixels opaque): "
                          f"tile {', tile '.join(hollow)}")
    report.append(f"platform marker on tiles {PLATFORM_TILES} of sets {PLATFORM_SETS.start}..{PLATFORM_SETS.stop - 1}; "
                  f"every other terrain tile at least {SOLID} of 25 pixels opaque")
    return faults


def run(images, report):
    return check_pickups(images, report) + check_walkable(images, report) + check_platforms(images, report)
