"""The Windows game keeps the replay of its best game: games are played in game.exe under Wine
until one sets a new best record. score.rep appears only once the game-over screen is left,
never before score.dat, and the native game-sim re-plays it to exactly the record that the
score-file code reads from score.dat. A game that sets no record leaves no score.rep.
"""

from __future__ import annotations

import re
import subprocess
import sys
import time
from pathlib import Path

from winelab import game_driver as game
import winelab as harness

# Short jumps to alternate sides with pauses between them: in the headless runner this walk
# collects a bell in about two games of three, whatever the seed. Each step holds its keys
# together for its time. A jump pressed after play ended may leave the game-over screen before
# the test sees it; the test notices that by score.dat being replaced, and presses no more
# keys in that game.
WALK = [(("Left", "z"), 0.17), ((), 0.33), (("Right", "z"), 0.17), ((), 0.33)] * 10
MAX_GAMES = 8  # games to play for one that sets a record


def file_stamp(path: Path) -> tuple[int, int] | None:
    """Changes whenever the file is replaced (a new inode each time) or rewritten."""
    try:
        status = path.stat()
    except FileNotFoundError:
        return None
    return status.st_ino, status.st_mtime_ns


def play_game(session: harness.WineSession, window: str, walk, score_dat: Path) -> bool:
    """Plays one game with `walk` until it ends: True when the game-over screen is showing,
    False when a jump already left it (score.dat was replaced)."""
    before = file_stamp(score_dat)
    for keys, seconds in walk:
        if file_stamp(score_dat) != before:
            return False
        for name in keys:
            session.key_down(name)
        time.sleep(seconds)
        for name in keys:
            session.key_up(name)
        time.sleep(0.05)
    previous = [session.screenshot(window)]

    def ended() -> str | None:
        if file_stamp(score_dat) != before:
            return "left"
        image = session.screenshot(window)
        shown = game.game_over_shown(previous[0], image)
        previous[0] = image
        return "shown" if shown else None
    return harness.poll(ended, 90, "the game-over screen", interval=0.2) == "shown"


def replayed_record(game_sim: Path, score_rep: Path) -> tuple[int, int, int]:
    """The record that game-sim reaches by re-playing score.rep: score as high and low parts
    (six and nine digits), and chain."""
    played = subprocess.run([str(game_sim), "--replay", str(score_rep)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, check=False, timeout=120, text=True)
    if played.returncode != 0:
        raise harness.HarnessError(f"game-sim refuses score.rep: {played.stderr.strip()}")
    match = re.fullmatch(r"record (\d{6})(\d{9}) chain (\d+) level (\d+) frames (\d+)\n",
                         played.stdout)
    if match is None:
        raise harness.HarnessError(f"game-sim printed {played.stdout!r}")
    print(f"game-sim: {played.stdout.strip()}")
    return int(match[1]), int(match[2]), int(match[3])


def main() -> int:
    score_check = game.native_tool("SCORE_CHECK_TOOL", "tests/scorefile/score-check")
    game_sim = game.native_tool("GAME_SIM_TOOL", "tools/replay/game-sim")
    artifacts = Path(harness.work_dir("game_best_replay_pictures"))
    with harness.WineSession("game_best_replay") as session:
        folder = game.make_game_folder(session, "game", game.WINDOWED_640)
        score_dat, score_rep = folder / "score.dat", folder / "score.rep"
        game.warm_up(session)
        process, window, title = game.start_to_title(session, folder)

        record = (0, 0, 0)
        for number in range(1, MAX_GAMES + 1):
            session.click_window(window, 320, 240)
            session.key("z", hold=0.1)
            game.wait_for_play(session, window, title, 15)
            before = file_stamp(score_dat)
            try:
                over = play_game(session, window, WALK, score_dat)
            except harness.HarnessError:
                session.save_screenshot(artifacts / f"game_{number}_not_over.png", window)
                raise
            if over:
                # The game over is showing: nothing is written until it is left.
                if file_stamp(score_dat) != before or score_rep.exists():
                    raise harness.HarnessError("a score file was written before leaving the "
                                               "game-over screen")
                session.key("z", hold=0.1)
            harness.poll(lambda: file_stamp(score_dat) != before, 15, "score.dat written")
            record = game.score_file_record(score_check, score_dat)
            print(f"game {number}: score.dat holds {record[0]:06d}{record[1]:09d} "
                  f"chain {record[2]}")
            # The title again, with the record: the next game starts from there.
            lines = game.title_lines(*record)

            def title_with_record() -> harness.Image | None:
                image = session.screenshot(window)
                return image if not game.title_layout_faults(image, lines) else None
            title = harness.poll(title_with_record, 15, "the title with the record",
                                 interval=0.2)
            if record != (0, 0, 0):
                break
            if score_rep.exists():
                raise harness.HarnessError("a game that set no record left a score.rep")
        else:
            raise harness.HarnessError(f"none of {MAX_GAMES} games scored")

        harness.poll(lambda: score_rep.exists(), 15, "score.rep beside score.dat")
        if score_rep.stat().st_mtime_ns < score_dat.stat().st_mtime_ns:
            raise harness.HarnessError("score.rep was written before score.dat")
        replayed = replayed_record(game_sim, score_rep)
        if replayed != record:
            raise harness.HarnessError(f"score.rep re-plays to {replayed}, score.dat holds "
                                       f"{record}")
        print(f"score.rep: {score_rep.stat().st_size} bytes, re-plays to score.dat's record")

        game.end_with_escape(session, process, window)
        leftovers = sorted(p.name for p in folder.iterdir() if p.name.startswith("score"))
        if leftovers != ["score.dat", "score.rep"]:
            raise harness.HarnessError(f"score files left in the folder: {leftovers}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
