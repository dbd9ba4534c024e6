# SPDX-License-Identifier: GPL-3.0-or-later
"""Figures: the hero, GROMP and his remains, the flames of the ending, the enemies."""
import artlib
import palette
import shapes
from shapes import OUT

P = palette.index


def hero():
    return artlib.stack(artlib.load_grids("hero.txt")["hero"])


# GROMP, the villain: 30 x 30 frames facing left as drawn.
def _gromp_frame(pose, k=0, scale=1):
    """GROMP in a pose; scale > 1 draws him that many times larger at full resolution."""
    real = artlib.Canvas(30 * scale, 30 * scale)
    cv = shapes.Scaled(real, scale) if scale > 1 else real
    body = shapes.ramp("violet", 7)[1:]
    horn = [P("sand2"), P("sand4"), P("sand6"), P("sand7")]
    bob = 0
    leg_dx = (0, 0)
    lift = (0, 0)
    crouch = 0
    if pose == "walk":
        bob = (0, -1, 0, -1)[k]
        leg_dx = ((-2, 2), (0, 0), (2, -2), (0, 0))[k]
        lift = ((0, 0), (1, 0), (0, 0), (0, 1))[k]
    if pose == "crouch":
        crouch = 4
    top = 4 + bob + crouch
    # legs
    for i, lx in enumerate((10, 17)):
        x = lx + leg_dx[i]
        ly = 22 + bob + crouch // 2
        h = 7 - lift[i] - crouch // 2
        shapes.shaded_rect(cv, x, ly, 4, h, [P("violet1"), P("violet2"), P("violet3"), P("violet4")])
        cv.rect(x - 2, ly + h - 1, 6, 2 - (1 if lift[i] else 0), P("violet1"))
        cv.rect(x - 2, ly + h - 1, 6, 1, P("violet2"))
    # back arm
    if pose in ("walk", "crouch"):
        ay = 17 + bob + crouch + (0 if pose != "walk" else (1, 0, -1, 0)[k])
        shapes.shaded_ellipse(cv, 24, ay, 3, 5.5, body[:4])
    # body
    shapes.shaded_ellipse(cv, 15, top + 10.5, 11, 10.5, body)
    # belly
    shapes.shaded_ellipse(cv, 14, top + 17, 6, 3.5, [P("pink2"), P("pink3"), P("pink4"), P("pink5")])
    # horns
    for hx, dx in ((9, -3), (20, 3)):
        y0 = top + 2
        cv.polygon([(hx - 2, y0 + 2), (hx + 2, y0 + 2), (hx + dx, y0 - 4)], horn[1])
        cv.polygon([(hx - 1, y0 + 1), (hx + 1, y0 + 1), (hx + dx, y0 - 3)], horn[2])
    # eyes: angry, looking left
    ey = top + 6
    for ex in (7, 13):
        cv.rect(ex, ey, 4, 3, P("white"))
        cv.rect(ex, ey + 1, 2, 2, P("red4"))
        cv.set(ex, ey + 1, P("red2"))
        cv.rect(ex - 1, ey - 1, 6, 1, OUT)
    cv.set(ex + 4, ey - 2, OUT)
    cv.set(6, ey - 2, OUT)
    # mouth with teeth
    my = top + 11
    open_mouth = pose in ("rage", "ta-da")
    mh = 4 if open_mouth else 3
    cv.rect(5, my, 12, mh, P("night1"))
    if open_mouth:
        cv.rect(7, my + 2, 7, 2, P("red3"))
    for tx in range(5, 17, 2):
        cv.set(tx, my, P("white"))
    for tx in range(6, 16, 3):
        cv.set(tx, my + mh - 1, P("grey13"))
    # front arm
    if pose == "walk":
        ay = 17 + bob + (-1, 0, 1, 0)[k]
        shapes.shaded_ellipse(cv, 6, ay, 3, 5.5, body[1:5])
        claws = [(3, ay + 5), (5, ay + 6), (7, ay + 5)]
    elif pose == "crouch":
        shapes.shaded_ellipse(cv, 5, 22 + crouch // 2, 3, 4.5, body[1:5])
        claws = [(2, 27), (4, 28), (6, 27)]
    elif pose == "rage":
        shapes.shaded_ellipse(cv, 4, top + 2, 2.8, 5.5, body[1:5])
        shapes.shaded_ellipse(cv, 26, top + 2, 2.8, 5.5, body[1:5])
        claws = [(2, top - 4), (4, top - 4), (24, top - 4), (27, top - 4)]
    else:  # ta-da: arms spread wide
        shapes.shaded_ellipse(cv, 3.5, top + 9, 3.5, 2.8, body[1:5])
        shapes.shaded_ellipse(cv, 26.5, top + 9, 3.5, 2.8, body[1:5])
        claws = [(0, top + 7), (0, top + 10), (29, top + 7), (29, top + 10)]
    for cx, cy in claws:
        cv.set(cx, cy, horn[3])
    cv.outline(OUT)
    return real


def gromp_large(pose, scale):
    return _gromp_frame(pose, 0, scale)


def gromp():
    frames = [_gromp_frame("walk", k) for k in range(4)]
    frames += [_gromp_frame("rage"), _gromp_frame("ta-da"), _gromp_frame("crouch")]
    return artlib.stack(frames)


def gromp_remains():
    """What is left of GROMP: a smouldering heap with his horns."""
    cv = artlib.Canvas(29, 14)
    body = shapes.ramp("violet", 4)
    shapes.shaded_ellipse(cv, 14.5, 11, 13, 4, [P("soot"), P("night1"), P("night2"), P("violet2")])
    shapes.shaded_ellipse(cv, 10, 10, 4, 2, body)
    horn = [P("sand3"), P("sand5")]
    cv.polygon([(5, 10), (8, 10), (3, 4)], horn[0])
    cv.polygon([(19, 9), (22, 9), (25, 3)], horn[1])
    for x, y in ((9, 10), (12, 10)):
        cv.rect(x, y, 2, 1, P("white"))
    for x in range(3, 27, 4):
        cv.set(x, 12, P("fire3"))
    cv.outline(OUT)
    for x, y in ((12, 4), (13, 2), (15, 0), (16, 5), (17, 3)):
        cv.set(x, y, P("grey8"))
    return cv


def small_flames():
    return artlib.stack(artlib.load_grids("flames.txt")["smallflames"])


def hero_flame():
    frames = artlib.load_grids("flames.txt")["heroflame"]
    out = artlib.Canvas(23, 38)
    for i, f in enumerate(frames):
        out.blit(f, 0, 12 * i, transparent=False)
    return out


def enemy(kind):
    return artlib.stack(artlib.load_grids("enemies.txt")[f"enemy{kind}"])


BUILDERS = {
    1500: hero,
    1515: gromp,
    1600: gromp_remains,
    1610: small_flames,
    1620: hero_flame,
}
for _k in range(1, 16):
    BUILDERS[1515 + 5 * _k] = (lambda k: (lambda: enemy(k)))(_k)
