# SPDX-License-Identifier: GPL-3.0-or-later
"""The HUD bars, the story and front-end pictures, and the images never drawn."""
import math

import artlib
import fonts
import items
import palette
import shapes
import sprites
import tiles
from shapes import OUT

P = palette.index


def hero_frame(f):
    return sprites.hero().sub(0, 15 * f, 10, 15)


def gromp_frame(f):
    return sprites.gromp().sub(0, 30 * f, 30, 30)


def scaled(img, k):
    out = artlib.Canvas(img.w * k, img.h * k)
    out.blit(img, 0, 0, scale=k)
    return out


def vgradient(cv, y0, y1, names, x0=0, x1=None, dither=True):
    """Fill rows y0..y1-1 with the colours in names, ordered dithering between bands."""
    x1 = cv.w if x1 is None else x1
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    n = len(names)
    for y in range(y0, y1):
        p = (y - y0) / max(1, (y1 - y0 - 1)) * (n - 1)
        k = int(p)
        frac = p - k
        for x in range(x0, x1):
            a = names[min(k, n - 1)]
            b = names[min(k + 1, n - 1)]
            use_b = dither and frac * 16 > bayer[y % 4][x % 4] + 0.5
            cv.set(x, y, P(b if use_b else a))


def shaded_title(cv, text, y, scale, ramp, outline=OUT, x=None):
    w = fonts.big_text_width(text) * scale
    if x is None:
        x = (cv.w - w) // 2
    fonts.big_text(cv, text, x, y, ramp=[P(c) for c in ramp], outline=outline, scale=scale)


def small_text_scaled(cv, text, x, y, colour, scale, shadow=None):
    tmp = artlib.Canvas(len(text) * 4, 5)
    fonts.small_text(tmp, text, 0, 0, colour)
    if shadow is not None:
        sh = artlib.Canvas(tmp.w, tmp.h)
        fonts.small_text(sh, text, 0, 0, shadow)
        cv.blit(sh, x + scale, y + scale, scale=scale)
    cv.blit(tmp, x, y, scale=scale)


def cloud(cv, cx, cy, w):
    for dx, dy, r in ((0, 0, w * 0.3), (-w * 0.28, 2, w * 0.22), (w * 0.3, 2, w * 0.24), (w * 0.1, -w * 0.12, w * 0.22)):
        cv.ellipse(cx + dx, cy + dy, r, r * 0.75, P("sky7"))
    cv.rect(int(cx - w * 0.45), int(cy + 2), int(w * 0.95), 3, P("sky6"))


def hills(cv, base, amp, period, phase, colour, seed=0):
    for x in range(cv.w):
        h = amp * (0.6 + 0.4 * math.sin(2 * math.pi * x / period + phase)) \
            + amp * 0.25 * math.sin(2 * math.pi * x / (period / 2.7) + seed)
        for y in range(int(base - h), base):
            cv.set(x, y, P(colour))


def fill_tiles(cv, img, x0, y0, w, h, tile, transparent=False):
    for y in range(y0, y0 + h, 5):
        for x in range(x0, x0 + w, 5):
            cv.blit(img, x, y, transparent=transparent, src_row=5 * tile, h=min(5, y0 + h - y))


# --- HUD -------------------------------------------------------------------

def bevel(cv, x, y, w, h, light, mid, dark):
    cv.rect(x, y, w, h, P(mid))
    cv.rect(x, y, w, 1, P(light))
    cv.rect(x, y, 1, h, P(light))
    cv.rect(x, y + h - 1, w, 1, P(dark))
    cv.rect(x + w - 1, y, 1, h, P(dark))


def hud_top():
    cv = artlib.Canvas(160, 20)
    bevel(cv, 0, 0, 160, 20, "steel4", "steel2", "steel0")
    for j in range(5):
        x = 2 + 15 * j
        bevel(cv, x, 2, 15, 15, "steel0", "navy0", "steel3")
        cv.set(x + 7, 9, P("navy1"))
    cv.rect(79, 2, 3, 15, P("steel3"))
    cv.set(80, 5, P("steel5"))
    cv.set(80, 13, P("steel5"))
    bevel(cv, 84, 1, 75, 18, "steel0", "navy0", "steel3")
    for x in (1, 158):
        for y in (1, 18):
            cv.set(x, y, P("steel5"))
    return cv


