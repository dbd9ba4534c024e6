# SPDX-License-Identifier: GPL-3.0-or-later
"""Small sound helpers shared by the Quib sample, effect and song generators.

Plain Python, standard library only. Signals are lists of floats in -1..1;
they become 8-bit unsigned bytes (128 = silence) only when written out.
"""

import math
import random
import struct

TWO_PI = 2.0 * math.pi


# --- 8-bit WAV files -------------------------------------------------------

def wav_write(path, data, rate):
    """Writes bytes (8-bit unsigned mono) as a canonical RIFF WAV file."""
    data = bytes(data)
    pad = b"\x80" if len(data) & 1 else b""
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data + pad
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def wav_read(path):
    """Returns (rate, channels, bits, data bytes) of a PCM WAV file."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[0:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError(path + ": not a RIFF WAVE file")
    pos = 12
    fmt = None
    data = None
    while pos + 8 <= len(blob):
        tag = blob[pos:pos + 4]
        size = struct.unpack("<I", blob[pos + 4:pos + 8])[0]
        chunk = blob[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", chunk[:16])
        elif tag == b"data":
            data = chunk
        pos += 8 + size + (size & 1)
    if fmt is None or data is None:
        raise ValueError(path + ": missing fmt or data chunk")
    codec, channels, rate, _, _, bits = fmt
    if codec != 1:
        raise ValueError(path + ": not PCM")
    return rate, channels, bits, data


def to_u8(signal, peak=0.99):
    """Normalises a float signal to the given peak and quantises it to
    unsigned bytes, 128 being silence."""
    top = max((abs(x) for x in signal), default=0.0)
    gain = peak / top if top > 0 else 0.0
    out = bytearray(len(signal))
    for i, x in enumerate(signal):
        v = int(round(128 + 127 * x * gain))
        out[i] = 1 if v < 1 else 255 if v > 255 else v
    return out


def to_u8_fixed(signal, gain=1.0):
    """Quantises without normalising (for looped tails that must match)."""
    out = bytearray(len(signal))
    for i, x in enumerate(signal):
        v = int(round(128 + 127 * x * gain))
        out[i] = 1 if v < 1 else 255 if v > 255 else v
    return out


# --- signal building blocks ------------------------------------------------

def silence(n):
    return [0.0] * n


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(signal, cutoff, rate, state=0.0):
    """One-pole low-pass; cutoff may be a number or a per-sample list."""
    out = []
    y = state
    if isinstance(cutoff, (int, float)):
        a = 1.0 - math.exp(-TWO_PI * cutoff / rate)
        for x in signal:
            y += a * (x - y)
            out.append(y)
    else:
        for x, c in zip(signal, cutoff):
            a = 1.0 - math.exp(-TWO_PI * max(c, 1.0) / rate)
            y += a * (x - y)
            out.append(y)
    return out


def highpass(signal, cutoff, rate):
    lo = lowpass(signal, cutoff, rate)
    return [x - l for x, l in zip(signal, lo)]


def bandpass(signal, centre, q, rate):
    """Two-pole resonant band-pass (state-variable filter)."""
    f = 2.0 * math.sin(math.pi * min(centre, rate / 6.0) / rate)
    damp = 1.0 / q
    low = band = 0.0
    out = []
    for x in signal:
        low += f * band
        high = x - low - damp * band
        band += f * high
        out.append(band)
    return out


def env_exp(n, rate, decay, attack=0.0):
    """Exponential decay envelope with an optional linear attack (seconds).
    decay is the time to fall by 60 dB."""
    out = []
    na = int(attack * rate)
    k = math.log(1000.0) / max(decay * rate, 1.0)
    for i in range(n):
        a = (i / na) if i < na else 1.0
        out.append(a * math.exp(-k * max(i - na, 0)))
    return out


def fade_tail(signal, rate, seconds):
    """Fades the last seconds of a signal linearly to zero."""
    n = min(len(signal), int(seconds * rate))
    out = list(signal)
    for i in range(n):
        out[len(out) - n + i] *= (n - i) / n
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def mix(*signals):
    n = max(len(s) for s in signals)
    out = [0.0] * n
    for s in signals:
        for i, x in enumerate(s):
            out[i] += x
    return out


def scale(signal, g):
    return [x * g for x in signal]


def tone(n, rate, freq, shape="sine", phase=0.0, duty=0.5):
    """Oscillator; freq may be a number or a per-sample list (Hz)."""
    out = []
    ph = phase
    for i in range(n):
        f = freq if isinstance(freq, (int, float)) else freq[i]
        p = ph % 1.0
        if shape == "sine":
            v = math.sin(TWO_PI * p)
        elif shape == "square":
            v = 1.0 if p < duty else -1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        elif shape == "tri":
            v = 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
        else:
            raise ValueError(shape)
        out.append(v)
        ph += f / rate
    return out


def sweep(n, f0, f1, curve=1.0):
    """Per-sample frequency list from f0 to f1 (exponential when curve=0)."""
    if n <= 1:
        return [f0] * n
    if curve == 0.0:
        r = math.log(f1 / f0)
        return [f0 * math.exp(r * i / (n - 1)) for i in range(n)]
    return [f0 + (f1 - f0) * ((i / (n - 1)) ** curve) for i in range(n)]


def additive(n, rate, partials, phase_rng=None):
    """Sum of sine partials (freq Hz, amplitude, decay-60dB seconds or None).
    Partials above the Nyquist limit are dropped."""
    out = [0.0] * n
    for freq, amp, decay in partials:
        if freq >= rate * 0.5 or amp == 0.0:
            continue
        ph = phase_rng.random() if phase_rng else 0.0
        w = TWO_PI * freq / rate
        k = math.log(1000.0) / (decay * rate) if decay else 0.0
        for i in range(n):
            out[i] += amp * math.exp(-k * i) * math.sin(w * i + TWO_PI * ph)
    return out


def soft_clip(signal, drive):
    return [math.tanh(drive * x) for x in signal]


def rng_for(name):
    """A reproducible random source per sound name."""
    seed = 0
    for ch in name:
        seed = (seed * 131 + ord(ch)) & 0xFFFFFFFF
    return random.Random(seed)


# --- loudness ----------------------------------------------------------------
#
# K-weighting (a high shelf of +4 dB above about 1.7 kHz and a high-pass at
# 38 Hz, as loudness meters use) and loudness in LUFS of the weighted mean
# square. Samples are floats with 1.0 the full scale of the game's 8-bit
# output (128 steps).

MIX_RATE = 22050          # the game's output rate
SFX_STEP = 8000 * 4096 // MIX_RATE   # 20.12 step of an 8000 Hz effect
SFX_MIX_VOLUME = 64 // 6  # an effect's mix volume at full effect volume


def _biquad(x, b, a):
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for v in x:
        y = b[0] * v + b[1] * x1 + b[2] * x2 - a[0] * y1 - a[1] * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


def k_weight(x, rate):
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10.0 ** (gain / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf_b = ((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0)
    shelf_a = (2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    f1, q1 = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f1 / rate)
    a0 = 1.0 + k / q1 + k * k
    hp_a = (2.0 * (k * k - 1.0) / a0, (1.0 - k / q1 + k * k) / a0)
    return _biquad(_biquad(x, shelf_b, shelf_a), (1.0, -2.0, 1.0), hp_a)


def lufs(mean_square):
    return -0.691 + 10.0 * math.log10(mean_square) if mean_square > 0 else -99.0


def window_powers(y, rate, seconds):
    """Mean squares of windows of the given length, a quarter apart; one
    window over everything when y is shorter (padded with silence)."""
    n = max(1, int(seconds * rate))
    acc = [0.0]
    for v in y:
        acc.append(acc[-1] + v * v)
    if len(y) <= n:
        return [acc[-1] / n]
    return [(acc[s + n] - acc[s]) / n for s in range(0, len(y) - n + 1, max(1, n // 4))]


def loudest(y, rate, seconds):
    """Loudness of the loudest window, LUFS."""
    return lufs(max(window_powers(y, rate, seconds)))


def integrated(y, rate):
    """Gated loudness of a whole signal (400 ms blocks, -70 LUFS and
    relative -10 LU gates)."""
    blocks = [m for m in window_powers(y, rate, 0.4) if lufs(m) > -70.0]
    if not blocks:
        return -99.0
    gate = lufs(sum(blocks) / len(blocks)) - 10.0
    blocks = [m for m in blocks if lufs(m) > gate]
    return lufs(sum(blocks) / len(blocks))


def low_share(x, rate, cutoff=300.0):
    """Share of a signal's energy below cutoff (two one-pole low-passes)."""
    mean = sum(x) / len(x) if x else 0.0
    x = [v - mean for v in x]
    low = lowpass(lowpass(x, cutoff, rate), cutoff, rate)
    total = sum(v * v for v in x)
    return sum(v * v for v in low) / total if total else 0.0


