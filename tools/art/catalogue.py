# SPDX-License-Identifier: GPL-3.0-or-later
"""Every image resource: number, file name, width, height and frame height."""

# (number, name, width, height, frame height or None for a single picture)
IMAGES = [
    (1020, "intro-logo", 160, 160, None),
    (1025, "intro-scene", 160, 160, None),
    (1030, "test-card", 160, 160, None),
    (1035, "front-end", 160, 160, None),
    (1040, "tobb-badge", 69, 69, None),
    (1045, "hud-top", 160, 20, None),
    (1050, "hud-bottom", 160, 10, None),
    (1055, "closing-night", 86, 65, None),
    (1065, "spare-gem", 15, 21, None),
    (1070, "spare-lantern", 18, 21, None),
    (1075, "spare-candle", 9, 21, None),
    (1080, "spare-flag", 15, 21, None),
    (1085, "small-font", 172, 5, None),
    (1090, "big-font", 665, 14, None),
    (1100, "bg-cave", 32, 32, None),
    (1110, "bg-canyon", 32, 32, None),
    (1120, "bg-leaves", 32, 32, None),
    (1130, "bg-bricks", 32, 32, None),
    (1140, "bg-crypt", 32, 32, None),
    (1150, "bg-trunks", 32, 32, None),
    (1160, "bg-plates", 32, 32, None),
    (1170, "bg-mosaic", 32, 32, None),
    (1180, "bg-circuits", 32, 32, None),
]

TILESET_NAMES = [
    "rocky-boulders", "rocky-road", "forest-logs", "forest-moss", "castle-stones",
    "metal-girders", "mosaic-glaze", "rocky-slate", "castle-bricks", "metal-plates",
    "forest-roots", "castle-violet", "metal-grating", "mosaic-tesserae", "mosaic-candy",
]
for s, name in enumerate(TILESET_NAMES):
    IMAGES.append((1200 + 5 * s, "tiles-" + name, 5, 55, 5))

IMAGES += [
    (1275, "scenery", 5, 50, 5),
    (1280, "climbables", 5, 20, 5),
    (1285, "hazards", 5, 90, 5),
    (1290, "shots", 5, 20, 5),
    (1300, "treasures", 10, 150, 15),
    (1310, "keys", 15, 60, 15),
    (1320, "health", 10, 60, 15),
    (1330, "lights-map", 15, 45, 15),
    (1340, "palm-life", 10, 30, 15),
    (1350, "knife", 16, 10, None),
    (1360, "pistol", 14, 10, None),
    (1370, "rifle", 28, 10, None),
    (1380, "blaster", 21, 10, None),
    (1390, "zapper", 14, 10, None),
    (1400, "doors-closed", 10, 125, 25),
    (1410, "doors-open", 20, 100, 25),
    (1420, "switch-large", 15, 30, 15),
    (1430, "switch-small", 11, 22, 11),
    (1500, "hero", 10, 345, 15),
    (1505, "palm-device", 18, 63, 21),
    (1510, "palm-screen", 45, 32, 16),
    (1515, "gromp", 30, 210, 30),
]

ENEMY_NAMES = [
    "grumblob", "beetle", "snail", "hedgehog", "wasp", "boar", "bat", "ghost",
    "skullspider", "robot", "spiderbot", "sparkdrone", "jester", "firedemon", "horned-terror",
]
for k, name in enumerate(ENEMY_NAMES, start=1):
    IMAGES.append((1515 + 5 * k, f"enemy{k:02d}-{name}", 15, 60, 15))

IMAGES += [
    (1600, "gromp-remains", 29, 14, None),
    (1610, "small-flames", 13, 32, 16),
    (1620, "hero-flame", 23, 38, 12),
    (1630, "life-icon", 10, 10, None),
    (1640, "health-bar", 50, 5, None),
    (1650, "more-lives", 5, 5, None),
    (1660, "map-icons", 6, 42, 6),
    (1790, "intro-title", 160, 160, None),
    (1801, "volume-mute", 15, 17, None),
    (1802, "volume-bar1", 4, 5, None),
    (1803, "volume-bar2", 4, 8, None),
    (1804, "volume-bar3", 4, 11, None),
    (1805, "volume-bar4", 4, 15, None),
    (1900, "intro-gromp", 160, 160, None),
]

IMAGES.sort()

# Pictures the asset compiler crunches (S404); all others are stored raw.
CRUNCHED = {1020, 1025, 1030, 1035, 1790, 1900}

# Catalogue numbers that have no resource.
ABSENT = {1010, 1015, 1060, 1800, 1806, 1807}

BY_NUMBER = {n: (n, name, w, h, fh) for (n, name, w, h, fh) in IMAGES}


def filename(number):
    n, name, _, _, _ = BY_NUMBER[number]
    return f"{n:04d}-{name}.png"

# Entries the catalogue gives by byte count; the width x height chosen here must
# multiply to exactly that. 1620 holds frames at rows 0, 12 and 24 and two spare rows.
BYTE_SIZED = {1065: 315, 1070: 378, 1075: 189, 1080: 315, 1515: 6300,
              1600: 406, 1610: 416, 1620: 874}
