"""Absurd sizes in the game's files: a window width near 2^31 in config.ini cannot be a window,
so the device cannot be made and the game shows the device message and ends with -1 (no
crash); image files whose headers claim huge pictures are failed texture loads, and the game
still reaches its title and ends normally.
"""

from __future__ import annotations

import struct
import sys

from winelab import game_driver as game
import winelab as harness

DEVICE_TEXT = "デバイスの初期化に失敗＿|￣|○"


def dds_header(width: int, height: int, four_cc: bytes) -> bytes:
    """A DDS header of a block-compressed image of the given size, with no image data."""
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, 0x1007, height, width, 0, 0, 0)
    header += b"\0" * 44
    header += struct.pack("<II4sIIIII", 32, 0x4, four_cc, 0, 0, 0, 0, 0)
    header += struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    assert len(header) == 128
    return header


def main() -> int:
    with harness.WineSession("game_absurd_sizes", screen=(1024, 768)) as session:
        game.warm_up(session)

        # The images first: a game that reaches its title has Wine start its helper services,
        # which would otherwise start under (and hold the output of) the first window listing.
        folder = game.make_game_folder(session, "huge_images", "[CONFIG]\r\nFullScreen=0\r\n")
        (folder / "data" / "Chara.dds").write_bytes(dds_header(8192, 8192, b"DXT1") + b"\0" * 8)
        (folder / "data" / "gauge.dds").write_bytes(dds_header(0xFFFFFFFF, 0xFFFFFFFF, b"DXT5"))
        process, window, _ = game.start_to_title(session, folder)
        game.end_with_escape(session, process, window)
        print("image headers claiming 8192 x 8192 and 2^32 - 1 a side: title shown, status 0")

        folder = game.make_game_folder(
            session, "huge_window", "[CONFIG]\r\nFullScreen=0\r\nWidth=2147483647\r\nHeight=2147483647\r\n")
        process = session.start(game.game_program(), cwd=folder)
        box = game.wait_for_message_box(session, game.WARNING_CAPTION, DEVICE_TEXT, 60)
        game.dismiss_message_box(session, box)
        status = game.exit_status(process, 30)
        if status != -1:
            raise harness.HarnessError(f"a window of 2^31 - 1 ended the game with {status}, not -1")
        print("Width and Height 2147483647 in a window: device message, status -1")
    return 0


if __name__ == "__main__":
    sys.exit(main())
