# SPDX-License-Identifier: CC-BY-SA-4.0
"""ROCKY ROADS: driving A-minor rock (5500), a stomping E shuffle (5800) and
the level-1 intro jingle (6500)."""

import audiolib as al
from modlib import Inst, Timeline, kit, kit_insts, drums, line, bassline, midi, root_in, vary, fill_tails, fill_from

ROCK_VERSE = ["Am", "Am", "F", "G", "Am", "Am", "F", "E"]
ROCK_CHORUS = ["F", "G", "Am", "Am", "F", "G", "E", "E"]
ROCK_BRIDGE = ["Dm", "Dm", "Am", "Am", "Dm", "Dm", "E", "E"]

BEAT = "k.h.s.h.k.k.s.h."
BEAT_PUSH = "k.h.s.h.k.hks.hk"
BEAT_FILL = "k.h.s.h.s.ssm.ll"
BEAT_CRASH = "x.h.s.h.k.k.s.h."

MELODY_A = (
    "e5/4 a5/4 c6/2 b5/2 a5/4 | g5/2 a5/2 e5/8 r/4 | f5/4 a5/4 c6/4 ^d6/4 | b5/2 a5/2 g5/4 d5/8 |"
    " e5/4 a5/4 c6/2 d6/2 e6/4 | d6/2 c6/2 b5/2 c6/2 a5/8 | a5/4 f5/4 c6/4 a5/4 | g#5/4 b5/4 e6/8"
)
MELODY_A2 = (
    "e5/4 a5/4 c6/2 b5/2 a5/4 | g5/2 a5/2 e5/8 r/4 | f5/4 a5/4 c6/4 ^d6/4 | b5/2 a5/2 g5/4 d5/8 |"
    " e5/4 a5/4 c6/2 d6/2 e6/4 | g6/2 e6/2 d6/2 c6/2 a5/8 | c6/4 a5/4 f5/4 a5/4 | b5/8 g#5/4 r/4"
)
MELODY_CHORUS = (
    "a5/6 g5/2 f5/4 c6/4 | b5/6 a5/2 g5/4 d6/4 | c6/8 b5/4 a5/4 | e5/12 r/4 |"
    " a5/6 g5/2 f5/4 c6/4 | d6/6 c6/2 b5/4 g5/4 | g#5/8 b5/4 d6/4 | e6/12 r/4"
)
MELODY_BRIDGE = (
    "d5/2 f5/2 a5/4 ^c6/4 a5/4 | d6/12 r/4 | c6/2 a5/2 e5/4 a5/4 c6/4 | e6/12 r/4 |"
    " f6/2 e6/2 d6/4 a5/4 f5/4 | d6/8 c6/4 a5/4 | b5/4 g#5/4 e5/4 b5/4 | e6/8 ^e5/8"
)


def _guitar_chugs(tl, ch, bar, chords, gtr, figure):
    for i, name in enumerate(chords):
        n = root_in(name, midi("e2"))
        row = tl.bar(bar + i)
        for k, c in enumerate(figure):
            if c == "x":
                tl.note(ch, row + k, n, gtr)
            elif c == "-":
                tl.fx(ch, row + k, 0xA, 0x0C)


