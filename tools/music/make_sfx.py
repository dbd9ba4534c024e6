#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Synthesises Quib's 32 sound effects (resources 7000-7031).

Each effect is 8-bit unsigned mono at 8000 Hz (128 = silence), starts at
once and ends on silence. Effects alternate between two mixer channels, so
a new one cuts the older: they are kept short, most under half a second.

Effects are balanced by loudness, not by peak: each is high-passed so that
its energy lies above 300 Hz (small speakers give little below), then driven
through a soft clipper until its loudness over its whole length, K-weighted
as the game's mixer plays it, reaches EFFECT_LOUDNESS (the footsteps, which
come all the time, FOOTSTEP_LOUDNESS) - well over the songs, which
make_songs.py keeps near -29 LUFS.

Writes assets/sfx/70NN-name.wav.

Usage: python3 tools/music/make_sfx.py [repository root]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib as al  # noqa: E402

RATE = 8000
EFFECT_LOUDNESS = -18.5   # LUFS over the effect's whole length, at full effect volume
FOOTSTEP_LOUDNESS = -20.3 # the footsteps, which come all the time: under the rest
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


def said_at_once(sig, first=0.1, rest=0.7):
    """A pickup's ring after its first 100 ms at most `rest` of its level and
    falling, so that what it says comes first and loudest."""
    k = n_of(first)
    n = len(sig)
    return [x if i < k else x * (rest - 0.3 * rest * (i - k) / max(1, n - k)) for i, x in enumerate(sig)]


# --- the effects ------------------------------------------------------
#
# Each effect is short and keeps its level over its length (decays are
# short, tails are cut), and its strength lies between 1.5 and 4 kHz, where
# a small speaker plays it and the songs leave room. A pickup says what it
# is in its first 100 ms: effects take turns on two channels, so the next
# footstep but one cuts it off (and a jump with a footstep, which come on one
# tick, cut it after 80 ms): what tells it from the others comes within 80 ms.

def door_open():
    """A bright latch clack, then a short creaking swing."""
    rng = al.rng_for("door")
    clack = noise_burst(0.04, 3800, 0.05, "door-clack", high=1800)
    n = n_of(0.26)
    creak_f = [1300 + 350 * math.sin(i / RATE * 11.0) + 200 * (i / n) for i in range(n)]
    creak = al.tone(n, RATE, creak_f, "saw")
    buzz = [c * (0.6 + 0.4 * rng.random()) for c in creak]
    creak = al.bandpass(buzz, 1800, 2.0, RATE)
    env = [min(1.0, i / 120.0) * (1.0 - (i / n) ** 3) for i in range(n)]
    return finish(clack + al.scale(al.mul(creak, env), 1.6), 0.02)


def dark_room():
    """A falling drone with a slow wobble: the lights are out."""
    n = n_of(0.5)
    f = al.sweep(n, 1760.0, 660.0, 0.0)
    a = al.lowpass(al.tone(n, RATE, f, "saw"), 3000, RATE)
    b = al.tone(n, RATE, [x * 1.5 for x in f], "tri")
    wob = [0.65 + 0.35 * math.sin(al.TWO_PI * 7.0 * i / RATE) for i in range(n)]
    env = [min(1.0, i / 200.0) * (1.0 - (i / n) ** 4) for i in range(n)]
    return finish(al.mul(al.mix(a, al.scale(b, 0.5)), al.mul(wob, env)), 0.03)


def burning():
    """Roaring, crackling flames rising in pitch."""
    rng = al.rng_for("burn")
    n = n_of(0.5)
    cut = al.sweep(n, 1500.0, 3800.0, 1.0)
    roar = al.highpass(al.lowpass(al.noise(n, rng), cut, RATE), 900, RATE)
    crackle = [(rng.uniform(-1, 1) if rng.random() < 0.03 else 0.0) for _ in range(n)]
    env = [min(1.0, i / 120.0) * (1.0 - (i / n) ** 3) for i in range(n)]
    return finish(al.mul(al.mix(al.scale(roar, 2.5), crackle), env), 0.03)


def hit():
    """The hero is struck down: a falling, buzzing groan."""
    n = n_of(0.32)
    f = al.sweep(n, 1500.0, 520.0, 0.0)
    sig = al.tone(n, RATE, f, "square", duty=0.3)
    env = [min(1.0, i / 24.0) * (1.0 - (i / n) ** 3) for i in range(n)]
    return finish(al.mul(sig, env), 0.02)


