# SPDX-License-Identifier: CC-BY-SA-4.0
"""Front-end music: Quib's theme for the intro and the menu (6100), the
intro's first picture (6800), level completed (6000), game over (6700) and
Tobb's tune (5900)."""

from modlib import (Inst, Timeline, kit, kit_insts, groove, line, bassline, broken, arp_chords,
                    drums, midi)

THEME_A = ["C", "G", "Am", "F", "C", "G", "F", "G"]
THEME_B = ["Am", "Em", "F", "C", "Dm", "G", "E", "E7"]

TUNE_A = (
    "c5/6 g4/2 c5/4 e5/4 | d5/6 b4/2 g4/8 | a4/4 c5/4 e5/4 a5/4 | g5/6 f5/2 c5/8 |"
    " e5/6 f5/2 g5/4 c6/4 | b5/6 a5/2 g5/4 d5/4 | a5/4 g5/4 f5/4 a5/4 | g5/12 r/4"
)
TUNE_A2 = (
    "c5/6 g4/2 c5/4 e5/4 | d5/6 b4/2 g4/8 | a4/4 c5/4 e5/4 a5/4 | g5/6 f5/2 c5/8 |"
    " e5/6 f5/2 g5/4 c6/4 | b5/6 a5/2 g5/4 d5/4 | a5/4 c6/4 b5/4 a5/4 | g5/8 b5/4 d6/4"
)
TUNE_B = (
    "e5/6 a5/2 c6/8 | b5/6 g5/2 e5/8 | a5/4 g5/4 f5/4 e5/4 | g5/12 r/4 |"
    " f5/4 a5/4 d6/6 c6/2 | b5/4 d6/4 g5/8 | g#5/4 b5/4 e6/4 d6/4 | b5/12 r/4"
)


def quib_theme(bank):
    """6100: 120 BPM: a one-bar count-in, a sixteen-bar A (A, A'), B, A, a
    four-bar breakdown of strings and bass, B on the lead, and A to close."""
    k = kit(bank)
    bass = Inst(bank["pickbass"], 58)
    brass = Inst(bank["brass"], 48)
    strings = Inst(bank["strings"], 38)
    arp = Inst(bank["square"], 26)
    lead = Inst(bank["sawlead"], 44)
    # bars: count-in 0, A 1, A' 9, B 17, A 25, breakdown 33, B 37, A 45
    breakdown = ["Am", "F", "Dm", "G"]
    form = ["G"] + THEME_A * 2 + THEME_B + THEME_A + breakdown + THEME_B + THEME_A
    tl = Timeline(len(form) * 16)
    drums(tl, 0, 0, "k...s...k.s.s.ss", k)
    groove(tl, 0, 1, 32, k, ["k.h.s.h.k.hks.h.", "k.h.s.h.k.k.s.ho"],
           "k.h.s.h.s.ssm.ll", "x.h.s.h.k.hks.h.", every=16, seed="quib theme")
    # the breakdown: no drums but a hat on the beats, the last bar a snare lead-in
    for b in range(33, 37):
        drums(tl, 0, tl.bar(b), "h...h...h...h..." if b < 36 else "h...h...s.s.ssss", k)
    groove(tl, 0, 37, 16, k, ["k.h.s.h.k.hks.h.", "k.h.s.h.k.k.s.ho"],
           "k.h.s.h.s.ssm.ll", "x.h.s.h.k.hks.h.", seed="quib theme end")
    bassline(tl, 1, 0, form[:33], bass, midi("e2"),
             [(0, "r", None), (4, "o", None), (6, "r", None), (8, "r", None), (10, "5", None),
              (12, "o", None), (14, "n", None)])
    bassline(tl, 1, tl.bar(33), breakdown, bass, midi("e2"), [(0, "r", None), (10, "5", None), (14, "n", None)])
    bassline(tl, 1, tl.bar(37), form[37:], bass, midi("e2"),
             [(0, "r", None), (4, "o", None), (6, "r", None), (8, "r", None), (10, "5", None),
              (12, "o", None), (14, "n", None)])
    # harmony: arpeggio chords in A, strings in B and the breakdown
    arp_chords(tl, 2, 0, form[:17], arp, midi("c4"))
    broken(tl, 2, tl.bar(17), form[17:25], strings, midi("g3"), midi("g4"), [0, 1, 2, 1], step=4)
    arp_chords(tl, 2, tl.bar(25), form[25:33], arp, midi("c4"))
    broken(tl, 2, tl.bar(33), form[33:45], strings, midi("g3"), midi("g4"), [0, 1, 2, 1], step=4)
    arp_chords(tl, 2, tl.bar(45), form[45:], arp, midi("c4"))
    t = -12
    line(tl, 3, tl.bar(1), TUNE_A, brass, vib=0x41, vib_delay=4, transpose=t)
    line(tl, 3, tl.bar(9), TUNE_A2, brass, vib=0x41, vib_delay=4, transpose=t)
    line(tl, 3, tl.bar(17), TUNE_B, lead, vib=0x81, vib_delay=3, transpose=t)
    line(tl, 3, tl.bar(25), TUNE_A2, lead, vib=0x81, vib_delay=3, transpose=t)
    line(tl, 3, tl.bar(33), "r/64", brass)
    line(tl, 3, tl.bar(37), TUNE_B, lead, vib=0x81, vib_delay=3, transpose=t)
    line(tl, 3, tl.bar(45), TUNE_A, brass, vib=0x41, vib_delay=4, transpose=t)
    tl.glob(0, 0xF, 120, prefer=(3, 2, 1, 0))
    return tl.to_module("quib theme", kit_insts(k) + [bass, brass, strings, arp, lead])


