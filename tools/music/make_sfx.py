#!/usr/bin/env python3
"""Synthesises Quib's 32 sound effects (resources 7000-7031).

Each effect is 8-bit unsigned mono at 8000 Hz (128 = silence), starts at
once and ends on silence. Effects alternate between two mixer channels, so
a new one cuts the older: they are kept short, most under half a second.

Effects are balanced by loudness, not by peak: each is high-passed so that
its energy lies above 300 Hz (small speakers give little below), then driven
through a soft clipper until its loudest 100 ms, K-weighted as the game's
mixer plays it, reaches EFFECT_LOUDNESS - well over the songs, which
make_songs.py keeps near -26 LUFS.

Writes assets/sfx/70NN-name.wav.

Usage: python3 tools/music/make_sfx.py [repository root]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib as al  # noqa: E402

RATE = 8000
EFFECT_LOUDNESS = -18.5   # LUFS, the loudest 100 ms at full effect volume
LOW_CUT = 300.0           # Hz: the high-pass every effect goes through
MAX_DRIVE = 24.0


def n_of(seconds):
    return int(seconds * RATE)


def blip(freq, seconds, shape="square", decay=None, duty=0.5, attack=0.002):
    n = n_of(seconds)
    sig = al.tone(n, RATE, freq, shape, duty=duty)
    env = al.env_exp(n, RATE, decay if decay else seconds * 1.2, attack)
    return al.mul(sig, env)


def notes(seq, shape="square", gap=0.0, decay_scale=1.2, duty=0.5):
    """A run of (frequency, seconds) tones, each with its own decay."""
    out = []
    for f, d in seq:
        out += blip(f, d, shape, d * decay_scale, duty)
        out += [0.0] * n_of(gap)
    return out


def hz(name):
    """Note name to Hz in the game's tuning (C4 = 258.97 Hz)."""
    import modlib
    return 258.97 * 2.0 ** ((modlib.midi(name) - 60) / 12.0)


def noise_burst(seconds, cutoff, decay, name, high=None):
    rng = al.rng_for(name)
    n = n_of(seconds)
    sig = al.lowpass(al.noise(n, rng), cutoff, RATE)
    if high:
        sig = al.highpass(sig, high, RATE)
    return al.mul(sig, al.env_exp(n, RATE, decay))


def finish(sig, tail=0.01):
    return al.fade_tail(sig, RATE, tail)


# --- the effects ------------------------------------------------------

def door_open():
    """A latch clack, then a short creaking swing."""
    rng = al.rng_for("door")
    clack = noise_burst(0.05, 2500, 0.04, "door-clack")
    n = n_of(0.32)
    creak_f = [420 + 160 * math.sin(i / RATE * 9.0) + 60 * (i / n) for i in range(n)]
    creak = al.tone(n, RATE, creak_f, "saw")
    buzz = [c * (0.6 + 0.4 * rng.random()) for c in creak]
    creak = al.bandpass(buzz, 900, 2.0, RATE)
    env = [min(1.0, i / 300.0) * (1.0 - i / n) for i in range(n)]
    thud = blip(90, 0.12, "sine", 0.1)
    return finish(clack + al.scale(al.mul(creak, env), 1.4) + al.scale(thud, 0.8))


def dark_room():
    """A low falling drone with a slow wobble: the lights are out."""
    n = n_of(0.7)
    f = al.sweep(n, 880.0, 330.0, 0.0)
    a = al.lowpass(al.tone(n, RATE, f, "saw"), 1800, RATE)
    b = al.tone(n, RATE, [x * 1.5 for x in f], "tri")
    wob = [0.6 + 0.4 * math.sin(al.TWO_PI * 6.0 * i / RATE) for i in range(n)]
    env = [min(1.0, i / 400.0) * (1.0 - i / n) for i in range(n)]
    return finish(al.mul(al.mix(a, al.scale(b, 0.5)), al.mul(wob, env)))


