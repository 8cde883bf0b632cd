"""Screenshots as pixel arrays: reading ImageMagick's PPM output, counting lit pixels,
bounding boxes, and saving pictures for a person to look at."""

from __future__ import annotations

import subprocess
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

from .waiting import HarnessError


@dataclass
class Image:
    """An RGB screenshot: `pixels` holds 3 bytes per pixel, rows top to bottom."""

    width: int
    height: int
    pixels: bytes

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        offset = (y * self.width + x) * 3
        return self.pixels[offset], self.pixels[offset + 1], self.pixels[offset + 2]

    def crop(self, left: int, top: int, width: int, height: int) -> "Image":
        rows = []
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            rows.append(self.pixels[start:start + width * 3])
        return Image(width, height, b"".join(rows))

    def count(self, left: int, top: int, right: int, bottom: int,
              predicate: Callable[[tuple[int, int, int]], bool]) -> int:
        """How many pixels of the rectangle (right, bottom exclusive) satisfy `predicate`."""
        total = 0
        for y in range(max(0, top), min(self.height, bottom)):
            for x in range(max(0, left), min(self.width, right)):
                if predicate(self.pixel(x, y)):
                    total += 1
        return total

    def lit(self, left: int, top: int, right: int, bottom: int, threshold: int = 40) -> int:
        """How many pixels of the rectangle are clearly not black."""
        return self.count(left, top, right, bottom, lambda p: max(p) > threshold)

    def bounding_box(self, threshold: int = 40) -> Optional[tuple[int, int, int, int]]:
        """The smallest rectangle (left, top, right, bottom exclusive) holding every pixel
        that is not black, or None for a black image."""
        left, top, right, bottom = self.width, self.height, -1, -1
        for y in range(self.height):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            if max(row, default=0) <= threshold:
                continue
            for x in range(self.width):
                if max(row[x * 3:x * 3 + 3]) > threshold:
                    left, right = min(left, x), max(right, x)
            top, bottom = min(top, y), max(bottom, y)
        if right < 0:
            return None
        return left, top, right + 1, bottom + 1

    def save_ppm(self, path: Path) -> None:
        path.write_bytes(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.pixels)

    def save_png(self, path: Path) -> None:
        ppm = path.with_suffix(".ppm")
        self.save_ppm(ppm)
        subprocess.run(["convert", str(ppm), str(path)], check=True, timeout=60)
        ppm.unlink()


def parse_ppm(data: bytes) -> Image:
    """Reads a binary PPM (P6, maxval 255) as ImageMagick writes it."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise HarnessError("unexpected screenshot format")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise HarnessError("truncated screenshot")
    return Image(width, height, pixels)
