#!/usr/bin/env python3
"""Rasterises, at build time, every character the game draws in each of its five font sizes
from a TrueType font, into one glyph file that the web build and the reference renderer read:
the same coverage on every machine, whatever fonts a visitor has.

Each glyph is rasterised as the Windows build's glyph source does it: a cell one font size
high (the font scaled so that its ascent plus descent fill it), the pen at the cell's left
edge, the cell as wide as the glyph's advance, ink beyond the cell cut off.

File layout, little-endian: "GLY1", u16 size count; per size: u16 font size, u16 glyph
count; per glyph: u16 character (lead byte high), u16 width, u16 advance, then width x size
coverage bytes row by row.

usage: bake_glyphs.py FONT.ttf TEXTS.h OUT.bin"""
import struct
import sys

import freetype
from fontTools.ttLib import TTFont

from game_texts import cp932_characters, read_texts

FONT_SIZES = (8, 16, 24, 32, 64)
MAX_CELL_WIDTH = 256


def character_set(texts):
    """Printable ASCII (the formatted lines) and every character of the fixed texts."""
    characters = {bytes([b]) for b in range(0x20, 0x7F)}
    for data in texts.values():
        characters.update(cp932_characters(data))
    return sorted(characters, key=lambda c: int.from_bytes(c, "big"))


def bake_glyph(face, character, size, baseline):
    text = character.decode("cp932")
    face.load_char(text, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_BITMAP)
    slot = face.glyph
    advance = max(0, (slot.advance.x + 32) >> 6)
    width = min(advance, MAX_CELL_WIDTH)
    bitmap = slot.bitmap
    cells = bytearray(width * size)
    top = baseline - slot.bitmap_top
    for row in range(bitmap.rows):
        y = top + row
        if not 0 <= y < size:
            continue
        for column in range(bitmap.width):
            x = slot.bitmap_left + column
            if 0 <= x < width:
                cells[y * width + x] = bitmap.buffer[row * bitmap.pitch + column]
    return width, advance, bytes(cells)


def main(font_path, texts_path, out_path):
    os2 = TTFont(font_path)["OS/2"]
    units = TTFont(font_path)["head"].unitsPerEm
    cell_units = os2.usWinAscent + os2.usWinDescent
    face = freetype.Face(font_path)
    characters = character_set(read_texts(texts_path))
    out = bytearray(b"GLY1")
    out += struct.pack("<H", len(FONT_SIZES))
    for size in FONT_SIZES:
        em = size * units / cell_units
        face.set_char_size(int(round(em * 64)))
        baseline = int(round(os2.usWinAscent * em / units))
        out += struct.pack("<HH", size, len(characters))
        for character in characters:
            width, advance, cells = bake_glyph(face, character, size, baseline)
            out += struct.pack("<HHH", int.from_bytes(character, "big"), width, advance) + cells
    with open(out_path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