def burning():
    """Roaring, crackling flames rising in pitch."""
    rng = al.rng_for("burn")
    n = n_of(0.6)
    cut = al.sweep(n, 500.0, 2500.0, 1.0)
    roar = al.lowpass(al.noise(n, rng), cut, RATE)
    crackle = [(rng.uniform(-1, 1) if rng.random() < 0.02 else 0.0) for _ in range(n)]
    env = [min(1.0, i / 200.0) * (1.0 - i / n) ** 0.7 for i in range(n)]
    return finish(al.mul(al.mix(al.scale(roar, 2.5), crackle), env))


def hit():
    """The hero is struck down: a falling, buzzing groan."""
    n = n_of(0.42)
    f = al.sweep(n, 760.0, 220.0, 0.0)
    sig = al.tone(n, RATE, f, "square", duty=0.3)
    return finish(al.mul(sig, al.env_exp(n, RATE, 0.5, 0.003)))


def fatal_fall():
    """A heavy landing: thump and crunch."""
    n = n_of(0.3)
    thump = blip(al.sweep(n, 520.0, 180.0, 0.0), 0.3, "square", 0.25, duty=0.3)
    crunch = noise_burst(0.3, 3000, 0.2, "fall")
    return finish(al.mix(al.scale(thump, 0.8), al.scale(crunch, 1.2)))


def splash():
    """Deep water: a burst of spray that settles into bubbles."""
    rng = al.rng_for("splash")
    n = n_of(0.5)
    spray = al.highpass(al.lowpass(al.noise(n, rng), 3000, RATE), 400, RATE)
    env = [min(1.0, i / 80.0) * math.exp(-i / (0.12 * RATE)) for i in range(n)]
    sig = al.mul(spray, env)
    for start in (0.12, 0.2, 0.27, 0.33):
        k = n_of(start)
        bub = blip(al.sweep(n_of(0.05), 500.0, 900.0, 1.0), 0.05, "sine", 0.05)
        for i, x in enumerate(bub):
            if k + i < n:
                sig[k + i] += 0.25 * x
    return finish(al.scale(sig, 1.5))


def wounds():
    """Health runs out in water or on spikes: a sinking warble."""
    n = n_of(0.5)
    f = [700.0 * (1.0 - 0.55 * i / n) * (1.0 + 0.08 * math.sin(al.TWO_PI * 14.0 * i / RATE))
         for i in range(n)]
    sig = al.tone(n, RATE, f, "saw")
    return finish(al.mul(al.lowpass(sig, 1500, RATE), al.env_exp(n, RATE, 0.6, 0.003)))


def jump():
    """A quick rising chirp."""
    n = n_of(0.13)
    sig = al.tone(n, RATE, al.sweep(n, 330.0, 880.0, 0.5), "square", duty=0.25)
    return finish(al.mul(sig, al.env_exp(n, RATE, 0.2, 0.002)), 0.02)


def footstep():
    """A tiny soft tap."""
    tap = noise_burst(0.1, 2400, 0.08, "step")
    thud = blip(420, 0.1, "sine", 0.07)
    return finish(al.mix(tap, al.scale(thud, 0.6)), 0.01)


def knife_kill():
    """A swish of the blade and a hit."""
    rng = al.rng_for("knife")
    n = n_of(0.12)
    swish = al.bandpass(al.noise(n, rng), 2200, 3.0, RATE)
    env = [math.sin(math.pi * i / n) for i in range(n)]
    chop = noise_burst(0.1, 1200, 0.06, "chop")
    return finish(al.scale(al.mul(swish, env), 2.0) + al.scale(chop, 1.0) + blip(160, 0.08, "square", 0.05))


def gun(name, length, cutoff, decay, boom):
    rng = al.rng_for(name)
    n = n_of(length)
    crack = al.lowpass(al.noise(n, rng), al.sweep(n, cutoff, 900.0, 0.0), RATE)
    crack = al.mul(crack, al.env_exp(n, RATE, decay))
    body = blip(al.sweep(n, boom, boom * 0.5, 0.0), length, "square", decay * 1.2, duty=0.4)
    return finish(al.mix(al.scale(crack, 1.6), al.scale(body, 0.5)), 0.02)


