# SPDX-License-Identifier: GPL-3.0-or-later
"""Check the generated art against the catalogue.

    python3 tools/art/check_art.py [-v]   # exit status 0 when everything is in order; -v prints the figures

Every catalogued image must exist as assets/images/NNNN-name.png, be an 8-bit
indexed PNG of exactly the catalogued size, with a whole number of frames, and
carry the game palette of assets/palette.gpl as its PLTE. Absent numbers have no
file, and no file is left that the catalogue does not know. Then the art must read
in play (readability.py): every enemy against every background of its worlds,
every animation moving visibly from frame to frame, every hazard tile at 1x.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import fonts  # noqa: E402
import pngio  # noqa: E402
import readability  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
IMAGES = os.path.join(ASSETS, "images")


def read_gpl(path):
    with open(path) as f:
        lines = f.read().split("\n")
    if lines[0] != "GIMP Palette":
        raise ValueError("palette.gpl does not start with 'GIMP Palette'")
    entries = []
    for line in lines[1:]:
        m = re.match(r"^\s*(\d+)\s+(\d+)\s+(\d+)(\s|$)", line)
        if m:
            entries.append(tuple(int(v) for v in m.groups()[:3]))
    return entries


def main():
    errors = []
    pal = read_gpl(os.path.join(ASSETS, "palette.gpl"))
    if len(pal) != 256:
        errors.append(f"palette.gpl has {len(pal)} entries, want 256")
    else:
        for idx, want in ((0, (0, 0, 0)), (1, (255, 255, 255)), (28, (0, 0, 0))):
            if pal[idx] != want:
                errors.append(f"palette entry {idx} is {pal[idx]}, want {want}")
        if any(c > 255 for rgb in pal for c in rgb):
            errors.append("palette value above 255")
    known = set()
    for number, name, w, h, fh in catalogue.IMAGES:
        fname = catalogue.filename(number)
        known.add(fname)
        path = os.path.join(IMAGES, fname)
        if not os.path.exists(path):
            errors.append(f"{number}: {fname} missing")
            continue
        try:
            iw, ih, pix, plte = pngio.read_indexed(path)
        except (ValueError, OSError) as e:
            errors.append(f"{number}: {e}")
            continue
        if (iw, ih) != (w, h):
            errors.append(f"{number}: {iw}x{ih}, catalogued {w}x{h}")
        if number in catalogue.BYTE_SIZED and w * h != catalogue.BYTE_SIZED[number]:
            errors.append(f"{number}: {w}x{h} is not {catalogue.BYTE_SIZED[number]} bytes")
        if fh and h % fh and number not in catalogue.BYTE_SIZED:
            errors.append(f"{number}: height {h} is not a whole number of {fh}-row frames")
        if number in catalogue.CRUNCHED and (w, h) != (160, 160):
            errors.append(f"{number}: crunched pictures are 160x160")
        if plte != pal:
            errors.append(f"{number}: PLTE differs from palette.gpl")
        if number == 1085:
            for g in range(43):
                for y in range(5):
                    cell = pix[y * 172 + 4 * g:y * 172 + 4 * g + 4]
                    if any(v not in (0, 1) for v in cell) or cell[3]:
                        errors.append(f"1085: glyph {chr(48 + g)!r} row {y} is not 3 columns of 0/1")
        if number == 1090:
            fills = set(pix) - {0, 28}
            if len(fills) != 1:
                errors.append(f"1090: expected one fill colour besides 0 and 28, found {sorted(fills)}")
            x = 0
            for g, gw in enumerate(fonts.BIG_WIDTHS):
                if gw and not any(pix[y * 665 + x + i] for y in range(14) for i in range(gw)):
                    errors.append(f"1090: glyph {chr(48 + g)!r} is empty")
                x += gw
    for number in catalogue.ABSENT:
        for fname in os.listdir(IMAGES):
            if fname.startswith(f"{number:04d}-"):
                errors.append(f"{number} is absent but {fname} exists")
    for fname in os.listdir(IMAGES):
        if fname.endswith(".png") and fname not in known:
            errors.append(f"{fname} is not in the catalogue")
    if not errors:
        errors += readability.run(IMAGES, verbose="-v" in sys.argv[1:])
    for e in errors:
        print("error:", e)
    print(f"checked {len(catalogue.IMAGES)} images: {'ok' if not errors else str(len(errors)) + ' errors'}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
