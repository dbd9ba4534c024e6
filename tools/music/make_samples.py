#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Synthesises Quib's shared instrument bank (resources 5000-5024).

Every sample is 8-bit unsigned mono (128 = silence) at 16574 Hz, the rate at
which the replay plays period 214 (ProTracker C-3). A pitched sample sounds
its root note at period 214; the scale is tuned so that C4 = 16574 / 64 Hz
(258.97 Hz), which makes every C an exact number of bytes per cycle.

Looped instruments are built from harmonic partials whose frequencies are all
whole multiples of rate / loop length, so the loop is exactly periodic and
continues the attack without a seam. Every loop holds many cycles: the replay
plays a loop's first byte twice per pass, so each pass is one output sample
long, and a loop of one short cycle sounds up to a semitone flat. At
LOOP_LEAST bytes and more a pass is a sample longer only by a few cents.

Writes assets/samples/50NN-name.wav and assets/samples/bank.txt (the loop
points, default volumes and root notes that make_songs.py uses).

Usage: python3 tools/music/make_samples.py [repository root]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib as al  # noqa: E402

RATE = 16574           # period 214
C4_SPC = 64            # samples per cycle of C4 at RATE
LOOP_LEAST = 2048      # bytes of the shortest loop (basses); the short waves take twice that
WAVE_LOOP = 4096
ROOT_C3, ROOT_C4, ROOT_C5 = 48, 60, 72


# --- periodic (loopable) additive synthesis ------------------------------

def periodic(n, loop_len, partials, amp_env=None):
    """Sum of partials (cycles per loop_len, amplitude, shape) where shape is
    None (constant) or a function of time in samples giving the partial's
    gain; gains must be constant from the loop start on."""
    out = [0.0] * n
    for cycles, amp, shape in partials:
        if cycles * RATE / loop_len >= RATE / 2 or amp == 0.0:
            continue
        w = al.TWO_PI * cycles / loop_len
        if shape is None:
            for i in range(n):
                out[i] += amp * math.sin(w * i)
        else:
            for i in range(n):
                out[i] += amp * shape(i) * math.sin(w * i)
    if amp_env is not None:
        out = [x * amp_env(i) for i, x in enumerate(out)]
    return out


def settle(attack, final):
    """A gain that glides exponentially from 1 to `final` and is exactly
    `final` from sample `attack` on."""
    def shape(i):
        if i >= attack:
            return final
        t = i / attack
        return final + (1.0 - final) * (1.0 - t) * math.exp(-3.0 * t)
    return shape


# --- drums -----------------------------------------------------------------

def kick():
    rng = al.rng_for("kick")
    n = int(0.30 * RATE)
    freq = al.sweep(int(0.07 * RATE), 170.0, 50.0, 0.0)
    freq += [50.0] * (n - len(freq))
    body = al.mul(al.tone(n, RATE, freq), al.env_exp(n, RATE, 0.32))
    click = al.mul(al.lowpass(al.noise(n, rng), 3000, RATE), al.env_exp(n, RATE, 0.012))
    return al.fade_tail(al.soft_clip(al.mix(body, al.scale(click, 0.5)), 1.6), RATE, 0.03)


def snare():
    rng = al.rng_for("snare")
    n = int(0.24 * RATE)
    body = al.mix(al.tone(n, RATE, al.sweep(n, 230.0, 170.0, 0.0)),
                  al.scale(al.tone(n, RATE, 340.0), 0.5))
    body = al.mul(body, al.env_exp(n, RATE, 0.10))
    hiss = al.bandpass(al.noise(n, rng), 3200, 0.9, RATE)
    hiss = al.mul(hiss, al.env_exp(n, RATE, 0.20))
    return al.fade_tail(al.mix(al.scale(body, 0.55), al.scale(hiss, 1.4)), RATE, 0.03)


def metal_cluster(n, rng):
    """Six detuned squares, the classic hi-hat metal."""
    freqs = [205.3, 304.4, 369.6, 522.7, 540.0, 800.0]
    sig = al.mix(*[al.tone(n, RATE, f * 2.2, "square", rng.random()) for f in freqs])
    return al.highpass(al.mix(al.scale(sig, 0.15), al.noise(n, rng)), 5500, RATE)


def hat(decay, length, name):
    rng = al.rng_for(name)
    n = int(length * RATE)
    sig = al.mul(metal_cluster(n, rng), al.env_exp(n, RATE, decay))
    return al.fade_tail(sig, RATE, min(0.02, length / 3))


