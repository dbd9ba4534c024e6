# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading ProTracker modules back, and timing them as the game's replay does.

The replay counts output samples: one tick is (rate * 60) // (tempo * 24)
samples, a row lasts `speed` ticks, and after the last position the song
starts again at position 0.
"""

import struct

MIX_RATE = 22050


class ParsedMod:
    def __init__(self):
        self.name = ""
        self.samples = []       # (name, length bytes, finetune, volume, loop start, loop length)
        self.song_length = 0
        self.order = []
        self.tag = b""
        self.patterns = []      # list of 64 rows of 4 (sample, period, effect, param)
        self.sample_data = []   # signed bytes per sample


def parse_mod(blob):
    """Parses an M.K. module; raises ValueError on a short or foreign file."""
    if len(blob) < 1084:
        raise ValueError("shorter than a module header")
    m = ParsedMod()
    m.name = blob[:20].rstrip(b"\0").decode("ascii", "replace")
    for i in range(31):
        o = 20 + 30 * i
        name = blob[o:o + 22].rstrip(b"\0").decode("ascii", "replace")
        words, fine, vol, ls, ll = struct.unpack(">HBBHH", blob[o + 22:o + 30])
        m.samples.append((name, words * 2, fine & 15, vol, ls * 2, ll * 2))
    m.song_length = blob[950]
    m.order = list(blob[952:952 + 128])
    m.tag = blob[1080:1084]
    if m.tag != b"M.K.":
        raise ValueError("tag is %r, not M.K." % m.tag)
    npat = max(m.order) + 1
    pos = 1084
    for _ in range(npat):
        if pos + 1024 > len(blob):
            raise ValueError("pattern data cut short")
        rows = []
        for r in range(64):
            cells = []
            for k in range(4):
                a, b, c, d = blob[pos:pos + 4]
                pos += 4
                cells.append(((a & 0xF0) | (c >> 4), ((a & 0x0F) << 8) | b, c & 0x0F, d))
            rows.append(cells)
        m.patterns.append(rows)
    for s in m.samples:
        length = s[1]
        if pos + length > len(blob):
            raise ValueError("sample data cut short")
        m.sample_data.append(blob[pos:pos + length])
        pos += length
    return m


def song_seconds(m, rate=MIX_RATE):
    """Time of one pass through the position table, in seconds, following
    speed, tempo, pattern breaks, loops and pattern delays. Also returns the
    list of (speed, tempo) pairs met."""
    speed, tempo = 6, 125
    spt = (rate * 60) // (tempo * 24)
    samples = 0
    seen = set()
    pos, row = 0, 0
    loop_row, loop_count = 0, 0
    guard = 0
    while pos < m.song_length and guard < 100000:
        guard += 1
        cells = m.patterns[m.order[pos]][row]
        brk = None
        delay = 0
        for (_, _, fx, prm) in cells:
            if fx == 0xF and prm:
                if prm <= 31:
                    speed = prm
                else:
                    tempo = prm
                spt = (rate * 60) // (tempo * 24)
            elif fx == 0xD:
                brk = 0
                break
            elif fx == 0xE and prm >> 4 == 6:
                lo = prm & 15
                if lo == 0:
                    loop_row = row
                else:
                    loop_count = lo if loop_count == 0 else loop_count - 1
                    if loop_count:
                        brk = ("loop", loop_row)
            elif fx == 0xE and prm >> 4 == 0xE:
                delay = prm & 15
        seen.add((speed, tempo))
        samples += speed * spt * (1 + delay)
        if brk == 0:
            pos += 1
            row = 0
            continue
        if isinstance(brk, tuple):
            row = brk[1]
            continue
        row += 1
        if row == 64:
            row = 0
            pos += 1
    return samples / rate, sorted(seen)


def effects_used(m):
    """Set of effect names used in the played patterns, e.g. '0xy', 'E9x'."""
    names = set()
    for p in sorted(set(m.order[:m.song_length])):
        for row in m.patterns[p]:
            for (_, _, fx, prm) in row:
                if fx == 0 and prm == 0:
                    continue
                if fx == 0xE:
                    names.add("E%Xx" % (prm >> 4))
                else:
                    names.add("D00" if fx == 0xD else "%Xxy" % fx if fx in (0, 4, 5, 6, 7, 0xA) else "%Xxx" % fx)
    return names
