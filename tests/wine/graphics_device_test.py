"""The graphics device under Wine, through tools/graphics_check: sprites land texel for pixel
with their tint and alpha, their transparent texels show nothing, reversed and invisible quads
draw nothing, a missing image draws
nothing while text still shows, text stays inside its rectangle in both sizes and is
rasterised only once, and the initialisation failures give their codes."""

from __future__ import annotations

import struct
import unittest
from pathlib import Path

from winelab import Image, WineSession, poll, windows_program

IMAGE_WIDTH, IMAGE_HEIGHT = 48, 80  # neither a power of two


def image_colour(x: int, y: int) -> tuple[int, int, int]:
    return x * 5, y * 3, 0x80


def transparent(x: int, y: int) -> bool:
    """A frame of texels that keep their colour but have alpha 0: the two left columns and the
    top three rows of every 32-row band. Blended, they show nothing."""
    return x < 2 or y % 32 < 3


def shown_colour(x: int, y: int) -> tuple[int, int, int]:
    return (0, 0, 0) if transparent(x, y) else image_colour(x, y)


def write_dds(path: Path) -> None:
    """An uncompressed A8R8G8B8 DDS image of image_colour, opaque except its transparent
    frame."""
    pixel_format = struct.pack("<8I", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF,
                               0xFF000000)
    header = struct.pack("<7I", 124, 0x100F, IMAGE_HEIGHT, IMAGE_WIDTH, IMAGE_WIDTH * 4, 0, 0)
    header += b"\0" * 44 + pixel_format + struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    pixels = bytearray()
    for y in range(IMAGE_HEIGHT):
        for x in range(IMAGE_WIDTH):
            r, g, b = image_colour(x, y)
            pixels += bytes((b, g, r, 0 if transparent(x, y) else 0xFF))
    path.write_bytes(b"DDS " + header + bytes(pixels))


# Texts of the picture: (left, top, right, bottom) of the rectangle, and the colour test.
TEXT_RECTS = {
    "ABCDEFGH": ((20, 20, 84, 36), None),
    "WWWW": ((20, 60, 52, 76), None),
    "green 88888888": ((20, 100, 84, 116), lambda p: p[1] > 100 and p[0] < 40 and p[2] < 40),
    "64-pixel title": ((20, 300, 212, 364), None),
}

# Quads that must leave the screen black: reversed axis at 400, alpha 0 at 450.
EMPTY_QUADS = [(368, 200, 432, 232), (450, 200, 482, 232)]

# (name, sprite left, top, expected colour of image pixel (x, y)).
SPRITES = [
    ("white", 100, 200, 0, 32, lambda c: c),
    ("red tint", 200, 200, 0, 32, lambda c: (c[0], 0, 0)),
    ("half alpha", 300, 200, 0, 32, lambda c: tuple(round(v * 128 / 255) for v in c)),
    ("whole image", 500, 200, 0, 0, lambda c: c),
]
# Corners (three of them in the transparent frame), the first opaque texel and one inside.
SAMPLE_POINTS = [(0, 0), (31, 0), (0, 31), (31, 31), (2, 3), (17, 9)]


