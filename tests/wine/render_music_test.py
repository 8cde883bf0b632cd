#!/usr/bin/env python3
"""The synthesiser renders the same bytes on Windows as natively: render-music of the win64
build, run under Wine, and render-music of the native build write identical WAV files for
the same songs and seconds."""

from __future__ import annotations

import subprocess
import sys

from outcome import report, run
from winelab import WINE, WineSession, source_dir, windows_program
from winelab import sound_analysis as analysis
from winelab.play_music import render_natively


def main() -> int:
    failures = []
    with WineSession("render-music") as session:
        songs = [session.work / "test_song.mid", session.work / "dense.mid"]
        analysis.write_test_song(songs[0])
        subprocess.run([sys.executable, str(source_dir() / "bench" / "music" / "make_dense_song.py"),
                        str(songs[1]), "20"], check=True, timeout=60)
        if (source_dir() / "data" / "bgm00.mid").is_file():
            songs.append(source_dir() / "data" / "bgm00.mid")
        for song in songs:
            native = session.work / f"{song.stem}.native.wav"
            windows = session.work / f"{song.stem}.windows.wav"
            render_natively(song, native, 20)
            session.run_native([WINE, str(windows_program("tools/render_music/render-music.exe")),
                                session.windows_path(song), session.windows_path(windows), "20"],
                               timeout=120)
            same = native.read_bytes() == windows.read_bytes()
            print(f"{song.name}: {native.stat().st_size} bytes natively, "
                  f"{windows.stat().st_size} under Wine, {'identical' if same else 'DIFFERENT'}")
            if not same:
                failures.append(f"{song.name} renders differently on Windows")
    return report(failures)


if __name__ == "__main__":
    run(main)