def clap():
    rng = al.rng_for("clap")
    n = int(0.22 * RATE)
    src = al.bandpass(al.noise(n, rng), 1300, 1.2, RATE)
    env = []
    for i in range(n):
        t = i / RATE
        burst = max((math.exp(-(t - b) * 180.0) if t >= b else 0.0) for b in (0.0, 0.011, 0.022))
        tail = math.exp(-(t - 0.03) * 22.0) if t >= 0.03 else 0.0
        env.append(max(burst, tail * 0.8))
    return al.fade_tail(al.mul(src, env), RATE, 0.03)


def tom():
    rng = al.rng_for("tom")
    n = int(0.34 * RATE)
    body = al.mul(al.tone(n, RATE, al.sweep(n, 210.0, 128.0, 0.0)), al.env_exp(n, RATE, 0.34))
    skin = al.mul(al.lowpass(al.noise(n, rng), 1500, RATE), al.env_exp(n, RATE, 0.03))
    return al.fade_tail(al.mix(body, al.scale(skin, 0.3)), RATE, 0.03)


def crash():
    rng = al.rng_for("crash")
    n = int(0.85 * RATE)
    sig = metal_cluster(n, rng)
    sig = al.mix(sig, al.scale(al.highpass(al.noise(n, rng), 2500, RATE), 0.6))
    env = [min(1.0, i / (0.004 * RATE)) * math.exp(-i / (0.28 * RATE)) for i in range(n)]
    return al.fade_tail(al.mul(sig, env), RATE, 0.12)


def block():
    rng = al.rng_for("block")
    n = int(0.09 * RATE)
    sig = al.additive(n, RATE, [(1046.0, 1.0, 0.07), (2093.0 * 1.37, 0.35, 0.025)])
    click = al.mul(al.noise(n, rng), al.env_exp(n, RATE, 0.004))
    return al.fade_tail(al.mix(sig, al.scale(click, 0.3)), RATE, 0.02)


# --- pitched instruments -------------------------------------------------

def bass_pick():
    """Bright saw bass whose filter closes over the attack, root C3."""
    cyc = 128                         # samples per C3 cycle
    loop_at = cyc * 22
    n = loop_at + LOOP_LEAST
    parts = []
    for h in range(1, 40):
        if 129.5 * h >= RATE / 2:
            break
        final = 1.0 / (1.0 + (h / 4.0) ** 2)
        parts.append((h, 1.0 / h, settle(loop_at, final)))
    sig = periodic(n, cyc, parts)
    env = settle(loop_at, 0.6)
    return [x * env(i) for i, x in enumerate(sig)], loop_at, LOOP_LEAST


def bass_finger():
    """Round fingered bass, root C3."""
    cyc = 128
    loop_at = cyc * 12
    n = loop_at + LOOP_LEAST
    amps = [1.0, 0.45, 0.22, 0.12, 0.08, 0.05, 0.04, 0.03]
    parts = []
    for h in range(1, 20):
        steady = amps[h - 1] if h <= len(amps) else 0.0
        parts.append((h, 1.0, settle(loop_at, steady) if h > 1 else None))
    sig = periodic(n, cyc, parts)
    env = settle(loop_at, 0.7)
    return [x * env(i) for i, x in enumerate(sig)], loop_at, LOOP_LEAST


def square(duty):
    cyc = 32                          # C5
    hi = int(cyc * duty)
    return [0.8 if i % cyc < hi else -0.8 for i in range(WAVE_LOOP)], 0, WAVE_LOOP


def chorus_saw(root_spc, loop_len, detunes, bright, weights=None):
    """Detuned saws (cycles per loop = loop_len / root_spc + d)."""
    base = loop_len // root_spc
    parts = []
    for v, d in enumerate(detunes):
        k = base + d
        gain = weights[v] if weights else 1.0
        h = 1
        while k * h * RATE / loop_len < RATE / 2:
            parts.append((k * h, gain * bright(h * RATE / root_spc), None))
            h += 1
    return periodic(loop_len, loop_len, parts)


def saw_lead():
    loop = 8192
    sig = chorus_saw(32, loop, (0, 1), lambda f: 1.0 / (f / 518.0) / (1 + (f / 5000.0) ** 2))
    return sig, 0, loop


def organ():
    loop = 8192
    base = loop // C4_SPC
    drawbars = [(1, 1.0), (2, 0.7), (3, 0.45), (4, 0.35), (6, 0.2), (8, 0.18)]
    parts = [(base * h, a, None) for h, a in drawbars]
    parts += [(base * h + 1, a * 0.3, None) for h, a in drawbars[:3]]
    return periodic(loop, loop, parts), 0, loop