def secret():
    """A sparkling rising arpeggio: a secret room."""
    seq = [(hz(x), 0.07) for x in ("c5", "e5", "g5", "c6", "e6", "g6")] + [(hz("c7"), 0.2)]
    return finish(notes(seq, "tri", decay_scale=2.0))


def coin(n1, n2, shape="square", d1=0.05, d2=0.25):
    return finish(notes([(hz(n1), d1), (hz(n2), d2)], shape, decay_scale=1.0))


def chime(names, d=0.08, last=0.3, shape="sine"):
    seq = [(hz(x), d) for x in names[:-1]] + [(hz(names[-1]), last)]
    sig = notes(seq, shape, decay_scale=1.5)
    # a bell-like octave on top
    n = len(sig)
    shimmer = al.tone(n, RATE, hz(names[-1]) * 2.0, "sine")
    env = al.env_exp(n, RATE, n / RATE)
    return finish(al.mix(sig, al.scale(al.mul(shimmer, env), 0.3)))


def health_big():
    """A warm, rising major arpeggio."""
    seq = [(hz(x), 0.06) for x in ("c4", "e4", "g4", "c5", "e5", "g5")] + [(hz("c6"), 0.18)]
    return finish(notes(seq, "tri", decay_scale=2.5))


def health_small():
    seq = [(hz(x), 0.06) for x in ("g4", "c5", "e5")] + [(hz("g5"), 0.12)]
    return finish(notes(seq, "tri", decay_scale=2.5))


def key():
    """Keys on a ring: two bright, detuned jingles."""
    a = blip(hz("e6"), 0.12, "square", 0.1, duty=0.15)
    b = blip(hz("b6") * 1.01, 0.22, "square", 0.2, duty=0.15)
    c = blip(hz("e7") * 0.99, 0.2, "sine", 0.2)
    return finish(a + al.mix(b, al.scale(c, 0.5)))


def extra_life():
    """The one-up fanfare."""
    seq = [(hz("g5"), 0.07), (hz("c6"), 0.07), (hz("e6"), 0.07), (hz("g6"), 0.07),
           (hz("e6"), 0.07), (hz("g6"), 0.3)]
    return finish(notes(seq, "square", decay_scale=2.5, duty=0.25))


def light():
    """Ignition: a soft whoosh and a clear ping."""
    rng = al.rng_for("light")
    n = n_of(0.15)
    whoosh = al.lowpass(al.noise(n, rng), al.sweep(n, 300.0, 3000.0, 1.0), RATE)
    whoosh = al.mul(whoosh, [math.sin(math.pi * i / n) for i in range(n)])
    ping = blip(hz("a6"), 0.3, "sine", 0.3)
    return finish(al.scale(whoosh, 1.5) + ping)


def palm():
    """The smart palm or the map: a handheld's beep-boop."""
    seq = [(hz("c6"), 0.06), (hz("g6"), 0.06), (hz("e6"), 0.06), (hz("c7"), 0.12)]
    return finish(notes(seq, "square", decay_scale=4.0, duty=0.5))


def menu_cursor():
    """A short, dry tick."""
    return finish(blip(hz("c6"), 0.1, "square", 0.09), 0.01)


def weapon_taken():
    """The weapon is cocked: click, slide, clack."""
    c1 = noise_burst(0.03, 3500, 0.02, "cock1", high=800)
    slide = noise_burst(0.08, 2000, 0.1, "cock2", high=500)
    c2 = al.mix(noise_burst(0.08, 3000, 0.05, "cock3", high=600), blip(700, 0.08, "square", 0.04))
    return finish(c1 + [0.0] * n_of(0.015) + al.scale(slide, 0.8) + c2)


