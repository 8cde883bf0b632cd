#!/usr/bin/env python3
"""End to end under Wine: the music library's synthesiser heard through the wave output.

play-music drives the game's own music object and sound bank. On a recorded PulseAudio sink
the music must be heard, with the fundamental of the song's lowest note in its spectrum;
the jump and bell effects must be heard over it; after the stop the music must fall silent.
How quickly the music stops, how soon each effect is heard and how many buffers ran out are
printed as figures against their goals: they measure how busy the machine is as much as the
program, so the checks on them only catch what no load explains."""

from __future__ import annotations

import time
from pathlib import Path

from outcome import report, run
from winelab import WineSession, source_dir
from winelab import sound_analysis as analysis
from winelab.play_music import PlayMusic, prepare_data, render_natively
from winelab.sound import Recorder, first_sound

SECOND = analysis.RATE
STOP_GOAL_SECONDS = 0.100  # silence after a stop, as a player hears it
# A stop that leaves the streaming buffer playing sounds on to the end of the recording, a
# second or more later; no scheduling delay on a busy machine comes near half a second.
STOP_LIMIT_SECONDS = 0.5
EFFECT_GOAL_SECONDS = 0.5  # an effect heard this soon after it was asked for
# An effect is looked for this long after it was asked for: a lost effect is never heard, a
# late one on a busy machine still is (the next effect comes 1.5 s later, at another pitch).
EFFECT_SEARCH_SECONDS = 1.2


def heard_over(after: float, alone: float) -> bool:
    """Whether a tone's amplitude stands clearly above what the music alone reached."""
    return after >= 2 * alone and after >= 100


def effect_level(samples, press: int, effect: Path, music_from: int, music_to: int):
    """The effect's strongest tone: its frequency, its largest amplitude within the search
    time after it was asked for, how many seconds after the ask it was first heard over the
    music (None if never), and the most that tone reached in the music alone (0.1 s windows
    every 0.05 s)."""
    hertz = analysis.strongest_tone(effect)
    window = SECOND // 10
    alone = max(analysis.amplitude(samples, start, window, hertz)
                for start in range(music_from, music_to - window, window // 2))
    levels = [(analysis.amplitude(samples, start, window, hertz), start)
              for start in range(press, press + int(SECOND * EFFECT_SEARCH_SECONDS), window // 2)]
    heard = [(start - press) / SECOND for level, start in levels if heard_over(level, alone)]
    return hertz, max(levels)[0], (heard[0] if heard else None), alone


def seconds_text(seconds) -> str:
    return "never" if seconds is None else f"{seconds:.2f} s"


def silence_after(samples, stop_at: int) -> float:
    """Seconds from `stop_at` to the last sound in the recording (0 when already silent)."""
    last = max((frame for frame in range(stop_at - SECOND // 10, len(samples))
                if samples[frame] != 0), default=stop_at)
    return max(0, last - stop_at) / SECOND


def main() -> int:
    failures = []

    def check(condition: bool, message: str) -> None:
        if not condition:
            failures.append(message)

    with WineSession("music", sound="pulse") as session:
        music = prepare_data(session.work)
        recorder = Recorder(session, session.work / "recording.raw")
        program = PlayMusic(session, session.work)
        try:
            asked = recorder.position()
            loaded = program.command("play data\\bgm00.mid", "playing")
            check(loaded == "playing 0", f"the music did not load: {loaded}")
            started = first_sound(recorder, asked)
            print(f"music heard {(started - asked) / SECOND * 1000:.0f} ms after play")
            time.sleep(6.0)
            effects = []
            for name in ("pyoro26.wav", "bell10.wav"):
                at = recorder.position()
                program.command(f"effect data\\{name}", "effect")
                effects.append((name, at))
                time.sleep(1.5)
            time.sleep(1.0)
            stop_at = recorder.position()
            stopped = program.command("stop", "stopped").split()
            time.sleep(1.0)
        finally:
            program.close()
        session.stop(recorder.process)
        samples = recorder.samples()
        session_folder = session.work

    took, played, underruns = float(stopped[1]), int(stopped[2]), int(stopped[3])
    print(f"figure: stop took {took:.1f} ms; the output played {played} buffers with "
          f"{underruns} underruns (goal 0)")
    # A busy machine makes the odd buffer run out; a worker that refills the wrong part of the
    # buffer, or too late every time, makes most of them run out.
    check(played > 0 and underruns * 2 < played, f"{underruns} of {played} buffers ran out")

    # The lowest note's fundamental stands out clearly while the music plays alone.
    lowest = analysis.lowest_melodic_note(music)
    level, ratio = analysis.fundamental_peak(samples, started, effects[0][1], lowest)
    print(f"lowest note {lowest} ({analysis.note_hertz(lowest):.1f} Hz): amplitude {level:.0f}, "
          f"{ratio:.1f} times the tones below it")
    check(ratio >= 3, "no clear peak at the lowest note's fundamental")
    # And what is heard is the synthesiser's own rendering, sample for sample (stretches of
    # it: the sound server may drop or repeat a few samples now and then).
    rendering = session_folder / "rendered.wav"
    render_natively(music, rendering, 12)
    matched = analysis.longest_exact_match(samples, started, effects[0][1],
                                           analysis.read_wav_mono(rendering))
    print(f"longest stretch equal to render-music's rendering: {matched / SECOND:.2f} s")
    check(matched >= SECOND // 5, "the music heard is not the synthesiser's rendering")

    for name, at in effects:
        tone, after, delay, alone = effect_level(samples, at, source_dir() / "data" / name,
                                                 started, effects[0][1])
        print(f"{name} ({tone:.0f} Hz): {after:.0f} after it was played, "
              f"at most {alone:.0f} in the music alone")
        print(f"figure: {name} heard {seconds_text(delay)} after it was asked for "
              f"(goal within {EFFECT_GOAL_SECONDS} s)")
        check(heard_over(after, alone), f"{name} is not heard over the music")

    sounding_before = any(samples[frame] != 0 for frame in range(stop_at - SECOND // 10, stop_at))
    check(sounding_before, "no music just before the stop")
    silent_after = silence_after(samples, stop_at)
    print(f"figure: silent {silent_after * 1000:.0f} ms after the stop was asked for "
          f"(goal {STOP_GOAL_SECONDS * 1000:.0f} ms)")
    check(silent_after <= STOP_LIMIT_SECONDS, "the music went on after the stop")

    return report(failures)


if __name__ == "__main__":
    run(main)