def first_picture(bank):
    """6800: a warm, bright morning - electric piano and strings, 96 BPM."""
    epiano = Inst(bank["epiano"], 46)
    strings = Inst(bank["strings"], 34)
    bass = Inst(bank["fingerbass"], 52)
    flute = Inst(bank["flute"], 44)
    chords = ["Fmaj7", "Em7", "Dm7", "C"]
    tl = Timeline(len(chords) * 16)
    broken(tl, 2, 0, chords, epiano, midi("e4"), midi("e5"), [0, 1, 2, 3, 2, 1, 2, 3], step=2)
    bassline(tl, 1, 0, chords, bass, midi("e2"), [(0, "r", None), (10, "5", None)])
    line(tl, 0, 0, "a4/16 | g4/16 | f4/16 | e4/12 r/4", strings, vib=0x41, vib_delay=6,
         release=0xA02)
    line(tl, 3, 0, "r/4 c6/4 a5/4 e5/4 | g5/8 b5/4 d6/4 | c6/4 a5/4 f5/4 d5/4 | e5/12 r/4",
         flute, vib=0x81, vib_delay=3)
    tl.glob(0, 0xF, 96, prefer=(1, 2, 3, 0))
    return tl.to_module("first picture", [bass, epiano, strings, flute])


def level_done(bank):
    """6000: the level-completed fanfare and a bright vamp that loops."""
    k = kit(bank)
    bass = Inst(bank["pickbass"], 58)
    brass = Inst(bank["brass"], 50)
    arp = Inst(bank["square"], 28)
    tl = Timeline(6 * 16)
    drums(tl, 0, 0, "x...s.s.s...x...|s.s.s.sssx.......", k)
    line(tl, 3, 0, "g4/2 c5/2 e5/2 g5/2 c6/4 g5/2 c6/2 | e6/16", brass, vib=0x41, vib_delay=4, transpose=-12)
    tl.note(1, 0, midi("c3"), bass)
    tl.note(1, 16, midi("c3"), bass)
    arp_chords(tl, 2, 0, ["C", "C"], arp, midi("c4"))
    chords = ["F", "G", "Em", "C"]
    groove(tl, 0, 2, 4, k, ["k.h.s.h.k.hks.h."], "k.h.s.h.s.ssm.ll", "x.h.s.h.k.hks.h.", every=4)
    bassline(tl, 1, 32, chords, bass, midi("e2"),
             [(0, "r", None), (4, "o", None), (8, "r", None), (12, "o", None), (14, "n", None)])
    arp_chords(tl, 2, 32, chords, arp, midi("c4"))
    line(tl, 3, 32, "a5/4 c6/4 f6/8 | g6/4 f6/4 d6/8 | e6/4 b5/4 g5/4 b5/4 | c6/12 r/4", brass,
         vib=0x41, vib_delay=4, transpose=-12)
    tl.glob(0, 0xF, 132, prefer=(2, 1, 0))
    return tl.to_module("level completed", kit_insts(k) + [bass, brass, arp])


