"""CPU cost of the game under Wine, beside the floor that Wine's renderer sets here.

In one Wine session on a virtual display: present-floor (a 640 x 480 Direct3D 8 window that is
only cleared and presented at 60 frames per second), then the game on its title screen, then
the game in play (from Z on, play and the game-over screen that follows, which draw every
frame alike), and once more in play without its music file, which shows what the music's
own synthesis costs. Each is measured over the same number of seconds as the CPU time (user and
system) its own process took, in cores (CPU seconds per second).

Run from the repository after building the win64 preset: python3 tools/pace_bench/cpu_cost.py
"""

from __future__ import annotations

import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "wine"))
os.environ.setdefault("WIN64_BUILD_DIR", str(ROOT / "build" / "win64"))
os.environ.setdefault("WINE_WORK_DIR", str(ROOT / "build" / "bench-wine"))
import game_driver as game  # noqa: E402
import wine_harness as harness  # noqa: E402

SECONDS = 10.0
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def cores_over(pid: int, seconds: float) -> float:
    before, started = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / (time.monotonic() - started)


def main() -> int:
    floor_program = harness.windows_program("tools/pace_bench/present-floor.exe")
    with harness.WineSession("cpu_cost") as session:
        folder = game.make_game_folder(session, "game", game.WINDOWED_640)
        game.warm_up(session)

        floor = session.start(floor_program, ["40"])
        session.wait_for_window("present-floor", 60)
        time.sleep(3)
        floor_cores = cores_over(floor.pid, SECONDS)
        session.stop(floor)

        process, window, _ = game.start_to_title(session, folder)
        time.sleep(3)
        title_cores = cores_over(process.pid, SECONDS)

        session.click_window(window, 320, 240)
        session.key("z")
        play_cores = cores_over(process.pid, SECONDS)
        game.end_with_escape(session, process, window)

        silent = game.make_game_folder(session, "silent", game.WINDOWED_640, ("bgm00.mid",))
        process, window, _ = game.start_to_title(session, silent)
        session.click_window(window, 320, 240)
        session.key("z")
        silent_cores = cores_over(process.pid, SECONDS)
        session.stop(process)

    print(f"present-floor (clear and present, 60 fps): {floor_cores:.3f} cores")
    print(f"game on the title screen:                  {title_cores:.3f} cores "
          f"({title_cores / floor_cores:.2f} x the floor)")
    print(f"game in play and game over:                {play_cores:.3f} cores "
          f"({play_cores / floor_cores:.2f} x the floor)")
    print(f"game in play without its music:            {silent_cores:.3f} cores "
          f"({silent_cores / floor_cores:.2f} x the floor)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
