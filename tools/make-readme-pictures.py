#!/usr/bin/env python3
"""Draws the README's pictures of what texsplit does, from the example skin.

For the textures t9 and t11 of examples/skin it runs the built texsplit on a
scratch copy and writes three PNG pictures each into docs/pictures:

  <name>-source.png   the texture <name>.tex.big.tga, its alpha shown over a
                      grey checkerboard (where the texture is transparent, the
                      checkerboard shows)
  <name>-colour.png   texsplit's colour image <name>.tga
  <name>-opacity.png  texsplit's opacity image <name>_op.tga (black is
                      transparent, white opaque)

Each picture is the image enlarged twice (nearest pixel), with the TGA's row
order taken from its header. The PNGs are written with zlib from the standard
library only and come out the same on every run.
Usage: tools/make-readme-pictures.py [TEXSPLIT [OUTPUT_FOLDER]]
  (defaults: build/native/texsplit/texsplit, docs/pictures)
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from tgaread import read_tga

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCALE = 2
TEXTURES = ("t9", "t11")


def over_checkerboard(rows):
    """The pixels' alpha applied over a checkerboard of two greys (8-pixel squares)."""
    out = []
    for y, row in enumerate(rows):
        line = []
        for x, (r, g, b, a) in enumerate(row):
            grey = 200 if (x // 8 + y // 8) % 2 else 140
            line.append(tuple((c * a + grey * (255 - a) + 127) // 255 for c in (r, g, b)))
        out.append(line)
    return out


def write_png(path, rows):
    """An 8-bit RGB PNG of the rows (tuples of red, green, blue), enlarged SCALE times."""
    raw = bytearray()
    for row in rows:
        line = bytearray([0])  # filter: none
        for pixel in row:
            line += bytes(pixel[:3]) * SCALE
        raw += bytes(line) * SCALE
    width, height = len(rows[0]) * SCALE, len(rows) * SCALE

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    texsplit = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/native/texsplit/texsplit")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs/pictures")
    if not os.access(texsplit, os.X_OK):
        raise SystemExit(f"make-readme-pictures.py: {texsplit} is not built (cmake --build --preset native)")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name in ("t9", "t10", "t11"):
            shutil.copy(os.path.join(ROOT, "examples/skin", f"{name}.tex.big.tga"), scratch)
        subprocess.run([os.path.abspath(texsplit)], cwd=scratch, check=True, stdout=subprocess.DEVNULL)
        for name in TEXTURES:
            _, _, source = read_tga(os.path.join(scratch, f"{name}.tex.big.tga"))
            _, _, colour = read_tga(os.path.join(scratch, f"{name}.tga"))
            _, _, opacity = read_tga(os.path.join(scratch, f"{name}_op.tga"))
            write_png(os.path.join(out, f"{name}-source.png"), over_checkerboard(source))
            write_png(os.path.join(out, f"{name}-colour.png"), colour)
            write_png(os.path.join(out, f"{name}-opacity.png"), opacity)
            print(f"{out}/{name}-source.png, {name}-colour.png, {name}-opacity.png")


if __name__ == "__main__":
    main()
