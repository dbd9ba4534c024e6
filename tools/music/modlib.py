# SPDX-License-Identifier: GPL-3.0-or-later
"""ProTracker "M.K." module writer and a small composition toolkit for Quib.

A song is written on a `Timeline`: four channels of rows (64 rows make one
pattern). Helpers place drum grooves, bass lines, chords and melodies from
short text notations; `Timeline.to_module` cuts the rows into patterns,
shares identical patterns, and `write_mod` stores the file.

The replay the game uses knows: 0xy arpeggio, 1xx/2xx portamento, 3xx tone
portamento, 4xy vibrato, 5xy/6xy with volume slide, 7xy tremolo, 9xx offset,
Axy volume slide, Cxx volume, D00 break, E1x/E2x fine portamento, E5x
finetune, E6x loop, E9x retrigger, EAx/EBx fine volume, ECx cut, EDx delay,
EEx pattern delay, Fxx speed/tempo. Three of its ways shape how the songs
are written:

- Its arpeggio plays the row's root on the row's first three ticks, so no
  0xy row gives each chord tone a third of the row: chords are broken, one
  tone a row (arp_chords).
- Its vibrato gathers in the period: a note's pitch swings from the note to
  one side and back, centred off the note by half the swing. Vibrato goes
  only on notes whose period is long enough for that to stay within a few
  cents (VIB_LEAST_PERIOD), and runs whole cycles, so that the note ends on
  its own pitch (Timeline.to_module trims it).
- Its period table's top notes (past HIGHEST_IN_TUNE) are rounded sharp by
  10 to 20 cents: pitched samples are not played there.
"""

import os
import struct

import audiolib as al

# Period table of finetune 0: notes 12..47 are ProTracker's three octaves,
# 0..11 twice notes 12..23, 48..59 half of notes 36..47.
_PT = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
       428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
       214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]
