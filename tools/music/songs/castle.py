# SPDX-License-Identifier: CC-BY-SA-4.0
"""SPOOKY CASTLE: a D-minor 6/8 organ and choir piece (5200), a C-phrygian
dungeon march (5400) and the level-3 intro jingle (6300)."""

from modlib import (Inst, Timeline, kit, kit_insts, groove, line, bassline, broken, drums,
                    midi)

HALL_A = ["Dm", "Dm", "Bb", "A7", "Gm", "Dm", "Edim", "A7"]
HALL_B = ["Gm", "Gm", "Dm", "Dm", "Bb", "C", "A", "A7"]

CHOIR_A = (
    "d5/4 e5/2 f5/4 a5/2 | g#5/3 a5/3 d5/6 | bb5/4 a5/2 g5/4 f5/2 | e5/6 c#5/6 |"
    " d5/4 g5/2 bb5/4 d6/2 | c#6/3 d6/3 a5/6 | bb5/4 g5/2 e5/4 c#5/2 | a4/6 c#5/3 e5/3"
)
CHOIR_B = (
    "g5/6 bb5/6 | a5/4 g5/2 f5/6 | f5/6 a5/6 | d6/12 |"
    " d6/4 c6/2 bb5/4 a5/2 | g5/4 f5/2 e5/4 g5/2 | c#5/6 e5/6 | a5/12"
)


def haunted_hall(bank):
    """5200: 6/8 (twelve-row bars) at 110: harpsichord-like plucks, organ
    pedal, the choir or the organ on the tune, toms and a distant crash.
    Two bars of organ alone, A, B, the fermata, A on the bell, and a
    twelve-bar B that ends on the dominant for the loop."""
    k = kit(bank, "castle", tom=50, crash=28)
    organ = Inst(bank["organ"], 38)
    pluck = Inst(bank["pluck"], 42)
    choir = Inst(bank["choir"], 50)
    bell = Inst(bank["epiano"], 40)
    # bars: intro 0, A 2, B 10, fermata 18, A (bell) 22, B + tail 30
    form = ["Dm", "A7"] + HALL_A + HALL_B + ["Dm", "Edim", "Dm", "A7"] + HALL_A + HALL_B \
        + ["Gm", "Edim", "A7", "A7"]
    tl = Timeline(len(form) * 12, rpb=12)
    drums(tl, 0, 0, "l...........|l.....m.m.ll", k)
    groove(tl, 0, 2, 16, k, ["k.....s.....", "k.....s..k.."], "k.....s.mmll", "x.....s.....", seed="haunted hall")
    # the hall's own: the bell alone over a low tom heartbeat, the last bar
    # held in a fermata (pattern delay)
    for b in range(18, 22):
        drums(tl, 0, tl.bar(b), "l.....l....." if b < 21 else "l.l.l.......", k)
    tl.glob(tl.bar(22) - 1, 0xE, 0xE4, prefer=(0, 2, 1, 3))
    groove(tl, 0, 22, 8, k, ["k.....s.....", "k.....s..k.."], "k.....s.mmll", "x.....s.....", seed="haunted hall b")
    groove(tl, 0, 30, 12, k, ["k.....s.....", "k.....s..k.."], "k.....s.mmll", "x.....s.....", every=12,
           seed="haunted hall end")
    # organ pedal: the root, held through the bar
    bassline(tl, 1, 0, form, organ, midi("d2"), [(0, "r", None), (6, "5", None)], rows_per_chord=12)
    broken(tl, 2, tl.bar(2), form[2:], pluck, midi("a3"), midi("d5"), [0, 2, 4, 3, 2, 1], rows_per_chord=12,
           step=2)
    line(tl, 3, 0, "a4/12 | c#5/6 e5/6", organ, vib=0, release=0xA02)
    line(tl, 3, tl.bar(2), CHOIR_A, choir, vib=0x41, vib_delay=3, release=0xA04, transpose=-12)
    line(tl, 3, tl.bar(10), CHOIR_B, choir, vib=0x41, vib_delay=3, release=0xA04, transpose=-12)
    line(tl, 3, tl.bar(18), "a5/6 g#5/6 | bb5/6 a5/6 | f5/6 e5/6 | c#5/12", bell, vib=0, release=0)
    line(tl, 3, tl.bar(22), CHOIR_A, bell, vib=0, release=0)
    line(tl, 3, tl.bar(30), CHOIR_B, choir, vib=0x41, vib_delay=3, release=0xA04, transpose=-12)
    line(tl, 3, tl.bar(38), "bb5/6 g5/6 | e5/6 g5/6 | c#5/12 | e5/6 r/6", choir, vib=0x41, vib_delay=3,
         release=0xA04, transpose=-12)
    # the organ's intro and the fermata hushed, the bell's A soft, the last B full
    for first, last, g in ((0, 2, 0.6), (2, 10, 0.85), (18, 22, 0.5), (22, 30, 0.7)):
        tl.gain(tl.bar(first), tl.bar(last), g)
    tl.glob(0, 0xF, 110, prefer=(1, 2, 3, 0))
    return tl.to_module("haunted hall", kit_insts(k) + [organ, pluck, choir, bell])


