# SPDX-License-Identifier: GPL-3.0-or-later
"""Contact sheet of every image resource, enlarged and labelled with its number.

    python3 tools/art/contact_sheet.py OUT.png [--width PIXELS]

Reads the generated assets/images/*.png; run make_art.py first.
Transparent pixels (index 0) of sprites show as a dark checkerboard.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import artlib  # noqa: E402
import catalogue  # noqa: E402
import fonts  # noqa: E402
import palette  # noqa: E402
import pngio  # noqa: E402

IMAGES = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "images"))
P = palette.index
BG = P("grey2")
CHECK = (P("grey3"), P("grey4"))
LABEL_H = 12
MAX_ROW = 1200


def scale_for(number, w, h):
    if w >= 160 and h >= 160:
        return 2
    if number in (1085, 1090):
        return 2
    if w <= 6:
        return 6
    return 4 if max(w, h) <= 20 else 3


def frames_of(number, w, h, fh, pix):
    fh = fh or h
    out = []
    for k in range(h // fh):
        cv = artlib.Canvas(w, fh)
        cv.pix[:] = pix[k * fh * w:(k + 1) * fh * w]
        out.append(cv)
    return out


def tile(number, name, w, h, fh, pix):
    """One labelled entry: the number in gold, then the frames side by side (wrapped)."""
    s = scale_for(number, w, h)
    frames = frames_of(number, w, h, fh, pix)
    opaque = number in catalogue.CRUNCHED or 1100 <= number <= 1180
    fw, fh2 = w * s, (fh or h) * s
    per_row = max(1, min(len(frames), MAX_ROW // (fw + 4)))
    rows = (len(frames) + per_row - 1) // per_row
    label = artlib.Canvas(len(str(number)) * 4, 5)
    fonts.small_text(label, str(number), 0, 0, P("gold6"))
    width = max(per_row * (fw + 4) - 4, label.w * 2)
    cv = artlib.Canvas(width, LABEL_H + rows * (fh2 + 4), BG)
    cv.blit(label, 0, 0, scale=2)
    for k, f in enumerate(frames):
        x0 = (k % per_row) * (fw + 4)
        y0 = LABEL_H + (k // per_row) * (fh2 + 4)
        for y in range(f.h):
            for x in range(f.w):
                v = f.pix[y * f.w + x]
                if v == 0 and not opaque:
                    v = CHECK[(x + y) % 2]
                cv.rect(x0 + x * s, y0 + y * s, s, s, v)
    return cv


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("out")
    ap.add_argument("--width", type=int, default=1344)
    args = ap.parse_args()
    tiles = []
    for number, name, w, h, fh in catalogue.IMAGES:
        path = os.path.join(IMAGES, catalogue.filename(number))
        iw, ih, pix, _ = pngio.read_indexed(path)
        if (iw, ih) != (w, h):
            raise SystemExit(f"{path}: {iw}x{ih}, want {w}x{h}")
        tiles.append(tile(number, name, w, h, fh, pix))
    # shelf packing, the sheet as wide as its widest entry
    args.width = max(args.width, max(t.w for t in tiles) + 4)
    x = y = shelf = 0
    places = []
    for t in tiles:
        if x and x + t.w > args.width:
            x, y, shelf = 0, y + shelf + 8, 0
        places.append((t, x, y))
        x += t.w + 10
        shelf = max(shelf, t.h)
    sheet = artlib.Canvas(args.width, y + shelf + 4, BG)
    for t, x, y in places:
        sheet.blit(t, x + 2, y + 2, transparent=False)
    pngio.write_indexed(args.out, sheet.w, sheet.h, sheet.pix, palette.PALETTE)
    print(f"{args.out}: {sheet.w}x{sheet.h}, {len(tiles)} images")


if __name__ == "__main__":
    main()
