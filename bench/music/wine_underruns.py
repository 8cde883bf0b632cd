#!/usr/bin/env python3
"""Buffer underruns of the music output during a minute of play under Wine, with the game
running beside it (its title loop presents 60 frames a second), on a PulseAudio null sink
that plays at real time. Also prints the CPU time play-music used meanwhile.

usage: bash tools/wine-python.sh bench/music/wine_underruns.py [SECONDS]"""

from __future__ import annotations

import os
import sys
import time
from pathlib import Path


from winelab.play_music import PlayMusic, prepare_data
from winelab import WineSession, windows_program

CONFIG = "[CONFIG]\r\nWidth=640\r\nHeight=480\r\nFullScreen=0\r\nVSYNC_WAIT=0\r\n"


def stat_cpu(stat: str) -> float:
    """User plus system CPU seconds from a /proc stat line."""
    fields = stat.rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid: int) -> float:
    return stat_cpu(Path(f"/proc/{pid}/stat").read_text())


def thread_cpu(pid: int) -> dict[str, float]:
    """CPU seconds of each thread of the process, by thread id and name."""
    threads = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            stat = (task / "stat").read_text()
        except OSError:
            continue
        threads[f"{task.name} {stat[stat.index('(') + 1:stat.rindex(')')]}"] = stat_cpu(stat)
    return threads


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
            threads_before = thread_cpu(program.process.pid)
            time.sleep(seconds)
            used = cpu_seconds(program.process.pid) - start
            threads_after = thread_cpu(program.process.pid)
            answer = program.command("stop", "stopped").split()
        finally:
            program.close()
    print(f"{seconds} s of music with the game running: {answer[2]} buffers played, "
          f"{answer[3]} underruns; stop took {float(answer[1]):.1f} ms; play-music used "
          f"{used:.2f} s of CPU ({used / seconds * 100:.2f}% of a core)")
    print("by thread (CPU seconds over the minute):")
    for thread, total in sorted(threads_after.items(), key=lambda item: -item[1]):
        spent = total - threads_before.get(thread, 0.0)
        if spent > 0:
            print(f"  {thread:32} {spent:6.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