def switch():
    """A lever clunk, then a gate grinding open."""
    rng = al.rng_for("switch")
    clunk = al.mix(noise_burst(0.05, 2000, 0.04, "clunk"), blip(180, 0.05, "square", 0.04))
    n = n_of(0.4)
    grind = al.lowpass(al.noise(n, rng), 700, RATE)
    rattle = al.tone(n, RATE, 76.0, "square")
    env = [min(1.0, i / 300.0) * (1.0 - i / n) for i in range(n)]
    return finish(clunk + al.mul(al.mix(al.scale(grind, 2.0), al.scale(rattle, 0.25)), env))


EFFECTS = [
    (0, "dooropen", door_open),
    (1, "darkroom", dark_room),
    (2, "burning", burning),
    (3, "hit", hit),
    (4, "fatalfall", fatal_fall),
    (5, "splash", splash),
    (6, "wounds", wounds),
    (7, "jump", jump),
    (8, "footstep", footstep),
    (9, "knifekill", knife_kill),
    (10, "gun53", lambda: gun("gun53", 0.2, 4000, 0.1, 700)),
    (11, "gun52", lambda: gun("gun52", 0.26, 3600, 0.14, 520)),
    (12, "secret", secret),
    (13, "treasure17", lambda: coin("b5", "e6")),
    (14, "treasure26", lambda: chime(["c6", "e6", "g6", "c7", "e7"], 0.06, 0.35)),
    (15, "treasure18", lambda: coin("e6", "a6", "tri", 0.05, 0.3)),
    (16, "healthbig", health_big),
    (17, "treasure23", lambda: chime(["g5", "d6"], 0.06, 0.25, "tri")),
    (18, "treasure19", lambda: coin("a5", "d6", "square", 0.04, 0.2)),
    (19, "key", key),
    (20, "extralife", extra_life),
    (21, "light", light),
    (22, "treasure22", lambda: chime(["a5", "c#6", "e6", "a6"], 0.06, 0.3)),
    (23, "palm", palm),
    (24, "healthsmall", health_small),
    (25, "treasure24", lambda: chime(["f5", "a5", "c6", "f6"], 0.06, 0.3, "tri")),
    (26, "menucursor", menu_cursor),
    (27, "treasure25", lambda: chime(["d6", "f#6", "a6"], 0.06, 0.28)),
    (28, "treasure21", lambda: coin("c6", "g6", "tri", 0.05, 0.25)),
    (29, "weapontaken", weapon_taken),
    (30, "gun50", lambda: gun("gun50", 0.4, 3000, 0.25, 380)),
    (31, "switch", switch),
]


def quantised(sig, drive):
    top = max((abs(x) for x in sig), default=0.0)
    shaped = al.soft_clip([x / top for x in sig], drive) if top > 0 else sig
    data = al.to_u8(shaped, peak=0.99)
    if data and data[-1] != 128:
        data.append(128)
    return data


def balanced(sig):
    """The effect's bytes at EFFECT_LOUDNESS: high-passed, then soft-clipped
    harder until loud enough (or at MAX_DRIVE). Returns (bytes, drive)."""
    sig = finish(al.highpass(al.highpass(sig, LOW_CUT, RATE), LOW_CUT, RATE))
    drive = 1.0
    data = quantised(sig, drive)
    while al.effect_loudness(data)[0] < EFFECT_LOUDNESS and drive < MAX_DRIVE:
        drive *= 1.2
        data = quantised(sig, drive)
    return data, drive


def build(root_dir):
    out_dir = os.path.join(root_dir, "assets", "sfx")
    os.makedirs(out_dir, exist_ok=True)
    for index, name, fn in EFFECTS:
        data, drive = balanced(fn())
        loud, low = al.effect_loudness(data)
        al.wav_write(os.path.join(out_dir, "%d-%s.wav" % (7000 + index, name)), data, RATE)
        print("%d %-12s %5d bytes %.2f s  %5.1f LUFS  drive %4.1f  %2.0f %% below 300 Hz" % (
            7000 + index, name, len(data), len(data) / RATE, loud, drive, 100 * low))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "..")))
