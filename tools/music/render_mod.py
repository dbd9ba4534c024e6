#!/usr/bin/env python3
"""Plays a module the way Quib's own replay does and writes what comes out.

A plain-Python model of the game's sequencer and mixer: 22050 Hz, 8-bit
unsigned output, four music channels summed through the (s * v) >> 6 volume
table with the channel divisor 6, arpeggio restarting the sample each tick,
vibrato kept in the period. It is a listening and level check for the
songs, not a reference implementation.

Usage: python3 tools/music/render_mod.py song.mod out.wav [seconds]
Prints the output's lowest and highest byte and its RMS around the rest level.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import audiolib as al  # noqa: E402
import modfile         # noqa: E402
import modlib          # noqa: E402

RATE = 22050
DIVISOR = 6
SINE = [0, 24, 49, 74, 97, 120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
        255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97, 74, 49, 24]
TABLE = modlib.PERIODS          # finetune 0 row; the songs use no finetune


class Chan:
    def __init__(self):
        self.smp = None
        self.data = b""
        self.start = 0
        self.end = 0
        self.loop = -1
        self.step = 0
        self.pos = 0
        self.period = 0
        self.mix = 0
        self.vol = 0
        self.active = False


class Track:
    def __init__(self):
        self.last = None
        self.eff = 0xFF
        self.prm = 0
        self.pspeed = 0
        self.ptarget = 0
        self.arpc = 0
        self.arpbase = 0
        self.retrig = 0
        self.vpos = 0
        self.vsign = 0
        self.vspeed = 0
        self.vdepth = 0
        self.dperiod = 0
        self.dsample = None


class Replay:
    def __init__(self, m, music_volume=64):
        self.m = m
        self.mv = music_volume
        self.samples = []
        for i, s in enumerate(m.samples):
            data = bytes((b + 128) & 0xFF for b in m.sample_data[i]) if s[1] else None
            self.samples.append((data,) + s)
        self.ch = [Chan() for _ in range(4)]
        self.tr = [Track() for _ in range(4)]
        self.speed, self.tempo = 6, 125
        self.spt = RATE * 60 // (self.tempo * 24)
        self.spr = self.spt * self.speed
        self.pos = self.row = 0
        self.tick_count = self.row_count = 0
        self.loop_row = self.loop_count = self.delay = 0

    def pitch(self, c):
        p = max(c.period, 1)
        freq = 7093789 // (p * 2)
        c.step = freq * 4096 // RATE

    def mixvol(self, c):
        c.mix = int((c.vol * self.mv) / 64) // DIVISOR

    def start_note(self, c, s, period, offset=0):
        data, name, length, fine, vol, ls, ll = self.samples[s]
        if data is None:
            return
        c.smp = s
        c.data = data
        c.start = offset
        if ll > 2:
            c.loop = ls
            c.end = ls + ll
        else:
            c.loop = -1
            c.end = length
        c.period = period
        self.pitch(c)
        c.pos = 0
        c.active = True

    def tick(self):
        for k in range(4):
            c, t = self.ch[k], self.tr[k]
            e = t.eff
            if e == 0 and t.prm:
                n = t.arpbase
                if t.arpc == 2:
                    n += t.prm >> 4
                elif t.arpc == 3:
                    n += t.prm & 15
                if n >= len(TABLE):
                    n = t.arpbase
                c.period = TABLE[n]
                self.pitch(c)
                c.pos = 0
                t.arpc = 1 if t.arpc + 1 > 3 else t.arpc + 1
            elif e == 1 and t.prm:
                c.period = max(54, c.period - t.prm)
                self.pitch(c)
            elif e == 2 and t.prm:
                c.period = min(1814, c.period + t.prm)
                self.pitch(c)
            elif e in (3, 5):
                if c.period < t.ptarget:
                    c.period = min(t.ptarget, c.period + t.pspeed)
                elif c.period > t.ptarget:
                    c.period = max(t.ptarget, c.period - t.pspeed)
                self.pitch(c)
            elif e in (4, 6):
                d = (SINE[t.vpos] * t.vdepth) >> 7
                c.period = (c.period + d if t.vsign == 0 else c.period - d) & 0xFFFF
                self.pitch(c)
                t.vpos += t.vspeed
                if t.vpos > 31:
                    t.vpos -= 32
                    t.vsign = 255 - t.vsign
            elif e == 0xE9 and t.prm:
                t.retrig += 1
                if t.retrig >= t.prm:
                    t.retrig = 0
                    c.pos = 0
            elif e == 0xEC and t.prm:
                t.prm -= 1
                if t.prm == 0:
                    c.vol = 0
                    self.mixvol(c)
            elif e == 0xED and t.prm:
                t.prm -= 1
                if t.prm == 0 and t.dsample is not None:
                    self.start_note(c, t.dsample, t.dperiod)
                    c.vol = 64
                    self.mixvol(c)
            if e in (10, 5, 6):
                x, y = t.prm >> 4, t.prm & 15
                if x:
                    c.vol = min(64, c.vol + x)
                elif y:
                    c.vol = max(0, c.vol - y)
                self.mixvol(c)

    def row_step(self):
        m = self.m
        if self.delay:
            self.delay -= 1
            return
        cells = m.patterns[m.order[self.pos]][self.row]
        for k in range(4):
            c, t = self.ch[k], self.tr[k]
            n, P, e, x = cells[k]
            s = n - 1 if 1 <= n <= 31 else None
            new = s is not None
            if new:
                t.last = s
            elif P and t.last is not None:
                s = t.last
            t.eff, t.prm, offset = 0, 0, 0
            if e == 0:
                if x == 0:
                    t.eff = 0xFF
                else:
                    want = P if P else c.period
                    if want in TABLE:
                        t.arpbase = TABLE.index(want)
                        t.eff, t.prm, t.arpc = 0, x, 0
            elif e in (1, 2, 5, 6, 10):
                t.eff, t.prm = e, x
            elif e == 3:
                if x:
                    t.pspeed = x
                t.eff, t.prm = 3, x
                if P:
                    t.ptarget = P
            elif e == 4:
                t.eff = 4
                if x:
                    t.vpos, t.vsign, t.vspeed, t.vdepth = 0, 0, x >> 4, x & 15
            elif e == 8:
                t.eff = 0xFF
            elif e == 9:
                offset = x * 256
                if s is not None and offset >= self.samples[s][2]:
                    offset = 0
            elif e == 11:
                self.pos = x if x < m.song_length else 0
                self.row = 0
                return
            elif e == 12:
                c.vol = min(x, 64)
                self.mixvol(c)
                new = False
            elif e == 13:
                self.row = x if x < 64 else 0
                self.pos += 1
                if self.pos >= m.song_length:
                    self.pos = 0
                return
            elif e == 14:
                h, lo = x >> 4, x & 15
                if h in (1, 2, 9, 0xA, 0xB, 0xC, 0xD):
                    t.eff, t.prm = 0xE0 | h, lo
                    if h == 9:
                        t.retrig = 0
                    if h in (0xA, 0xB):
                        new = False
                    if h == 0xD and P and s is not None:
                        t.dperiod, t.dsample = P, s
                elif h == 6:
                    if lo == 0:
                        self.loop_row = self.row
                    else:
                        self.loop_count = lo if self.loop_count == 0 else self.loop_count - 1
                        if self.loop_count:
                            self.row = (self.loop_row - 1) & 0xFF
                elif h == 0xE:
                    self.delay = lo
            elif e == 15:
                if x <= 31:
                    self.speed = x
                else:
                    self.tempo = x
                self.spt = RATE * 60 // (self.tempo * 24)
                self.spr = self.speed * self.spt
            if t.eff == 0xEA and t.prm:
                c.vol = min(64, c.vol + t.prm)
                self.mixvol(c)
            elif t.eff == 0xEB and t.prm:
                c.vol = max(0, c.vol - t.prm)
                self.mixvol(c)
            if P and s is not None and t.eff != 3 and not (t.eff == 0xED and t.prm):
                self.start_note(c, s, P, offset)
                if t.eff == 0xE1 and t.prm:
                    c.period = max(113, c.period - t.prm)
                    self.pitch(c)
                elif t.eff == 0xE2 and t.prm:
                    c.period = min(856, c.period + t.prm)
                    self.pitch(c)
            if new:
                c.vol = 64 if c.smp is None else self.samples[c.smp][4]
                self.mixvol(c)
        self.row = (self.row + 1) & 0xFF
        if self.row >= 64:
            self.row = 0
            self.pos += 1
            if self.pos >= m.song_length:
                self.pos = 0

    def render(self, count):
        out = bytearray(count)
        vt = [[(s * v) >> 6 for s in range(256)] for v in range(65)]
        ch = self.ch
        for i in range(count):
            if self.tick_count >= self.spt:
                self.tick_count = 0
                self.tick()
            if self.row_count >= self.spr:
                self.row_count = 0
                self.row_step()
            total = 0
            for c in ch:
                p = c.start + (c.pos >> 12)
                c.pos += c.step
                if p >= c.end:
                    if c.loop >= 0:
                        c.pos = 0
                        c.start = c.loop
                        p = c.loop
                    else:
                        c.active = False
                row = vt[c.mix]
                total += row[c.data[p]] if c.active else row[128]
            out[i] = total & 0xFF
            self.tick_count += 1
            self.row_count += 1
        return out


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    with open(argv[1], "rb") as f:
        m = modfile.parse_mod(f.read())
    secs = float(argv[3]) if len(argv) > 3 else modfile.song_seconds(m)[0]
    data = Replay(m).render(int(secs * RATE))
    al.wav_write(argv[2], data, RATE)
    rest = 4 * ((128 * 10) >> 6)
    rms = math.sqrt(sum((b - rest) ** 2 for b in data) / max(len(data), 1))
    print("%s: %.1f s, bytes %d..%d, rms %.1f around the rest level %d" % (
        os.path.basename(argv[1]), secs, min(data), max(data), rms, rest))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
