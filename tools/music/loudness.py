#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the loudness of 8-bit mono WAV files as the game plays them:
gated integrated loudness, the loudest 3 s and the loudest 100 ms (LUFS,
K-weighted, 1.0 = the 8-bit full scale) and the share of energy below
300 Hz. For songs, render them first with quib-render-mod.

Usage: python3 tools/music/loudness.py FILE.wav...
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib as al  # noqa: E402


def main(paths):
    for path in paths:
        rate, channels, bits, data = al.wav_read(path)
        if channels != 1 or bits != 8:
            print("%s: not 8-bit mono" % path)
            continue
        x = [(b - 128) / 128.0 for b in data]
        y = al.k_weight(x, rate)
        print("%-32s integrated %6.1f  loudest 3 s %6.1f  100 ms %6.1f  below 300 Hz %3.0f %%" % (
            os.path.basename(path), al.integrated(y, rate), al.loudest(y, rate, al.SONG_WINDOW),
            al.loudest(y, rate, al.EFFECT_WINDOW), 100.0 * al.low_share(x, rate)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