def effect_as_mixed(data):
    """An 8000 Hz effect (unsigned bytes) as the game's mixer plays it at
    full effect volume: nearest resampling to 22050 Hz through the volume
    table, without the other channels' constant rest level."""
    out = []
    pos = 0
    while (pos >> 12) < len(data):
        out.append((((data[pos >> 12] * SFX_MIX_VOLUME) >> 6) - ((128 * SFX_MIX_VOLUME) >> 6)) / 128.0)
        pos += SFX_STEP
    return out


EFFECT_WINDOW = 0.1       # s: an effect's loudness is its loudest 100 ms
SONG_WINDOW = 3.0         # s: a song's is its loudest 3 s


def effect_loudness(data):
    """(loudness LUFS, share of energy below 300 Hz) of an effect as mixed."""
    x = effect_as_mixed(data)
    if not x:
        return -99.0, 0.0
    return loudest(k_weight(x, MIX_RATE), MIX_RATE, EFFECT_WINDOW), low_share(x, MIX_RATE)


def effect_length_loudness(data):
    """Loudness of an effect as mixed over its whole length, LUFS."""
    x = effect_as_mixed(data)
    if not x:
        return -99.0
    y = k_weight(x, MIX_RATE)
    return lufs(sum(v * v for v in y) / len(y))
