#!/usr/bin/env python3
"""The web app's home-screen icons: the game's own icon picture (data/src/icons.txt, on the
common palette of data/src/palette.txt) scaled by whole factors with square pixels onto the
page's background colour, written as compressed PNG files (icon-SIZE.png). The desktop's
icons take the same pictures with their see-through pixels kept (--see-through), the
ranking sender's too (--picture ranksend), under a name of their own (--name NAME-SIZE.png).

usage: make_icons.py [--picture NAME] [--see-through] [--name NAME] SOURCE_FOLDER OUTPUT_FOLDER
                     SIZE...   (each SIZE a multiple of 32)"""
import argparse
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


def png(width, height, rows, alpha=False):
    """An 8-bit RGB PNG of `rows` (bytes of RGB each, RGBA with `alpha`), every row
    unfiltered."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(palette, rows, size, see_through=False):
    height, width = len(rows), len(rows[0])
    if size % width or size % height or size // width != size // height:
        raise ValueError(f"{size} is not a whole multiple of the {width}x{height} picture")
    factor = size // width
    if see_through:
        colours = {key: b"\0\0\0\0" if rgb is None else rgb + b"\xff"
                   for key, (_name, rgb) in palette.items()}
    else:
        background = next(rgb for name, rgb in palette.values() if name == BACKGROUND)
        colours = {key: rgb or background for key, (_name, rgb) in palette.items()}
    out = []
    for row in rows:
        line = b"".join(colours[key] * factor for key in row)
        out += [line] * factor
    return png(size, size, out, alpha=see_through)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--picture", default=PICTURE)
    parser.add_argument("--see-through", action="store_true")
    parser.add_argument("--name", default="icon")
    parser.add_argument("source")
    parser.add_argument("output")
    parser.add_argument("sizes", nargs="+", type=int)
    args = parser.parse_args(argv[1:])
    palette = read_palette(os.path.join(args.source, "palette.txt"))
    rows = read_picture(os.path.join(args.source, "icons.txt"), args.picture)
    os.makedirs(args.output, exist_ok=True)
    for size in args.sizes:
        with open(os.path.join(args.output, f"{args.name}-{size}.png"), "wb") as f:
            f.write(icon(palette, rows, size, args.see_through))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
