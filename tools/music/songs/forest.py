# SPDX-License-Identifier: CC-BY-SA-4.0
"""FUNKY FOREST: a swung E-dorian funk (5100), a calm G-major waltz in the
deep woods (5300) and the level-2 intro jingle (6400)."""

from modlib import (Inst, Timeline, kit, kit_insts, groove, line, bassline, broken, swing, drums,
                    midi)

FUNK_A = ["Em7", "A7", "Em7", "A7", "Cmaj7", "Bm7", "Am7", "B7"]
FUNK_B = ["Gmaj7", "F#m7", "Em7", "A7", "Gmaj7", "F#m7", "Am7", "B7"]

FLUTE_A = (
    "r/4 e5/2 g5/2 a5/4 b5/4 | d6/4 c#6/2 b5/2 a5/8 | r/4 b5/2 d6/2 e6/4 d6/2 b5/2 |"
    " a5/2 b5/2 g5/4 e5/8 | r/2 g5/2 b5/2 c6/2 d6/4 e6/4 | f#6/6 e6/2 d6/4 b5/4 |"
    " c6/4 a5/4 e5/4 g5/4 | f#5/8 d#5/4 b4/4"
)
FLUTE_B = (
    "b5/6 a5/2 g5/4 f#5/4 | a5/6 f#5/2 e5/8 | g5/2 a5/2 b5/4 d6/4 e6/4 | c#6/8 a5/8 |"
    " d6/6 b5/2 g5/4 d5/4 | c#6/6 a5/2 f#5/8 | e5/4 a5/4 c6/4 e6/4 | d#6/8 ^f#6/4 r/4"
)

FUNK_BEAT = ["k..hs.hkh.k.s.hh", "k..hs.h.k.k.s.ho"]
FUNK_FILL = "k..hs.hks.ssm.ll"
FUNK_FIRST = "x..hs.hkh.k.s.hh"
FUNK_BASS = [(0, "r", None), (3, "r", None), (6, "o", None), (7, "r", None),
             (8, "-", None), (10, "b7", None), (11, "o", None), (14, "5", None)]
CLAV = [None, None, 2, None, None, 3, None, 2]


def funky_forest(bank):
    """5100: swung sixteenths at 108 BPM: two bars of drums and bass, A, B,
    A, the break, B, and a two-bar tag back round."""
    k = kit(bank, "forest")
    bass = Inst(bank["fingerbass"], 62)
    clav = Inst(bank["clav"], 40)
    flute = Inst(bank["flute"], 50)
    pluck = Inst(bank["pluck"], 44)
    # bars: intro 0, A 2, B 10, A (pluck) 18, break 26, B 30, tag 38
    form = ["Em7", "A7"] + FUNK_A + FUNK_B + FUNK_A + ["Em7", "A7", "Em7", "A7"] + FUNK_B + ["Cmaj7", "B7"]
    tl = Timeline(len(form) * 16)
    groove(tl, 0, 0, 2, k, ["k..hs.hkh.k.s.hh"], "k..hs.hks.ssm.ll", every=2)
    groove(tl, 0, 2, 24, k, FUNK_BEAT, FUNK_FILL, FUNK_FIRST, seed="funky forest")
    # the break, the forest's own: a syncopated drum break with the bass
    # popping octaves and the clav and flute out
    groove(tl, 0, 26, 4, k, ["k..s..k.k.ks..s.", "k..s..k.k..s.kso"], "k..s..k.sSs.ttll", every=4,
           seed="funky break")
    groove(tl, 0, 30, 8, k, FUNK_BEAT, FUNK_FILL, FUNK_FIRST, seed="funky forest b")
    groove(tl, 0, 38, 2, k, ["x..hs.hkh.k.s.hh"], "k..hs.hks.sSs.ll", every=2)
    bassline(tl, 1, 0, form[:26], bass, midi("e2"), FUNK_BASS)
    bassline(tl, 1, tl.bar(26), form[26:30], bass, midi("e2"),
             [(0, "r", None), (3, "o", None), (6, "r", None), (10, "o", None), (11, "o", None), (14, "5", None)])
    bassline(tl, 1, tl.bar(30), form[30:], bass, midi("e2"), FUNK_BASS)
    broken(tl, 2, tl.bar(1), form[1:18], clav, midi("e4"), midi("e5"), CLAV, step=2)
    broken(tl, 2, tl.bar(18), form[18:26], pluck, midi("e4"), midi("b5"), [0, 2, 1, 3, 2, 4, 3, 1], step=2)
    broken(tl, 2, tl.bar(30), form[30:], clav, midi("e4"), midi("e5"), CLAV, step=2)
    line(tl, 3, tl.bar(2), FLUTE_A, flute, vib=0x81, vib_delay=3)
    line(tl, 3, tl.bar(10), FLUTE_B, flute, vib=0x81, vib_delay=3)
    line(tl, 3, tl.bar(18), FLUTE_A, pluck, vib=0, release=0, transpose=-12)
    line(tl, 3, tl.bar(26), "r/64", flute)
    line(tl, 3, tl.bar(30), FLUTE_B, flute, vib=0x81, vib_delay=3)
    line(tl, 3, tl.bar(38), "e6/2 ^g6/2 e6/2 b5/2 d6/4 b5/4 | f#5/8 d#5/4 r/4", flute, vib=0x81, vib_delay=3)
    tl.glob(0, 0xF, 108, prefer=(3, 2, 1, 0))
    swing(tl, 7, 5, start=1)
    tl.glob(0, 0xF, 7, prefer=(0, 2, 1))
    return tl.to_module("funky forest", kit_insts(k) + [bass, clav, flute, pluck])


