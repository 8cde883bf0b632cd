#!/usr/bin/env python3
"""The synthesiser renders the same bytes on Windows as natively: render-music of the win64
build, run under Wine, and render-music of the native build write identical WAV files for
the same songs and seconds."""

from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import music_analysis as analysis  # noqa: E402
from music_session import report, run  # noqa: E402
from wine_harness import WINE, HarnessError, WineSession, source_dir, windows_program  # noqa: E402


def native_render_music() -> Path:
    build = Path(os.environ.get("NATIVE_BUILD_DIR", source_dir() / "build" / "native"))
    path = build / "tools" / "render_music" / "render-music"
    if not path.is_file():
        raise HarnessError(f"{path} is missing: build the native preset first")
    return path


def main() -> int:
    failures = []
    with WineSession("render-music") as session:
        songs = [session.work / "test_song.mid", session.work / "dense.mid"]
        analysis.write_test_song(songs[0])
        subprocess.run([sys.executable, str(source_dir() / "bench" / "music" / "make_dense_song.py"),
                        str(songs[1]), "20"], check=True)
        if (source_dir() / "data" / "bgm00.mid").is_file():
            songs.append(source_dir() / "data" / "bgm00.mid")
        for song in songs:
            native = session.work / f"{song.stem}.native.wav"
            windows = session.work / f"{song.stem}.windows.wav"
            subprocess.run([str(native_render_music()), str(song), str(native), "20"], check=True)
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
