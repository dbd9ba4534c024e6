# SPDX-License-Identifier: GPL-3.0-or-later
"""Shaded shapes for the figures that are composed by script."""
import math

import palette

OUT = palette.index("outline")


def ramp(name, n):
    return [palette.index(f"{name}{i}") for i in range(n)]


def shaded_ellipse(cv, cx, cy, rx, ry, shades, light=(-0.55, -0.8), rim=True):
    """Fill an ellipse, choosing a shade by how much its surface faces the light."""
    if isinstance(cv, Scaled):
        cv, cx, cy, rx, ry = cv.real, cx * cv.scale, cy * cv.scale, rx * cv.scale, ry * cv.scale
    lx, ly = light
    n = len(shades)
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
            d = dx * dx + dy * dy
            if d > 1.0:
                continue
            nz = math.sqrt(max(0.0, 1.0 - d))
            lum = max(0.0, (dx * lx + dy * ly) * 0.7 + nz * 0.6)
            k = min(n - 1, int(lum * n))
            if rim and d > 0.82 and k > 1:
                k -= 1
            cv.set(x, y, shades[k])


def shaded_rect(cv, x, y, w, h, shades):
    """A box lit from the top left: light top and left edges, dark bottom and right."""
    if isinstance(cv, Scaled):
        k = cv.scale
        cv, x, y, w, h = cv.real, x * k, y * k, w * k, h * k
    mid = shades[len(shades) // 2]
    cv.rect(x, y, w, h, mid)
    cv.rect(x, y, w, 1, shades[-1])
    cv.rect(x, y, 1, h, shades[-1])
    cv.rect(x, y + h - 1, w, 1, shades[0])
    cv.rect(x + w - 1, y, 1, h, shades[0])


class Scaled:
    """Draws a figure laid out for a small canvas onto a canvas `scale` times larger
    at its full resolution: shapes are scaled, not their pixels; single pixels
    (eyes, teeth, claws) become small blocks."""

    def __init__(self, real, scale):
        self.real, self.scale = real, scale

    def set(self, x, y, c):
        self.real.rect(x * self.scale, y * self.scale, self.scale, self.scale, c)

    def rect(self, x, y, w, h, c):
        k = self.scale
        self.real.rect(round(x * k), round(y * k), round(w * k), round(h * k), c)

    def polygon(self, pts, c):
        self.real.polygon([(x * self.scale, y * self.scale) for x, y in pts], c)

    def ellipse(self, cx, cy, rx, ry, c):
        self.real.ellipse(cx * self.scale, cy * self.scale, rx * self.scale, ry * self.scale, c)

    def outline(self, c, box=None, diagonal=False):
        self.real.outline(c, box, diagonal)
