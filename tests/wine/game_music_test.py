#!/usr/bin/env python3
"""End to end under Wine: the game's music is heard through the wave output while the game
runs.

One game is played on a recorded PulseAudio sink: the music must be heard once play starts,
with the fundamental of the song's lowest note in its spectrum; the jump effect must be
heard over it; after the press that leaves the game-over screen the music must fall silent
within 100 ms. The output's own count of buffer underruns, which it reports on closing
through the debug output, is printed for the record."""

from __future__ import annotations

import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import music_analysis as analysis  # noqa: E402
from music_session import Recorder, first_sound, prepare_data, report, run  # noqa: E402
from music_test import STOP_LIMIT_SECONDS, effect_level  # noqa: E402
from wine_harness import WineSession, poll, source_dir, windows_program  # noqa: E402

GAME = "game/shell/win32/game.exe"
SECOND = analysis.RATE
CONFIG = "[CONFIG]\r\nWidth=640\r\nHeight=480\r\nFullScreen=0\r\nVSYNC_WAIT=0\r\n"


def press_jump(session: WineSession, recorder: Recorder) -> int:
    """Presses Z; the recording position at the press."""
    session.key_down("z")
    at = recorder.position()
    time.sleep(0.06)
    session.key_up("z")
    return at


def wait_for_game_over(session: WineSession, window: str) -> None:
    """Play ends on its own; the game-over screen shows a frozen picture."""
    def frozen():
        first = session.screenshot(window).pixels
        time.sleep(0.25)
        return session.screenshot(window).pixels == first
    poll(frozen, 90, "the game-over screen", interval=0.1)


def main() -> int:
    with WineSession("game-music", sound="pulse") as session:
        music = prepare_data(session.work)
        (session.work / "config.ini").write_text(CONFIG, newline="")
        recorder = Recorder(session, session.work / "recording.raw")
        game = session.start(windows_program(GAME), cwd=session.work,
                             extra_env={"WINEDEBUG": "-all,+debugstr"})
        window = session.wait_for_window("^MainForm$", timeout=60)
        session.click_window(window, 320, 240)
        time.sleep(1.0)
        start_press = press_jump(session, recorder)  # leaves the title: play and music start
        play_start = first_sound(recorder, start_press)
        time.sleep(2.0)
        jump_press = press_jump(session, recorder)
        time.sleep(1.0)
        wait_for_game_over(session, window)
        time.sleep(1.5)  # the effects of the fall or the hit die away
        stop_press = press_jump(session, recorder)
        time.sleep(1.5)
        session.key_down("Escape")
        session.key("x")
        session.key_up("Escape")
        WineSession.exit_status(game, 20)
        debug = game.stderr.read().decode(errors="replace")
        session.stop(recorder.process)
        samples = recorder.samples()

    failures = []
    lowest = analysis.lowest_melodic_note(music)
    hertz = analysis.note_hertz(lowest)
    windows = range(play_start, jump_press - SECOND, SECOND // 2)
    fundamental = max(analysis.amplitude(samples, s, SECOND, hertz) for s in windows)
    below = max(analysis.amplitude(samples, s, SECOND, hertz * 2 ** (-3 / 12)) for s in windows)
    print(f"lowest note {lowest} ({hertz:.1f} Hz): {fundamental:.0f}, three semitones below {below:.0f}")
    if fundamental < 100 or fundamental < 4 * below:
        failures.append("no clear peak at the lowest note's fundamental")

    tone, after, alone = effect_level(samples, jump_press, source_dir() / "data" / "pyoro26.wav",
                                      play_start, jump_press)
    print(f"jump ({tone:.0f} Hz): {after:.0f} after the press, at most {alone:.0f} in the music alone")
    if after < 2 * alone or after < 100:
        failures.append("the jump effect is not heard over the music")

    last = max((f for f in range(stop_press - SECOND // 10, len(samples)) if samples[f] != 0),
               default=stop_press)
    print(f"silent {(last - stop_press) / SECOND * 1000:.0f} ms after the game-over press")
    if (last - stop_press) / SECOND > STOP_LIMIT_SECONDS:
        failures.append("the music went on after the game-over press")
    for played, missed in re.findall(r"music output: (\d+) buffers played, (\d+) underruns", debug):
        print(f"music output: {played} buffers played, {missed} underruns")

    return report(failures)


if __name__ == "__main__":
    run(main)
