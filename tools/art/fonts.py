# SPDX-License-Identifier: GPL-3.0-or-later
"""The two game fonts, and text drawing with them for composed pictures."""
import artlib
import palette

BIG_WIDTHS = [18, 13, 18, 18, 19, 17, 18, 16, 17, 19,
              8, 8, 7, 9, 7, 9, 0,
              17, 17, 14, 17, 15, 14, 17, 17, 12,
              14, 17, 15, 26, 20, 17, 16, 18, 16,
              16, 15, 15, 16, 28, 20, 19, 16]
OUTLINE = palette.index("outline")

_small = None
_big = None


def small_glyphs():
    global _small
    if _small is None:
        _small = artlib.load_grids("smallfont.txt")["smallfont"]
        if len(_small) != 43:
            raise ValueError("small font needs 43 glyphs")
    return _small


def big_glyphs():
    """43 canvases of width BIG_WIDTHS[g] x 14 (None for width 0)."""
    global _big
    if _big is None:
        sheets = artlib.load_grids("bigfont.txt")
        _big = []
        for g, w in enumerate(BIG_WIDTHS):
            if w == 0:
                _big.append(None)
                continue
            mask = sheets["g" + chr(48 + g)][0]
            if mask.w != w - 2 or mask.h != 12:
                raise ValueError(f"glyph {chr(48 + g)!r}: fill is {mask.w}x{mask.h}, want {w - 2}x12")
            cv = artlib.Canvas(w, 14)
            cv.blit(mask, 1, 1)
            cv.outline(OUTLINE, diagonal=True)
            _big.append(cv)
    return _big


def build_small_font():
    out = artlib.Canvas(172, 5)
    for g, cv in enumerate(small_glyphs()):
        out.blit(cv, 4 * g, 0, transparent=False)
    return out


def build_big_font():
    out = artlib.Canvas(665, 14)
    x = 0
    for g, cv in enumerate(big_glyphs()):
        if cv is not None:
            out.blit(cv, x, 0, transparent=False)
        x += BIG_WIDTHS[g]
    return out


def small_text(canvas, text, x, y, colour=1):
    for ch in text:
        if ch != " ":
            g = ord(ch) - 48
            glyph = small_glyphs()[g]
            for j in range(5):
                for i in range(4):
                    if glyph.pix[j * 4 + i]:
                        canvas.set(x + i, y + j, colour)
        x += 4


def big_text_width(text):
    w = 0
    for ch in text:
        w += 13 if ch == " " else BIG_WIDTHS[ord(ch) - 48] - 1
    return w + 1


def big_text(canvas, text, x, y, fill=None, outline=None, ramp=None, scale=1):
    """Draw text as the game does; fill/outline recolour, ramp gives a colour per row."""
    for ch in text:
        if ch == " ":
            x += 13 * scale
            continue
        g = ord(ch) - 48
        glyph = big_glyphs()[g]
        if glyph is not None:
            for j in range(14):
                for i in range(glyph.w):
                    v = glyph.pix[j * glyph.w + i]
                    if not v:
                        continue
                    if v == OUTLINE:
                        v = outline if outline is not None else v
                    else:
                        v = ramp[j] if ramp else (fill if fill is not None else v)
                    canvas.rect(x + i * scale, y + j * scale, scale, scale, v)
        x += (BIG_WIDTHS[g] - 1) * scale
