# SPDX-License-Identifier: GPL-3.0-or-later
"""Indexed PNG writing and reading with the standard library only."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_indexed(path, width, height, pixels, palette):
    """Write an 8-bit colour-type-3 PNG. pixels: list of rows (lists of ints) or a flat bytes-like."""
    if isinstance(pixels, (bytes, bytearray)):
        flat = bytes(pixels)
    else:
        flat = bytes(v for row in pixels for v in row)
    if len(flat) != width * height:
        raise ValueError(f"{path}: {len(flat)} pixels for {width}x{height}")
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += flat[y * width:(y + 1) * width]
    plte = bytes(c for rgb in palette for c in rgb)
    if len(plte) != 768:
        raise ValueError("palette must hold 256 entries")
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
    png += _chunk(b"PLTE", plte)
    png += _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def read_indexed(path):
    """Read an 8-bit indexed, non-interlaced PNG. Returns (width, height, flat bytes, palette list)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos = 8
    width = height = None
    palette = []
    idat = bytearray()
    depth = ctype = interlace = None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if depth != 8 or ctype != 3 or interlace != 0:
        raise ValueError(f"{path}: not 8-bit indexed non-interlaced")
    raw = zlib.decompress(bytes(idat))
    out = bytearray(width * height)
    prev = bytearray(width)
    stride = width + 1
    for y in range(height):
        ftype = raw[y * stride]
        line = bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        out[y * width:(y + 1) * width] = line
        prev = line
    return width, height, bytes(out), palette


def write_rgb(path, width, height, rgb_rows):
    """Write a truecolour PNG (used only for enlarged previews)."""
    raw = bytearray()
    for row in rgb_rows:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += _chunk(b"IDAT", zlib.compress(bytes(raw), 6))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
