"""CPU cost of the game under Wine, beside the floor that Wine's renderer sets here.

In one Wine session on a virtual display: present-floor (a 640 x 480 Direct3D 8 window that is
only cleared and presented at 60 frames per second), then the game on its title screen, then
the game in play (from Z on, play and the game-over screen that follows, which draw every
frame alike), and once more in play without its music file, which shows what the music's
own synthesis costs. Each is measured over the same number of seconds as the CPU time (user and
system) its own process took, in cores (CPU seconds per second). Three rounds of all four run
one after another; each figure is compared with its own round's floor and the medians are
printed, since this machine's speed drifts from minute to minute.

Run after building the win64 preset: bash tools/wine-python.sh tools/pace_bench/cpu_cost.py
"""

from __future__ import annotations

import os
import statistics
import sys
import time

from winelab import game_driver as game
import winelab as harness
from winelab.processes import cores_over

# The benchmarks' prefixes and displays live in a build folder of their own.
os.environ.setdefault("WINE_WORK_DIR", str(harness.source_dir() / "build" / "bench-wine"))

SECONDS = 10.0
ROUNDS = 3


def measure_round(session: harness.WineSession, floor_program, folder, silent) -> dict[str, float]:
    """One of each measurement, in a fixed order: floor, title, play, play without music."""
    floor = session.start(floor_program, ["40"])
    session.wait_for_window("present-floor", 60)
    time.sleep(3)
    cores = {"floor": cores_over(floor.pid, SECONDS)}
    session.stop(floor)

    process, window, _ = game.start_to_title(session, folder)
    time.sleep(3)
    cores["title"] = cores_over(process.pid, SECONDS)
    session.click_window(window, 320, 240)
    session.key("z")
    cores["play"] = cores_over(process.pid, SECONDS)
    game.end_with_escape(session, process, window)

    process, window, _ = game.start_to_title(session, silent)
    session.click_window(window, 320, 240)
    session.key("z")
    cores["silent"] = cores_over(process.pid, SECONDS)
    session.stop(process)
    return cores


def main() -> int:
    floor_program = harness.windows_program("tools/pace_bench/present-floor.exe")
    rounds = []
    with harness.WineSession("cpu_cost") as session:
        folder = game.make_game_folder(session, "game", game.WINDOWED_640)
        silent = game.make_game_folder(session, "silent", game.WINDOWED_640, ("bgm00.mid",))
        game.warm_up(session)
        for index in range(ROUNDS):
            rounds.append(measure_round(session, floor_program, folder, silent))
            print(f"round {index + 1}: " + ", ".join(
                f"{name} {value:.3f}" for name, value in rounds[-1].items()), flush=True)

    # Each figure against the floor of its own round, then the median over the rounds: the
    # machine's speed drifts between rounds more than within one.
    def ratio(name: str) -> float:
        return statistics.median(r[name] / r["floor"] for r in rounds)

    def median(name: str) -> float:
        return statistics.median(r[name] for r in rounds)

    print(f"medians over {ROUNDS} rounds:")
    print(f"present-floor (clear and present, 60 fps): {median('floor'):.3f} cores")
    print(f"game on the title screen:                  {median('title'):.3f} cores "
          f"({ratio('title'):.2f} x the floor)")
    print(f"game in play and game over:                {median('play'):.3f} cores "
          f"({ratio('play'):.2f} x the floor)")
    print(f"game in play without its music:            {median('silent'):.3f} cores "
          f"({ratio('silent'):.2f} x the floor)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
