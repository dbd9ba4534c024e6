# SPDX-License-Identifier: GPL-3.0-or-later
"""The play-cue checks on the shipped art with one picture swapped for a faulty
one: each fault is found, and its near miss is not.

    python3 tools/art/play_cues_test.py
"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import palette  # noqa: E402
import play_cues  # noqa: E402
import readability  # noqa: E402

IMAGES = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "images"))
P = palette.index


class Swapped(readability.Images):
    """The shipped images, with frames replaced: {(number, first row): rows of names}."""

    def __init__(self, frames):
        super().__init__(IMAGES)
        for (number, row), grid in frames.items():
            w, h, pix, pal = self.get(number)
            pix = bytearray(pix)
            for y, names in enumerate(grid):
                for x, name in enumerate(names.split()):
                    pix[(row + y) * w + x] = 0 if name == "." else P(name)
            self.cache[number] = (w, h, bytes(pix), pal)


def grid(rows, legend):
    return [" ".join(legend[c] for c in row) for row in rows]


# A bare flame on a stick (the old torch), the same flame inside an outline, and an
# outlined gold coin: only the bare flame reads as fire; gold may be flame-coloured
# when it is outlined, but a light may not.
FLAME = {".": ".", "K": "outline", "F": "fire6", "e": "fire2", "W": "white", "w": "earth4", "x": "earth2",
         "y": "gold5", "o": "gold3"}
BARE_FLAME = ["......eF.......", ".....eFF.e.....", ".....FFFeF.....", "....eFWFFe.....", ".....KKKKK.....",
              ".....KwwxK.....", "......KwxK.....", "......KwxK....."]
OUTLINED_FLAME = ["..KKKKKK..", ".KeFFeFK..", ".KFFFeFK..", ".KeFWFFeK.", "..KKKKKK..", "...KwwxK..",
                  "....KwxK..", "....KKKK.."]
GOLD_COIN = ["...KKKK...", "..KyyyyK..", ".KyWyyyoK.", ".KyyyyyoK.", ".KyyyyyoK.", "..KyyyoK..",
             "...KKKK..."]
# Walkable tiles: candy stripes in lava's red and gold against the same stripes in
# earth browns (the hue of fire at a chroma of wood).
STRIPES = {"a": "red4", "b": "gold5", "c": "earth4", "d": "earth6"}
HOT_STRIPES = ["abbaa", "bbaab", "baabb", "aabba", "abbaa"]
BROWN_STRIPES = ["cddcc", "ddccd", "dccdd", "ccddc", "cddcc"]
# A platform tile filled in solid, and a solid tile cut to the platform's shape.
SOLID_ROWS = ["sand7"] * 5 + ["sand4"] * 20
PLATFORM_ROWS = ["sand7"] * 5 + ["sand4"] * 5 + ["sand2", "sand2", ".", ".", ".", "sand2"] + ["."] * 9


def rows5(names):
    return [" ".join(names[y * 5:y * 5 + 5]) for y in range(5)]


def faults(frames, check):
    return check(Swapped(frames), [])


class PlayCuesTest(unittest.TestCase):
    def test_shipped_art_passes(self):
        self.assertEqual(play_cues.run(readability.Images(IMAGES), []), [])

    def test_pickups(self):
        cases = [
            ("torch as a bare flame", (1330, 0), BARE_FLAME, FLAME, "pickup torch"),
            ("torch as an outlined flame", (1330, 0), OUTLINED_FLAME, FLAME, "pickup torch"),
            ("treasure as an outlined flame", (1300, 0), OUTLINED_FLAME, FLAME, None),
            ("treasure as a bare flame", (1300, 0), [r[2:12] for r in BARE_FLAME], FLAME, "pickup treasure 17"),
            ("gold coin", (1300, 0), GOLD_COIN, FLAME, None),
        ]
        for name, where, rows, legend, want in cases:
            with self.subTest(name):
                found = faults({where: grid(rows, legend)}, play_cues.check_pickups)
                if want is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(want), found)

    def test_walkable(self):
        for name, rows, bad in (("red and gold", HOT_STRIPES, True), ("browns", BROWN_STRIPES, False)):
            with self.subTest(name):
                found = faults({(1200, 5): grid(rows, STRIPES)}, play_cues.check_walkable)
                self.assertEqual(bool(found), bad, found)
                if bad:
                    self.assertIn("walkable tiles 1 of 1200", found[0])

    def test_platforms(self):
        cases = [
            ("platform filled in", (1205, 15), SOLID_ROWS, "platform tiles of 1205 lack the platform marker: tile 3"),
            ("platform lit from below", (1205, 15), PLATFORM_ROWS[5:10] + PLATFORM_ROWS[:5] + PLATFORM_ROWS[10:],
             "platform tiles 3 of 1205 have no lit top edge"),
            ("solid tile as a platform", (1240, 15), PLATFORM_ROWS, "solid tiles of 1240 do not look solid"),
            ("solid tile kept solid", (1240, 15), SOLID_ROWS, None),
        ]
        for name, where, names, want in cases:
            with self.subTest(name):
                found = faults({where: rows5(names)}, play_cues.check_platforms)
                if want is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(want), found)


if __name__ == "__main__":
    unittest.main()
