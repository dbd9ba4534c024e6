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
