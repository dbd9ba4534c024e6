# SPDX-License-Identifier: CC-BY-SA-4.0
"""SHINY METAL: an E-phrygian machine groove with chip arpeggios and anvil
strikes (5600), and the level-4 intro jingle (6200)."""

from modlib import (Inst, Timeline, kit, kit_insts, groove, line, bassline, arp_chords, drums,
                    midi)

METAL_A = ["Em", "F", "Em", "D", "C", "D", "Em", "Em"]
METAL_B = ["Am", "G", "F", "E", "Am", "G", "F", "E7"]

LEAD_A = (
    "e5/4 b5/4 e6/4 d6/2 b5/2 | c6/6 b5/2 a5/8 | g5/2 a5/2 b5/4 e6/4 g6/4 | f#6/8 ^d6/8 |"
    " e6/4 c6/4 g5/4 e6/4 | f#6/4 d6/4 a5/4 f#6/4 | g6/6 f#6/2 e6/4 b5/4 | e6/12 r/4"
)
LEAD_B = (
    "a5/6 c6/2 e6/8 | d6/6 b5/2 g5/8 | a5/4 c6/4 f6/4 e6/4 | g#5/8 b5/8 |"
    " c6/6 e6/2 a6/8 | g6/6 d6/2 b5/8 | c6/4 a5/4 f5/4 a5/4 | g#5/12 r/4"
)

MACHINE = ["k.hhs.hhk.kh s.hk", "k.hhs.hhk.hhs.kh"]
MACHINE_FILL = "k.hhs.hks.sskkss"
MACHINE_FIRST = "x.hhs.hhk.khs.hk"


def _anvils(tl, ch, bars, start_bar, anvil):
    """Anvil strikes on beat 4 of every second bar, on the tune's channel rests."""
    for b in range(start_bar, start_bar + bars, 2):
        tl.note(ch, tl.bar(b) + 12, midi("e5"), anvil)


def shiny_metal(bank):
    """5600: 132 BPM, sixteenth bass with portamento drops, square arpeggios.
    The anvil bars open it, then A, a sixteen-bar B (the lead, then the
    pulse), A, and a two-bar stop that drops back into the anvils. The anvil
    bars and the stop are low, the pulse's B thin, the lead's B full."""
    k = kit(bank, "metal")
    bass = Inst(bank["pickbass"], 60)
    arp = Inst(bank["square"], 30)
    lead = Inst(bank["sawlead"], 44)
    anvil = Inst(bank["anvil"], 40)
    pulse = Inst(bank["pulse"], 36)
    # bars: anvils 0, A 4, B 12, B (pulse) 20, A (pulse) 28, stop 36
    form = ["Em", "Em", "F", "F"] + METAL_A + METAL_B * 2 + METAL_A + ["C", "B"]
    tl = Timeline(len(form) * 16)
    # the factory's own: the anvil bars run at double speed (speed 3) on a
    # straight machine beat, then drop back
    for b in range(0, 4):
        drums(tl, 0, tl.bar(b), "k.h.k.h.k.h.k.hs" if b < 3 else "k.k.k.k.sssstttt", k)
    tl.glob(0, 0xF, 3, prefer=(2, 1, 0, 3))
    tl.glob(tl.bar(4), 0xF, 6, prefer=(2, 1, 0, 3))
    groove(tl, 0, 4, 32, k, MACHINE, MACHINE_FILL, MACHINE_FIRST, seed="shiny metal")
    drums(tl, 0, tl.bar(36), "x.......k.......|k.k.....s.sstttt", k)
    # sequencer bass: sixteenths of the root, octave jumps, a drop at the bar end
    fig = [(r, "o" if r in (3, 7, 11) else "r", None) for r in range(0, 14)] + [(14, "o", None)]
    bassline(tl, 1, 0, form[:36], bass, midi("e2"), fig)
    bassline(tl, 1, tl.bar(36), form[36:], bass, midi("e2"), [(0, "r", None), (8, "r", None)])
    for b in range(36):
        tl.fx(1, tl.bar(b) + 15, 0x2, 0x18)
    arp_chords(tl, 2, 0, form, arp, midi("e4"))
    # the tune
    _anvils(tl, 3, 4, 0, anvil)
    tl.note(3, tl.bar(1) + 12, midi("e5"), anvil)
    tl.note(3, tl.bar(3) + 4, midi("e5"), anvil)
    line(tl, 3, tl.bar(4), LEAD_A, lead, vib=0x81, vib_delay=3, transpose=-12)
    line(tl, 3, tl.bar(12), LEAD_B, lead, vib=0x81, vib_delay=3, transpose=-12)
    line(tl, 3, tl.bar(20), LEAD_B, pulse, vib=0x81, vib_delay=3, transpose=-12)
    line(tl, 3, tl.bar(28), LEAD_A, pulse, vib=0x81, vib_delay=3, transpose=-12)
    _anvils(tl, 3, 2, 36, anvil)
    for first, last, g in ((0, 4, 0.55), (4, 12, 0.8), (20, 28, 0.6), (28, 36, 0.9), (36, 38, 0.6)):
        tl.gain(tl.bar(first), tl.bar(last), g)
    tl.glob(0, 0xF, 132, prefer=(2, 3, 1, 0))
    return tl.to_module("shiny metal", kit_insts(k) + [bass, arp, lead, anvil, pulse])


def metal_intro(bank):
    """6200: level 4 intro - anvil strikes, a rising arpeggio sweep, then the
    machine groove. The chip voices stand level with the drums and the bass:
    at this song's gain a softer square or pulse would round down to mix
    volume 1 or 2."""
    k = kit(bank, "metal")
    bass = Inst(bank["pickbass"], 60)
    arp = Inst(bank["square"], 50)
    anvil = Inst(bank["anvil"], 56)
    pulse = Inst(bank["pulse"], 60)
    tl = Timeline(6 * 16)
    for r, n in ((0, "e5"), (6, "e5"), (12, "b5"), (16, "e5"), (22, "e5"), (28, "f5")):
        tl.note(3, r, midi(n), anvil)
    drums(tl, 0, 0, "x.....x.....k.k.|x.....x.....ssss", k)
    # rising portamento on the arpeggio channel
    tl.note(2, 0, midi("e3"), arp)
    for r in range(0, 32):
        tl.fx(2, r, 0x1, 0x02)
    arp_chords(tl, 2, 32, ["Em", "F", "Em", "D"], arp, midi("e4"))
    groove(tl, 0, 2, 4, k, MACHINE, MACHINE_FILL, MACHINE_FIRST, every=4, seed="metal intro")
    fig = [(r, "o" if r in (3, 7, 11) else "r", None) for r in range(0, 16)]
    bassline(tl, 1, 32, ["Em", "F", "Em", "D"], bass, midi("e2"), fig)
    line(tl, 3, 32, "e5/4 b5/4 e6/8 | f6/8 e6/8 | e5/4 b5/4 e6/8 | d6/12 r/4", pulse,
         vib=0x81, vib_delay=3)
    tl.glob(0, 0xF, 132, prefer=(1, 3, 0))
    return tl.to_module("metal intro", kit_insts(k) + [bass, arp, anvil, pulse])


SONGS = [
    (5600, "shinymetal", shiny_metal),
    (6200, "intro-metal", metal_intro),
]
