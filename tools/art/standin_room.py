# SPDX-License-Identifier: GPL-3.0-or-later
"""Stand-in rooms: one made-up room per world drawn from the generated images
at the positions the play screen uses, to judge the art as a player sees it.

    python3 tools/art/standin_room.py OUTDIR [--scale N]

Writes OUTDIR/room-L.png (1x, indexed) and OUTDIR/room-L-xN.png (enlarged) for
the levels L = 1..5, and OUTDIR/rooms.png with all five enlarged side by side.
Reads assets/images/*.png; run make_art.py first.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import artlib  # noqa: E402
import catalogue  # noqa: E402
import palette  # noqa: E402
import pngio  # noqa: E402
import readability  # noqa: E402

IMAGES = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "images"))

# Per level: the room background, the three tile sets (floor, walls, platforms)
# and the enemy kinds of that world, in world order.
LEVELS = []
for _world, _spec in readability.WORLDS.items():
    LEVELS.append((_world, _spec["backgrounds"], _spec["tilesets"], _spec["enemies"]))


def load(number):
    w, h, pix, _ = pngio.read_indexed(os.path.join(IMAGES, catalogue.filename(number)))
    cv = artlib.Canvas(w, h)
    cv.pix[:] = pix
    return cv


def tile(cv, img, t, col, row):
    """Cell (col, row) of the room map: pixel (5 col, 20 + 5 row)."""
    cv.blit(img, 5 * col, 20 + 5 * row, src_row=5 * t, h=5)


def room(level):
    world, backgrounds, sets, enemies = LEVELS[level - 1]
    cv = artlib.Canvas(160, 160)
    # background: a 5 x 5 grid of 32 x 32 tiles over the room area, the second
    # background of the world (if any) on the right half
    for by in range(5):
        for bx in range(5):
            bg = load(backgrounds[1] if len(backgrounds) > 1 and bx >= 3 else backgrounds[0])
            cv.blit(bg, 32 * bx, 20 + 32 * by, transparent=False, h=min(32, 130 - 32 * by))
    a, b, c = (load(1200 + 5 * s) for s in sets)
    hz, climb, scen = load(1285), load(1280), load(1275)
    # outer walls and floor from set a: fill, edges, top surface
    for col in range(32):
        tile(cv, a, 1, col, 23)
        tile(cv, a, 0, col, 24)
        tile(cv, a, 2 if col % 3 == 0 else 0, col, 25)
    for row in range(0, 23):
        tile(cv, b, 6, 0, row)
        tile(cv, b, 5, 31, row)
    for col in range(32):
        tile(cv, b, 7, col, 0)
    # hazards in the floor: flames, lava, water, deep water, spikes, belt
    spots = [(3, 0), (4, 1), (7, 4), (8, 4), (9, 5), (10, 5), (11, 6), (12, 7), (14, 8),
             (15, 9), (16, 9), (18, 10), (19, 11), (20, 12), (21, 13), (23, 14), (24, 15), (25, 16), (26, 17)]
    for col, t in spots:
        tile(cv, hz, t, col, 23)
    # platforms from set c (codes 250..255 draw tiles 3 and 4), a ledge of set b
    for col in range(3, 11):
        tile(cv, c, 3 + col % 2, col, 15)
    for col in range(18, 29):
        tile(cv, b, 8 if col == 18 else 9 if col == 28 else 1, col, 9)
        tile(cv, b, 7, col, 10)
    tile(cv, b, 10, 23, 8)
    # ladder, rope, pole
    for row in range(9, 23):
        tile(cv, climb, 2, 13, row)
        tile(cv, climb, 3, 14, row)
    for row in range(1, 9):
        tile(cv, climb, 1, 26, row)
    for row in range(1, 15):
        tile(cv, climb, 0, 2, row)
    # scenery
    for col, t in ((5, 0), (6, 1), (20, 2), (21, 3), (27, 6), (9, 9)):
        tile(cv, scen, t, col, 14 if col < 12 else 8)
    # items: a treasure, a key, a heart
    cv.blit(load(1300), 16, 20 + 5 * 12, src_row=0, h=15)
    cv.blit(load(1310), 110, 20 + 5 * 6, src_row=15, h=15)
    cv.blit(load(1320), 27, 20 + 5 * 12, src_row=0, h=15)
    # enemies of the world, 15 x 15, on the floor and the platforms
    places = [(25, 20 + 5 * 20), (100, 20 + 5 * 20), (95, 20 + 5 * 6), (120, 20 + 5 * 6),
              (130, 20 + 5 * 20), (40, 20 + 5 * 12)]
    for i, kind in enumerate(enemies):
        e = load(1515 + 5 * kind)
        x, y = places[i % len(places)]
        cv.blit(e, x, y, src_row=15 * (i % 4), h=15, mirror=(i % 2 == 1))
    # the hero walking on the floor, another on the ladder
    hero = load(1500)
    cv.blit(hero, 45, 20 + 5 * 20, src_row=15 * 2, h=15)
    cv.blit(hero, 65, 20 + 5 * 20, src_row=15 * 13, h=15)
    cv.blit(hero, 13 * 5, 20 + 5 * 14, src_row=15 * 7, h=15)
    # HUD bars
    cv.blit(load(1045), 0, 0, transparent=False)
    cv.blit(load(1050), 0, 150, transparent=False)
    return cv


def enlarge(cv, s):
    out = artlib.Canvas(cv.w * s, cv.h * s)
    out.blit(cv, 0, 0, transparent=False, scale=s)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("outdir")
    ap.add_argument("--scale", type=int, default=3)
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    big = []
    for level in range(1, 6):
        cv = room(level)
        pngio.write_indexed(os.path.join(args.outdir, f"room-{level}.png"), 160, 160, cv.pix, palette.PALETTE)
        e = enlarge(cv, args.scale)
        pngio.write_indexed(os.path.join(args.outdir, f"room-{level}-x{args.scale}.png"), e.w, e.h, e.pix,
                            palette.PALETTE)
        big.append(cv)
    sheet = artlib.Canvas(5 * 164, 160)
    for i, cv in enumerate(big):
        sheet.blit(cv, 164 * i, 0, transparent=False)
    sheet = enlarge(sheet, 2)
    pngio.write_indexed(os.path.join(args.outdir, "rooms.png"), sheet.w, sheet.h, sheet.pix, palette.PALETTE)
    print(f"{args.outdir}: room-1..5.png, room-L-x{args.scale}.png, rooms.png")


if __name__ == "__main__":
    main()
