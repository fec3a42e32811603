"""The shell's text picture format, the 16 standard colours, and a small PNG writer.

A picture file holds W (highest column), H (highest row) and then (W + 1) * (H + 1) colour
numbers column by column, 99 marking a transparent pixel. Pictures are handled here as lists of
rows (row-major), because that is how they are drawn and looked at; the writer turns them round.
"""

import re
import struct
import zlib

TRANSPARENT = 99

# The 16 standard colours as the VGA colour table holds them (6-bit values), and as 8-bit RGB.
VGA_6BIT = [
    (0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0),
    (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21),
    (63, 21, 63), (63, 63, 21), (63, 63, 63),
]
VGA_RGB = [tuple(round(v * 255 / 63) for v in entry) for entry in VGA_6BIT]

# Colour key of the drawings: one hexadecimal digit a colour, '.' transparent.
KEY = {format(i, "x"): i for i in range(16)}
KEY["."] = TRANSPARENT


def from_art(art):
    """Rows of colour numbers from a drawing in the colour key; every row must be as wide."""
    rows = [line.strip() for line in art.strip().splitlines()]
    width = len(rows[0])
    for number, row in enumerate(rows):
        if len(row) != width:
            raise ValueError(f"art row {number} is {len(row)} wide, not {width}: {row!r}")
        unknown = set(row) - set(KEY)
        if unknown:
            raise ValueError(f"art row {number} has characters outside the key: {unknown}")
    return [[KEY[c] for c in row] for row in rows]


def to_text(rows):
    """The picture file's text: W and H on the first line, then one line per column."""
    height, width = len(rows), len(rows[0])
    lines = [f"{width - 1},{height - 1}"]
    for x in range(width):
        lines.append(",".join(str(rows[y][x]) for y in range(height)))
    return "\n".join(lines) + "\n"


def read_picture(path):
    """Rows of colour numbers from a picture file, read as the shell reads it."""
    with open(path, encoding="ascii") as f:
        items = [int(item) for item in re.split(r"[,\s]+", f.read().strip()) if item]
    w, h = items[0], items[1]
    needed = (w + 1) * (h + 1)
    if w < 0 or h < 0:
        return []
    if len(items) - 2 < needed:
        raise ValueError(f"{path}: {len(items) - 2} colour numbers, {needed} needed")
    colours = items[2:2 + needed]
    return [[colours[x * (h + 1) + y] for x in range(w + 1)] for y in range(h + 1)]


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, indices, scale=1):
    """An 8-bit palette PNG of the standard colours; indices is a flat row-major sequence.
    TRANSPARENT pixels become palette entry 16, marked fully transparent."""
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, indices, scale))


def png_bytes(width, height, indices, scale=1):
    """The bytes write_png writes."""
    transparent = TRANSPARENT in indices
    indices = [16 if c == TRANSPARENT else c for c in indices]
    raw = bytearray()
    for y in range(height):
        row = indices[y * width:(y + 1) * width]
        wide = bytes(c for c in row for _ in range(scale))
        for _ in range(scale):
            raw.append(0)  # filter type: none
            raw += wide
    palette = b"".join(bytes(rgb) for rgb in VGA_RGB) + (b"\0\0\0" if transparent else b"")
    header = struct.pack(">IIBBBBB", width * scale, height * scale, 8, 3, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"PLTE", palette)
            + (_chunk(b"tRNS", b"\xff" * 16 + b"\0") if transparent else b"")
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))
