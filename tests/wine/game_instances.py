"""One copy of the game at a time: a second copy shows the second-copy message and ends with
-1 while the first runs on; Escape ends the first with 0; a new copy then starts.
"""

from __future__ import annotations

import sys

from winelab import game_driver as game
import winelab as harness


def main() -> int:
    with harness.WineSession("game_instances") as session:
        folder = game.make_game_folder(session, "game", game.WINDOWED_640)
        game.warm_up(session)

        first, window, _ = game.start_to_title(session, folder)

        second = session.start(game.game_program(), cwd=folder)
        box = game.wait_for_message_box(session, game.SECOND_COPY_CAPTION, game.SECOND_COPY_TEXT)
        if second.poll() is not None:
            raise harness.HarnessError("the second copy ended before its message was answered")
        game.dismiss_message_box(session, box)
        status = game.exit_status(second, 30)
        if status != -1:
            raise harness.HarnessError(f"the second copy ended with {status}, not -1")
        if first.poll() is not None:
            raise harness.HarnessError(f"the first copy ended too, with {first.returncode}")
        if len(session.find_windows(game.WINDOW_TITLE)) != 1:
            raise harness.HarnessError("the second copy left a game window behind")
        print("second copy: message shown, status -1, first copy still running")

        game.end_with_escape(session, first, window)
        print("Escape: status 0")

        again, window, _ = game.start_to_title(session, folder)
        if game.window_shown(session, game.SECOND_COPY_CAPTION):
            raise harness.HarnessError("the new copy took itself for a second copy")
        game.end_with_escape(session, again, window)
        print("a new copy started after the first ended, and ended with 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
