#!/usr/bin/env python3
"""Rendering cost of the game's synthesiser beside Debian's fluidsynth with its small General
MIDI sound font, on the same seconds of the same songs, in one run.

usage: render_cost.py RENDER_MUSIC SONG.mid...   (render-music from the native build)

For each song fluidsynth renders the whole file to a WAV file (reverb and chorus as it
comes); render-music then renders the same number of seconds. The CPU time (user + system)
of each, from the operating system's accounting of the finished child, is printed per
second of music and as a share of one core."""

from __future__ import annotations

import os
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

SOUND_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"


def cpu_seconds(command: list[str]) -> float:
    """CPU seconds (user + system) the command took."""
    before = os.times()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = os.times()
    return (after.children_user - before.children_user) + (after.children_system - before.children_system)


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    render_music = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        out = Path(folder) / "out.wav"
        print(f"{'song':24} {'seconds':>8} {'fluidsynth':>22} {'render-music':>22}")
        for song in sys.argv[2:]:
            fluid = cpu_seconds(["fluidsynth", "-ni", "-F", str(out), "-r", "44100", SOUND_FONT, song])
            with wave.open(str(out)) as rendered:
                seconds = max(1, round(rendered.getnframes() / rendered.getframerate()))
            ours = cpu_seconds([render_music, song, str(out), str(seconds)])
            cell = lambda cpu: f"{cpu:6.3f} s = {cpu / seconds * 100:5.2f}% core"
            print(f"{Path(song).name:24} {seconds:8} {cell(fluid):>22} {cell(ours):>22}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