PERIODS = [p * 2 for p in _PT[:12]] + _PT + [p // 2 for p in _PT[24:]]
NOTE_C3 = 36          # index of period 214, where a sample plays at its own rate
HIGHEST_IN_TUNE = 53  # the last note of the table within 6 cents of its pitch
VIB_LEAST_PERIOD = 300   # vibrato 0x81 swings 3 period units: centred within 9 cents from here
VIB_PARAM = 0x81         # speed 8, depth 1: a 6 Hz swing of 3 units at 50 ticks a second

ROWS = 64
KNOWN_EFFECTS = {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x9, 0xA, 0xC, 0xD, 0xF}
KNOWN_EXTENDED = {0x1, 0x2, 0x5, 0x6, 0x9, 0xA, 0xB, 0xC, 0xD, 0xE}

_NAMES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def midi(name):
    """'c4' -> 60, 'f#3' -> 54, 'bb2' -> 46."""
    name = name.lower()
    n = _NAMES[name[0]]
    i = 1
    while i < len(name) and name[i] in "#b":
        n += 1 if name[i] == "#" else -1
        i += 1
    return n + 12 * (int(name[i:]) + 1)


# --- the bank ----------------------------------------------------------

class Sample:
    def __init__(self, index, name, data, loop_start, loop_len, volume, root):
        self.index = index
        self.name = name
        self.data = data                # unsigned bytes
        self.loop_start = loop_start
        self.loop_len = loop_len
        self.volume = volume
        self.root = root                # midi note at period 214, or None


def load_bank(root_dir):
    sdir = os.path.join(root_dir, "assets", "samples")
    bank = {}
    with open(os.path.join(sdir, "bank.txt")) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            idx, name, length, ls, ll, vol, root = line.split()
            idx = int(idx)
            _, _, _, data = al.wav_read(os.path.join(sdir, "%d-%s.wav" % (5000 + idx, name)))
            data = data[:int(length)]
            bank[name] = Sample(idx, name, data, int(ls), int(ll), int(vol),
                                None if root == "-" else int(root))
    return bank


class Inst:
    """A bank sample as a song uses it: its own default volume."""

    def __init__(self, sample, volume=None):
        self.sample = sample
        self.volume = sample.volume if volume is None else volume

    def period(self, note):
        """Period of a midi note on this sample (unpitched: note is a table index)."""
        if self.sample.root is None:
            idx = note
        else:
            idx = note - self.sample.root + NOTE_C3
        top = len(PERIODS) - 1 if self.sample.root is None else HIGHEST_IN_TUNE
        if not 0 <= idx <= top:
            raise ValueError("note %s out of range for %s" % (note, self.sample.name))
        return PERIODS[idx]


# --- cells and the timeline ----------------------------------------------

class Cell:
    __slots__ = ("inst", "period", "fx", "param")

    def __init__(self):
        self.inst = None
        self.period = 0
        self.fx = 0
        self.param = 0

    def key(self):
        return (self.inst.sample.index if self.inst else -1, self.period, self.fx, self.param)

    def has_fx(self):
        return self.fx != 0 or self.param != 0


class Timeline:
    def __init__(self, rows, rpb=16):
        self.rows = rows
        self.rpb = rpb                  # rows per bar
        self.ch = [[Cell() for _ in range(rows)] for _ in range(4)]
        self.gains = []                 # (start row, end row, gain, channels): see gain

    def bar(self, b):
        return b * self.rpb

    def gain(self, start, end, g, channels=(0, 1, 2, 3)):
        """Plays the notes started on rows start..end - 1 of the channels at
        g times their volume: a section's level. Gains over one row multiply."""
        self.gains.append((start, end, g, tuple(channels)))

    def _apply_gains(self):
        for r in range(self.rows):
            for k in range(4):
                g = 1.0
                for start, end, gain, channels in self.gains:
                    if start <= r < end and k in channels:
                        g *= gain
                c = self.ch[k][r]
                if g == 1.0 or c.inst is None or c.period == 0:
                    continue
                if c.fx == 0xC:
                    c.param = min(64, max(1, int(round(min(c.param, 64) * g))))
                elif not c.has_fx():
                    c.fx, c.param = 0xC, min(64, max(1, int(round(c.inst.volume * g))))

    def note(self, ch, row, note, inst, vol=None, fx=None, sample=True):
        if row >= self.rows:
            return
        c = self.ch[ch][row]
        c.period = inst.period(note)
        c.inst = inst if sample else None
        if vol is not None and vol != inst.volume:
            self.fx(ch, row, 0xC, min(64, vol))
        if fx is not None:
            self.fx(ch, row, fx[0], fx[1])

    def fx(self, ch, row, fx, param, force=True):
        if row >= self.rows:
            return False
        c = self.ch[ch][row]
        if c.has_fx() and not force:
            return False
        c.fx, c.param = fx, param
        return True

    def free_fx(self, ch, row):
        return not self.ch[ch][row].has_fx()

    def glob(self, row, fx, param, prefer=(0, 1, 2, 3)):
        """Places a song-wide effect (speed, tempo) on a channel with no
        effect on that row."""
        for ch in prefer:
            if self.free_fx(ch, row):
                return self.fx(ch, row, fx, param)
        raise ValueError("no free effect slot at row %d" % row)

    def to_module(self, name, insts):
        """Cuts the rows into patterns, shares repeats, returns a Module.
        A song whose rows do not fill its last pattern ends early with a
        pattern break; after its last position the replay starts it again
        at position 0."""
        last = self.rows - 1
        self._apply_gains()
        self._whole_vibratos()
        if self.rows % ROWS:
            self._end_row(last, 0xD, 0)
        pad = -self.rows % ROWS
        cells = [[self.ch[k][r] if r < self.rows else Cell() for k in range(4)] for r in range(self.rows + pad)]
        pats, order, seen = [], [], {}
        for p in range(len(cells) // ROWS):
            rows = cells[p * ROWS:(p + 1) * ROWS]
            key = tuple(tuple(c.key() for c in row) for row in rows)
            if key not in seen:
                seen[key] = len(pats)
                pats.append(rows)
            order.append(seen[key])
        return Module(name, insts, pats, order)

    def row_ticks(self):
        """Ticks each row lasts: its speed, times one and its pattern delay."""
        speed = 6
        out = []
        for r in range(self.rows):
            delay = 0
            for k in range(4):
                c = self.ch[k][r]
                if c.fx == 0xF and 0 < c.param <= 31:
                    speed = c.param
                elif c.fx == 0xE and c.param >> 4 == 0xE:
                    delay = c.param & 15
            out.append(speed * (1 + delay))
        return out

    def _whole_vibratos(self):
        """Cuts every vibrato (a 4xy row and the 400 rows after it) to whole
        swings: the vibrato gathers in the period and is back on the note only
        after a whole one. The rows cut off hold the note."""
        ticks = self.row_ticks()
        for col in self.ch:
            r = 0
            while r < self.rows:
                c = col[r]
                if c.fx != 0x4 or c.param >> 4 == 0:
                    r += 1
                    continue
                end = r + 1
                while end < self.rows and col[end].fx == 0x4 and col[end].param == 0 and col[end].period == 0:
                    end += 1
                swing = 64 // (c.param >> 4)   # ticks: the wave's position runs 64 steps a swing
                keep = end
                while keep > r and sum(ticks[r:keep]) % swing:
                    keep -= 1
                for q in range(keep, end):
                    col[q].fx = col[q].param = 0
                r = end

    def _end_row(self, row, fx, param):
        """Places a command that ends the song's last row.
        The replay stops reading a row at a break or jump: the command
        goes on a track with nothing else in that cell, and the tracks
        after it may hold nothing to lose - no note, no sample, at most a
        vibrato or tone portamento running on (400, 300)."""
        def empty(c):
            return c.inst is None and c.period == 0 and not c.has_fx()

        def runs_on(c):
            return c.inst is None and c.period == 0 and (not c.has_fx() or (c.fx in (0x3, 0x4) and c.param == 0))

        for k in range(3, -1, -1):
            if empty(self.ch[k][row]) and all(runs_on(self.ch[j][row]) for j in range(k + 1, 4)):
                self.fx(k, row, fx, param)
                return
        raise ValueError("row %d has no track free for %X%02X" % (row, fx, param))


class Module:
    def __init__(self, name, insts, patterns, order):
        self.name = name
        self.insts = insts
        self.patterns = patterns
        self.order = order


def apply_gain(mod, gain):
    """Scales a song's loudness: every default volume and every Cxx by gain
    (slides are relative and stay). make_songs.py balances the songs with it."""
    def scaled(v):
        return min(64, max(1, int(round(v * gain)))) if v > 0 else 0
    seen = set()
    for inst in mod.insts:
        if id(inst) not in seen:
            seen.add(id(inst))
            inst.volume = scaled(inst.volume)
    for pat in mod.patterns:
        for row in pat:
            for c in row:
                if c.fx == 0xC:
                    c.param = scaled(min(c.param, 64))


def write_mod(path, mod):
    used = {}
    for inst in mod.insts:
        used[inst.sample.index] = inst
    if len(mod.patterns) > 60 or len(mod.order) > 128:
        raise ValueError("%s: %d patterns, %d positions" % (mod.name, len(mod.patterns), len(mod.order)))
    out = bytearray(mod.name.encode("ascii")[:20].ljust(20, b"\0"))
    for i in range(31):
        inst = used.get(i)
        if inst is None:
            out += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
            continue
        s = inst.sample
        ll = s.loop_len if s.loop_len > 2 else 2
        out += s.name.encode("ascii")[:22].ljust(22, b"\0")
        out += struct.pack(">HBBHH", len(s.data) // 2, 0, inst.volume, s.loop_start // 2, ll // 2)
    out.append(len(mod.order))
    out.append(127)                 # restart byte, unused by the game
    out += bytes(mod.order) + b"\0" * (128 - len(mod.order))
    out += b"M.K."
    for pat in mod.patterns:
        for row in pat:
            for c in row:
                n = c.inst.sample.index + 1 if c.inst else 0
                out += struct.pack(">BBBB", (n & 0xF0) | (c.period >> 8), c.period & 0xFF,
                                   ((n & 0x0F) << 4) | c.fx, c.param)
    for i in range(31):
        inst = used.get(i)
        if inst is not None:
            out += bytes((b - 128) & 0xFF for b in inst.sample.data)
    with open(path, "wb") as f:
        f.write(out)
    return len(out)


# --- composition helpers -------------------------------------------------

CHORD_SHAPES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
    "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7), "sus2": (0, 2, 7), "dim": (0, 3, 6),
    "aug": (0, 4, 8), "5": (0, 7, 12), "m6": (0, 3, 7, 9), "6": (0, 4, 7, 9),
    "add9": (0, 4, 7, 14), "m9": (0, 3, 7, 14), "7sus4": (0, 5, 7, 10),
}


def chord(name):
    """'Am7' -> (root pitch class, intervals)."""
    root = name[0].lower()
    rest = name[1:]
    pc = _NAMES[root]
    if rest[:1] in ("#", "b") and not rest.startswith("b5"):
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pc % 12, CHORD_SHAPES[rest]


def arp_param(name):
    """Arpeggio parameter: the chord's third and fifth (or seventh) above the root."""
    _, iv = chord(name)
    x = iv[1]
    y = iv[2] if len(iv) < 4 else iv[3]
    if y > 15:
        y = iv[2]
    return (x << 4) | y


def root_in(name, low):
    """The chord root as the lowest midi note at or above `low`."""
    pc, _ = chord(name)
    n = low
    while n % 12 != pc:
        n += 1
    return n


def tones_in(name, low, high):
    pc, iv = chord(name)
    pcs = {(pc + i) % 12 for i in iv}
    return [n for n in range(low, high + 1) if n % 12 in pcs]


def drums(tl, ch, start, pattern, kit, vol=None):
    """Pattern text, one character per row: a key of `kit` (char -> Inst or
    (Inst, note, volume)) or '.' for nothing. Spaces and '|' are ignored."""
    row = start
    for c in pattern:
        if c in " |":
            continue
        if c != ".":
            entry = kit[c]
            inst, note, v = entry if isinstance(entry, tuple) else (entry, NOTE_C3, None)
            if inst.sample.root is not None:
                note = note if isinstance(entry, tuple) else inst.sample.root
            tl.note(ch, row, note, inst, vol=v if v is not None else vol)
        row += 1
    return row


def vibrato_for(period):
    """The vibrato a note takes, 0 for none. The replay's vibrato swings the
    period to one side and back by 3 units (speed 8, depth 1), centred 1.5
    units off the note: only long periods keep that within a few cents."""
    return VIB_PARAM if period >= VIB_LEAST_PERIOD else 0


def line(tl, ch, start, text, inst, vol=None, vib=0x44, vib_delay=4, porta=0x10,
         release=0xA08, transpose=0):
    """A melody or bass line in text. Tokens, separated by spaces:
      c5/4     note c5 for 4 rows (the length defaults to the previous one)
      ^e5/2    slide to e5 with tone portamento (no new attack)
      c5/4!    accent (full volume)
      r/2      rest: the sound is faded out (volume slide `release`)
      _/2      hold the previous note longer
      ~        (suffix) vibrato from the note's second row, not delayed
      =        (suffix) no vibrato on this note
    Long notes get vibrato after `vib_delay` rows when `vib` is not 0 and
    `vibrato_for` gives the note one (to_module cuts it to whole swings).
    Returns the row after the line."""
    row = start
    dur = 4
    age = 0                # rows since the sounding note began
    vib_on = False         # vibrato of the sounding note has started
    vib_param = 0x81
    delay = vib_delay
    allow = False
    for tok in text.split():
        if tok == "|":
            continue
        body, _, d = tok.partition("/")
        flags = ""
        for part in (d, body):
            while part and part[-1] in "!~=":
                flags += part[-1]
                part = part[:-1]
        d = d.rstrip("!~=")
        body = body.rstrip("!~=")
        if d:
            dur = int(d)
        if body == "r":
            if release:
                tl.fx(ch, row, release >> 8, release & 0xFF, force=False)
            row += dur
            allow = False
            continue
        if body.startswith("^"):
            tl.note(ch, row, midi(body[1:]) + transpose, inst, sample=False, fx=(0x3, porta))
            for r in range(row + 1, row + dur):
                tl.fx(ch, r, 0x3, 0, force=False)
            row += dur
            age += dur
            continue
        if body != "_":
            v = 64 if "!" in flags else vol
            n = midi(body) + transpose
            tl.note(ch, row, n, inst, vol=v)
            vib_param = vibrato_for(inst.period(n))
            age = 0
            vib_on = False
            delay = 1 if "~" in flags else vib_delay
            allow = bool(vib) and bool(vib_param) and bool(delay) and "=" not in flags
        for r in range(row, row + dur):
            if allow and age >= delay:
                tl.fx(ch, r, 0x4, 0 if vib_on else vib_param, force=False)
                vib_on = True
            age += 1
        row += dur
    return row


def arp_tones(name, low):
    """The three notes of a chip chord: the root at or above low, and the
    chord's third and fifth (or seventh) above it."""
    n = root_in(name, low)
    p = arp_param(name)
    return [n, n + (p >> 4), n + (p & 15)]


def arp_chords(tl, ch, start, chords, inst, low, rows_per_chord=16, vol=None, gate=None, order=(0, 1, 2)):
    """Chip chords, broken: one chord tone a row, round and round in `order`
    (indices into root, third, fifth), so that each tone sounds a third of
    the time. gate (length, on) sounds only the first `on` rows of every
    `length` and fades the rest."""
    row = start
    for name in chords:
        tones = arp_tones(name, low)
        for r in range(row, row + rows_per_chord):
            i = r - row
            if gate is not None and i % gate[0] >= gate[1]:
                if i % gate[0] == gate[1]:
                    tl.fx(ch, r, 0xA, 0x0F, force=False)
                continue
            tl.note(ch, r, tones[order[i % len(order)]], inst, vol=vol)
        row += rows_per_chord
    return row


def broken(tl, ch, start, chords, inst, low, high, figure, rows_per_chord=16, step=2, vol=None):
    """Broken chords: `figure` lists chord-tone indices (0 = lowest tone in
    range) played every `step` rows."""
    row = start
    for name in chords:
        tones = tones_in(name, low, high)
        k = 0
        for r in range(row, row + rows_per_chord, step):
            idx = figure[k % len(figure)]
            if idx is not None:
                tl.note(ch, r, tones[min(idx, len(tones) - 1)], inst, vol=vol)
            k += 1
        row += rows_per_chord
    return row


def bassline(tl, ch, start, chords, inst, low, figure, rows_per_chord=16, vol=None, porta=0x20):
    """Bass from chords. `figure` is a list of (row offset, degree, extra)
    where degree is 'r' root, 'o' octave, '5' fifth, '3' third, 'b7',
    'n' a step toward the next chord's root; extra '^' slides in,
    '-' fades the note (A0x) and None is plain."""
    row = start
    for i, name in enumerate(chords):
        r0 = root_in(name, low)
        pc, iv = chord(name)
        nxt = chords[(i + 1) % len(chords)]
        for off, deg, extra in figure:
            if off >= rows_per_chord:
                continue
            if deg == "-":
                tl.fx(ch, row + off, 0xA, 0x0C)
                continue
            if deg == "r":
                n = r0
            elif deg == "o":
                n = r0 + 12
            elif deg == "5":
                n = r0 + 7
            elif deg == "3":
                n = r0 + iv[1]
            elif deg == "b7":
                n = r0 + 10
            elif deg == "n":
                t = root_in(nxt, low)
                n = t - 1 if t > r0 else t + 1 if t < r0 else r0 + 7
            else:
                n = r0
            if extra == "^":
                tl.note(ch, row + off, n, inst, sample=False, fx=(0x3, porta))
            else:
                tl.note(ch, row + off, n, inst, vol=vol)
        row += rows_per_chord
    return row


# Each world's drum kit, from the bank's drums tuned and chosen for it: a
# key of a drum pattern -> (sample, note, volume). The note of an unpitched
# drum is a period-table index (NOTE_C3 plays it at its own rate; higher is
# tighter and brighter, lower deeper and longer); a pitched one's is midi.
# Keys: k kick, s backbeat, S ghost backbeat, h closed hat, H accented hat,
# o open hat, c clap, x crash, t/m/l toms high/mid/low, b/w wood high/low.
_C3 = NOTE_C3
KITS = {
    # ROCKY ROADS: a rock kit as it comes
    "rocky": {
        "k": ("kick", _C3, None), "s": ("snare", _C3, None), "S": ("snare", _C3, 40),
        "h": ("hatclosed", _C3, None), "H": ("hatclosed", _C3, 52), "o": ("hatopen", _C3, None),
        "c": ("clap", _C3, None), "x": ("crash", _C3, None),
        "t": ("tom", 55, None), "m": ("tom", 50, None), "l": ("tom", 45, None),
        "b": ("woodblock", 84, None), "w": ("woodblock", 77, None),
    },
    # FUNKY FOREST: tight and dry - a short kick, a crisp high snare, a clap,
    # bongo-high toms and woodblocks
    "forest": {
        "k": ("kick", _C3 + 4, None), "s": ("snare", _C3 + 5, None), "S": ("snare", _C3 + 5, 30),
        "h": ("hatclosed", _C3 + 3, None), "H": ("hatclosed", _C3 + 3, 50), "o": ("hatopen", _C3 + 2, None),
        "c": ("clap", _C3 + 2, None), "x": ("crash", _C3 + 2, None),
        "t": ("tom", 62, None), "m": ("tom", 58, None), "l": ("tom", 53, None),
        "b": ("woodblock", 86, None), "w": ("woodblock", 79, None),
    },
    # SPOOKY CASTLE: deep and slow - a booming kick, a fat low snare, timpani
    # toms, a gong of a crash, hollow knocks for hats
    "castle": {
        "k": ("kick", _C3 - 6, None), "s": ("snare", _C3 - 5, None), "S": ("snare", _C3 - 5, 34),
        "h": ("woodblock", 65, 30), "H": ("woodblock", 65, 40), "o": ("hatopen", _C3 - 7, 30),
        "c": ("clap", _C3 - 6, None), "x": ("crash", _C3 - 8, None),
        "t": ("tom", 45, None), "m": ("tom", 40, None), "l": ("tom", 36, None),
        "b": ("woodblock", 72, None), "w": ("woodblock", 67, None),
    },
    # SHINY METAL: a machine - a short punchy kick, a clap for the backbeat,
    # tiny ticking hats, clanking toms
    "metal": {
        "k": ("kick", _C3 + 6, None), "s": ("clap", _C3 + 1, None), "S": ("snare", _C3 + 8, 30),
        "h": ("hatclosed", _C3 + 8, None), "H": ("hatclosed", _C3 + 8, 50), "o": ("hatopen", _C3 + 6, None),
        "c": ("clap", _C3 + 4, None), "x": ("crash", _C3 + 4, None),
        "t": ("tom", 59, None), "m": ("tom", 54, None), "l": ("tom", 49, None),
        "b": ("woodblock", 91, None), "w": ("woodblock", 84, None),
    },
    # WHACKY MOSAIC: a toy box - a round kick, a clap and a snare, woodblock
    # hats, toms tuned like a melody
    "mosaic": {
        "k": ("kick", _C3 + 2, None), "s": ("clap", _C3 + 3, None), "S": ("snare", _C3 + 6, 30),
        "h": ("woodblock", 91, 28), "H": ("woodblock", 91, 40), "o": ("hatopen", _C3 + 4, None),
        "c": ("snare", _C3 + 6, None), "x": ("crash", _C3 + 3, None),
        "t": ("tom", 64, None), "m": ("tom", 59, None), "l": ("tom", 55, None),
        "b": ("woodblock", 86, None), "w": ("woodblock", 79, None),
    },
}


def kit(bank, world="rocky", **vols):
    """The world's drum map (KITS); vols gives a sample's default volume in
    the song (kick=50)."""
    insts = {}

    def inst(name):
        if name not in insts:
            insts[name] = Inst(bank[name], vols.get(name))
        return insts[name]
    out = {}
    for key, (name, note, volume) in KITS[world].items():
        i = inst(name)
        if i.sample.root is None and note == NOTE_C3 and volume is None:
            out[key] = i
        else:
            out[key] = (i, note, volume)
    return out


def kit_insts(k):
    out = []
    for v in k.values():
        i = v[0] if isinstance(v, tuple) else v
        if all(i.sample.index != o.sample.index for o in out):
            out.append(i)
    return out


def _cells(pattern):
    return [c for c in pattern if c not in " |"]


def vary(pattern, rng):
    """A variation of a one-bar drum pattern, chosen by rng: an open hat on
    the bar's last off-beat, a ghost snare or hat on an empty sixteenth, a
    kick pickup into the next bar, a hat left out - one or two of them."""
    cells = _cells(pattern)
    n = len(cells)
    for _ in range(rng.choice((1, 1, 2))):
        kind = rng.randrange(5)
        empty = [i for i in range(1, n) if cells[i] == "."]
        hats = [i for i in range(n) if cells[i] == "h"]
        if kind == 0 and hats:
            cells[hats[-1]] = "o"
        elif kind == 1 and empty:
            cells[rng.choice(empty[len(empty) // 2:])] = "S"
        elif kind == 2 and empty:
            cells[rng.choice(empty)] = "H"
        elif kind == 3 and cells[n - 1] == ".":
            cells[n - 1] = "k"
        elif kind == 4 and len(hats) > 2:
            cells[rng.choice(hats[1:])] = "."
    return "".join(cells)


def fill_tails(length):
    """Fill endings for the last `length` rows of a bar: snare rolls, tom
    runs down and up, flams, a stop."""
    third = length // 3
    down = "t" * third + "m" * third + "l" * (length - 2 * third)
    return [
        "s." * (length // 2) + "s" * (length % 2),
        "s" * length,
        down,
        down[::-1],
        ("sS" * length)[:length],
        "k" + "." * (length - 2) + "s",
        ("s.m.l." * length)[:length - 2] + "ll",
        ("sstt" * length)[:length],
    ]


def fill_from(base, tail):
    cells = _cells(base)
    return "".join(cells[:len(cells) - len(tail)]) + tail


def groove(tl, ch, start_bar, n_bars, k, pats, fill=None, first=None, every=8, seed=None):
    """Drums over n bars: pats cycle; the last bar of every `every` bars
    takes `fill` and the first takes `first` (usually a crash). With a seed
    the bars vary (see vary), each phrase ends on a fill of its own (the
    given fill first, then other endings over the first half of the groove),
    and some half phrases end on a short pickup."""
    rng = al.rng_for(seed) if seed else None
    tails = None
    fills_done = 0
    for i in range(n_bars):
        pat = pats[i % len(pats)]
        phrase_end = i % every == every - 1
        if fill and phrase_end:
            if rng is None or fills_done == 0:
                pat = fill
            else:
                if tails is None:
                    tails = fill_tails(len(_cells(pat)) // 2)
                    rng.shuffle(tails)
                pat = fill_from(pat, tails[(fills_done - 1) % len(tails)])
            fills_done += 1
        elif first and i % every == 0:
            pat = first if rng is None else first[:1] + vary(first, rng)[1:]
        elif rng is not None and every >= 4 and i % every == every // 2 - 1 and rng.random() < 0.5:
            pat = fill_from(pat, rng.choice(fill_tails(len(_cells(pat)) // 4)))
        elif rng is not None and rng.random() < 0.7:
            pat = vary(pat, rng)
        drums(tl, ch, tl.bar(start_bar + i), pat, k)


def swing(tl, long_speed, short_speed, start=0, end=None, prefer=(0, 2, 1, 3)):
    """Shuffles sixteenths by alternating the speed every row."""
    end = tl.rows if end is None else end
    for r in range(start, end):
        tl.glob(r, 0xF, long_speed if r % 2 == 0 else short_speed, prefer=prefer)