def rock_roads(bank):
    """5500: 140 BPM verse and chorus: a two-bar intro, verse, chorus,
    verse, chorus, the half-time bridge, a last chorus and a four-bar outro.
    The verses hold back (the guitar on the beats, the first verse quieter
    still), the choruses drive, the bridge drops to half its level."""
    k = kit(bank, "rocky")
    bass = Inst(bank["pickbass"], 58)
    gtr = Inst(bank["guitar"], 40)
    lead = Inst(bank["sawlead"], 46)
    # bars: intro 0, verse 2, chorus 10, verse 18, chorus 26, bridge 34, chorus 42, outro 50
    chords = ["Am", "E"] + ROCK_VERSE + ROCK_CHORUS + ROCK_VERSE + ROCK_CHORUS + ROCK_BRIDGE + ROCK_CHORUS \
        + ["Am", "F", "G", "E"]
    bridge = range(34, 42)
    tl = Timeline(len(chords) * 16)
    rng = al.rng_for("rocky roads")
    tails = fill_tails(8)
    for i, _ in enumerate(chords):
        pat = BEAT
        if i == 1:
            pat = BEAT_FILL
        elif i % 8 == 1:
            pat = fill_from(BEAT, tails[(i // 8) % len(tails)])
        elif i % 2 == 0:
            pat = vary(BEAT_PUSH, rng)
        elif rng.random() < 0.6:
            pat = vary(BEAT, rng)
        if i in (0, 2, 10, 18, 26, 42, 50):
            pat = BEAT_CRASH
        if i in bridge:
            # the bridge is the road's own: half time, the snare on three
            pat = "x.......s......." if i == 34 else "k.......s.....k." if i % 2 else "k...h...s...h..."
            if i == 41:
                pat = "k.......s.s.ssss"
        drums(tl, 0, tl.bar(i), pat, k)
    # bass: driving eighths with a passing note into each chord change
    bassline(tl, 1, 0, chords, bass, midi("e2"),
             [(0, "r", None), (2, "r", None), (4, "o", None), (6, "r", None),
              (8, "r", None), (10, "r", None), (12, "5", None), (14, "n", None)])
    # guitar: in the verses on the beats, in the choruses chugged power
    # chords with muted hits between
    chug = "x.x.x-x.x.x.x-x."
    beats = "x...x...x...x.x."
    _guitar_chugs(tl, 2, 0, chords[:2], gtr, "x.......x.....x.")
    for start, end in ((2, 10), (10, 18), (18, 26), (26, 34)):
        _guitar_chugs(tl, 2, start, chords[start:end], gtr, beats if start in (2, 18) else chug)
    _guitar_chugs(tl, 2, 34, chords[34:42], gtr, "x.......x.......")  # half time: chords ring
    _guitar_chugs(tl, 2, 42, chords[42:], gtr, chug)
    # lead
    line(tl, 3, tl.bar(2), MELODY_A, lead, vib=0x41, transpose=-12)
    line(tl, 3, tl.bar(10), MELODY_CHORUS, lead, vib=0x81, vib_delay=3, transpose=-12)
    line(tl, 3, tl.bar(18), MELODY_A2, lead, vib=0x41, transpose=-12)
    line(tl, 3, tl.bar(26), MELODY_CHORUS, lead, vib=0x81, vib_delay=3, transpose=-12)
    line(tl, 3, tl.bar(34), MELODY_BRIDGE, lead, vib=0x41, transpose=-12)
    line(tl, 3, tl.bar(42), MELODY_CHORUS, lead, vib=0x81, vib_delay=3, transpose=-12)
    line(tl, 3, tl.bar(50), "a5/16 r/16 e5/8 ^b5/8 r/16", lead, vib=0x41, transpose=-12)
    # the sections' levels: intro and outro low, verses held back, the bridge at half
    for first, last, g in ((0, 2, 0.55), (2, 10, 0.7), (18, 26, 0.85), (34, 42, 0.5), (50, 54, 0.6)):
        tl.gain(tl.bar(first), tl.bar(last), g)
    tl.glob(0, 0xF, 140, prefer=(1, 2, 3, 0))
    return tl.to_module("rocky roads", kit_insts(k) + [bass, gtr, lead])


SHUFFLE = ["E7", "E7", "A7", "E7", "B7", "A7", "E7", "B7"]
SHUFFLE_B = ["A7", "A7", "E7", "E7", "C", "D", "E7", "E7"]

SHUF_MELODY = (
    "e5/2 g5/1 a5/3 b5/3 g5/3 | d6/2 b5/1 a5/2 g5/1 e5/6 | a5/2 c#6/1 e6/3 d6/2 c#6/1 a5/3 |"
    " b5/6 r/6 | f#5/2 a5/1 b5/3 d#6/3 b5/3 | c#6/2 a5/1 g5/3 e5/6 |"
    " e5/2 g5/1 ^g#5/3 b5/3 d6/3 | d#6/6 b5/3 r/3"
)
SHUF_MELODY_B = (
    "a5/9 g5/2 e5/1 | c#6/5 b5/1 a5/6 | b5/9 a5/2 g5/1 | e5/9 r/3 |"
    " g5/5 e5/1 c5/6 | a5/5 f#5/1 d5/6 | e5/3 g#5/3 b5/3 d6/3 | e6/9 r/3"
)


def boulder_shuffle(bank):
    """5800: E shuffle in 12/8 feel (rows of three), 100 BPM, brass riffs.
    No intro: twelve-bar choruses (the tune, then a four-bar turnaround for
    the organ), the B strain, the stop time, and a last chorus. The first
    chorus starts light, the B strain and the last chorus are the loudest,
    the stop time drops away."""
    k = kit(bank, "rocky")
    bass = Inst(bank["fingerbass"], 60)
    gtr = Inst(bank["guitar"], 36)
    lead = Inst(bank["brass"], 48)
    organ = Inst(bank["organ"], 30)
    # a bar is four beats of three rows (triplet shuffle)
    turn = ["A7", "A7", "E7", "B7"]
    # bars: chorus 0, chorus 12, B 24, stop time 32, chorus 36
    form = SHUFFLE + turn + SHUFFLE + turn + SHUFFLE_B + ["E7", "E7", "A7", "B7"] + SHUFFLE + turn
    stop = range(32, 36)
    tl = Timeline(len(form) * 12, rpb=12)
    beat = "k.hs.hk.hs.h"
    fill = "k.hs.hs.smml"
    rng = al.rng_for("boulder shuffle")
    tails = fill_tails(6)
    ends = (11, 23, 31, 47)
    for i in range(len(form)):
        if i in stop:
            # the quarry's own: stop time, everything on the one
            pat = "x..........." if i == 32 else "k..........." if i < 35 else "k.....s.s.ss"
        elif i in ends:
            pat = fill if i == 11 else fill_from(beat, tails[ends.index(i) % len(tails)])
        elif i in (0, 12, 24, 36):
            pat = "x.hs.hk.hs.h"
        elif i in (7, 19, 43):
            pat = fill_from(beat, rng.choice(fill_tails(3)))
        else:
            pat = vary(beat, rng) if rng.random() < 0.7 else beat
        drums(tl, 0, tl.bar(i), pat, k)
    walk = [(0, "r", None), (2, "r", None), (3, "3", None), (5, "5", None),
            (6, "o", None), (8, "5", None), (9, "b7", None), (11, "n", None)]
    bassline(tl, 1, 0, form[:32], bass, midi("e2"), walk, rows_per_chord=12)
    bassline(tl, 1, tl.bar(32), form[32:36], bass, midi("e2"), [(0, "r", None), (3, "-", None)], rows_per_chord=12)
    bassline(tl, 1, tl.bar(36), form[36:], bass, midi("e2"), walk, rows_per_chord=12)
    # guitar: shuffled chugs on the chord root (in stop time, on the one)
    for i, name in enumerate(form):
        n = root_in(name, midi("e2"))
        r = tl.bar(i)
        # the first chorus on the beats, stop time on the one, the rest shuffled
        for off in (0,) if i in stop else (0, 3, 6, 9) if i < 12 else (0, 2, 3, 5, 6, 8, 9, 11):
            tl.note(2, r + off, n, gtr)
    t = -12
    answer = "a5/2 c#6/1 e6/3 c#6/3 a5/3 | g5/6 e5/6 | e5/2 g5/1 b5/3 g#5/3 e5/3 | d#5/9 r/3"
    line(tl, 3, 0, SHUF_MELODY, lead, vib=0x41, vib_delay=3, transpose=t)
    line(tl, 3, tl.bar(8), answer, organ, vib=0, release=0xA04, transpose=t)
    line(tl, 3, tl.bar(12), SHUF_MELODY, lead, vib=0x41, vib_delay=3, transpose=t)
    line(tl, 3, tl.bar(20), answer, lead, vib=0x41, vib_delay=3, transpose=t)
    line(tl, 3, tl.bar(24), SHUF_MELODY_B, lead, vib=0x41, vib_delay=3, transpose=t)
    # the organ takes the tune over in stop time and the last chorus
    line(tl, 3, tl.bar(32), "e5/2 g5/1 a5/3 b5/3 g5/3 | d6/12 | a5/2 c#6/1 e6/3 d6/2 c#6/1 a5/3 | b5/6 r/6",
         organ, vib=0, release=0xA04, transpose=t)
    line(tl, 3, tl.bar(36), SHUF_MELODY, organ, vib=0, release=0xA04, transpose=t)
    line(tl, 3, tl.bar(44), answer, lead, vib=0x41, vib_delay=3, transpose=t)
    for first, last, g in ((0, 12, 0.65), (12, 24, 0.85), (32, 36, 0.5)):
        tl.gain(tl.bar(first), tl.bar(last), g)
    tl.glob(0, 0xF, 100, prefer=(1, 2, 3, 0))
    return tl.to_module("boulder shuffle", kit_insts(k) + [bass, gtr, lead, organ])


def rocky_intro(bank):
    """6500: level 1 intro - a power-chord fanfare, then a four-bar vamp; the
    whole jingle loops while the intro screen waits."""
    k = kit(bank, "rocky")
    bass = Inst(bank["pickbass"], 58)
    gtr = Inst(bank["guitar"], 40)
    lead = Inst(bank["sawlead"], 46)
    tl = Timeline(96)
    drums(tl, 0, 0, "x...x...x.x.x...|x.......s.s.ssss", k)
    drums(tl, 0, 32, "x.h.s.h.k.k.s.h.|k.h.s.h.k.hks.hk|k.h.s.h.k.k.s.h.|k.h.s.h.s.ssm.ll", k)
    _guitar_chugs(tl, 2, 0, ["A"], gtr, "x...x...x.x.x...")
    tl.note(2, 16, midi("f2"), gtr)
    tl.note(2, 24, midi("g2"), gtr)
    _guitar_chugs(tl, 2, 2, ["Am", "F", "G", "E"], gtr, "x.x.x-x.x.x.x-x.")
    bassline(tl, 1, 32, ["Am", "F", "G", "E"], bass, midi("e2"),
             [(0, "r", None), (2, "r", None), (4, "o", None), (6, "r", None),
              (8, "r", None), (10, "r", None), (12, "5", None), (14, "n", None)])
    tl.note(1, 0, midi("a2"), bass)
    tl.note(1, 16, midi("f2"), bass)
    tl.note(1, 24, midi("g2"), bass)
    line(tl, 3, 0, "a5/4 a5/4 a5/4 c6/2 d6/2 | e6/8 ^g6/8", lead, vib=0x81, vib_delay=2, transpose=-12)
    line(tl, 3, 32, "a5/4 e5/4 a5/4 c6/4 | a5/12 r/4 | g5/4 d5/4 g5/4 b5/4 | g#5/8 b5/6 r/2",
         lead, vib=0x81, vib_delay=3, transpose=-12)
    tl.glob(0, 0xF, 140, prefer=(1, 2, 3, 0))
    return tl.to_module("rocky intro", kit_insts(k) + [bass, gtr, lead])


SONGS = [
    (5500, "rockyroads", rock_roads),
    (5800, "bouldershuffle", boulder_shuffle),
    (6500, "intro-rocky", rocky_intro),
]