MARCH_A = ["Cm", "Db", "Cm", "Bbm", "Cm", "Db", "Ab", "G"]
MARCH_B = ["Fm", "Fm", "Cm", "Cm", "Db", "Eb", "Db", "G"]

MARCH_TUNE_A = (
    "c5/6 db5/2 eb5/4 c5/4 | f5/6 eb5/2 db5/8 | g5/6 ab5/2 g5/4 eb5/4 | f5/4 db5/4 bb4/8 |"
    " c5/6 db5/2 eb5/4 g5/4 | ab5/6 g5/2 f5/8 | eb5/4 c5/4 ab4/4 c5/4 | b4/12 r/4"
)
MARCH_TUNE_B = (
    "f5/6 ab5/2 c6/8 | bb5/6 ab5/2 f5/8 | g5/6 eb5/2 c5/8 | c6/12 r/4 |"
    " ab5/6 f5/2 db5/8 | bb5/6 g5/2 eb5/8 | f5/4 ab5/4 db6/4 c6/4 | b5/8 d6/8"
)


def dungeon_march(bank):
    """5400: a slow march at 120 with snare rolls (retrigger), strings
    ostinato, the choir and the brass. One bar of drums, then A, B, A, B
    as sixteen-bar verses, the roll, and a closing A."""
    k = kit(bank, "castle", snare=50)
    bass = Inst(bank["fingerbass"], 58)
    strings = Inst(bank["strings"], 40)
    choir = Inst(bank["choir"], 48)
    brass = Inst(bank["brass"], 46)
    # bars: intro 0, A 1, B 9, A (brass) 17, B (brass) 25, roll 33, A 37
    form = ["Cm"] + MARCH_A + MARCH_B + MARCH_A + MARCH_B + ["Cm", "Db", "Cm", "G"] + MARCH_A
    tl = Timeline(len(form) * 16)
    drums(tl, 0, 0, "k...s...k...s.s.", k)
    groove(tl, 0, 1, 32, k, ["k...s...k...s.s.", "k...s...k.k.s..."],
           "k...s...s...s...", "x...s...k...s.s.", every=16, seed="dungeon march")
    # the dungeon's own: four bars of snare alone, rolling harder bar by
    # bar (retrigger every 3, then 2 ticks), into the last A
    for b in range(33, 37):
        drums(tl, 0, tl.bar(b), "s...s...s...s.s." if b < 36 else "s.s.s.s.ssssssss", k)
        for beat in range(0, 16, 4):
            tl.fx(0, tl.bar(b) + beat, 0xE, 0x93 if b < 35 else 0x92)
    groove(tl, 0, 37, 8, k, ["k...s...k...s.s.", "k...s...k.k.s..."],
           "k...s...s...s...", "x...s...k...s.s.", seed="dungeon march end")
    # snare rolls on the half-verse bars: retrigger 3 ticks on the last beat
    for b in (8, 16, 24, 32, 44):
        tl.fx(0, tl.bar(b) + 12, 0xE, 0x93)
    bassline(tl, 1, 0, form, bass, midi("c2"),
             [(0, "r", None), (4, "r", None), (6, "5", None), (8, "r", None), (12, "o", None)])
    broken(tl, 2, 0, form, strings, midi("g3"), midi("g4"), [0, 1, 2, 1], step=4)
    line(tl, 3, tl.bar(1), MARCH_TUNE_A, choir, vib=0x41, vib_delay=4, release=0xA04, transpose=-12)
    line(tl, 3, tl.bar(9), MARCH_TUNE_B, choir, vib=0x41, vib_delay=4, release=0xA04, transpose=-12)
    line(tl, 3, tl.bar(17), MARCH_TUNE_A, brass, vib=0x41, vib_delay=4, transpose=-12)
    line(tl, 3, tl.bar(25), MARCH_TUNE_B, brass, vib=0x41, vib_delay=4, transpose=-12)
    line(tl, 3, tl.bar(37), MARCH_TUNE_A, choir, vib=0x41, vib_delay=4, release=0xA04, transpose=-12)
    # the choir's verses low, the brass's full, the roll growing from a hush
    for first, last, g in ((0, 1, 0.6), (1, 9, 0.7), (9, 17, 0.8), (33, 34, 0.4), (34, 35, 0.55), (35, 36, 0.7),
                           (36, 37, 0.85), (37, 45, 0.8)):
        tl.gain(tl.bar(first), tl.bar(last), g)
    tl.glob(0, 0xF, 120, prefer=(1, 2, 3, 0))
    return tl.to_module("dungeon march", kit_insts(k) + [bass, strings, choir, brass])