def fatal_fall():
    """A heavy landing: a bright crunch over a falling thump."""
    n = n_of(0.24)
    thump = blip(al.sweep(n, 1100.0, 380.0, 0.0), 0.24, "square", 0.3, duty=0.3)
    crunch = al.bandpass(noise_burst(0.24, 3900, 0.3, "fall"), 2600, 1.2, RATE)
    env = [1.0 - (i / n) ** 2 for i in range(n)]
    return finish(al.mul(al.mix(al.scale(thump, 0.7), al.scale(crunch, 2.5)), env), 0.02)


def splash():
    """Deep water: a burst of spray and a run of bubbles."""
    rng = al.rng_for("splash")
    n = n_of(0.36)
    spray = al.highpass(al.lowpass(al.noise(n, rng), 3800, RATE), 1200, RATE)
    env = [min(1.0, i / 40.0) * math.exp(-i / (0.15 * RATE)) for i in range(n)]
    sig = al.mul(spray, env)
    for start in (0.06, 0.12, 0.18, 0.24, 0.29):
        k = n_of(start)
        bub = blip(al.sweep(n_of(0.05), 1000.0, 2000.0, 1.0), 0.05, "sine", 0.06)
        for i, x in enumerate(bub):
            if k + i < n:
                sig[k + i] += 0.35 * x
    return finish(al.scale(sig, 1.5), 0.02)


def wounds():
    """Health runs out in water or on spikes: a sinking warble."""
    n = n_of(0.36)
    f = [1500.0 * (1.0 - 0.5 * i / n) * (1.0 + 0.06 * math.sin(al.TWO_PI * 14.0 * i / RATE)) for i in range(n)]
    sig = al.tone(n, RATE, f, "saw")
    env = [min(1.0, i / 24.0) * (1.0 - (i / n) ** 3) for i in range(n)]
    return finish(al.mul(al.bandpass(sig, 2000, 1.0, RATE), env), 0.02)


def jump():
    """A quick rising chirp."""
    n = n_of(0.12)
    sig = al.tone(n, RATE, al.sweep(n, 700.0, 1900.0, 0.5), "square", duty=0.25)
    return finish(al.mul(sig, al.env_exp(n, RATE, 0.3, 0.002)), 0.02)


def footstep():
    """A tiny, dry tick: heard under everything, and soon over."""
    tick = al.bandpass(noise_burst(0.035, 3900, 0.03, "step"), 3000, 1.5, RATE)
    knock = blip(1300, 0.035, "sine", 0.025)
    return finish(al.mix(al.scale(tick, 2.0), al.scale(knock, 0.5)), 0.008)


def knife_kill():
    """A swish of the blade and a bright chop."""
    rng = al.rng_for("knife")
    n = n_of(0.1)
    swish = al.bandpass(al.noise(n, rng), 2800, 3.0, RATE)
    env = [math.sin(math.pi * i / n) for i in range(n)]
    chop = al.highpass(noise_burst(0.12, 3800, 0.1, "chop"), 1200, RATE)
    return finish(al.scale(al.mul(swish, env), 2.0) + al.mix(al.scale(chop, 1.4), blip(900, 0.12, "square", 0.1)),
                  0.02)


def gun(name, length, cutoff, decay, boom):
    """A bright crack over a falling square: the shot."""
    rng = al.rng_for(name)
    n = n_of(length)
    crack = al.highpass(al.lowpass(al.noise(n, rng), al.sweep(n, cutoff, 1800.0, 0.0), RATE), 1200, RATE)
    crack = al.mul(crack, al.env_exp(n, RATE, decay))
    body = blip(al.sweep(n, boom, boom * 0.5, 0.0), length, "square", decay * 1.2, duty=0.4)
    env = [1.0 - (i / n) ** 3 for i in range(n)]
    return finish(al.mul(al.mix(al.scale(crack, 2.2), al.scale(body, 0.6)), env), 0.015)


def secret():
    """A sparkling rising arpeggio: a secret room."""
    seq = [(hz(x), 0.04) for x in ("c6", "e6", "g6", "c7", "e7", "g7")] + [(hz("c7"), 0.16)]
    return finish(notes(seq, "tri", decay_scale=3.0), 0.03)


