#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes Quib's 18 songs as ProTracker M.K. modules: assets/music/NNNN-name.mod.

The compositions live in tools/music/songs/*.py; each lists its songs in
SONGS as (header resource number, file name, build function). Every module
carries the shared bank samples it plays (assets/samples, made by
make_samples.py) byte for byte, with its own default volumes.

Usage: python3 tools/music/make_songs.py [repository root]
"""

import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "songs"))

import modfile  # noqa: E402
import modlib   # noqa: E402

SONG_FILES = ["rocky", "forest", "castle", "metal", "mosaic", "themes"]

# Loudness balance: each song's volumes are scaled so that it sits at about
# -28.5 LUFS (K-weighted, gated, as the game's mixer plays it at full music
# volume), well under the effects (-18.5 over their length). Measured through
# the game's replay by tests/audio/song_balance_test.cpp, which prints each
# song's figure and checks every effect over every level song. A song's level
# moves in steps: a channel's mix volume is its note volume over 6, truncated.
LOUDNESS_GAIN = {
    5100: 0.548, 5200: 0.679, 5300: 0.540, 5400: 0.631, 5500: 0.450, 5600: 0.503, 5700: 0.527, 5800: 0.507,
    5900: 1.011, 6000: 0.410, 6100: 0.454, 6200: 0.291, 6300: 0.589, 6400: 0.470, 6500: 0.420, 6600: 0.610,
    6700: 0.686, 6800: 0.530,
}


def all_songs():
    songs = []
    for name in SONG_FILES:
        songs += importlib.import_module(name).SONGS
    return songs


def build(root_dir):
    bank = modlib.load_bank(root_dir)
    out_dir = os.path.join(root_dir, "assets", "music")
    os.makedirs(out_dir, exist_ok=True)
    for number, fname, fn in sorted(all_songs()):
        mod = fn(bank)
        modlib.apply_gain(mod, LOUDNESS_GAIN.get(number, 1.0))
        path = os.path.join(out_dir, "%d-%s.mod" % (number, fname))
        size = modlib.write_mod(path, mod)
        with open(path, "rb") as f:
            parsed = modfile.parse_mod(f.read())
        secs, timing = modfile.song_seconds(parsed)
        print("%d %-18s %6.1f s  %2d patterns %3d positions  %6d bytes  speed/tempo %s" % (
            number, fname, secs, len(mod.patterns), len(mod.order), size,
            ",".join("%d/%d" % t for t in timing)))


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(HERE, "..", "..")))
