"""Reading the kit's TGA textures in the tools' Python scripts: the one reader
that tools/make-export-inputs.py, tools/make-readme-pictures.py and the guide
test share. Standard library only."""
import struct


def read_tga(path):
    """Width, height and rows (top row first) of (red, green, blue, alpha)
    of an uncompressed true-colour TGA of 24 or 32 bits."""
    with open(path, "rb") as f:
        data = f.read()
    id_length, image_type = data[0], data[2]
    width, height, depth, descriptor = struct.unpack("<HHBB", data[12:18])
    if image_type != 2 or depth not in (24, 32):
        raise SystemExit(f"{path}: not an uncompressed 24- or 32-bit TGA")
    step = depth // 8
    at = 18 + id_length
    rows = []
    for _ in range(height):
        row = []
        for x in range(width):
            p = data[at + x * step: at + (x + 1) * step]
            row.append((p[2], p[1], p[0], p[3] if step == 4 else 255))
        rows.append(row)
        at += width * step
    if not descriptor & 0x20:  # bottom-left origin: bottom row first in the file
        rows.reverse()
    return width, height, rows