def castle_intro(bank):
    """6300: level 3 intro - an organ toccata figure, a timpani roll, the
    choir, then a creeping vamp."""
    k = kit(bank, "castle", tom=56)
    organ = Inst(bank["organ"], 44)
    choir = Inst(bank["choir"], 50)
    pluck = Inst(bank["pluck"], 42)
    tl = Timeline(8 * 12, rpb=12)
    line(tl, 3, 0, "a5/1 g5/1 a5/10 | g5/1 f5/1 e5/1 d5/1 c#5/4 d5/4 | r/24",
         organ, vib=0, release=0xA02, transpose=-12)
    tl.note(1, 0, midi("d3"), organ)
    tl.note(1, 24, midi("d2"), organ)
    drums(tl, 0, 24, "llllllllllll|x...........", k)
    tl.fx(0, 24, 0xE, 0x92)
    broken(tl, 2, tl.bar(2), ["Dm", "Dm", "Edim", "A7", "Dm", "A7"], pluck, midi("a3"), midi("d5"),
           [0, 2, 4, 3, 2, 1], rows_per_chord=12, step=2)
    line(tl, 3, tl.bar(4), "d5/6 f5/6 | e5/6 c#5/6 | d5/6 a4/6 | c#5/12", choir, vib=0x41,
         vib_delay=3, release=0xA04, transpose=-12)
    bassline(tl, 1, tl.bar(4), ["Dm", "A7", "Dm", "A7"], organ, midi("d2"), [(0, "r", None)],
             rows_per_chord=12)
    tl.glob(0, 0xF, 110, prefer=(2, 0, 1, 3))
    return tl.to_module("castle intro", kit_insts(k) + [organ, choir, pluck])


SONGS = [
    (5200, "hauntedhall", haunted_hall),
    (5400, "dungeonmarch", dungeon_march),
    (6300, "intro-castle", castle_intro),
]
