# SPDX-License-Identifier: GPL-3.0-or-later
"""Build the game palette and every image resource into assets/.

    python3 tools/art/make_art.py            # writes assets/palette.gpl and assets/images/*.png
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import fonts  # noqa: E402
import palette  # noqa: E402
import pngio  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
IMAGES = os.path.join(ASSETS, "images")


def builders():
    import items
    import pictures
    import sprites
    import tiles
    table = {
        1085: fonts.build_small_font,
        1090: fonts.build_big_font,
    }
    for module in (sprites, items, tiles, pictures):
        table.update(module.BUILDERS)
    return table


def main():
    os.makedirs(IMAGES, exist_ok=True)
    palette.write_gpl(os.path.join(ASSETS, "palette.gpl"))
    table = builders()
    wanted = {f for f in os.listdir(IMAGES) if f.endswith(".png")}
    missing = []
    for number, name, w, h, _ in catalogue.IMAGES:
        build = table.get(number)
        if build is None:
            missing.append(number)
            continue
        cv = build()
        if (cv.w, cv.h) != (w, h):
            raise SystemExit(f"{number}: built {cv.w}x{cv.h}, catalogued {w}x{h}")
        fname = catalogue.filename(number)
        pngio.write_indexed(os.path.join(IMAGES, fname), w, h, cv.pix, palette.PALETTE)
        wanted.discard(fname)
    for stale in sorted(wanted):
        os.remove(os.path.join(IMAGES, stale))
    if missing:
        print("not built yet:", " ".join(map(str, missing)))
    print(f"wrote {len(catalogue.IMAGES) - len(missing)} images and the palette")


if __name__ == "__main__":
    main()
