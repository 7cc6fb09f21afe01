#!/usr/bin/env python3
"""Draws the paintings that the guide's export table is tried on.

A skin author paints in some program and exports a TGA; the guide's table says
which settings give a file texsplit takes. To try those settings, this writes
PNG pictures of the example skin's texture t9 (examples/skin), as a paint
program's work may be stored:

  rgba.png     colour with transparency (PNG colour type 6), t9 as it is
  rgb.png      colour without transparency (colour type 2)
  palette.png  at most 256 colours, stored with a palette (colour type 3)
  grey.png     grey only (colour type 0), one byte a pixel
  flat.png     colour without transparency in large flat areas, which
               run-length encoding shrinks: t10 (a checkerboard)

The PNGs are written with zlib from the standard library only and come out the
same on every run.
Usage: tools/make-export-inputs.py OUTPUT_FOLDER
"""
import os
import struct
import sys
import zlib

from tgaread import read_tga

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def png(path, width, height, colour_type, raw_rows, palette=None):
    """Writes a PNG of 8-bit samples; raw_rows are the rows' bytes, top first."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    data = b"".join(b"\x00" + bytes(row) for row in raw_rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    out += chunk(b"IDAT", zlib.compress(data, 9))
    out += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make-export-inputs.py OUTPUT_FOLDER")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    width, height, rows = read_tga(os.path.join(ROOT, "examples/skin/t9.tex.big.tga"))

    png(os.path.join(out, "rgba.png"), width, height, 6,
        [[c for p in row for c in p] for row in rows])
    png(os.path.join(out, "rgb.png"), width, height, 2,
        [[c for p in row for c in p[:3]] for row in rows])
    # Palette: each channel cut to its top two bits, 64 colours at most.
    palette = sorted({tuple(c & 0xC0 for c in p[:3]) for row in rows for p in row})
    index = {colour: i for i, colour in enumerate(palette)}
    png(os.path.join(out, "palette.png"), width, height, 3,
        [[index[tuple(c & 0xC0 for c in p[:3])] for p in row] for row in rows],
        palette)
    png(os.path.join(out, "grey.png"), width, height, 0,
        [[(p[0] * 299 + p[1] * 587 + p[2] * 114) // 1000 for p in row] for row in rows])
    width, height, rows = read_tga(os.path.join(ROOT, "examples/skin/t10.tex.big.tga"))
    png(os.path.join(out, "flat.png"), width, height, 2,
        [[c for p in row for c in p[:3]] for row in rows])


if __name__ == "__main__":
    main()