def strings():
    loop = 8192
    sig = chorus_saw(C4_SPC, loop, (-1, 0, 1),
                     lambda f: (259.0 / f) / (1.0 + (f / 1800.0) ** 2))
    return sig, 0, loop


def choir():
    loop = 8192
    base = loop // C4_SPC
    formants = [(780.0, 1.0, 110.0), (1150.0, 0.55, 130.0), (2800.0, 0.25, 250.0)]

    def vowel(f):
        return sum(a * math.exp(-((f - c) / w) ** 2) for c, a, w in formants) + 0.04
    parts = []
    for d in (-1, 0, 1):
        k = base + d
        h = 1
        while k * h * RATE / loop < min(RATE / 2, 4200):
            parts.append((k * h, vowel(h * 259.0) / (1 + 0.15 * h), None))
            h += 1
    return periodic(loop, loop, parts), 0, loop


def epiano():
    n = int(0.7 * RATE)
    f = 518.0
    sig = al.additive(n, RATE, [(f, 1.0, 1.4), (2 * f, 0.5, 0.6), (3 * f, 0.2, 0.3),
                                (7 * f, 0.25, 0.06), (11.2 * f, 0.12, 0.03)])
    env = [min(1.0, i / 20.0) for i in range(n)]
    return al.fade_tail(al.mul(sig, env), RATE, 0.08), None, None


def pluck():
    """A plucked string, root C5: played below it, it rings the longer."""
    n = int(0.7 * RATE)
    f = 518.0
    parts = []
    h = 1
    while f * h < RATE / 2:
        shape = abs(math.sin(math.pi * h * 0.18)) / h
        parts.append((f * h, shape, 1.1 / (1.0 + 0.45 * (h - 1))))
        h += 1
    sig = al.additive(n, RATE, parts)
    return al.fade_tail(sig, RATE, 0.08), None, None


def brass():
    """Brass whose brightness opens and settles, root C5."""
    cyc = C4_SPC // 2
    loop_at = cyc * 28
    n = loop_at + WAVE_LOOP
    parts = []
    for h in range(1, 32):
        if 518.0 * h >= RATE / 2:
            break
        final = 1.0 / (1.0 + (h / 6.0) ** 2)

        def shape(i, h=h, final=final):
            # brightness opens then settles
            if i >= loop_at:
                return final
            t = i / loop_at
            open_ = min(1.0, t * 4.0)
            return final * (0.3 + 0.7 * open_) + (1.0 - final) * 0.5 * open_ * (1.0 - t)
        parts.append((h, 1.0 / h, shape))
    sig = periodic(n, cyc, parts)
    env = [min(1.0, i / (0.015 * RATE)) for i in range(n)]
    return al.mul(sig, env), loop_at, WAVE_LOOP


def flute():
    """A breathy flute, root C6: its melodies climb to g6, past the replay's
    in-tune top for a sample rooted an octave lower."""
    rng = al.rng_for("flute")
    cyc = 16
    loop_at = cyc * 80
    n = loop_at + WAVE_LOOP
    sig = periodic(n, cyc, [(1, 1.0, None), (2, 0.18, None), (3, 0.06, None)])
    breath = al.bandpass(al.noise(n, rng), 5000, 1.5, RATE)
    out = []
    for i in range(n):
        a = min(1.0, i / (0.05 * RATE))
        b = max(0.0, 1.0 - i / loop_at) ** 2
        out.append(a * sig[i] + 0.5 * b * breath[i])
    return out, loop_at, WAVE_LOOP


def marimba():
    rng = al.rng_for("marimba")
    n = int(0.45 * RATE)
    f = 518.0
    sig = al.additive(n, RATE, [(f, 1.0, 0.55), (3.93 * f, 0.35, 0.12), (9.2 * f, 0.12, 0.04)])
    mallet = al.mul(al.lowpass(al.noise(n, rng), 2500, RATE), al.env_exp(n, RATE, 0.008))
    return al.fade_tail(al.mix(sig, al.scale(mallet, 0.25)), RATE, 0.06), None, None


def guitar():
    """Distorted power chord (root, fifth, octave), root C3."""
    rng = al.rng_for("guitar")
    cyc = 256                          # two C3 cycles, three G3 cycles
    loop_at = cyc * 10
    n = loop_at + LOOP_LEAST
    parts = []
    for k, g in ((2, 1.0), (3, 0.8), (4, 0.5)):
        h = 1
        while k * h * RATE / cyc < RATE / 2:
            parts.append((k * h, g / h / (1 + (h / 6.0) ** 2), None))
            h += 1
    clean = periodic(n, cyc, parts)
    pick = al.mul(al.highpass(al.noise(n, rng), 1500, RATE), al.env_exp(n, RATE, 0.02))
    pick = [p if i < loop_at - 200 else 0.0 for i, p in enumerate(pick)]
    sig = al.soft_clip(al.mix(clean, al.scale(pick, 0.3)), 3.5)
    env = settle(loop_at, 0.75)
    return [x * env(i) for i, x in enumerate(sig)], loop_at, LOOP_LEAST


