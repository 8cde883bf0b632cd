"""Plays the 64-bit game under Wine, from the repository's config.ini and data/.

With a display (DISPLAY set) the game starts on it, windowed as config.ini says, in a Wine
prefix of its own under build/play (Japanese font substitutes, Direct3D on the calling
thread), and this waits until the game ends.

Without a display it starts a virtual one, plays a short scripted game (title, Z, a few
seconds of arrows and jumps, game over, Z), saves screenshots of the title, play and
game-over screens and prints where they are.
"""

from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

import winelab as harness
from winelab import game_driver as game

ROOT = harness.source_dir()

PLAY_DIR = ROOT / "build" / "play"


def play_on_display(program: Path) -> int:
    prefix = PLAY_DIR / "prefix"
    env = {key: value for key, value in os.environ.items() if not key.startswith("WINE")}
    env.update({"WINEPREFIX": str(prefix), "WINEDEBUG": "-all",
                "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree=d;mshtml=d"})
    if not (prefix / "game-settings-done").exists():
        print(f"Making the Wine prefix {prefix} (once; it takes a while)...", flush=True)
        prefix.mkdir(parents=True, exist_ok=True)
        subprocess.run([harness.WINE, "wineboot", "-i"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        reg = PLAY_DIR / "settings.reg"
        reg.write_bytes(harness.reg_file(harness.BASE_SETTINGS))
        subprocess.run([harness.WINE, "regedit", "/S", str(reg)], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([harness.WINESERVER, "-w"], env=env, check=True)
        (prefix / "game-settings-done").write_text("done\n")
    print("Keys: arrows move, Z or Space starts and jumps, Escape ends the game.", flush=True)
    status = subprocess.run([harness.WINE, str(program)], env=env, cwd=ROOT).returncode
    subprocess.run([harness.WINESERVER, "-k"], env=env, check=False)
    print(f"The game ended with status {status - 256 if status > 127 else status}.")
    return 0


def scripted_game(program: Path) -> int:
    os.environ.setdefault("WINE_WORK_DIR", str(PLAY_DIR / "headless"))
    pictures = PLAY_DIR / "screenshots"
    pictures.mkdir(parents=True, exist_ok=True)
    with harness.WineSession("session") as session:
        print("No display: playing a short scripted game on a virtual one...", flush=True)
        process = session.start(program, cwd=ROOT)
        window = session.wait_for_window(game.WINDOW_TITLE, 120)
        title = game.wait_for_title(session, window, 120)
        title.save_png(pictures / "title.png")

        session.click_window(window, 320, 240)
        game.play_short_game(session, window, title, pictures)
        session.stop(process)
    print(f"Screenshots of the title, play and game-over screens are in {pictures}:")
    for name in ("title.png", "play.png", "game_over.png"):
        print(f"  {pictures / name}")
    return 0


def main() -> int:
    program = ROOT / "build" / "win64" / "game" / "shell" / "win32" / "game.exe"
    if os.environ.get("DISPLAY"):
        return play_on_display(program)
    os.environ["WIN64_BUILD_DIR"] = str(ROOT / "build" / "win64")
    return scripted_game(program)


if __name__ == "__main__":
    sys.exit(main())