def game_over(bank):
    """6700: a slow lament over a descending bass, 80 BPM."""
    strings = Inst(bank["strings"], 42)
    choir = Inst(bank["choir"], 44)
    bass = Inst(bank["fingerbass"], 54)
    bell = Inst(bank["epiano"], 40)
    chords = ["Am", "E", "G", "D", "F", "C", "Dm", "E"]
    tl = Timeline(len(chords) * 8, rpb=8)
    bassline(tl, 1, 0, chords, bass, midi("e2"), [(0, "r", None)], rows_per_chord=8)
    # descending bass line: a g# g f# f e d e
    for i, n in enumerate(["a2", "g#2", "g2", "f#2", "f2", "e2", "d2", "e2"]):
        tl.note(1, i * 8, midi(n), bass)
    broken(tl, 2, 0, chords, strings, midi("a3"), midi("a4"), [0, 1, 2, 1], rows_per_chord=8, step=2)
    line(tl, 3, 0, "e5/6 c5/2 | b4/8 | d5/6 b4/2 | a4/8 | c5/6 a4/2 | g4/8 | f4/4 a4/4 | g#4/8",
         choir, vib=0x41, vib_delay=3, release=0xA04)
    line(tl, 0, 56, "e6/4 b5/4", bell, vib=0, release=0)
    tl.glob(0, 0xF, 80, prefer=(0, 2, 1))
    return tl.to_module("game over", [bass, strings, choir, bell])


TOBB_A = ["Dm7", "G7", "Cmaj7", "Am7", "Dm7", "G7", "Em7", "A7"]
TOBB_TUNE = (
    "f5/4 a5/2 c6/6 a5/4 | b5/4 g5/4 f5/8 | e5/2 g5/2 b5/4 d6/6 c6/2 | c6/6 a5/2 e5/8 |"
    " d5/2 f5/2 a5/4 c6/4 d6/4 | b5/6 a5/2 g5/8 | g5/4 b5/4 e6/4 d6/4 | c#6/12 r/4"
)


def tobb_tune(bank):
    """5900: a light bossa for Tobb, marimba and electric piano at 116 BPM:
    two bars of vamp, the tune twice, six bars of drums and bass alone, and
    the tune once more."""
    k = kit(bank, woodblock=36, hatclosed=30)
    bass = Inst(bank["fingerbass"], 58)
    epiano = Inst(bank["epiano"], 40)
    marimba = Inst(bank["marimba"], 52)
    # bars: vamp 0, tune 2, tune (epiano) 10, drums and bass 18, tune 24
    form = ["Em7", "A7"] + TOBB_A * 2 + ["Dm7", "G7", "Dm7", "G7", "Em7", "A7"] + TOBB_A
    tl = Timeline(len(form) * 16)
    drums(tl, 0, 0, "k.hbk.hbk.hbk.hb|k.hbk.hbs.ssmmll", k)
    groove(tl, 0, 2, 16, k, ["k.hbk.hbk.hbk.hb", "k.hbk.hwk.hbk.hb"], "k.hbk.hbs.ssmmll", seed="tobb tune")
    groove(tl, 0, 18, 6, k, ["k.hbk.hwk.hbkwhb", "k.hbkwhbk.hwk.hb"], "k.hbk.hbs.sSsmll", every=6,
           seed="tobb solo")
    groove(tl, 0, 24, 8, k, ["k.hbk.hbk.hbk.hb", "k.hbk.hwk.hbk.hb"], "k.hbk.hbs.ssmmll", seed="tobb tune end")
    bassline(tl, 1, 0, form, bass, midi("e2"),
             [(0, "r", None), (6, "5", None), (8, "5", None), (14, "n", None)])
    broken(tl, 2, 0, form[:18], epiano, midi("e4"), midi("e5"), [None, None, 1, None, None, 2, 3, None],
           step=2)
    broken(tl, 2, tl.bar(24), form[24:], epiano, midi("e4"), midi("e5"), [None, None, 1, None, None, 2, 3, None],
           step=2)
    line(tl, 3, tl.bar(2), TOBB_TUNE, marimba, vib=0, release=0)
    line(tl, 3, tl.bar(10), TOBB_TUNE, epiano, vib=0, release=0, transpose=-12)
    line(tl, 3, tl.bar(24), TOBB_TUNE, marimba, vib=0, release=0)
    tl.glob(0, 0xF, 116, prefer=(1, 2, 3, 0))
    return tl.to_module("tobb tune", kit_insts(k) + [bass, epiano, marimba])


SONGS = [
    (5900, "tobbtune", tobb_tune),
    (6000, "levelcompleted", level_done),
    (6100, "quibtheme", quib_theme),
    (6700, "gameover", game_over),
    (6800, "firstpicture", first_picture),
]
