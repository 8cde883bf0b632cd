"""The desktop game's CPU beside the Windows game's under Wine, and the desktop game's time from
start to its first drawn title.

In one Wine session on a virtual display whose PulseAudio null sink both games play into (at
real time, as to a sound card):
- CPU: for each of ROUNDS rounds, desktop-present-floor (a window that only clears and swaps
  its OpenGL ES 2 context at 60 frames per second: the floor of drawing in software here), the
  desktop game on its title screen, then in play (from Z on: play and the game-over screen
  that follows, which draw every frame alike), then the Windows game the same way, each
  measured over SECONDS as the CPU time (user and system) of its own process, in cores (CPU
  seconds per second). The medians over the rounds are printed with the desktop game's share
  of the Windows game's, each share taken within its own round, since this machine's speed
  drifts from minute to minute.
- Start: STARTS starts of the desktop game and as many of the floor, in turn, each timed from
  the start of its process to the first picture of its window that shows the title (or the
  floor's grey), read straight from the X server every few milliseconds (the window is looked
  for at the same pace). Each time lies between the look before (not yet drawn) and the look
  that saw it.
The load average is printed before and after.

Run after building the linux preset (game, desktop-present-floor) and the win64 preset (game):
  bash tools/wine-python.sh bench/desktop/desktop_cost.py [SECONDS] [ROUNDS] [STARTS]
"""

from __future__ import annotations

import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

import winelab as harness
from winelab.processes import cores_over
from winelab import game_driver as game
from window_pixels import XServer, lit_pixels

# The benchmarks' prefixes and displays live in a build folder of their own.
os.environ.setdefault("WINE_WORK_DIR", str(harness.source_dir() / "build" / "bench-wine"))

DESKTOP_GAME = harness.source_dir() / "build" / "linux" / "play" / "game"
FLOOR = harness.source_dir() / "build" / "linux" / "bench" / "desktop-present-floor"
LOOK_INTERVAL = 0.003  # seconds between two looks at the starting game's window


def start_desktop(session: harness.WineSession, folder: Path,
                  program: Path = DESKTOP_GAME) -> subprocess.Popen:
    """A desktop program (the game by default) on the session's display and sound server."""
    env = dict(session.env, SDL_AUDIODRIVER="pulseaudio")
    return subprocess.Popen([str(program)], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)


def measure_floor(session, folder, seconds) -> float:
    process = start_desktop(session, folder, FLOOR)
    try:
        session.wait_for_window("^present-floor$", 30)
        time.sleep(3)
        return cores_over(process.pid, seconds)
    finally:
        harness.end_process(process)


def measure_desktop(session, folder, seconds) -> dict[str, float]:
    process = start_desktop(session, folder)
    try:
        window = session.wait_for_window(game.WINDOW_TITLE, 30)
        game.wait_for_title(session, window, 30)
        time.sleep(3)
        cores = {"title": cores_over(process.pid, seconds)}
        # Without a window manager SDL takes keys only once its window has the focus.
        session.xdotool("windowfocus", window)
        session.click_window(window, 320, 240)
        session.key("z")
        cores["play"] = cores_over(process.pid, seconds)
    finally:
        harness.end_process(process)
    return cores


def measure_windows(session, folder, seconds) -> dict[str, float]:
    process, window, _ = game.start_to_title(session, folder)
    time.sleep(3)
    cores = {"title": cores_over(process.pid, seconds)}
    session.click_window(window, 320, 240)
    session.key("z")
    cores["play"] = cores_over(process.pid, seconds)
    session.stop(process)
    return cores


TITLE_TOP = game.title_lines()[-1].top


def title_drawn(pixels: bytes) -> bool:
    """The title's large line is lit and the band under it is black (as the title screen is
    recognised everywhere; the window starts black or white before its first frame). The
    pixels are 180 rows from the top of that line."""
    line, band = pixels[:64 * 640 * 4], pixels[90 * 640 * 4:]
    return lit_pixels(line) > 200 and lit_pixels(band) == 0


def floor_drawn(pixels: bytes) -> bool:
    return lit_pixels(pixels) == len(pixels) // 4


def time_to_picture(session, server: XServer, folder: Path, program: Path, name: str,
                    drawn) -> tuple[float, float]:
    """One start of `program`: the times (seconds) of the last look at its window `name` that
    did not see what `drawn` asks for and of the first that did."""
    started = time.monotonic()
    process = start_desktop(session, folder, program)
    before = 0.0
    try:
        while time.monotonic() - started < 30:
            window = server.window_named(name)
            pixels = server.pixels(window, 0, TITLE_TOP, 640, 180) if window else None
            now = time.monotonic() - started
            if pixels and drawn(pixels):
                return before, now
            before = now
            time.sleep(LOOK_INTERVAL)
        raise harness.HarnessError(f"{program.name} showed no picture within 30 s")
    finally:
        harness.end_process(process)


def print_start_times(what: str, times: list[tuple[float, float]]) -> None:
    seen = sorted(after for _, after in times)
    print(f"  {what}: median {statistics.median(seen) * 1000:.0f} ms, fastest "
          f"{seen[0] * 1000:.0f} ms, slowest {seen[-1] * 1000:.0f} ms (each look at most "
          f"{max(a - b for b, a in times) * 1000:.0f} ms after the one before)")


def main() -> int:
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    starts = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    for program in (DESKTOP_GAME, FLOOR, game.game_program()):
        if not program.is_file():
            print(f"{program} is missing: build the linux and win64 presets first")
            return 1
    print("load average before: %.2f %.2f %.2f" % os.getloadavg(), flush=True)
    results = []
    with harness.WineSession("desktop_cost", sound="pulse") as session:
        folder = game.make_game_folder(session, "game", game.WINDOWED_640)
        floors = []
        for index in range(rounds):
            floors.append(measure_floor(session, folder, seconds))
            desktop = measure_desktop(session, folder, seconds)
            windows = measure_windows(session, folder, seconds)
            results.append((desktop, windows))
            print(f"round {index + 1}: floor {floors[-1]:.3f}, desktop title "
                  f"{desktop['title']:.3f} play {desktop['play']:.3f}, Windows under Wine title "
                  f"{windows['title']:.3f} play {windows['play']:.3f} cores", flush=True)

        server = XServer(session.display)
        try:
            game_times, floor_times = [], []
            for _ in range(starts):
                game_times.append(time_to_picture(session, server, folder, DESKTOP_GAME,
                                                  "MainForm", title_drawn))
                time.sleep(1)
                floor_times.append(time_to_picture(session, server, folder, FLOOR,
                                                   "present-floor", floor_drawn))
                time.sleep(1)
        finally:
            server.close()

    print(f"CPU, medians over {rounds} rounds of {seconds:.0f} s (goal: the desktop game at most "
          "0.3 x the Windows game's):")
    print(f"  floor: {statistics.median(floors):.3f} cores")
    for scene in ("title", "play"):
        desktop = statistics.median(d[scene] for d, _ in results)
        windows = statistics.median(w[scene] for _, w in results)
        share = statistics.median(d[scene] / w[scene] for d, w in results)
        print(f"  {scene:5}: desktop {desktop:.3f} cores, Windows under Wine {windows:.3f} cores, "
              f"{share:.2f} x")
    print(f"start to the first picture over {starts} starts each (goal: the title under 300 ms):")
    print_start_times("desktop game, title", game_times)
    print_start_times("floor, grey", floor_times)
    print("load average after: %.2f %.2f %.2f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
