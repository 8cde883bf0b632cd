"""The display settings of config.ini at work: 800 x 600 in a window gives that client area;
without config.ini the defaults ask for full screen with the 60 Hz switch, which a virtual
display refuses, so the refresh-rate message shows and the game ends with -1; with VSYNC_WAIT
0 the full-screen game starts on a virtual screen of exactly 640 x 480.
"""

from __future__ import annotations

import sys

from winelab import game_driver as game
import winelab as harness


def main() -> int:
    with harness.WineSession("game_display_modes", screen=(1024, 768)) as session:
        game.warm_up(session)

        folder = game.make_game_folder(
            session, "window800", "[CONFIG]\r\nFullScreen=0\r\nWidth=800\r\nHeight=600\r\n")
        process, window, _ = game.start_to_title(session, folder)
        _, _, width, height = session.geometry(window)
        if (width, height) != (800, 600):
            raise harness.HarnessError(f"client area {width} x {height}, not 800 x 600")
        game.end_with_escape(session, process, window)
        print("800 x 600 window: client area 800 x 600")

        folder = game.make_game_folder(session, "defaults", None)
        process = session.start(game.game_program(), cwd=folder)
        box = game.wait_for_message_box(session, game.WARNING_CAPTION, game.REFRESH_RATE_TEXT, 60)
        game.dismiss_message_box(session, box)
        status = game.exit_status(process, 30)
        if status != -1:
            raise harness.HarnessError(f"the refused 60 Hz switch ended the game with {status}")
        print("defaults on a 1024 x 768 virtual display: refresh-rate message, status -1")

    with harness.WineSession("game_display_modes_full", screen=(640, 480)) as session:
        game.warm_up(session)
        folder = game.make_game_folder(session, "full", "[CONFIG]\r\nVSYNC_WAIT=0\r\n")
        process, window, title = game.start_to_title(session, folder)
        game.require_title_layout(title, "full-screen title")
        geometry = session.geometry(window)
        if geometry[2:] != (640, 480):
            raise harness.HarnessError(f"full-screen window {geometry}, not 640 x 480")
        if game.window_shown(session, game.WARNING_CAPTION):
            raise harness.HarnessError("a warning came up in full screen")
        game.end_with_escape(session, process, window)
        print("VSYNC_WAIT 0 on a 640 x 480 virtual display: full screen, title drawn, status 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
