#!/usr/bin/env python3
"""End to end under Wine: the music library's synthesiser heard through the wave output.

play-music drives the game's own music object and sound bank. On a recorded PulseAudio sink
the music must be heard, with the fundamental of the song's lowest note in its spectrum;
the jump and bell effects must be heard over it; after the stop the music must fall silent
within 100 ms; and the output must report no buffer underrun."""

from __future__ import annotations

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import music_analysis as analysis  # noqa: E402
from music_session import PlayMusic, Recorder, first_sound, prepare_data, report, run  # noqa: E402
from wine_harness import WineSession, source_dir  # noqa: E402

STOP_LIMIT_SECONDS = 0.100
SECOND = analysis.RATE


def effect_level(samples, press: int, effect: Path, music_from: int, music_to: int):
    """Amplitude of the effect's strongest tone in the half second after it was asked for,
    and the most that tone reached in the music alone (0.1 s windows every 0.05 s)."""
    hertz = analysis.strongest_tone(effect)
    window = SECOND // 10
    after = max(analysis.amplitude(samples, start, window, hertz)
                for start in range(press, press + SECOND // 2, window // 2))
    alone = max(analysis.amplitude(samples, start, window, hertz)
                for start in range(music_from, music_to - window, window // 2))
    return hertz, after, alone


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
            time.sleep(4.0)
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

    took, played, underruns = float(stopped[1]), int(stopped[2]), int(stopped[3])
    print(f"stop took {took:.1f} ms; the output played {played} buffers with {underruns} underruns")
    check(underruns == 0, f"{underruns} buffer underruns")

    # The lowest note's fundamental: loud at its pitch, well above what sounds three
    # semitones below, where the song plays nothing.
    lowest = analysis.lowest_melodic_note(music)
    hertz = analysis.note_hertz(lowest)
    windows = range(started, effects[0][1] - SECOND, SECOND // 2)
    fundamental = max(analysis.amplitude(samples, s, SECOND, hertz) for s in windows)
    below = max(analysis.amplitude(samples, s, SECOND, hertz * 2 ** (-3 / 12)) for s in windows)
    print(f"lowest note {lowest} ({hertz:.1f} Hz): amplitude {fundamental:.0f}, "
          f"three semitones below {below:.0f}")
    check(fundamental >= 100, "the lowest note's fundamental is missing")
    check(fundamental >= 4 * below, "no clear peak at the lowest note's fundamental")

    for name, at in effects:
        tone, after, alone = effect_level(samples, at, source_dir() / "data" / name, started,
                                          effects[0][1])
        print(f"{name} ({tone:.0f} Hz): {after:.0f} after it was played, "
              f"at most {alone:.0f} in the music alone")
        check(after >= 2 * alone and after >= 100, f"{name} is not heard over the music")

    sounding_before = any(samples[frame] != 0 for frame in range(stop_at - SECOND // 10, stop_at))
    check(sounding_before, "no music just before the stop")
    last = max((frame for frame in range(stop_at - SECOND // 10, len(samples)) if samples[frame] != 0),
               default=stop_at)
    silent_after = (last - stop_at) / SECOND
    print(f"silent {silent_after * 1000:.0f} ms after the stop was asked for")
    check(silent_after <= STOP_LIMIT_SECONDS, "the music went on after the stop")

    return report(failures)


if __name__ == "__main__":
    run(main)
