# SPDX-License-Identifier: GPL-3.0-or-later
"""Items, keys, doors, switches, shots, the palm device and the small HUD pieces."""
import artlib
import fonts
import palette

P = palette.index
_grids = None

# Key item types 3..6 and door types 1..4 share these colours.
KEY_RAMPS = ["red", "sky", "green", "gold"]
GENERIC = {P("grey14"): 6, P("grey10"): 4, P("grey6"): 2}


def grids():
    global _grids
    if _grids is None:
        _grids = artlib.load_grids("items.txt")
    return _grids


def sheet(name):
    return artlib.stack(grids()[name])


def recolour(cv, ramp):
    out = artlib.Canvas(cv.w, cv.h)
    out.pix[:] = cv.pix
    out.replace({src: P(f"{ramp}{k}") for src, k in GENERIC.items()})
    return out


def keys():
    key = grids()["key"][0]
    return artlib.stack([recolour(key, r) for r in KEY_RAMPS])


def doors_closed():
    door, gate = grids()["doorclosed"]
    return artlib.stack([recolour(door, r) for r in KEY_RAMPS] + [gate])


def doors_open():
    door = grids()["dooropen"][0]
    return artlib.stack([recolour(door, r) for r in KEY_RAMPS])


def health():
    f = grids()["health"]
    return artlib.stack(f)


def palm_screen():
    """Two 45 x 16 frames: the guide's name tag, dim and lit."""
    frames = []
    for lit in (False, True):
        cv = artlib.Canvas(45, 16)
        body = P("lime5") if lit else P("lime2")
        cv.rect(1, 1, 43, 14, P("outline"))
        cv.rect(2, 2, 41, 12, body)
        cv.rect(3, 3, 39, 10, P("lime1") if not lit else P("lime6"))
        cv.set(1, 1, 0)
        cv.set(43, 1, 0)
        cv.set(1, 14, 0)
        cv.set(43, 14, 0)
        ink = P("lime5") if not lit else P("pine0")
        fonts.small_text(cv, "TOBB" if not lit else "ONLINE", 6 if lit else 14, 6, ink)
        if lit:
            for i, h in enumerate((2, 4, 6)):
                cv.rect(33 + 2 * i, 11 - h, 1, h, ink)
        frames.append(cv)
    return artlib.stack(frames)


def health_bar():
    """50 x 5; it empties from the left, so the right end is the last, red part."""
    cv = artlib.Canvas(50, 5)
    stops = ["green6", "green5", "lime5", "gold5", "orange4", "red4"]
    for x in range(50):
        c = P(stops[min(5, x * 6 // 50)])
        cv.rect(x, 1, 1, 3, c)
        cv.set(x, 0, P("outline"))
        cv.set(x, 4, P("outline"))
        cv.set(x, 1, P("grey15") if x % 5 else c)
    for x in range(0, 50, 5):
        cv.rect(x, 1, 1, 3, P("outline"))
    return cv


def volume_bar(n):
    h = (5, 8, 11, 15)[n - 1]
    cv = artlib.Canvas(4, h)
    colour = ("green5", "lime5", "gold5", "red4")[n - 1]
    cv.rect(0, 0, 3, h, P("outline"))
    cv.rect(1, 1, 1, h - 2, P(colour))
    return cv


BUILDERS = {
    1290: lambda: sheet("shots"),
    1300: lambda: sheet("treasures"),
    1310: keys,
    1320: health,
    1330: lambda: sheet("lights"),
    1340: lambda: sheet("palmlife"),
    1350: lambda: sheet("knife"),
    1360: lambda: sheet("pistol"),
    1370: lambda: sheet("rifle"),
    1380: lambda: sheet("blaster"),
    1390: lambda: sheet("zapper"),
    1400: doors_closed,
    1410: doors_open,
    1420: lambda: sheet("switchlarge"),
    1430: lambda: sheet("switchsmall"),
    1505: lambda: sheet("palmdevice"),
    1510: palm_screen,
    1630: lambda: sheet("lifeicon"),
    1640: health_bar,
    1650: lambda: sheet("morelives"),
    1660: lambda: sheet("mapicons"),
    1801: lambda: sheet("volumemute"),
    1802: lambda: volume_bar(1),
    1803: lambda: volume_bar(2),
    1804: lambda: volume_bar(3),
    1805: lambda: volume_bar(4),
}
