#!/usr/bin/env python3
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