def hud_bottom():
    cv = artlib.Canvas(160, 10)
    bevel(cv, 0, 0, 160, 10, "steel4", "navy1", "steel0")
    cv.rect(1, 1, 158, 1, P("steel2"))
    return cv


# --- never drawn -----------------------------------------------------------

def tobb_badge():
    """TOBB, the guide who talks through the palm."""
    cv = artlib.Canvas(69, 69)
    cv.ellipse(34, 34, 34, 34, OUT)
    cv.ellipse(34, 34, 32, 32, P("lime2"))
    shapes.shaded_ellipse(cv, 34, 30, 22, 20, shapes.ramp("lime", 8)[2:])
    for ex in (25, 43):
        cv.ellipse(ex, 26, 5, 6, P("white"))
        cv.ellipse(ex + 1, 27, 2.5, 3, OUT)
    cv.polygon([(22, 38), (46, 38), (40, 44), (28, 44)], OUT)
    cv.rect(33, 4, 3, 8, P("grey10"))
    cv.ellipse(34, 4, 3, 3, P("red4"))
    fonts.small_text(cv, "TOBB", 27, 57, P("white"))
    return cv


def spare(kind, w, h):
    cv = artlib.Canvas(w, h)
    if kind == "gem":
        cv.polygon([(7.5, 2), (14, 9), (7.5, 20), (1, 9)], P("teal5"))
        cv.polygon([(7.5, 2), (14, 9), (7.5, 9)], P("teal7"))
        cv.polygon([(1, 9), (7.5, 9), (7.5, 20)], P("teal3"))
    elif kind == "lantern":
        cv.rect(5, 5, 8, 12, P("gold6"))
        cv.rect(7, 7, 4, 8, P("fire6"))
        cv.rect(4, 3, 10, 2, P("grey8"))
        cv.rect(4, 17, 10, 2, P("grey8"))
        cv.rect(8, 0, 2, 3, P("grey8"))
    elif kind == "candle":
        cv.rect(2, 8, 5, 13, P("grey14"))
        cv.rect(4, 5, 1, 3, P("grey4"))
        cv.ellipse(4.5, 3, 1.6, 3, P("fire5"))
    else:
        cv.rect(2, 1, 1, 20, P("earth4"))
        cv.polygon([(3, 2), (14, 5), (3, 9)], P("red4"))
    cv.outline(OUT)
    return cv


