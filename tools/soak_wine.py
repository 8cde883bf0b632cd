"""Ten minutes (or MINUTES) of scripted play of the Windows game under Wine, measuring that its
memory and its frame pacing hold steady.

The game (win64 build) runs in a window on a virtual display with a Wine prefix of its own and
its data files. Random key holds (the arrows and Z, which also confirms the title and the
game-over screen) play game after game. Every few seconds the game's resident set (the working
set as Wine's process shows it to Linux) is sampled; Wine's own frame counter (debug channel
"fps", printed about once a second by the Direct3D swap chain) gives the frame rate.

Passes when the resident set grows by less than 5% after the first minute, and the frame rate
of the last minute matches the first minute's (median within 5%, slowest tenth of the seconds
within 10%). Seconds spent on the title screen, which presents once and waits, do not count. Other programs competing for the processor show up as slow seconds: run it on a
quiet machine.
Usage: bash tools/soak-wine.sh [MINUTES]   (builds the game, then runs this)
"""

from __future__ import annotations

import random
import re
import shutil
import statistics
import sys
import threading
import time
from pathlib import Path


from winelab import WineSession, source_dir, windows_program

SAMPLE_SECONDS = 5
MAX_GROWTH = 0.05
MAX_REPORT_GAP = 1.5  # seconds between two of Wine's frame-rate reports while frames flow
FPS_LINE = re.compile(rb"@ approx ([0-9.]+)fps")
KEYS = ["Left", "Right", "z"]


def resident_kib(pid: int) -> int:
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def main() -> int:
    minutes = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
    duration = minutes * 60
    game_exe = windows_program("game/shell/win32/game.exe")
    with WineSession("soak_wine") as session:
        folder = session.work / "game"
        shutil.copytree(source_dir() / "data", folder / "data")
        (folder / "config.ini").write_bytes(b"[CONFIG]\r\nFullScreen=0\r\n")
        game = session.start(game_exe, cwd=folder, extra_env={"WINEDEBUG": "-all,fps"})

        fps: list[tuple[float, float]] = []
        started = time.monotonic()

        def read_fps() -> None:
            for line in game.stderr:
                match = FPS_LINE.search(line)
                if match:
                    fps.append((time.monotonic() - started, float(match.group(1))))

        threading.Thread(target=read_fps, daemon=True).start()
        window = session.wait_for_window("^MainForm$", timeout=60)
        _, _, width, height = session.geometry(window)
        session.click_window(window, width // 2, height // 2)

        rss: list[tuple[float, int]] = []
        script = random.Random(1)
        next_sample = 0.0
        while (now := time.monotonic() - started) < duration:
            if game.poll() is not None:
                print(f"the game ended after {now:.0f} s with status {game.returncode}")
                return 1
            if now >= next_sample:
                rss.append((now, resident_kib(game.pid)))
                next_sample += SAMPLE_SECONDS
            keys = script.sample(KEYS, script.randint(0, 2))
            for key in keys:
                session.key_down(key)
            time.sleep(script.uniform(0.05, 0.6))
            for key in keys:
                session.key_up(key)

    first = [kib for t, kib in rss if 55 <= t <= 65]
    later = [kib for t, kib in rss if t > 65]
    baseline = max(first) if first else rss[0][1]
    peak = max(later) if later else baseline
    growth = (peak - baseline) / baseline
    # Wine reports the rate since its previous report at the next frame presented. The title
    # screen presents once and waits for a key, so a report that came more than
    # MAX_REPORT_GAP after the one before covers such a pause at a low rate: it says how long
    # the title lasted, not how fast frames came, and is set aside.
    playing = [(t, f) for (previous, _), (t, f) in zip([(0.0, 0.0)] + fps, fps)
               if t - previous <= MAX_REPORT_GAP]
    print(f"frame-rate reports: {len(fps)}, of which {len(fps) - len(playing)} followed a "
          f"title screen and are set aside")
    first_fps = [f for t, f in playing if 10 <= t <= 60]
    last_fps = [f for t, f in playing if t >= duration - 60]
    print(f"resident set: {baseline} KiB after the first minute, at most {peak} KiB later "
          f"({growth:+.1%})")
    problems = []
    if growth >= MAX_GROWTH:
        problems.append(f"the resident set grew by {growth:.1%}")
    if not first_fps or not last_fps:
        problems.append("no frame rate was reported (Wine's fps channel)")
    else:
        def tenth(values: list[float]) -> float:
            return sorted(values)[len(values) // 10]

        for name, values in (("first minute", first_fps), ("last minute", last_fps)):
            print(f"frames per second, {name}: median {statistics.median(values):.2f}, "
                  f"mean {statistics.mean(values):.2f}, slowest tenth {tenth(values):.2f}, "
                  f"slowest {min(values):.2f}, fastest {max(values):.2f} ({len(values)} reports)")
        first_median = statistics.median(first_fps)
        if abs(statistics.median(last_fps) - first_median) > 0.05 * first_median:
            problems.append("the median frame rate of the last minute differs from the first's")
        if tenth(last_fps) < 0.9 * tenth(first_fps):
            problems.append("the slowest seconds of the last minute are slower than the first's")
    for problem in problems:
        print(problem)
    print("soak:", "FAILED" if problems else "passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
