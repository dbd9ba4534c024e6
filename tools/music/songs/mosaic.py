# SPDX-License-Identifier: CC-BY-SA-4.0
"""WHACKY MOSAIC: a playful piece in 7/8 that keeps changing key and tempo
(5700), and the level-5 intro jingle (6600)."""

import audiolib as al
from modlib import (Inst, Timeline, kit, kit_insts, line, bassline, arp_chords, broken,
                    drums, midi, vary, fill_tails, fill_from)

# 7/8 bars of fourteen rows: 2+2+3 eighths
SEVEN_A = ["C", "Ab", "C", "Ab", "F", "Db", "G", "G7"]
SEVEN_B = ["Am", "F#dim", "F", "E7", "Am", "Eb", "D7", "G7"]

MARIMBA_A = (
    "c5/2 e5/2 g5/2 e5/2 c6/6 | c6/2 bb5/2 ab5/2 f5/2 eb5/6 | e5/2 g5/2 c6/2 e6/2 d6/6 |"
    " c6/2 ab5/2 eb5/2 f5/2 ab5/6 | a5/4 c6/4 f6/6 | f6/2 db6/2 ab5/4 f5/6 |"
    " g5/2 b5/2 d6/4 g6/6 | f6/2 d6/2 b5/4 g5/6"
)
MARIMBA_B = (
    "a5/4 c6/4 e6/6 | e6/2 eb6/2 c6/4 a5/6 | c6/4 a5/4 f5/6 | g#5/4 b5/4 e6/6 |"
    " a5/2 b5/2 c6/2 e6/2 a6/6 | g6/2 f6/2 eb6/4 bb5/6 | a5/4 f#5/4 d5/6 | b5/4 d6/4 g6/6"
)
# 4/4 interlude, sixteen-row bars
FOUR = ["F", "G", "Em", "Am", "Dm", "G", "C", "C"]
FOUR_TUNE = (
    "a5/2 c6/2 f6/4 e6/2 c6/2 a5/4 | b5/2 d6/2 g6/4 f6/2 d6/2 b5/4 | g5/2 b5/2 e6/4 d6/2 b5/2 g5/4 |"
    " a5/8 e5/8 | f5/2 a5/2 d6/4 c6/2 a5/2 f5/4 | g5/4 b5/4 d6/4 f6/4 | e6/8 g6/4 e6/4 | c6/12 r/4"
)

SEVEN_BEAT = "k.h.s.h.k.b.s."
SEVEN_BEAT2 = "k.h.s.h.kkb.sb"
SEVEN_FILL = "k.h.s.s.ssmmll"


