"""Missing data files are no failure: without data\\Chara.dds the title and the status line
still show on black and nothing else is drawn; without the sound effects and the music the
game is silent; the game keeps running through a round and ends with 0 on Escape.
"""

from __future__ import annotations

import sys
import time

from winelab import game_driver as game
import winelab as harness

MISSING = ("Chara.dds", "bell10.wav", "crash16_c.wav", "fall00.wav", "pyoro26.wav", "bgm00.mid")


def main() -> int:
    with harness.WineSession("game_missing_data") as session:
        present = [name for name in MISSING
                   if (harness.source_dir() / "data" / name).exists()]
        folder = game.make_game_folder(session, "game", game.WINDOWED_640, tuple(present))
        game.warm_up(session)

        process, window, title = game.start_to_title(session, folder)
        game.require_title_layout(title, "title without data")

        session.click_window(window, 320, 240)
        session.key("z")
        # Play: the status line and the gauge at the foot of the field show; the field above
        # them stays black without the character sheet (a chain label could light a few
        # pixels; the sheet's 24 platforms would light thousands).
        status_band = 460

        def playing() -> harness.Image | None:
            image = session.screenshot(window)
            return image if image.lit(240, 460, 640, 476) > 300 else None
        image = harness.poll(playing, 30, "the status line of play", interval=0.2)
        above = image.lit(0, 0, 640, status_band)
        if above > 300:
            raise harness.HarnessError(f"{above} lit pixels above the status line without "
                                       "the character sheet")
        game.hold_keys(session, [("Left", 0.5), ("Right", 0.5), ("Left", 0.5)])
        time.sleep(1.0)
        if process.poll() is not None:
            raise harness.HarnessError(f"the game ended with {process.returncode}")

        game.end_with_escape(session, process, window)
    print("without the character sheet and the sounds: text on black, running, status 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
