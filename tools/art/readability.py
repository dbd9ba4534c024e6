# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the art reads in play: enemies against the backgrounds of their
worlds, animations that visibly move, hazards that show at 1x, and (play_cues.py)
pickups unlike hazards, walkable tiles out of the hazard colours, one-way
platforms marked alike.

Each check returns a list of (figure, message) for the faults it finds; the
figures are printed so that thresholds can be judged against the art.
"""
import os

import catalogue
import play_cues
import pngio

OUTLINE = 28

# Room backgrounds (1100 + 10 (b - 1)) of each world, the enemy kinds met there,
# and the tile sets of its terrain.
WORLDS = {
    "ROCKY ROADS": {"backgrounds": (1100, 1110), "enemies": (1, 2, 3), "tilesets": (0, 1, 7)},
    "FUNKY FOREST": {"backgrounds": (1120, 1150), "enemies": (1, 2, 3, 4, 5, 6), "tilesets": (2, 3, 10)},
    "SPOOKY CASTLE": {"backgrounds": (1130, 1140), "enemies": (1, 2, 3, 7, 8, 9), "tilesets": (4, 8, 11)},
    "SHINY METAL": {"backgrounds": (1160, 1180), "enemies": (1, 2, 3, 10, 11, 12), "tilesets": (5, 9, 12)},
    "WHACKY MOSAIC": {"backgrounds": (1170,), "enemies": (1, 2, 3, 13, 14, 15), "tilesets": (6, 13, 14)},
}

# Contrast of an enemy's body against a background: the ratio of the lighter to
# the darker mean relative luminance, each plus 0.05, at least ENEMY_CONTRAST,
# or the colour distance of the two means at least ENEMY_COLOUR_DISTANCE.
ENEMY_CONTRAST = 2.5
ENEMY_COLOUR_DISTANCE = 90
# and at least ENEMY_VISIBLE of its body pixels on their own reach ENEMY_CONTRAST
# against the background's mean (a patterned body must not melt into a pattern).
ENEMY_VISIBLE = 0.7
# Pixels that change between consecutive frames of an animation (cyclic).
MIN_CHANGE = {"enemy": 12, "hero-walk": 10, "hero-ladder": 10, "hero-rope": 6, "tile": 3}
# A hazard tile at 1x: at least HAZARD_VISIBLE of its 25 pixels differ from the
# background's mean colour by HAZARD_DISTANCE or more, on every background.
HAZARD_VISIBLE = 12
HAZARD_DISTANCE = 70
# Deep water (kills) against ordinary water (drains): distance of the mean colours.
DEEP_WATER_DISTANCE = 80

# Hazard tiles of 1285 by name: (first tile, count)
HAZARDS = {"flames": (0, 4), "lava": (4, 1), "water": (5, 4), "deep water": (9, 1), "spikes": (10, 4)}


def _lin(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    r, g, b = rgb
    return 0.2126 * _lin(r) + 0.7152 * _lin(g) + 0.0722 * _lin(b)


def mean_colour(pixels, pal):
    if not pixels:
        return (0, 0, 0)
    n = len(pixels)
    return tuple(sum(pal[v][i] for v in pixels) / n for i in range(3))


def mean_luminance(pixels, pal):
    return sum(luminance(pal[v]) for v in pixels) / max(1, len(pixels))


def distance(a, b):
    return sum((a[i] - b[i]) ** 2 for i in range(3)) ** 0.5


def contrast(la, lb):
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


class Images:
    def __init__(self, folder):
        self.folder = folder
        self.cache = {}

    def get(self, number):
        if number not in self.cache:
            path = os.path.join(self.folder, catalogue.filename(number))
            w, h, pix, pal = pngio.read_indexed(path)
            self.cache[number] = (w, h, pix, pal)
        return self.cache[number]

    def frames(self, number, fh):
        w, h, pix, pal = self.get(number)
        return [pix[k * fh * w:(k + 1) * fh * w] for k in range(h // fh)]


def body_pixels(frame):
    return [v for v in frame if v not in (0, OUTLINE)]


def check_enemies(images, report):
    faults = []
    for world, spec in WORLDS.items():
        for kind in spec["enemies"]:
            number = 1515 + 5 * kind
            _, _, _, pal = images.get(number)
            body = [v for f in images.frames(number, 15) for v in body_pixels(f)]
            lum, col = mean_luminance(body, pal), mean_colour(body, pal)
            for bg in spec["backgrounds"]:
                _, _, bpix, bpal = images.get(bg)
                blum, bcol = mean_luminance(bpix, bpal), mean_colour(bpix, bpal)
                ratio, dist = contrast(lum, blum), distance(col, bcol)
                seen = sum(1 for v in body if contrast(luminance(pal[v]), blum) >= ENEMY_CONTRAST) / len(body)
                report.append(f"enemy {number} on {bg}: luminance {lum:.3f} vs {blum:.3f}, "
                              f"contrast {ratio:.2f}, colour distance {dist:.0f}, visible {seen:.2f}")
                if seen < ENEMY_VISIBLE:
                    faults.append(f"enemy {number} ({world}) melts into background {bg}: only {seen:.2f} "
                                  f"of its body reaches contrast {ENEMY_CONTRAST} (at least {ENEMY_VISIBLE})")
                if ratio < ENEMY_CONTRAST and dist < ENEMY_COLOUR_DISTANCE:
                    faults.append(f"enemy {number} ({world}) is lost on background {bg}: contrast "
                                  f"{ratio:.2f} < {ENEMY_CONTRAST} and colour distance {dist:.0f} "
                                  f"< {ENEMY_COLOUR_DISTANCE}")
    return faults


def changed(a, b):
    return sum(1 for x, y in zip(a, b) if x != y)


def animations(images):
    """(name, kind, frames) of every animation the game plays in a loop."""
    out = []
    for k in range(1, 16):
        out.append((f"enemy {1515 + 5 * k}", "enemy", images.frames(1515 + 5 * k, 15)))
    hero = images.frames(1500, 15)
    out.append(("hero walk 0-6", "hero-walk", hero[0:7]))
    out.append(("hero ladder 7-10", "hero-ladder", hero[7:11]))
    out.append(("hero rope 11-12", "hero-rope", hero[11:13]))
    hz = images.frames(1285, 5)
    out.append(("flames 1285 0-3", "tile", hz[0:4]))
    out.append(("water 1285 5-8", "tile", hz[5:9]))
    out.append(("spikes 1285 10-13", "tile", hz[10:14]))
    out.append(("belt 1285 14-17", "tile", hz[14:18]))
    return out


def check_animations(images, report):
    faults = []
    for name, kind, frames in animations(images):
        diffs = [changed(frames[i], frames[(i + 1) % len(frames)]) for i in range(len(frames))]
        report.append(f"{name}: changed pixels {diffs}")
        if min(diffs) < MIN_CHANGE[kind]:
            faults.append(f"{name}: consecutive frames differ by {min(diffs)} pixels "
                          f"(at least {MIN_CHANGE[kind]} wanted; all {diffs})")
    return faults


def top_row(frame, w):
    return min((i // w for i, v in enumerate(frame) if v), default=None)


def check_walk(images, report):
    """The walk (hero frames 0-6) bobs: the head is not at the same height in every frame."""
    tops = [top_row(f, 10) for f in images.frames(1500, 15)[0:7]]
    report.append(f"hero walk 0-6: top rows {tops}")
    if len(set(tops)) < 2:
        return [f"hero walk 0-6 has no bob: the head tops every frame at row {tops[0]}"]
    return []


def check_hazards(images, report):
    faults = []
    tiles = images.frames(1285, 5)
    _, _, _, pal = images.get(1285)
    backgrounds = sorted({b for spec in WORLDS.values() for b in spec["backgrounds"]})
    for name, (first, count) in HAZARDS.items():
        for t in range(first, first + count):
            worst = None
            for bg in backgrounds:
                _, _, bpix, bpal = images.get(bg)
                bcol = mean_colour(bpix, bpal)
                seen = sum(1 for v in tiles[t] if v and distance(pal[v], bcol) >= HAZARD_DISTANCE)
                if worst is None or seen < worst[0]:
                    worst = (seen, bg)
            report.append(f"hazard {name} tile {t}: {worst[0]} of 25 pixels stand out (worst on {worst[1]})")
            if worst[0] < HAZARD_VISIBLE:
                faults.append(f"hazard {name} (1285 tile {t}) shows only {worst[0]} pixels on background "
                              f"{worst[1]} (at least {HAZARD_VISIBLE} wanted)")
    water = mean_colour([v for t in tiles[5:9] for v in t if v], pal)
    deep = mean_colour([v for v in tiles[9] if v], pal)
    dist = distance(water, deep)
    report.append(f"deep water against water: colour distance {dist:.0f}")
    if dist < DEEP_WATER_DISTANCE:
        faults.append(f"deep water looks like water: colour distance {dist:.0f} < {DEEP_WATER_DISTANCE}")
    return faults


def run(folder, verbose=False):
    images = Images(folder)
    report = []
    faults = check_enemies(images, report) + check_animations(images, report) + check_walk(images, report) + check_hazards(images, report)
    faults += play_cues.run(images, report)
    if verbose:
        for line in report:
            print(line)
    return faults
