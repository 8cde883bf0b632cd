"""Plays the desktop game (the linux preset's build/linux/play/game) from the repository's
config.ini and data/, writing score.dat and score.rep beside them.

With a display (DISPLAY or WAYLAND_DISPLAY set) the game starts on it, as config.ini says, and
this waits until it ends.

Without a display it starts a virtual one, plays a short scripted game (title, Z, a few
seconds of arrows, game over, Z, Escape) with the sound going nowhere (SDL's dummy output),
saves screenshots of the title, play and game-over screens and prints where they are.
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import winelab as harness
from winelab import game_driver as game
from winelab.display import start_xvfb

ROOT = harness.source_dir()
PROGRAM = ROOT / "build" / "linux" / "play" / "game"
PICTURES = ROOT / "build" / "linux" / "screenshots"


def exit_status_text(status: int) -> str:
    """The status as the game meant it (-1 reads as 255 through the shell)."""
    return str(status - 256 if status > 127 else status)


def play_on_display() -> int:
    print("Keys: arrows move, Z or Space starts and jumps, Alt+Enter switches full screen, "
          "Escape ends the game.", flush=True)
    status = subprocess.run([str(PROGRAM)], cwd=ROOT, check=False).returncode
    print(f"The game ended with status {exit_status_text(status)}.")
    return 0


def scripted_game(runtime: Path) -> int:
    PICTURES.mkdir(parents=True, exist_ok=True)
    xvfb, display_name = start_xvfb(1024, 768)
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("DISPLAY", "WAYLAND_", "XDG_RUNTIME", "SDL_"))}
    # A runtime folder of its own holds the one-copy lock; no sound device is needed.
    env.update(DISPLAY=display_name, XDG_RUNTIME_DIR=str(runtime), SDL_AUDIODRIVER="dummy")
    screen = harness.Display(env)
    process = None
    try:
        print("No display: playing a short scripted game on a virtual one...", flush=True)
        process = subprocess.Popen([str(PROGRAM)], cwd=ROOT, env=env, start_new_session=True)
        window = screen.wait_for_window(game.WINDOW_TITLE, 30)
        title = game.wait_for_title(screen, window, 30)
        title.save_png(PICTURES / "title.png")

        # Without a window manager SDL takes keys only once its window has the focus.
        screen.xdotool("windowfocus", window)
        screen.click_window(window, 320, 240)
        game.play_short_game(screen, window, title, PICTURES)
        screen.key("Escape", hold=0.1)
        status = harness.exit_status(process, 30)
    finally:
        if process is not None:
            harness.end_process(process)
        harness.end_process(xvfb)
    print(f"The game ended with status {exit_status_text(status)}. Screenshots of the title, "
          f"play and game-over screens are in {PICTURES}:")
    for name in ("title.png", "play.png", "game_over.png"):
        print(f"  {PICTURES / name}")
    return 0 if status == 0 else 1


def main() -> int:
    if not PROGRAM.is_file():
        print(f"{PROGRAM} is missing: build the linux preset first", file=sys.stderr)
        return 1
    if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
        return play_on_display()
    runtime = Path(tempfile.mkdtemp(prefix="play-desktop-"))
    try:
        return scripted_game(runtime)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