class GraphicsDeviceTest(unittest.TestCase):

    def run_check(self, session: WineSession, image: str, *settings: str):
        program = windows_program("tools/graphics_check/graphics-check.exe")
        process = session.start(program, [image, *settings], cwd=session.work)
        return process

    def picture(self, session: WineSession, process) -> Image:
        report = session.work / "graphics-check.txt"
        poll(lambda: report.exists() and report.read_text().count("\n") == 3, 30,
             "the check program's report")
        window = session.wait_for_window("^graphics-check$")
        self.assertEqual(session.geometry(window)[2:], (640, 480))
        return session.screenshot(window), report.read_text()

    def assert_text_inside_rects(self, image) -> None:
        for name, (rect, colour_test) in TEXT_RECTS.items():
            with self.subTest(text=name):
                left, top, right, bottom = rect
                self.assertGreater(image.lit(left, top, right, bottom), 20)
                # Glyphs, not boxes: blending by coverage leaves most of the rectangle dark.
                self.assertLess(image.lit(left, top, right, bottom),
                                0.6 * (right - left) * (bottom - top))
                if colour_test:
                    lit = image.lit(left, top, right, bottom)
                    self.assertEqual(image.count(left, top, right, bottom,
                                                 lambda p: max(p) > 40 and colour_test(p)), lit)
        # Nothing lit in the text band outside the rectangles.
        text_area = image.crop(0, 0, 300, 150)
        box = text_area.bounding_box()
        self.assertIsNotNone(box)
        self.assertGreaterEqual(box[0], 20)
        self.assertLessEqual(box[2], 84)
        self.assertGreaterEqual(box[1], 20)
        self.assertLessEqual(box[3], 116)
        title_box = image.crop(0, 280, 640, 200).bounding_box()
        self.assertIsNotNone(title_box)
        self.assertGreaterEqual(title_box[0], 20)
        self.assertLessEqual(title_box[2], 212)
        self.assertGreaterEqual(title_box[1] + 280, 300)
        self.assertLessEqual(title_box[3] + 280, 364)

    def test_picture_with_image(self) -> None:
        with WineSession("graphics-picture") as session:
            write_dds(session.work / "check.dds")
            process = self.run_check(session, "check.dds")
            image, report = self.picture(session, process)
            image.save_png(session.work / "picture.png")
            for name, left, top, image_left, image_top, expected in SPRITES:
                for i, j in SAMPLE_POINTS:
                    with self.subTest(sprite=name, at=(i, j)):
                        want = expected(shown_colour(image_left + i, image_top + j))
                        got = image.pixel(left + i, top + j)
                        for channel in range(3):
                            self.assertLessEqual(abs(got[channel] - want[channel]), 2, (got, want))
            # One texel per pixel: the white sprite's opaque texels cover exactly 102-131 x
            # 203-231, its frame leaves the screen black.
            self.assertEqual(image.crop(90, 190, 52, 52).bounding_box(), (12, 13, 42, 42))
            self.assertEqual(image.crop(500, 200, 60, 100).bounding_box(),
                             (2, 3, IMAGE_WIDTH, IMAGE_HEIGHT))
            for rect in EMPTY_QUADS:
                with self.subTest(empty=rect):
                    self.assertEqual(image.lit(*rect, threshold=8), 0)
            self.assert_text_inside_rects(image)
            values = dict(line.split() for line in report.splitlines())
            self.assertEqual(values["fontSize"], "16")
            # A B C D E F G H W 8 and three katakana, each rasterised once, never again.
            self.assertEqual(values["rasterisedAfterFirstFrame"], "13")
            self.assertEqual(values["rasterisedAfterThirdFrame"], "13")

    def test_missing_image_draws_text_only(self) -> None:
        # Without the render-state preset, as on the first title screen: text still blends.
        with WineSession("graphics-missing-image") as session:
            process = self.run_check(session, "data\\missing.dds", "0", "0", "1", "1", "0")
            image, _ = self.picture(session, process)
            self.assertEqual(image.lit(90, 190, 640, 290, threshold=8), 0)
            self.assert_text_inside_rects(image)

    def test_full_screen_on_a_screen_of_its_size(self) -> None:
        # Without the 60 Hz switch, on a virtual screen of exactly the back buffer's size.
        with WineSession("graphics-full-screen", screen=(640, 480)) as session:
            write_dds(session.work / "check.dds")
            process = self.run_check(session, "check.dds", "1", "0", "1", "1")
            image, _ = self.picture(session, process)
            self.assertEqual(image.crop(90, 190, 52, 52).bounding_box(), (12, 13, 42, 42))
            self.assertEqual(image.pixel(100 + 17, 200 + 9), image_colour(17, 32 + 9))
            self.assert_text_inside_rects(image)

    def test_initialisation_codes(self) -> None:
        cases = [
            # (settings: fullScreen vsyncWait hardTL bit, exit status = 10 + code)
            (("1", "1", "1", "1"), 14),  # the virtual display refuses 60 Hz
            (("0", "0", "3", "1"), 13),  # no device type for hardTL 3: the creation check fails
        ]
        with WineSession("graphics-init-codes") as session:
            for settings, status in cases:
                with self.subTest(settings=settings):
                    process = self.run_check(session, "none.dds", *settings)
                    self.assertEqual(session.exit_status(process, 60), status)


if __name__ == "__main__":
    unittest.main()