def anvil():
    rng = al.rng_for("anvil")
    n = int(0.6 * RATE)
    f = 518.0
    sig = al.additive(n, RATE, [(f, 1.0, 0.6), (2.76 * f, 0.6, 0.4), (5.40 * f, 0.4, 0.25),
                                (8.93 * f, 0.3, 0.15), (13.34 * f, 0.2, 0.08)], rng)
    click = al.mul(al.highpass(al.noise(n, rng), 3000, RATE), al.env_exp(n, RATE, 0.006))
    return al.fade_tail(al.mix(sig, al.scale(click, 0.4)), RATE, 0.08), None, None


def clav():
    n = int(0.32 * RATE)
    f = 259.0
    parts = []
    h = 1
    while f * h < RATE / 2:
        parts.append((f * h, abs(math.sin(math.pi * h * 0.25)) / h, 0.32 / (1.0 + 0.12 * h)))
        h += 1
    sig = al.additive(n, RATE, parts)
    return al.fade_tail(al.soft_clip(sig, 1.5), RATE, 0.05), None, None


def sine():
    cyc = 128
    return [math.sin(al.TWO_PI * i / cyc) for i in range(WAVE_LOOP)], 0, WAVE_LOOP


def drum(fn):
    return lambda: (fn(), None, None)


# index, name, generator, default volume, root (None for unpitched)
BANK = [
    (0, "kick", drum(kick), 64, None),
    (1, "snare", drum(snare), 56, None),
    (2, "hatclosed", drum(lambda: hat(0.05, 0.07, "hatc")), 36, None),
    (3, "hatopen", drum(lambda: hat(0.32, 0.32, "hato")), 34, None),
    (4, "clap", drum(clap), 52, None),
    (5, "tom", drum(tom), 56, ROOT_C3),
    (6, "crash", drum(crash), 40, None),
    (7, "woodblock", drum(block), 44, ROOT_C5 + 12),
    (8, "pickbass", bass_pick, 60, ROOT_C3),
    (9, "fingerbass", bass_finger, 62, ROOT_C3),
    (10, "square", lambda: square(0.5), 34, ROOT_C5),
    (11, "pulse", lambda: square(0.25), 34, ROOT_C5),
    (12, "sawlead", saw_lead, 44, ROOT_C5),
    (13, "organ", organ, 44, ROOT_C4),
    (14, "strings", strings, 44, ROOT_C4),
    (15, "choir", choir, 46, ROOT_C4),
    (16, "epiano", epiano, 50, ROOT_C5),
    (17, "pluck", pluck, 52, ROOT_C5),
    (18, "brass", brass, 46, ROOT_C5),
    (19, "flute", flute, 46, ROOT_C5 + 12),
    (20, "marimba", marimba, 54, ROOT_C5),
    (21, "guitar", guitar, 42, ROOT_C3),
    (22, "anvil", anvil, 44, ROOT_C5),
    (23, "clav", clav, 48, ROOT_C4),
    (24, "sine", sine, 56, ROOT_C3),
]


def build(root_dir):
    out_dir = os.path.join(root_dir, "assets", "samples")
    os.makedirs(out_dir, exist_ok=True)
    lines = ["# Quib instrument bank, written by tools/music/make_samples.py",
             "# index name length loopstart looplength volume root(midi at period 214, - unpitched)"]
    total = 0
    for index, name, gen, volume, root in BANK:
        sig, loop_start, loop_len = gen()
        if loop_len is None:
            data = al.to_u8(sig)
            if len(data) & 1:
                data.append(128)
            loop_start, loop_len = 0, 0
        else:
            data = al.to_u8(sig)
            # loops are whole words; the sample ends with the loop
            data = data[:loop_start + loop_len]
        assert len(data) % 2 == 0 and len(data) <= 65534, name
        path = os.path.join(out_dir, "%d-%s.wav" % (5000 + index, name))
        al.wav_write(path, data, RATE)
        total += len(data)
        lines.append("%d %s %d %d %d %d %s" % (index, name, len(data), loop_start, loop_len,
                                               volume, "-" if root is None else root))
    with open(os.path.join(out_dir, "bank.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("bank: %d samples, %d bytes" % (len(BANK), total))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "..")))
