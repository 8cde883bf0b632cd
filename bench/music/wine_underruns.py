#!/usr/bin/env python3
"""Buffer underruns of the music output during a minute of play under Wine, with the game
running beside it (its title loop presents 60 frames a second), on a PulseAudio null sink
that plays at real time. Also prints the CPU time play-music used meanwhile.

usage: WIN64_BUILD_DIR=build/win64 PROJECT_SOURCE_DIR=. wine_underruns.py [SECONDS]"""

from __future__ import annotations

import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "wine"))

from music_session import PlayMusic, prepare_data  # noqa: E402
from wine_harness import WineSession, windows_program  # noqa: E402

CONFIG = "[CONFIG]\r\nWidth=640\r\nHeight=480\r\nFullScreen=0\r\nVSYNC_WAIT=0\r\n"


def cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main() -> int:
    seconds = int(sys.argv[1]) if len(sys.argv) > 1 else 60
    with WineSession("music-underruns", sound="pulse") as session:
        prepare_data(session.work)
        (session.work / "config.ini").write_text(CONFIG, newline="")
        session.start(windows_program("game/shell/win32/game.exe"), cwd=session.work)
        session.wait_for_window("^MainForm$", timeout=60)
        program = PlayMusic(session, session.work)
        try:
            program.command("play data\\bgm00.mid", "playing 0")
            start = cpu_seconds(program.process.pid)
            time.sleep(seconds)
            used = cpu_seconds(program.process.pid) - start
            answer = program.command("stop", "stopped").split()
        finally:
            program.close()
    print(f"{seconds} s of music with the game running: {answer[2]} buffers played, "
          f"{answer[3]} underruns; stop took {float(answer[1]):.1f} ms; play-music used "
          f"{used:.2f} s of CPU ({used / seconds * 100:.2f}% of a core)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
