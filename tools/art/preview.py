# SPDX-License-Identifier: GPL-3.0-or-later
"""Write an enlarged truecolour copy of an indexed PNG: preview.py IN.png OUT.png [scale]."""
import sys

import pngio


def main():
    src, dst = sys.argv[1], sys.argv[2]
    scale = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    w, h, pix, pal = pngio.read_indexed(src)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            v = pix[y * w + x]
            c = pal[v] if v else ((40, 0, 40) if (x + y) % 2 else (60, 0, 60))
            row.extend([c] * scale)
        for _ in range(scale):
            rows.append(row)
    pngio.write_rgb(dst, w * scale, h * scale, rows)


if __name__ == "__main__":
    main()
