#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks Quib's sound, music and text sources.

- assets/samples: the 25 bank samples 5000-5024, 8-bit mono, whole words.
- assets/music: the 18 songs parse as M.K. modules with at most 60 patterns
  and 128 positions, play only stored patterns, only samples with bank data,
  only effects the game's replay knows, and carry every sample byte for byte
  as the bank has it, with no note on a row after its break; the level
  songs last at least 60 s before they loop.
- assets/sfx: the 32 effects 7000-7031 exist as 8000 Hz 8-bit mono WAV, and
  as the game's mixer plays them at full volume each is loud enough over
  its whole length (K-weighted, EFFECT_FLOOR) with little of its energy
  below 300 Hz (LOW_SHARE_MOST), where small speakers give out. The
  footstep, which comes all the time, is short and under every other
  effect. Every pickup says what it is in its first 100 ms (the next
  footstep but one cuts it off): that is as loud as its loudest 100 ms,
  and its notes there are no other pickup's. The songs' side of the
  balance is checked through the game's replay by the audio tests.
- assets/text: palm.txt holds messages 00..61 of at most 14 lines of at most
  31 characters; story.txt holds the 19 intro and 15 ending lines at their
  times, at most 39 characters; every text uses only the font's characters.

Usage: python3 tools/music/check_assets.py [repository root]
Exit status 0 when everything passes, 1 otherwise.
"""

import glob
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import audiolib as al  # noqa: E402
import modfile         # noqa: E402

SONG_NUMBERS = list(range(5100, 6900, 100))
LEVEL_SONGS = list(range(5100, 5900, 100))
FONT_CHARS = set("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ :;<=>?@")
KNOWN_EXT = {0x1, 0x2, 0x5, 0x6, 0x9, 0xA, 0xB, 0xC, 0xD, 0xE}
EFFECT_FLOOR = -19.0      # LUFS over an effect's length: songs stay near -25 at their loud moments
LOW_SHARE_MOST = 0.25
FOOTSTEP = 8
FOOTSTEP_MOST_SECONDS = 0.06
FOOTSTEP_UNDER = 1.5      # LU under every other effect
FOOTSTEP_FLOOR = -21.0
PICKUPS = [13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29]
FIRST_SECONDS = 0.1       # what a pickup says in it
FIRST_WITHIN = 1.0        # LU under its loudest 100 ms at most
FRAME_SECONDS = 0.025     # the notes of the first 100 ms, a frame each
SEMITONE = 2 ** (1 / 12.0)

INTRO_TIMES = [(300, 600), (700, 1000), (1100, 1400), (1500, 1800), (1900, 2200), (2300, 2600),
               (2800, 3100), (3200, 3500), (3600, 3900), (4000, 4300), (4400, 4700), (4800, 5100),
               (5200, 5500), (5600, 5900), (6200, 6500), (6600, 6900), (7100, 7400), (7500, 7800),
               (7900, 8200)]
INTRO_SPEAKERS = [None] * 6 + ["GROMP", "QUIB", "GROMP", "QUIB", "QUIB", "GROMP", "GROMP",
                               "GROMP", "QUIB", "QUIB"] + [None] * 3
ENDING_TIMES = [(300, 600), (700, 1000), (1200, 1500), (1600, 1900), (2000, 2300), (2400, 2700),
                (2800, 3100), (3200, 3500), (3600, 3900), (4000, 4300), (4400, 4700), (5400, 5700),
                (6000, 6300), (6400, 6700), (7600, 7900)]
ENDING_SPEAKERS = ["GROMP", "GROMP", "QUIB", "QUIB", "GROMP", "QUIB", "GROMP", "GROMP", "GROMP",
                   "GROMP", "QUIB", "QUIB", "QUIB", "QUIB", "TOBB"]
QUOTED = [("intro", 6, "<GROMP> HEY KIDDO@ WHATCHA DOING THERE?"),
          ("intro", 7, "<QUIB> I AM PLAYING WITH MY HANDHELD;"),
          ("ending", 9, "<GROMP> SMOLDERIX?")]


class Report:
    def __init__(self):
        self.errors = []
        self.notes = []

    def error(self, msg):
        self.errors.append(msg)

    def note(self, msg):
        self.notes.append(msg)


def find_one(folder, number, ext, rep):
    hits = glob.glob(os.path.join(folder, "%d-*.%s" % (number, ext)))
    if len(hits) != 1:
        rep.error("%s: expected one file for %d, found %d" % (folder, number, len(hits)))
        return None
    return hits[0]


# --- samples -----------------------------------------------------------

def check_bank(root, rep):
    folder = os.path.join(root, "assets", "samples")
    bank = {}
    for i in range(25):
        path = find_one(folder, 5000 + i, "wav", rep)
        if not path:
            continue
        rate, ch, bits, data = al.wav_read(path)
        if ch != 1 or bits != 8:
            rep.error("%s: not 8-bit mono" % path)
        if len(data) & 1 or len(data) > 65534 or not data:
            rep.error("%s: %d bytes (must be whole words, 2..65534)" % (path, len(data)))
        bank[i] = data
    manifest = os.path.join(folder, "bank.txt")
    loops = {}
    if os.path.exists(manifest):
        for line in open(manifest):
            if line.strip() and not line.startswith("#"):
                f = line.split()
                idx, length, ls, ll = int(f[0]), int(f[2]), int(f[3]), int(f[4])
                loops[idx] = (ls, ll)
                if idx in bank and length != len(bank[idx]):
                    rep.error("bank.txt: sample %d length %d, file has %d" % (idx, length, len(bank[idx])))
                if ll and (ls + ll > length or ls & 1 or ll & 1):
                    rep.error("bank.txt: sample %d loop %d+%d outside %d" % (idx, ls, ll, length))
    else:
        rep.error("missing " + manifest)
    for i, data in bank.items():
        ls, ll = loops.get(i, (0, 0))
        if ll > 2:
            # the byte after the loop end is the loop start: the step there
            # should look like the steps around it
            seam = abs(data[ls + ll - 1] - data[ls])
            local = max(abs(data[k + 1] - data[k]) for k in range(ls, ls + ll - 1)) if ll > 1 else 0
            if seam > local + 2:
                rep.error("sample %d: loop seam jumps %d (largest step inside %d)" % (i, seam, local))
        elif data and abs(data[-1] - 128) > 2:
            rep.error("sample %d: one-shot ends at %d, not at silence" % (i, data[-1]))
    return bank


# --- songs -------------------------------------------------------------

def check_cell_effect(fx, prm, where, rep):
    if fx == 0x8 or fx == 0xB:
        rep.error("%s: effect %X is not used by the game's data" % (where, fx))
    elif fx == 0xD and prm != 0:
        rep.error("%s: pattern break to row %d (only D00)" % (where, prm))
    elif fx == 0xE and prm >> 4 not in KNOWN_EXT:
        rep.error("%s: extended effect E%X is unknown to the replay" % (where, prm >> 4))
    elif fx == 0xF and prm == 0:
        rep.error("%s: speed 0" % where)


def check_song(number, path, bank, rep):
    with open(path, "rb") as f:
        blob = f.read()
    try:
        m = modfile.parse_mod(blob)
    except ValueError as e:
        rep.error("%s: %s" % (path, e))
        return None
    name = os.path.basename(path)
    stored = len(m.patterns)
    if stored > 60:
        rep.error("%s: %d patterns (at most 60)" % (name, stored))
    if not 1 <= m.song_length <= 128:
        rep.error("%s: song length %d" % (name, m.song_length))
    expect = 1084 + 1024 * stored + sum(s[1] for s in m.samples)
    if len(blob) != expect:
        rep.error("%s: %d bytes, layout says %d" % (name, len(blob), expect))
    for p in m.order[:m.song_length]:
        if p >= stored:
            rep.error("%s: position plays pattern %d, only %d stored" % (name, p, stored))
    for i, (sname, length, fine, vol, ls, ll) in enumerate(m.samples):
        if length == 0:
            continue
        if i not in bank:
            rep.error("%s: sample %d has no bank data" % (name, i))
            continue
        if length > len(bank[i]):
            rep.error("%s: sample %d is %d bytes, bank has %d" % (name, i, length, len(bank[i])))
        want = bytes((b - 128) & 0xFF for b in bank[i][:length])
        if m.sample_data[i] != want:
            rep.error("%s: sample %d data differs from the bank" % (name, i))
        if vol > 64:
            rep.error("%s: sample %d volume %d" % (name, i, vol))
        if ll > 2 and ls + ll > length:
            rep.error("%s: sample %d loop past its end" % (name, i))
    for p in sorted(set(m.order[:m.song_length])):
        if p >= stored:
            continue
        for r, row in enumerate(m.patterns[p]):
            for k, (smp, period, fx, prm) in enumerate(row):
                where = "%s pattern %d row %d track %d" % (name, p, r, k)
                if smp:
                    if smp > 31 or m.samples[smp - 1][1] == 0:
                        rep.error("%s: sample number %d has no data" % (where, smp))
                if period and not 54 <= period <= 1814:
                    rep.error("%s: period %d out of range" % (where, period))
                check_cell_effect(fx, prm, where, rep)
    check_breaks(m, name, rep)
    secs, timing = modfile.song_seconds(m)
    if number in LEVEL_SONGS and secs < 60.0:
        rep.error("%s: level song lasts %.1f s (at least 60)" % (name, secs))
    rep.note("%d %-22s %6.1f s  speed/tempo %-12s patterns %2d positions %3d  effects %s" % (
        number, name, secs, ",".join("%d/%d" % t for t in timing), stored, m.song_length,
        " ".join(sorted(modfile.effects_used(m)))))
    return m


def check_breaks(m, name, rep):
    """A pattern break ends its row: the replay reads no further in it, so
    neither its own cell nor a later track may hold a note."""
    for p in range(m.song_length):
        for r, row in enumerate(m.patterns[m.order[p]]):
            for k, (smp, period, fx, prm) in enumerate(row):
                if fx != 0xD:
                    continue
                if smp or period or any(c[0] or c[1] for c in row[k + 1:]):
                    where = "%s position %d row %d track %d" % (name, p, r, k)
                    rep.error("%s: D%02X leaves a note of its row unplayed" % (where, prm))


# --- effects -------------------------------------------------------------

def dominant(frame, rate):
    """The strongest frequency of a frame (a plain DFT, 40 Hz steps, 200 Hz
    to the Nyquist limit)."""
    mean = sum(frame) / len(frame)
    x = [v - mean for v in frame]
    best, best_power = 0.0, -1.0
    f = 200.0
    while f < rate / 2:
        w = al.TWO_PI * f / rate
        re = sum(v * math.cos(w * i) for i, v in enumerate(x))
        im = sum(v * math.sin(w * i) for i, v in enumerate(x))
        if re * re + im * im > best_power:
            best, best_power = f, re * re + im * im
        f += 40.0
    return best


def first_notes(data):
    """The strongest frequency of each 25 ms frame of the first 100 ms."""
    x = [b - 128 for b in data]
    n = int(FRAME_SECONDS * 8000)
    return [dominant(x[i:i + n], 8000) for i in range(0, int(FIRST_SECONDS * 8000), n) if i + n <= len(x)]


def same_notes(a, b):
    return len(a) == len(b) and all(max(p, q) / min(p, q) < SEMITONE for p, q in zip(a, b))


def check_pickups(sounds, rep):
    notes = {}
    for i in PICKUPS:
        if i not in sounds:
            continue
        x = al.effect_as_mixed(sounds[i])
        y = al.k_weight(x, al.MIX_RATE)
        first = al.lufs(sum(v * v for v in y[:int(FIRST_SECONDS * al.MIX_RATE)]) / (FIRST_SECONDS * al.MIX_RATE))
        loudest = al.loudest(y, al.MIX_RATE, FIRST_SECONDS)
        if first < loudest - FIRST_WITHIN:
            rep.error("effect %d: its first 100 ms are %.1f LU under its loudest" % (7000 + i, loudest - first))
        notes[i] = first_notes(sounds[i])
    for i in notes:
        for j in notes:
            if i < j and same_notes(notes[i], notes[j]):
                rep.error("effects %d and %d sound the same notes in their first 100 ms" % (7000 + i, 7000 + j))


def check_footstep(sounds, levels, rep):
    if FOOTSTEP not in sounds:
        return
    seconds = len(sounds[FOOTSTEP]) / 8000.0
    if seconds > FOOTSTEP_MOST_SECONDS:
        rep.error("the footstep lasts %.2f s (at most %.2f)" % (seconds, FOOTSTEP_MOST_SECONDS))
    step = levels[FOOTSTEP]
    if step < FOOTSTEP_FLOOR:
        rep.error("the footstep at %.1f LUFS is under %.1f" % (step, FOOTSTEP_FLOOR))
    for i, level in levels.items():
        if i != FOOTSTEP and step > level - FOOTSTEP_UNDER:
            rep.error("the footstep at %.1f LUFS is not %.1f LU under effect %d" % (step, FOOTSTEP_UNDER, 7000 + i))


def check_sfx(root, rep):
    folder = os.path.join(root, "assets", "sfx")
    sounds, levels = {}, {}
    for i in range(32):
        path = find_one(folder, 7000 + i, "wav", rep)
        if not path:
            continue
        rate, ch, bits, data = al.wav_read(path)
        if rate != 8000 or ch != 1 or bits != 8:
            rep.error("%s: %d Hz %d-bit %d channels (want 8000 Hz 8-bit mono)" % (path, rate, bits, ch))
        if not data or len(data) > 65535:
            rep.error("%s: %d bytes" % (path, len(data)))
        elif abs(data[-1] - 128) > 2:
            rep.error("%s: does not end on silence" % path)
        if not data:
            continue
        loud, low = al.effect_length_loudness(data), al.effect_loudness(data)[1]
        sounds[i], levels[i] = data, loud
        if loud < EFFECT_FLOOR and i != FOOTSTEP:
            rep.error("%s: %.1f LUFS over its length, under %.1f" % (path, loud, EFFECT_FLOOR))
        if low > LOW_SHARE_MOST:
            rep.error("%s: %.0f %% of its energy below 300 Hz (at most %.0f %%)" % (path, 100 * low, 100 * LOW_SHARE_MOST))
        rep.note("%d %-26s %.2f s %5.1f LUFS over its length  %2.0f %% below 300 Hz" % (
            7000 + i, os.path.basename(path), len(data) / 8000.0, loud, 100 * low))
    check_footstep(sounds, levels, rep)
    check_pickups(sounds, rep)


# --- texts ---------------------------------------------------------------

def bad_chars(text):
    return sorted(set(c for c in text if c not in FONT_CHARS))


# The font has no comma and shows ';' as a full stop: a full stop before a
# conjunction or before a name being spoken to reads wrongly and wants rewording.
COMMA_NEEDED = re.compile(r";\s*(AND|BUT|OR)\b|;\s*(QUIB|GROMP|TOBB)\s*[@;?]|TOBB;\s*YOUR GUIDE")
# Claims the rules contradict: lava and long falls cost a life (the game goes on),
# spikes, water and flames drain health slowly, every shot defeats at once.
FALSE_HINTS = [
    (re.compile(r"GAME OVER"), "a hazard costs a life, not the game"),
    (re.compile(r"ONE STEP ON THEM AND YOUR\s+HEALTH IS GONE"), "spikes drain health while stood on"),
    (re.compile(r"HIT\s+HARDER"), "every shot defeats an enemy in one hit"),
    (re.compile(r"BIG GUN"), "weapon 50 is a small pistol"),
]


def wording_problems(text):
    """Problems of one message or subtitle, given as its lines joined by newlines."""
    out = []
    m = COMMA_NEEDED.search(text.replace("\n", " "))
    if m:
        out.append("%r needs a comma the font does not have" % m.group(0))
    for pattern, why in FALSE_HINTS:
        if pattern.search(text.replace("\n", " ")):
            out.append("%s: %s" % (pattern.pattern, why))
    return out


def parse_palm(path):
    """Returns {number: [lines]} and a list of syntax problems."""
    msgs, problems = {}, []
    current = None
    for n, raw in enumerate(open(path, encoding="ascii"), 1):
        line = raw.rstrip("\r\n")
        if line.startswith("#"):
            continue
        m = re.match(r"^== (\d\d)\s*$", line)
        if m:
            current = int(m.group(1))
            if current in msgs:
                problems.append("line %d: message %02d given twice" % (n, current))
            msgs[current] = []
            continue
        if current is None:
            if line.strip():
                problems.append("line %d: text before the first message" % n)
            continue
        if not line.strip() and not msgs[current]:
            continue
        msgs[current].append(line)
    for lines in msgs.values():
        while lines and not lines[-1].strip():
            lines.pop()
    return msgs, problems


def check_palm(root, rep):
    path = os.path.join(root, "assets", "text", "palm.txt")
    if not os.path.exists(path):
        rep.error("missing " + path)
        return
    msgs, problems = parse_palm(path)
    for p in problems:
        rep.error("palm.txt " + p)
    if sorted(msgs) != list(range(62)):
        rep.error("palm.txt: messages %s, want 00..61" % sorted(msgs))
    for n, lines in sorted(msgs.items()):
        if len(lines) > 14:
            rep.error("palm.txt message %02d: %d lines (at most 14)" % (n, len(lines)))
        if not lines:
            rep.error("palm.txt message %02d is empty" % n)
        for i, line in enumerate(lines):
            if len(line) > 31:
                rep.error("palm.txt message %02d line %d: %d characters" % (n, i, len(line)))
            if i < 2 and len(line) > 20:
                rep.error("palm.txt message %02d line %d: %d characters under the palm (at most 20)"
                          % (n, i, len(line)))
            if bad_chars(line):
                rep.error("palm.txt message %02d line %d: characters %s" % (n, i, bad_chars(line)))
        for problem in wording_problems("\n".join(lines)):
            rep.error("palm.txt message %02d: %s" % (n, problem))


def check_story(root, rep):
    path = os.path.join(root, "assets", "text", "story.txt")
    if not os.path.exists(path):
        rep.error("missing " + path)
        return
    lines = {"intro": [], "ending": []}
    for n, raw in enumerate(open(path, encoding="ascii"), 1):
        line = raw.rstrip("\r\n")
        if not line.strip() or line.startswith("#"):
            continue
        m = re.match(r"^(intro|ending) (\d+) (\d+) (.+)$", line)
        if not m:
            rep.error("story.txt line %d: not 'SECTION START END TEXT'" % n)
            continue
        lines[m.group(1)].append((int(m.group(2)), int(m.group(3)), m.group(4)))
    for section, times, speakers in (("intro", INTRO_TIMES, INTRO_SPEAKERS),
                                     ("ending", ENDING_TIMES, ENDING_SPEAKERS)):
        got = lines[section]
        if [(a, b) for a, b, _ in got] != times:
            rep.error("story.txt %s: times %s differ from the story table" % (section, [(a, b) for a, b, _ in got]))
        for i, (_, _, text) in enumerate(got):
            if len(text) > 39:
                rep.error("story.txt %s line %d: %d characters" % (section, i, len(text)))
            if bad_chars(text):
                rep.error("story.txt %s line %d: characters %s" % (section, i, bad_chars(text)))
            for problem in wording_problems(text):
                rep.error("story.txt %s line %d: %s" % (section, i, problem))
            if i < len(speakers):
                m = re.match(r"^<([A-Z]+)> ", text)
                who = m.group(1) if m else None
                if who != speakers[i]:
                    rep.error("story.txt %s line %d: speaker %s, want %s" % (section, i, who, speakers[i]))
    for section, i, text in QUOTED:
        got = lines[section]
        if i >= len(got) or got[i][2] != text:
            rep.error("story.txt %s line %d must read %r" % (section, i, text))


def main(root):
    rep = Report()
    bank = check_bank(root, rep)
    folder = os.path.join(root, "assets", "music")
    for number in SONG_NUMBERS:
        path = find_one(folder, number, "mod", rep)
        if path:
            check_song(number, path, bank, rep)
    check_sfx(root, rep)
    check_palm(root, rep)
    check_story(root, rep)
    for n in rep.notes:
        print(n)
    for e in rep.errors:
        print("ERROR: " + e)
    print("%d errors" % len(rep.errors))
    return 1 if rep.errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(HERE, "..", ".."))))
