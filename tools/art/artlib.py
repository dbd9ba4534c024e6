# SPDX-License-Identifier: GPL-3.0-or-later
"""Grid sources and a small indexed canvas for composing the game's pictures."""
import os
import random

import palette

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITES = os.path.join(HERE, "sprites")

DEFAULT_LEGEND = {".": 0, "K": palette.index("outline"), "W": palette.index("white")}


class Canvas:
    def __init__(self, w, h, fill=0):
        self.w, self.h = w, h
        self.pix = bytearray([fill]) * (w * h)

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.pix[y * self.w + x]
        return 0

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.pix[y * self.w + x] = c

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def frame(self, x, y, w, h, c):
        self.rect(x, y, w, 1, c)
        self.rect(x, y + h - 1, w, 1, c)
        self.rect(x, y, 1, h, c)
        self.rect(x + w - 1, y, 1, h, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.set(x, y, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(round(xs[i])), int(round(xs[i + 1]))):
                    self.set(x, y, c)

    def blit(self, img, x, y, transparent=True, mirror=False, scale=1, src_row=0, h=None):
        h = img.h - src_row if h is None else h
        for j in range(h):
            for i in range(img.w):
                v = img.pix[(src_row + j) * img.w + (img.w - 1 - i if mirror else i)]
                if transparent and v == 0:
                    continue
                if scale == 1:
                    self.set(x + i, y + j, v)
                else:
                    self.rect(x + i * scale, y + j * scale, scale, scale, v)

    def sub(self, x, y, w, h):
        out = Canvas(w, h)
        for j in range(h):
            for i in range(w):
                out.pix[j * w + i] = self.get(x + i, y + j)
        return out

    def replace(self, mapping, box=None):
        x0, y0, w, h = box or (0, 0, self.w, self.h)
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                v = self.get(x, y)
                if v in mapping:
                    self.set(x, y, mapping[v])

    def outline(self, c, box=None, diagonal=False):
        """Paint c on empty pixels next to non-empty ones."""
        x0, y0, w, h = box or (0, 0, self.w, self.h)
        src = bytes(self.pix)
        nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            nb += [(1, 1), (-1, 1), (1, -1), (-1, -1)]
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if src[y * self.w + x]:
                    continue
                for dx, dy in nb:
                    xx, yy = x + dx, y + dy
                    if x0 <= xx < x0 + w and y0 <= yy < y0 + h and src[yy * self.w + xx] not in (0, c):
                        self.set(x, y, c)
                        break


def stack(frames):
    """Stack equal-width canvases vertically into one sheet."""
    w = frames[0].w
    out = Canvas(w, sum(f.h for f in frames))
    y = 0
    for f in frames:
        if f.w != w:
            raise ValueError("frames of different widths")
        out.blit(f, 0, y, transparent=False)
        y += f.h
    return out


def load_grids(filename):
    """Parse a grid file into {sheet name: [Canvas frames]}.

    Format (one command per line, '#' starts a comment line):
        legend C colour      -- pixel character C means palette colour (name or index)
        sheet NAME W H       -- following frames are W x H
        frame LABEL          -- followed by H rows of exactly W characters
        copy LABEL [ops]     -- a frame made from an earlier frame of this sheet;
                                ops: shift DX DY, mirror, swap C1 C2
    Characters '.', 'K', 'W' default to transparent, outline black and white.
    """
    path = filename if os.path.isabs(filename) else os.path.join(SPRITES, filename)
    legend = dict(DEFAULT_LEGEND)
    sheets = {}
    labels = {}
    cur = None
    w = h = 0
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i].rstrip()
        i += 1
        if not line or line.startswith("#"):
            continue
        parts = line.split()
        cmd = parts[0]
        if cmd == "legend":
            legend[parts[1]] = palette.index(parts[2])
        elif cmd == "sheet":
            cur, w, h = parts[1], int(parts[2]), int(parts[3])
            sheets[cur] = []
            labels[cur] = {}
        elif cmd == "frame":
            cv = Canvas(w, h)
            for y in range(h):
                row = lines[i].rstrip("\n")
                i += 1
                if len(row) != w:
                    raise ValueError(f"{path}:{i}: row is {len(row)} wide, want {w}: {row!r}")
                for x, ch in enumerate(row):
                    if ch not in legend:
                        raise ValueError(f"{path}:{i}: character {ch!r} not in legend")
                    cv.pix[y * w + x] = legend[ch]
            labels[cur][parts[1] if len(parts) > 1 else str(len(sheets[cur]))] = cv
            sheets[cur].append(cv)
        elif cmd == "copy":
            base = labels[cur][parts[1]]
            cv = Canvas(w, h)
            cv.pix[:] = base.pix
            ops = parts[2:]
            k = 0
            while k < len(ops):
                if ops[k] == "shift":
                    dx, dy = int(ops[k + 1]), int(ops[k + 2])
                    nv = Canvas(w, h)
                    nv.blit(cv, dx, dy, transparent=False)
                    cv = nv
                    k += 3
                elif ops[k] == "mirror":
                    nv = Canvas(w, h)
                    nv.blit(cv, 0, 0, transparent=False, mirror=True)
                    cv = nv
                    k += 1
                elif ops[k] == "swap":
                    a, b = legend[ops[k + 1]], legend[ops[k + 2]]
                    cv.replace({a: b, b: a})
                    k += 3
                else:
                    raise ValueError(f"{path}: unknown copy op {ops[k]}")
            labels[cur][f"copy{len(sheets[cur])}"] = cv
            sheets[cur].append(cv)
        else:
            raise ValueError(f"{path}:{i}: unknown command {cmd}")
    return sheets


def rng(seed):
    return random.Random(seed)


def load_char_grids(filename):
    """Parse 'sheet NAME W H' / 'frame LABEL' blocks into {name: [list of row strings]}.

    Used for templates whose letters are shade roles, coloured later.
    """
    path = filename if os.path.isabs(filename) else os.path.join(SPRITES, filename)
    with open(path) as f:
        lines = f.read().split("\n")
    sheets = {}
    cur = None
    w = h = 0
    i = 0
    while i < len(lines):
        line = lines[i].rstrip()
        i += 1
        if not line or line.startswith("#"):
            continue
        parts = line.split()
        if parts[0] == "sheet":
            cur, w, h = parts[1], int(parts[2]), int(parts[3])
            sheets[cur] = []
        elif parts[0] == "frame":
            rows = [lines[i + k].rstrip("\n") for k in range(h)]
            i += h
            for k, row in enumerate(rows):
                if len(row) != w:
                    raise ValueError(f"{path}:{i - h + k + 1}: row is {len(row)} wide, want {w}")
            sheets[cur].append(rows)
        else:
            raise ValueError(f"{path}:{i}: unknown command {parts[0]}")
    return sheets