def test_card():
    """Every palette entry as a 10 x 10 square."""
    cv = artlib.Canvas(160, 160)
    for i in range(256):
        cv.rect((i % 16) * 10, (i // 16) * 10, 10, 10, i)
    return cv


# --- story and front end ----------------------------------------------------

def closing_night():
    """1055, 86 x 65: the closing picture of the ending and of the death page, so it
    must suit a game won and a game lost: the world at rest under the night sky,
    the castle dark on its hill, and the hero's handheld leaning in the grass, TOBB
    on its screen. Everything stays inside the panel's frame, drawn last."""
    cv = artlib.Canvas(86, 65, P("night1"))
    vgradient(cv, 2, 48, ["night0", "night1", "night2", "violet2", "violet3", "violet4"], 2, 84)
    r = artlib.rng(21)
    for _ in range(22):
        x, y = r.randrange(5, 81), r.randrange(4, 26)
        cv.set(x, y, P(r.choice(["grey12", "grey9", "sky6"])))
    # a full moon with a faint halo
    cv.ellipse(68, 12, 7, 7, P("night3"))
    cv.ellipse(68, 12, 5, 5, P("gold7"))
    for x, y in ((66, 10), (69, 13), (67, 14)):
        cv.set(x, y, P("gold6"))
    # the castle dark on its hill, two windows lit
    hills(cv, 52, 10, 80, 2.0, "night1", 4)
    castle(cv, 12, 44)
    hills(cv, 57, 7, 60, 0.4, "pine0", 2)
    # the grass in front, fireflies over it
    vgradient(cv, 54, 63, ["pine1", "pine0", "green0"], 2, 84)
    for x in range(3, 83, 3):
        cv.set(x + (x // 3) % 2, 53 + (x * 7) % 3, P("pine2"))
    for x, y in ((44, 40), (50, 47), (38, 50), (24, 55), (47, 57)):
        cv.set(x, y, P("lime6"))
    # the handheld leans back in the grass, TOBB on its screen
    palm = items.sheet("palmdevice").sub(2, 42, 16, 21)
    for y in range(palm.h):
        lean = (palm.h - 1 - y) // 5
        for x in range(palm.w):
            v = palm.get(x, y)
            if v:
                cv.set(58 + x + lean, 35 + y, v)
    for x, y in ((56, 54), (57, 53), (79, 54), (78, 53), (64, 56), (70, 56)):
        cv.rect(x, y, 1, 3, P("green3"))
    rounded_frame(cv)
    return cv


def castle(cv, x, base):
    """A castle silhouette 30 pixels wide whose foot is at row base."""
    dark = P("abyss")
    cv.rect(x + 5, base - 14, 20, 14, dark)                    # the wall
    for bx in range(x + 5, x + 25, 4):
        cv.rect(bx, base - 16, 2, 2, dark)                    # its battlements
    for tx in (x, x + 24):                                    # two towers, pointed roofs
        cv.rect(tx, base - 20, 6, 20, dark)
        cv.polygon([(tx - 1, base - 20), (tx + 7, base - 20), (tx + 3, base - 27)], dark)
    cv.rect(x + 11, base - 24, 8, 24, dark)                   # the keep
    for bx in (x + 11, x + 14, x + 17):
        cv.rect(bx, base - 26, 2, 2, dark)
    cv.set(x + 2, base - 15, P("gold5"))
    cv.set(x + 14, base - 19, P("gold4"))
    cv.set(x + 15, base - 19, P("gold4"))
    cv.rect(x + 13, base - 6, 4, 6, P("night0"))              # the gate, shut


def rounded_frame(cv):
    """The panel's outline, two pixels wide with cut corners; outside it stays transparent."""
    w, h = cv.w, cv.h
    for y in range(h):
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            corner = min(x, w - 1 - x) + min(y, h - 1 - y)
            if corner < 2:
                cv.set(x, y, 0)
            elif edge < 2 or corner < 4:
                cv.set(x, y, OUT)


def logo_quib(cv, y):
    ramp = ["gold7", "gold6", "gold6", "gold5", "gold5", "orange5", "orange4",
            "orange4", "orange3", "red4", "red4", "red3", "red2", "red2"]
    shaded_title(cv, "QUIB", y, 2, ramp)


def intro_logo():
    """1020: the maker's mark."""
    cv = artlib.Canvas(160, 160, P("abyss"))
    for k in range(36):
        a = 2 * math.pi * k / 36
        for rr in range(20, 110):
            x = int(80 + math.cos(a) * rr)
            y = int(70 + math.sin(a) * rr * 0.8)
            if k % 2 == 0:
                cv.set(x, y, P("navy1"))
    cv.ellipse(80, 70, 40, 30, P("navy1"))
    cv.ellipse(80, 70, 34, 25, P("navy2"))
    ramp = ["cyan7", "cyan6", "cyan6", "cyan5", "cyan5", "cyan4", "sky4",
            "sky4", "navy4", "navy4", "navy3", "navy3", "navy2", "navy2"]
    shaded_title(cv, "TROLK", 56, 2, ramp)
    small_text_scaled(cv, "PRESENTS", 80 - 32, 110, P("grey12"), 2, shadow=P("navy1"))
    cv.rect(30, 128, 100, 1, P("navy2"))
    fonts.small_text(cv, "A GAME MADE WITH TROLK", 80 - 44, 136, P("grey8"))
    return cv


def sunny_sky(cv, y1):
    vgradient(cv, 0, y1, ["sky1", "sky2", "sky3", "sky4", "sky5", "sky6"])
    cv.ellipse(132, 22, 13, 13, P("gold6"))
    cv.ellipse(132, 22, 10, 10, P("gold7"))
    for x, y, w in ((30, 18, 28), (92, 34, 22), (58, 8, 16)):
        cloud(cv, x, y, w)


def intro_title():
    """1790: the title, Quib and his world."""
    cv = artlib.Canvas(160, 160)
    sunny_sky(cv, 120)
    hills(cv, 125, 26, 120, 0.5, "green2", 1)
    hills(cv, 130, 16, 70, 2.0, "green3", 2)
    vgradient(cv, 118, 160, ["green4", "green3", "pine2", "pine1"], dither=True)
    logo_quib(cv, 10)
    small_text_scaled(cv, "OR SMOLDERIX", 80 - 48, 46, P("white"), 2, shadow=P("navy2"))
    cv.blit(quib_large(), 60, 82)
    return cv


def quib_large():
    """Quib with his handheld, 40 x 62, drawn at full resolution in the sprite's colours."""
    cv = artlib.Canvas(40, 62)
    skin = shapes.ramp("skin", 6)
    gold = shapes.ramp("gold", 8)
    navy = shapes.ramp("navy", 8)
    red = shapes.ramp("red", 8)
    orange = shapes.ramp("orange", 8)
    # shoes and trousers
    for sx in (14, 26):
        shapes.shaded_ellipse(cv, sx + 1, 58, 5.5, 3, red[2:7])
    shapes.shaded_rect(cv, 10, 45, 8, 11, navy[2:7])
    shapes.shaded_rect(cv, 22, 45, 8, 11, navy[2:7])
    # the hoodie
    shapes.shaded_ellipse(cv, 20, 38, 12.5, 10.5, gold[2:8])
    cv.rect(19, 30, 1, 8, P("gold3"))
    cv.rect(17, 31, 1, 4, P("white"))
    cv.rect(22, 31, 1, 4, P("white"))
    # arms holding the handheld in front
    shapes.shaded_ellipse(cv, 8.5, 39, 3.5, 6, gold[2:7])
    shapes.shaded_ellipse(cv, 31.5, 39, 3.5, 6, gold[2:7])
    cv.rect(12, 38, 16, 10, P("grey4"))
    cv.rect(13, 39, 14, 8, P("grey9"))
    cv.rect(15, 40, 10, 5, P("lime2"))
    for x, y in ((17, 42), (20, 41), (22, 43)):
        cv.set(x, y, P("lime6"))
    cv.rect(13, 46, 2, 1, P("red4"))
    shapes.shaded_ellipse(cv, 11.5, 44, 2.8, 2.5, skin[1:6])
    shapes.shaded_ellipse(cv, 28.5, 44, 2.8, 2.5, skin[1:6])
    # head, hair with the tuft, face looking down at the game
    shapes.shaded_ellipse(cv, 20, 16, 13.5, 13, skin[1:6])
    cv.polygon([(6, 15), (7, 7), (13, 2), (20, 0.5), (28, 2), (33, 7), (34.5, 14), (30, 9), (24, 7.5),
                (17, 8), (11, 10), (8, 16)], P("orange4"))
    cv.polygon([(12, 4), (9, -1), (16, 2)], P("orange5"))
    cv.polygon([(15, 2), (15, -2), (20, 1.5)], P("orange5"))
    for x, y in ((14, 4), (19, 3), (25, 4), (29, 6)):
        cv.set(x, y, orange[6])
    for ex in (15, 25):
        cv.ellipse(ex, 17.5, 3, 3.6, P("white"))
        cv.ellipse(ex + 0.5, 19, 1.6, 2, P("navy1"))
        cv.set(ex, 18, P("white"))
    cv.rect(11, 23, 3, 1, P("pink4"))
    cv.rect(27, 23, 3, 1, P("pink4"))
    cv.rect(18, 25, 5, 1, P("red3"))
    cv.set(17, 24, P("red3"))
    cv.set(23, 24, P("red3"))
    cv.outline(OUT)
    return cv


def intro_gromp():
    """1900: GROMP in front of his dungeon."""
    cv = artlib.Canvas(160, 160)
    vgradient(cv, 0, 160, ["night0", "night1", "violet1", "night2", "violet2"])
    r = artlib.rng(9)
    for _ in range(40):
        cv.set(r.randrange(160), r.randrange(70), P("grey10"))
    # the dungeon gate: a dark arch in a rock face
    hills(cv, 160, 70, 200, 2.2, "night0", 3)
    cv.rect(50, 70, 60, 90, P("stone1"))
    cv.ellipse(80, 72, 30, 24, P("stone1"))
    for y in range(50, 160, 6):
        for x in range(50 + (y // 6 % 2) * 5, 110, 10):
            cv.rect(x, y, 9, 1, P("stone0"))
            cv.rect(x, y, 1, 6, P("stone0"))
    cv.ellipse(80, 80, 20, 17, P("abyss"))
    cv.rect(60, 80, 41, 80, P("abyss"))
    for ex in (72, 88):
        cv.rect(ex - 2, 90, 5, 2, P("red5"))
    cv.rect(0, 152, 160, 8, P("stone0"))
    cv.rect(0, 152, 160, 1, P("stone2"))
    g = sprites.gromp_large("ta-da", 3)
    cv.blit(g, 35, 66)
    small_text_scaled(cv, "BEWARE OF", 80 - 36, 8, P("grey12"), 2, shadow=P("night0"))
    shaded_title(cv, "GROMP", 22, 1, ["pink6", "pink6", "pink5", "pink5", "violet6", "violet5", "violet5",
                                      "violet4", "violet4", "violet3", "violet3", "violet2", "violet2", "violet1"])
    return cv


def intro_scene():
    """1025: a warm day: QUIB on the ledge, GROMP's dungeon door on the right."""
    cv = artlib.Canvas(160, 160)
    sunny_sky(cv, 131)
    hills(cv, 131, 30, 150, 1.2, "sky3", 4)
    hills(cv, 131, 18, 80, 0.3, "green3", 5)
    # lower ground, surface at row 131
    vgradient(cv, 131, 160, ["green5", "green4", "earth3", "earth2", "earth1"])
    for x in range(0, 160, 3):
        cv.set(x, 130, P("green5"))
    # the ledge the hero stands on: surface at row 93, from x = 8 to the right edge
    rock = tiles.tileset(0)
    fill_tiles(cv, rock, 10, 93, 150, 10, 0)
    fill_tiles(cv, rock, 10, 93, 150, 5, 1)
    cv.blit(rock, 5, 93, src_row=40, h=5)
    fill_tiles(cv, rock, 10, 103, 150, 5, 7)
    # posts holding it up
    for x in (20, 70, 118):
        fill_tiles(cv, tiles.tileset(2), x, 108, 5, 23, 0)
    # the dungeon: stone door frame at the right end of the ledge
    cv.rect(128, 40, 32, 53, P("slate2"))
    for y in range(40, 93, 5):
        for x in range(128 + (y // 5 % 2) * 4, 160, 8):
            cv.rect(x, y, 1, 5, P("slate0"))
        cv.rect(128, y, 32, 1, P("slate0"))
    cv.rect(134, 58, 26, 35, P("abyss"))
    cv.ellipse(147, 58, 13, 9, P("abyss"))
    cv.rect(128, 38, 32, 2, P("slate4"))
    for x in range(128, 160, 6):
        cv.rect(x, 34, 3, 4, P("slate4"))
    # a warning sign by the door
    cv.rect(112, 84, 2, 9, P("earth2"))
    cv.rect(95, 77, 36, 9, OUT)
    cv.rect(96, 78, 34, 7, P("earth4"))
    cv.rect(96, 78, 34, 1, P("earth5"))
    fonts.small_text(cv, "KEEP OUT", 98, 79, P("soot"))
    # a tree, bushes and flowers below
    cv.rect(6, 112, 4, 19, P("earth2"))
    cv.rect(7, 112, 1, 19, P("earth3"))
    shapes.shaded_ellipse(cv, 8, 108, 9, 7, shapes.ramp("green", 7)[2:])
    for bx in (52, 96, 146):
        shapes.shaded_ellipse(cv, bx, 130, 6, 3.5, shapes.ramp("green", 7)[3:])
    r = artlib.rng(4)
    for _ in range(18):
        x, y = r.randrange(2, 158), r.randrange(133, 146)
        cv.set(x, y, P(r.choice(["pink5", "gold6", "white", "sky6"])))
        cv.set(x, y + 1, P("green3"))
    return cv


def skyline(cv):
    """Far-off hints of the five worlds on the hills."""
    dark = P("night1")
    # rocks
    cv.polygon([(2, 104), (9, 92), (14, 97), (19, 90), (26, 104)], dark)
    # forest
    for x, h in ((34, 14), (41, 18), (48, 12)):
        cv.polygon([(x - 4, 106), (x + 4, 106), (x, 106 - h)], dark)
    # castle
    cv.rect(66, 84, 22, 20, dark)
    cv.rect(63, 78, 6, 26, dark)
    cv.rect(85, 78, 6, 26, dark)
    for x in (63, 67, 85, 89):
        cv.rect(x, 76, 2, 2, dark)
    cv.polygon([(62, 78), (70, 78), (66, 71)], dark)
    cv.polygon([(84, 78), (92, 78), (88, 71)], dark)
    cv.set(66, 74, P("gold5"))
    cv.rect(75, 92, 4, 5, P("gold4"))
    # metal
    cv.rect(108, 82, 4, 24, dark)
    cv.rect(104, 94, 12, 12, dark)
    cv.rect(109, 76, 2, 6, dark)
    cv.set(110, 75, P("red5"))
    # mosaic dome
    cv.ellipse(138, 100, 11, 9, dark)
    cv.rect(127, 100, 23, 8, dark)
    for x, c in ((133, "pink3"), (137, "teal3"), (141, "gold3")):
        cv.set(x, 98, P(c))


def front_end():
    """1035: main menu, ending and hiscore background. Ground at row 120; rows 120-159 carry text."""
    cv = artlib.Canvas(160, 160)
    vgradient(cv, 0, 120, ["navy2", "sky1", "sky2", "sky3", "sky4", "orange5", "gold6"])
    hills(cv, 120, 34, 160, 0.0, "violet2", 1)
    hills(cv, 120, 22, 90, 1.4, "slate2", 2)
    skyline(cv)
    hills(cv, 120, 12, 60, 3.0, "pine1", 3)
    logo_quib(cv, 12)
    small_text_scaled(cv, "OR SMOLDERIX", 80 - 48, 46, P("white"), 2, shadow=P("navy1"))
    # ground and the text band
    vgradient(cv, 120, 160, ["earth2", "earth1", "soot", "soot"], dither=True)
    cv.rect(0, 120, 160, 2, P("green3"))
    for x in range(0, 160, 2):
        cv.set(x, 119, P("green4"))
    cv.rect(0, 133, 160, 1, P("earth3"))
    return cv


BUILDERS = {
    1020: intro_logo,
    1025: intro_scene,
    1030: test_card,
    1035: front_end,
    1040: tobb_badge,
    1045: hud_top,
    1050: hud_bottom,
    1055: closing_night,
    1065: lambda: spare("gem", 15, 21),
    1070: lambda: spare("lantern", 18, 21),
    1075: lambda: spare("candle", 9, 21),
    1080: lambda: spare("flag", 15, 21),
    1790: intro_title,
    1900: intro_gromp,
}