WALTZ_A = ["G", "Em", "C", "D", "G", "Bm", "C", "D"]
WALTZ_B = ["Em", "C", "G", "D", "Am", "C", "D", "D"]

WALTZ_MEL_A = (
    "d5/6 g5/3 a5/3 | b5/8 a5/2 g5/2 | e5/6 g5/3 c6/3 | a5/12 |"
    " b5/6 d6/3 b5/3 | f#5/8 a5/2 b5/2 | g5/4 e5/4 c5/4 | d5/12"
)
WALTZ_MEL_B = (
    "g5/6 b5/3 e6/3 | e6/4 d6/4 c6/4 | b5/6 g5/3 d5/3 | a5/12 |"
    " c6/6 b5/3 a5/3 | e5/6 g5/3 c6/3 | b5/4 a5/4 f#5/4 | d5/8 r/4"
)


def deep_woods(bank):
    """5300: a waltz in 3/4 (twelve-row bars) with no intro: A, A, B, A, the
    music box over B, and a six-bar coda that slows into the loop."""
    k = kit(bank, "forest", woodblock=30)
    bass = Inst(bank["fingerbass"], 54)
    pluck = Inst(bank["pluck"], 46)
    flute = Inst(bank["flute"], 48)
    strings = Inst(bank["strings"], 40)
    # bars: A 0, A (strings) 8, B 16, A 24, music box 32, coda 40
    coda = ["C", "D", "G", "Em", "C", "D"]
    form = WALTZ_A * 2 + WALTZ_B + WALTZ_A + WALTZ_B + coda
    tl = Timeline(len(form) * 12, rpb=12)
    groove(tl, 0, 0, 32, k, ["k...b...w...", "k...b...b.w."], "k...b.w.mmll", "k...b...w...", every=8,
           seed="deep woods")
    # the music box, the woods' own: no drums but a woodblock on the beat,
    # the pluck in running sixteenths
    for b in range(32, 40):
        drums(tl, 0, tl.bar(b), "w..........." if b % 2 == 0 else "w.....w.....", k)
    groove(tl, 0, 40, 6, k, ["k...b...w...", "k.....b....."], "k.....b.mmll", every=6, seed="deep woods coda")
    bassline(tl, 1, 0, form, bass, midi("e2"), [(0, "r", None), (8, "5", None)], rows_per_chord=12)
    broken(tl, 2, 0, form[:32], pluck, midi("g3"), midi("g5"), [0, 2, 3, 4, 3, 2], rows_per_chord=12, step=2)
    broken(tl, 2, tl.bar(32), form[32:40], pluck, midi("g3"), midi("g5"), [0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3],
           rows_per_chord=12, step=1)
    broken(tl, 2, tl.bar(40), form[40:], pluck, midi("g3"), midi("g5"), [0, 2, 3, 4, 3, 2], rows_per_chord=12,
           step=2)
    line(tl, 3, 0, WALTZ_MEL_A, flute, vib=0x81, vib_delay=3)
    line(tl, 3, tl.bar(8), WALTZ_MEL_A, strings, vib=0x41, vib_delay=4, release=0xA04, transpose=-12)
    line(tl, 3, tl.bar(16), WALTZ_MEL_B, flute, vib=0x81, vib_delay=3)
    line(tl, 3, tl.bar(24), WALTZ_MEL_A, flute, vib=0x81, vib_delay=3)
    line(tl, 3, tl.bar(32), WALTZ_MEL_B, strings, vib=0x41, vib_delay=4, release=0xA04, transpose=-12)
    line(tl, 3, tl.bar(40), "e5/6 g5/3 c6/3 | a5/12 | b5/6 g5/3 d5/3 | e5/12 | c5/6 e5/3 g5/3 | a5/8 r/4",
         flute, vib=0x81, vib_delay=3)
    tl.glob(0, 0xF, 96, prefer=(1, 2, 3, 0))
    # the coda's last two bars broaden
    tl.glob(tl.bar(44), 0xF, 84, prefer=(1, 2, 0, 3))
    tl.glob(tl.bar(45), 0xF, 72, prefer=(1, 2, 0, 3))
    return tl.to_module("deep woods", kit_insts(k) + [bass, pluck, flute, strings])


def forest_intro(bank):
    """6400: level 2 intro - a bird-like flute call over the funk groove."""
    k = kit(bank, "forest")
    bass = Inst(bank["fingerbass"], 62)
    clav = Inst(bank["clav"], 40)
    flute = Inst(bank["flute"], 50)
    chords = ["Em7", "A7", "Em7", "A7", "Cmaj7", "B7"]
    tl = Timeline(len(chords) * 16)
    groove(tl, 0, 0, len(chords), k, FUNK_BEAT, FUNK_FILL, FUNK_FIRST, every=6, seed="forest intro")
    bassline(tl, 1, 0, chords, bass, midi("e2"), FUNK_BASS)
    broken(tl, 2, tl.bar(2), chords[2:], clav, midi("e4"), midi("e5"), CLAV, step=2)
    line(tl, 3, 0, "e6/2 ^g6/2 e6/2 b5/2 d6/4 b5/4 | a5/16 | e6/2 ^g6/2 e6/2 b5/2 d6/4 e6/4 |"
         " c#6/16 | e6/6 d6/2 b5/4 g5/4 | f#5/8 d#5/8", flute, vib=0x81, vib_delay=3)
    tl.glob(0, 0xF, 108, prefer=(3, 2, 1, 0))
    swing(tl, 7, 5, start=1)
    tl.glob(0, 0xF, 7, prefer=(0, 2, 1))
    return tl.to_module("forest intro", kit_insts(k) + [bass, clav, flute])


SONGS = [
    (5100, "funkyforest", funky_forest),
    (5300, "deepwoods", deep_woods),
    (6400, "intro-forest", forest_intro),
]