def coin(n1, n2, shape="square", d1=0.035, d2=0.16, duty=0.5):
    """Two quick notes, the second ringing: a coin or a gem."""
    return finish(notes([(hz(n1), d1), (hz(n2), d2)], shape, decay_scale=2.0, duty=duty), 0.02)


def chime(names, d=0.02, last=0.2, shape="sine"):
    """A chord run up within the first 100 ms, its top note ringing with a
    bell-like octave over it."""
    seq = [(hz(x), d) for x in names[:-1]] + [(hz(names[-1]), last)]
    sig = notes(seq, shape, decay_scale=3.0)
    n = len(sig)
    shimmer = al.tone(n, RATE, hz(names[-1]) * 2.0, "sine")
    env = al.env_exp(n, RATE, 2 * n / RATE)
    return finish(al.mix(sig, al.scale(al.mul(shimmer, env), 0.3)), 0.02)


def health(names, last):
    """A warm run up a major chord, fast, and its top note held."""
    seq = [(hz(x), 0.02) for x in names[:-1]] + [(hz(names[-1]), last)]
    return finish(notes(seq, "tri", decay_scale=4.0), 0.03)


def key():
    """Keys on a ring: three bright, detuned jingles at once."""
    out = []
    for f, d in ((hz("e6"), 0.025), (hz("b6") * 1.01, 0.025), (hz("e6") * 1.02, 0.025), (hz("b6") * 0.99, 0.12)):
        out += al.mix(blip(f, d, "square", d * 3, duty=0.15), al.scale(blip(f * 1.5, d, "sine", d * 2), 0.4))
    return finish(out, 0.02)


def extra_life():
    """The one-up fanfare: the run up in the first 100 ms, then the call."""
    seq = [(hz("g5"), 0.02), (hz("c6"), 0.02), (hz("e6"), 0.02), (hz("g6"), 0.02),
           (hz("e6"), 0.05), (hz("g6"), 0.17)]
    return finish(notes(seq, "square", decay_scale=8.0, duty=0.25), 0.03)


def light():
    """Ignition: a clear ping at once over a soft whoosh."""
    rng = al.rng_for("light")
    n = n_of(0.3)
    whoosh = al.highpass(al.lowpass(al.noise(n, rng), al.sweep(n, 3800.0, 1500.0, 1.0), RATE), 800, RATE)
    whoosh = al.mul(whoosh, al.env_exp(n, RATE, 0.35))
    ping = al.mix(blip(hz("a6"), 0.3, "sine", 0.5), al.scale(blip(hz("e7"), 0.3, "tri", 0.3), 0.5))
    return finish(al.mix(al.scale(whoosh, 0.8), ping), 0.03)


def palm():
    """The smart palm or the map: a handheld's beep-boop."""
    seq = [(hz("c6"), 0.025), (hz("g6"), 0.025), (hz("e6"), 0.025), (hz("c7"), 0.1)]
    return finish(notes(seq, "square", decay_scale=4.0, duty=0.5), 0.02)


def menu_cursor():
    """A short, dry tick."""
    return finish(blip(hz("c7"), 0.05, "square", 0.08), 0.01)


def weapon_taken():
    """The weapon is cocked: click and clack at once, then the slide."""
    c1 = noise_burst(0.025, 3900, 0.05, "cock1", high=1500)
    c2 = al.mix(noise_burst(0.05, 3900, 0.1, "cock3", high=1200), blip(1400, 0.05, "square", 0.1))
    slide = noise_burst(0.08, 3800, 0.25, "cock2", high=1500)
    return finish(c1 + [0.0] * n_of(0.015) + c2 + al.scale(slide, 0.8), 0.015)


def switch():
    """A lever clunk, then a gate grinding open."""
    rng = al.rng_for("switch")
    clunk = al.mix(noise_burst(0.04, 3500, 0.05, "clunk", high=1200), blip(700, 0.04, "square", 0.05))
    n = n_of(0.3)
    grind = al.bandpass(al.noise(n, rng), 1800, 1.0, RATE)
    rattle = al.tone(n, RATE, 180.0, "square", duty=0.2)
    env = [min(1.0, i / 120.0) * (1.0 - (i / n) ** 3) for i in range(n)]
    return finish(clunk + al.mul(al.mix(al.scale(grind, 2.5), al.scale(al.highpass(rattle, 900, RATE), 0.6)), env),
                  0.02)


