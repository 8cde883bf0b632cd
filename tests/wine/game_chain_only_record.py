"""The Windows game keeps the proof of both halves of a record that come from two games: the
scripted build of the game (its own shell, file store and recorder, with the seed and buttons
of a script) plays tests/replay/chain_only.replay under Wine, whose first game sets the score
and whose second raises only the chain. score.dat then holds the first game's score and the
second game's chain, and the native game-sim re-plays score.rep to exactly that record, one
game for each half. Both files are the ones game-sim --keep leaves for the same script.
"""

from __future__ import annotations

import re
import shutil
import subprocess
import sys
from pathlib import Path

from winelab import game_driver as game
import winelab as harness

SCRIPT = harness.source_dir() / "tests" / "replay" / "chain_only.replay"
# The script's games: the first scores 4 with a chain of 1, the second 3 with a chain of 2.
BEST_SCORE = 4
LONGEST_CHAIN = 2
# The script lasts 2022 frames, about 34 seconds at 60 frames a second.
PLAY_SECONDS = 120

OUTCOME = r"record (\d{6})(\d{9}) chain (\d+) level \d+ frames \d+\n"


def replayed_games(game_sim: Path, score_rep: Path) -> list[tuple[int, int]]:
    """What game-sim's re-play of score.rep proves: the record, then each game's score and
    chain."""
    played = subprocess.run([str(game_sim), "--replay", str(score_rep)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, check=False, timeout=120, text=True)
    if played.returncode != 0:
        raise harness.HarnessError(f"game-sim refuses score.rep: {played.stderr.strip()}")
    found = re.fullmatch(f"{OUTCOME}game 1 {OUTCOME}game 2 {OUTCOME}", played.stdout)
    if found is None:
        raise harness.HarnessError(f"game-sim did not find two games: {played.stdout!r}")
    print("game-sim: " + played.stdout.strip().replace("\n", "; "))
    numbers = [int(value) for value in found.groups()]
    return [(numbers[i] * 10**9 + numbers[i + 1], numbers[i + 2]) for i in range(0, 9, 3)]


def kept_by_game_sim(game_sim: Path, folder: Path) -> None:
    """score.dat and score.rep as game-sim --keep leaves them for the script."""
    with SCRIPT.open("rb") as script:
        kept = subprocess.run([str(game_sim), "--keep", str(folder)], stdin=script,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False,
                              timeout=120, text=True)
    if kept.returncode != 0:
        raise harness.HarnessError(f"game-sim --keep failed: {kept.stderr.strip()}")


def main() -> int:
    score_check = game.native_tool("SCORE_CHECK_TOOL", "tests/scorefile/score-check")
    game_sim = game.native_tool("GAME_SIM_TOOL", "tools/replay/game-sim")
    scripted_game = harness.windows_program("tests/wine/win32/scripted-game.exe")
    with harness.WineSession("game_chain_only_record") as session:
        reference = session.work / "kept_by_game_sim"
        kept_by_game_sim(game_sim, reference)

        folder = game.make_game_folder(session, "game", game.WINDOWED_640)
        shutil.copyfile(SCRIPT, folder / "chain_only.replay")
        score_dat, score_rep = folder / "score.dat", folder / "score.rep"
        game.warm_up(session)
        process = session.start(scripted_game, ["chain_only.replay"], cwd=folder)
        session.wait_for_window(game.WINDOW_TITLE, 60)
        status = game.exit_status(process, PLAY_SECONDS)
        errors = process.stderr.read().decode(errors="replace") if process.stderr else ""
        if status != 0:
            raise harness.HarnessError(f"the scripted game ended with {status}: "
                                       f"{errors[-2000:]}")

        high, low, chain = game.score_file_record(score_check, score_dat)
        record = (high * 10**9 + low, chain)
        print(f"score.dat holds score {record[0]} chain {record[1]}")
        if record != (BEST_SCORE, LONGEST_CHAIN):
            raise harness.HarnessError(f"score.dat holds {record}, not the first game's score "
                                       f"{BEST_SCORE} with the second game's chain "
                                       f"{LONGEST_CHAIN}")
        if score_rep.read_bytes()[4] != 2:
            raise harness.HarnessError("score.rep is not a file of two games (version 2)")
        proven, first, second = replayed_games(game_sim, score_rep)
        if proven != record:
            raise harness.HarnessError(f"score.rep proves {proven}, score.dat holds {record}")
        if first[0] != BEST_SCORE or first[1] >= LONGEST_CHAIN:
            raise harness.HarnessError(f"score.rep's first game {first} does not prove the score")
        if second[1] != LONGEST_CHAIN or second[0] >= BEST_SCORE:
            raise harness.HarnessError(f"score.rep's second game {second} does not prove the "
                                       f"chain alone")

        # The Windows game keeps exactly what the native keeper keeps for the same play.
        for name in ("score.dat", "score.rep"):
            if (folder / name).read_bytes() != (reference / name).read_bytes():
                raise harness.HarnessError(f"{name} differs from the one game-sim --keep leaves")
        leftovers = sorted(p.name for p in folder.iterdir() if p.name.startswith("score"))
        if leftovers != ["score.dat", "score.rep"]:
            raise harness.HarnessError(f"score files left in the folder: {leftovers}")
        print(f"score.rep: {score_rep.stat().st_size} bytes, two games, the same as game-sim's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
