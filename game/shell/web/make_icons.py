#!/usr/bin/env python3
"""The web app's home-screen icons: the game's own icon picture (data/src/icons.txt, on the
common palette of data/src/palette.txt) scaled by whole factors with square pixels onto the
page's background colour, written as compressed PNG files.

usage: make_icons.py SOURCE_FOLDER OUTPUT_FOLDER SIZE...   (each SIZE a multiple of 32)"""
import os
import struct
import sys
import zlib

PICTURE = "game"
BACKGROUND = "dusk"  # see-through pixels take this palette colour (the manifest's too)


def read_palette(path):
    """Key character -> (name, RGB or None for see-through)."""
    palette = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            key, name, colour = line.split()[:3]
            palette[key] = (name, None if colour == "clear" else bytes.fromhex(colour[1:]))
    return palette


def read_picture(path, wanted):
    """The rows of keys of the named picture of a picture file."""
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f]
    for i, line in enumerate(lines):
        fields = line.split()
        if fields[:2] == ["picture", wanted]:
            width, height = int(fields[2]), int(fields[3])
            rows = lines[i + 1:i + 1 + height]
            if len(rows) != height or any(len(row) != width for row in rows):
                raise ValueError(f"{path}: picture {wanted} is not {width}x{height}")
            return rows
    raise ValueError(f"{path}: no picture {wanted}")


def png(width, height, rows):
    """An 8-bit RGB PNG of `rows` (bytes of RGB each), every row unfiltered."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(palette, rows, size):
    height, width = len(rows), len(rows[0])
    if size % width or size % height or size // width != size // height:
        raise ValueError(f"{size} is not a whole multiple of the {width}x{height} picture")
    factor = size // width
    background = next(rgb for name, rgb in palette.values() if name == BACKGROUND)
    out = []
    for row in rows:
        line = b"".join((palette[key][1] or background) * factor for key in row)
        out += [line] * factor
    return png(size, size, out)


def main(argv):
    if len(argv) < 4:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    source, output, sizes = argv[1], argv[2], [int(size) for size in argv[3:]]
    palette = read_palette(os.path.join(source, "palette.txt"))
    rows = read_picture(os.path.join(source, "icons.txt"), PICTURE)
    os.makedirs(output, exist_ok=True)
    for size in sizes:
        with open(os.path.join(output, f"icon-{size}.png"), "wb") as f:
            f.write(icon(palette, rows, size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