FOOTSTEP = 8
# the pickups: treasures, health, the key, the extra life, the light, the palm or map, weapons
PICKUPS = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29}
EFFECTS = [
    (0, "dooropen", door_open),
    (1, "darkroom", dark_room),
    (2, "burning", burning),
    (3, "hit", hit),
    (4, "fatalfall", fatal_fall),
    (5, "splash", splash),
    (6, "wounds", wounds),
    (7, "jump", jump),
    (FOOTSTEP, "footstep", footstep),
    (9, "knifekill", knife_kill),
    (10, "gun53", lambda: gun("gun53", 0.15, 3900, 0.3, 2200)),
    (11, "gun52", lambda: gun("gun52", 0.2, 3800, 0.4, 1700)),
    (12, "secret", secret),
    (13, "treasure17", lambda: coin("b5", "e6")),
    (14, "treasure26", lambda: chime(["c6", "e6", "g6", "c7", "e7"], 0.018, 0.25)),
    (15, "treasure18", lambda: coin("e6", "a6", "tri", 0.035, 0.18)),
    (16, "healthbig", lambda: health(["c5", "e5", "g5", "c6"], 0.25)),
    (17, "treasure23", lambda: chime(["g5", "d6"], 0.035, 0.18, "tri")),
    (18, "treasure19", lambda: coin("a5", "d6", "square", 0.03, 0.14, 0.25)),
    (19, "key", key),
    (20, "extralife", extra_life),
    (21, "light", light),
    (22, "treasure22", lambda: chime(["a5", "c#6", "e6", "a6"], 0.02, 0.2)),
    (23, "palm", palm),
    (24, "healthsmall", lambda: health(["g5", "c6", "e6"], 0.16)),
    (25, "treasure24", lambda: chime(["f5", "a5", "c6", "f6"], 0.02, 0.2, "tri")),
    (26, "menucursor", menu_cursor),
    (27, "treasure25", lambda: chime(["d6", "f#6", "a6"], 0.03, 0.2)),
    (28, "treasure21", lambda: coin("c6", "g6", "tri", 0.035, 0.16)),
    (29, "weapontaken", weapon_taken),
    (30, "gun50", lambda: gun("gun50", 0.25, 3900, 0.5, 1300)),
    (31, "switch", switch),
]


def quantised(sig, drive, peak=0.99, pickup=False):
    """Bytes of the signal through the soft clipper at `drive`; a pickup's
    ring is lowered after the clipper, which would even it out again."""
    top = max((abs(x) for x in sig), default=0.0)
    shaped = al.soft_clip([x / top for x in sig], drive) if top > 0 else sig
    if pickup:
        shaped = said_at_once(shaped)
    data = al.to_u8(shaped, peak=peak)
    if data and data[-1] != 128:
        data.append(128)
    return data


def balanced(sig, target, pickup=False):
    """The effect's bytes at `target` LUFS over their length: high-passed,
    then soft-clipped harder until loud enough (or at MAX_DRIVE); a sound
    loud enough at once is scaled down to it. Returns (bytes, drive)."""
    sig = finish(al.highpass(al.highpass(sig, LOW_CUT, RATE), LOW_CUT, RATE))
    drive = 1.0
    data = quantised(sig, drive, pickup=pickup)
    while al.effect_length_loudness(data) < target and drive < MAX_DRIVE:
        drive *= 1.2
        data = quantised(sig, drive, pickup=pickup)
    gain = 1.0
    while al.effect_length_loudness(data) > target + 0.5 and gain > 0.05:
        gain *= 0.95
        data = quantised(sig, drive, peak=0.99 * gain, pickup=pickup)
    return data, drive


def build(root_dir):
    out_dir = os.path.join(root_dir, "assets", "sfx")
    os.makedirs(out_dir, exist_ok=True)
    for index, name, fn in EFFECTS:
        data, drive = balanced(fn(), FOOTSTEP_LOUDNESS if index == FOOTSTEP else EFFECT_LOUDNESS, index in PICKUPS)
        loud, low = al.effect_length_loudness(data), al.effect_loudness(data)[1]
        al.wav_write(os.path.join(out_dir, "%d-%s.wav" % (7000 + index, name)), data, RATE)
        print("%d %-12s %5d bytes %.2f s  %5.1f LUFS over its length  drive %4.1f  %2.0f %% below 300 Hz" % (
            7000 + index, name, len(data), len(data) / RATE, loud, drive, 100 * low))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "..")))