def whacky_mosaic(bank):
    """5700: 7/8 at 150 with no intro (A, B, A), a 4/4 interlude at 125, back
    to 7/8 faster at 160 for B and a six-bar A that slows into the loop. The
    first A is light, the interlude hushed, the fast B the loudest."""
    k = kit(bank, "mosaic", woodblock=40)
    bass = Inst(bank["pickbass"], 58)
    marimba = Inst(bank["marimba"], 54)
    arp = Inst(bank["pulse"], 28)
    clav = Inst(bank["clav"], 40)
    square = Inst(bank["square"], 36)
    seven1 = SEVEN_A + SEVEN_B + SEVEN_A
    four = FOUR
    seven2 = SEVEN_B + SEVEN_A[:4] + SEVEN_A[6:]
    rows = 14 * len(seven1) + 16 * len(four) + 14 * len(seven2)
    tl = Timeline(rows, rpb=14)
    r = 0
    rng = al.rng_for("whacky mosaic")
    tails = fill_tails(6)

    def seven_bar(i):
        if i % 8 == 7:
            return SEVEN_FILL if i == 7 else fill_from(SEVEN_BEAT, tails[(i // 8) % len(tails)])
        pat = (SEVEN_BEAT, SEVEN_BEAT2)[i % 2]
        return vary(pat, rng) if rng.random() < 0.6 else pat

    # section 1: 7/8
    for i in range(len(seven1)):
        drums(tl, 0, r + 14 * i, seven_bar(i), k)
    bassline(tl, 1, r, seven1, bass, midi("e2"),
             [(0, "r", None), (4, "5", None), (8, "o", None), (10, "5", None), (12, "n", None)],
             rows_per_chord=14)
    arp_chords(tl, 2, r, seven1, arp, midi("c4"), rows_per_chord=14)
    line(tl, 3, r, MARIMBA_A, marimba, vib=0, release=0, transpose=-12)
    line(tl, 3, r + 14 * 8, MARIMBA_B, marimba, vib=0, release=0, transpose=-12)
    line(tl, 3, r + 14 * 16, MARIMBA_A, square, vib=0x81, vib_delay=3, transpose=-12)
    tl.glob(r, 0xF, 150, prefer=(2, 1, 3, 0))
    r += 14 * len(seven1)
    # section 2: 4/4 at 125 with clav
    for i in range(len(four)):
        drums(tl, 0, r + 16 * i, vary("k.b.s.b.k.k.s.bb", rng) if i < 7 else "k.b.s.b.s.ssmmll", k)
    bassline(tl, 1, r, four, bass, midi("e2"),
             [(0, "r", None), (3, "r", None), (6, "o", None), (8, "5", None), (12, "3", None),
              (14, "n", None)])
    broken(tl, 2, r, four, clav, midi("e4"), midi("e5"), [None, 1, None, 2, None, 1, 3, 2], step=2)
    line(tl, 3, r, FOUR_TUNE, square, vib=0x81, vib_delay=3, transpose=-12)
    tl.glob(r, 0xF, 125, prefer=(0, 1, 3, 2))
    r += 16 * len(four)
    # section 3: 7/8 again, faster
    for i in range(len(seven2)):
        last = i == len(seven2) - 1
        drums(tl, 0, r + 14 * i, fill_from(SEVEN_BEAT, tails[1]) if last else seven_bar(i + 8), k)
    bassline(tl, 1, r, seven2, bass, midi("e2"),
             [(0, "r", None), (4, "5", None), (8, "o", None), (10, "5", None), (12, "n", None)],
             rows_per_chord=14)
    arp_chords(tl, 2, r, seven2, arp, midi("c4"), rows_per_chord=14)
    line(tl, 3, r, MARIMBA_B, square, vib=0x81, vib_delay=3, transpose=-12)
    line(tl, 3, r + 14 * 8, " ".join(MARIMBA_A.split("|")[:4]) + " | g5/2 b5/2 d6/4 g6/6 | f6/2 d6/2 b5/4 g5/6",
         marimba, vib=0, release=0, transpose=-12)
    tl.glob(r, 0xF, 160, prefer=(0, 1, 3, 2))
    # slow down into the loop: the last bar at 120
    tl.glob(rows - 7, 0xF, 120, prefer=(2, 1, 0, 3))
    # the levels: the first A light, the interlude hushed, the fast B the loudest
    four_at = 14 * len(seven1)
    for first, last, g in ((0, 14 * 8, 0.7), (14 * 8, 14 * 16, 0.85), (four_at, four_at + 16 * len(four), 0.55),
                           (four_at + 16 * len(four) + 14 * 8, rows, 0.8)):
        tl.gain(first, last, g)
    return tl.to_module("whacky mosaic", kit_insts(k) + [bass, marimba, arp, clav, square])


def mosaic_intro(bank):
    """6600: level 5 intro - a marimba cascade, chip stabs, then a 7/8 vamp."""
    k = kit(bank, "mosaic", woodblock=44)
    bass = Inst(bank["pickbass"], 58)
    marimba = Inst(bank["marimba"], 56)
    arp = Inst(bank["pulse"], 28)
    tl = Timeline(16 + 14 * 4, rpb=14)
    line(tl, 3, 0, "c6/1 g5/1 e5/1 c5/1 d5/1 e5/1 f#5/1 g#5/1 a#5/1 c6/1 d6/2 e6/4", marimba,
         vib=0, release=0)
    drums(tl, 0, 0, "b.b.w.w.b.w.x...", k)
    arp_chords(tl, 2, 12, ["C"], arp, midi("c4"), rows_per_chord=4)
    chords = ["C", "Ab", "F", "G7"]
    for i in range(4):
        drums(tl, 0, 16 + 14 * i, (SEVEN_BEAT, SEVEN_BEAT2, SEVEN_BEAT, SEVEN_FILL)[i], k)
    bassline(tl, 1, 16, chords, bass, midi("e2"),
             [(0, "r", None), (4, "5", None), (8, "o", None), (10, "5", None), (12, "n", None)],
             rows_per_chord=14)
    arp_chords(tl, 2, 16, chords, arp, midi("c4"), rows_per_chord=14)
    line(tl, 3, 16, "c5/2 e5/2 g5/2 e5/2 c6/6 | c6/2 ab5/2 eb5/2 c5/2 ab5/6 | a5/4 c6/4 f6/6 |"
         " g5/2 b5/2 d6/4 g6/6", marimba, vib=0, release=0, transpose=-12)
    tl.glob(0, 0xF, 150, prefer=(1, 2, 0))
    return tl.to_module("mosaic intro", kit_insts(k) + [bass, marimba, arp])


SONGS = [
    (5700, "whackymosaic", whacky_mosaic),
    (6600, "intro-mosaic", mosaic_intro),
]
