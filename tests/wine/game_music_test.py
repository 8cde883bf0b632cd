#!/usr/bin/env python3
"""End to end under Wine: the game's music is heard through the wave output while the game
runs.

One game is played on a recorded PulseAudio sink: the music must be heard once play starts,
with the fundamental of the song's lowest note in its spectrum; the jump effect must be
heard over it; after the press that leaves the game-over screen the music must fall silent.
How soon the music falls silent and the output's own count of buffer underruns (which it
reports on closing through the debug output) are printed as figures."""

from __future__ import annotations

import re
import time

from music_test import (STOP_GOAL_SECONDS, STOP_LIMIT_SECONDS, effect_level, heard_over,
                        seconds_text, silence_after)
from outcome import report, run
from winelab import HarnessError, WineSession, read_to_end, source_dir, windows_program
from winelab import game_driver
from winelab import sound_analysis as analysis
from winelab.play_music import prepare_data
from winelab.sound import Recorder, first_sound

GAME = "game/shell/win32/game.exe"
SECOND = analysis.RATE
MUSIC_SECONDS = 10  # music heard before the game-over screen is left
# Without input the character falls off its first platform and the game ends about 1.25 s
# after it started; a jump pressed on the game-over screen would leave it. So the jump comes early,
# yet late enough that the music has played alone for a while to compare the jump with.
JUMP_AFTER_START_SECONDS = 0.6
CONFIG = "[CONFIG]\r\nWidth=640\r\nHeight=480\r\nFullScreen=0\r\nVSYNC_WAIT=0\r\n"


def press_jump(session: WineSession, recorder: Recorder) -> int:
    """Presses Z; the recording position at the press."""
    session.key_down("z")
    at = recorder.position()
    time.sleep(0.06)
    session.key_up("z")
    return at


def main() -> int:
    with WineSession("game-music", sound="pulse") as session:
        music = prepare_data(session.work)
        (session.work / "config.ini").write_text(CONFIG, newline="")
        recorder = Recorder(session, session.work / "recording.raw")
        game = session.start(windows_program(GAME), cwd=session.work,
                             extra_env={"WINEDEBUG": "-all,+debugstr"})
        window = session.wait_for_window("^MainForm$", timeout=60)
        # A press before the title is drawn would be lost: the game is still starting.
        title = game_driver.wait_for_title(session, window, 60)
        session.click_window(window, 320, 240)
        start_press = press_jump(session, recorder)  # leaves the title: play and music start
        pressed_at = time.monotonic()
        game_driver.wait_for_play(session, window, title, 15)
        time.sleep(max(0.0, JUMP_AFTER_START_SECONDS - (time.monotonic() - pressed_at)))
        jump_press = press_jump(session, recorder)
        play_start = first_sound(recorder, start_press)
        if jump_press - play_start < SECOND // 5:
            raise HarnessError(f"the music started only {(jump_press - play_start) / SECOND:.2f} s "
                               "before the jump: too little to compare the jump with")
        game_driver.wait_for_game_over(session, window, 90)
        # The music plays on over the game-over screen until it is left: let it run long
        # enough for the song's bass to have sounded, and the effects of the end to die away.
        time.sleep(max(1.5, MUSIC_SECONDS - (recorder.position() - play_start) / SECOND))
        stop_press = press_jump(session, recorder)
        time.sleep(1.5)
        session.key_down("Escape")
        session.key("x")
        session.key_up("Escape")
        WineSession.exit_status(game, 20)
        debug = read_to_end(game.stderr, 20, "the game's debug output").decode(errors="replace")
        session.stop(recorder.process)
        samples = recorder.samples()

    failures = []
    lowest = analysis.lowest_melodic_note(music)
    level, ratio = analysis.fundamental_peak(samples, play_start, stop_press, lowest)
    print(f"lowest note {lowest}: amplitude {level:.0f}, {ratio:.1f} times the tones below it")
    if ratio < 3:
        failures.append("no clear peak at the lowest note's fundamental")

    tone, after, delay, alone = effect_level(samples, jump_press,
                                             source_dir() / "data" / "pyoro26.wav",
                                             play_start, jump_press)
    print(f"jump ({tone:.0f} Hz): {after:.0f} after the press, at most {alone:.0f} in the music "
          f"alone; figure: heard {seconds_text(delay)} after the press")
    if not heard_over(after, alone):
        failures.append("the jump effect is not heard over the music")

    silent_after = silence_after(samples, stop_press)
    print(f"figure: silent {silent_after * 1000:.0f} ms after the game-over press "
          f"(goal {STOP_GOAL_SECONDS * 1000:.0f} ms)")
    if silent_after > STOP_LIMIT_SECONDS:
        failures.append("the music went on after the game-over press")
    for played, missed in re.findall(r"music output: (\d+) buffers played, (\d+) underruns", debug):
        print(f"figure: music output: {played} buffers played, {missed} underruns")

    return report(failures)


if __name__ == "__main__":
    run(main)
