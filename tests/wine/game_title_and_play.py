"""A whole round of the game under Wine: the title screen, with text exactly where the rules
put each line (the time it took is printed as a figure: start-up speed is measured, not
asserted, since a loaded machine makes any limit flaky); a game started with Z and played with the arrow keys
until it ends; the game-over screen; Z writes a score.dat that the score-file code accepts;
the title then shows that record.
"""

from __future__ import annotations

import subprocess
import sys
import time
from pathlib import Path

from winelab import game_driver as game
import winelab as harness

TITLE_GOAL = 2.0  # seconds from start to the title screen, reported against the figure


def main() -> int:
    score_check = game.native_tool("SCORE_CHECK_TOOL", "tests/scorefile/score-check")
    artifacts = Path(harness.work_dir("game_title_and_play_pictures"))
    with harness.WineSession("game_title_and_play") as session:
        folder = game.make_game_folder(session, "game", game.WINDOWED_640)
        game.warm_up(session)
        # A first start loads and caches what Wine needs for Direct3D and the fonts, which
        # takes seconds once per session; the start that is timed is the game's own.
        process, window, _ = game.start_to_title(session, folder)
        game.end_with_escape(session, process, window)

        started = time.monotonic()
        process = session.start(game.game_program(), cwd=folder)
        window = session.wait_for_window(game.WINDOW_TITLE, 30)
        print(f"window after {time.monotonic() - started:.2f} s")
        first_title = game.wait_for_title(session, window, 30)
        title_seconds = time.monotonic() - started
        first_title.save_png(artifacts / "title.png")
        faults = game.title_layout_faults(first_title, game.title_lines())
        if faults:
            raise harness.HarnessError("title screen: " + "; ".join(faults))
        print(f"title after {title_seconds:.2f} s, every line in its place")

        # Z starts a game; the arrow keys play it until it ends. (No jumps: Z on the game-over
        # screen would leave it.)
        session.click_window(window, 320, 240)
        session.key("z")
        game.wait_for_play(session, window, first_title, 15)
        game.hold_keys(session, [("Left", 0.6), ("Right", 0.8), ("Left", 0.4), ("Right", 0.5),
                                 ("Left", 0.5), ("Right", 0.6)])
        try:
            over = game.wait_for_game_over(session, window, 90)
        except harness.HarnessError:
            session.save_screenshot(artifacts / "not_over.png", window)
            raise
        over.save_png(artifacts / "game_over.png")
        if (folder / "score.dat").exists():
            raise harness.HarnessError("score.dat was written before leaving the game-over screen")

        session.key("z", hold=0.1)
        harness.poll(lambda: (folder / "score.dat").exists(), 15, "score.dat")
        checked = subprocess.run([str(score_check), str(folder / "score.dat")],
                                 stdout=subprocess.PIPE, check=False, timeout=60)
        if checked.returncode != 0:
            raise harness.HarnessError(f"the score-file code rejects score.dat: "
                                       f"{(folder / 'score.dat').read_bytes()!r}")
        high, low, chain = (int(value) for value in checked.stdout.split())
        print(f"score.dat accepted: score {high:06d}{low:09d}, chain {chain}")

        # The title again, showing the record just written.
        def title_with_record() -> harness.Image | None:
            image = session.screenshot(window)
            return image if not game.title_layout_faults(image, game.title_lines(high, low, chain)) else None
        second_title = harness.poll(title_with_record, 15, "the title with the new record",
                                    interval=0.2)
        second_title.save_png(artifacts / "title_again.png")
        shown = game.best_line_zero_pattern(second_title, first_title)
        expected = game.record_zero_pattern(high, low, chain)
        if shown != expected:
            raise harness.HarnessError(f"the best line shows digits {shown}, the record {expected}")
        if process.poll() is not None:
            raise harness.HarnessError(f"the game ended with {process.returncode}")
    print("a round played; score.dat valid and shown on the title")
    print(f"figure: title {title_seconds:.2f} s after start (goal {TITLE_GOAL} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
