"""play-music under Wine with a recorder on the session's PulseAudio sink: commands go to the
program's standard input and each answer is awaited, so the test knows where in the
recording every command took effect."""

from __future__ import annotations

import os
import sys
import shutil
import signal
import subprocess
from pathlib import Path

import music_analysis as analysis
from wine_harness import WINE, HarnessError, WineSession, poll, source_dir, windows_program

PLAY_MUSIC = "tools/play_music/play-music.exe"


def prepare_data(folder: Path) -> Path:
    """The game's data files under `folder`/data; returns the music file: the repository's
    own when it has one, else a test song."""
    data = folder / "data"
    data.mkdir(parents=True, exist_ok=True)
    for path in (source_dir() / "data").iterdir():
        if path.is_file():
            shutil.copy(path, data / path.name)
    music = data / "bgm00.mid"
    if not music.exists():
        analysis.write_test_song(music)
    return music


class Recorder:
    """Records the session's sink into a file whose length tells "now"."""

    def __init__(self, session: WineSession, path: Path):
        self.path = path
        out = open(path, "wb")
        # A short latency keeps the file's length close to what is being played.
        self.process = session.start_native(
            ["parec", "-d", "cap.monitor", "--format=s16le", "--rate=44100", "--channels=2",
             "--latency-msec=10"], stdout=out)
        out.close()
        poll(lambda: path.stat().st_size > 0, 15, "the recorder's first data")

    def position(self) -> int:
        """Frames recorded so far."""
        return self.path.stat().st_size // 4

    def samples(self):
        return analysis.read_recording(self.path)


class PlayMusic:
    """play-music.exe running in the session's prefix, in `folder`."""

    def __init__(self, session: WineSession, folder: Path):
        self.process = subprocess.Popen(
            [WINE, str(windows_program(PLAY_MUSIC))], env=session.env, cwd=str(folder),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True, text=True)
        self.answer("ready")

    def answer(self, expected: str) -> str:
        line = self.process.stdout.readline()
        if not line.startswith(expected):
            raise HarnessError(f"play-music answered {line.strip()!r}, expected {expected!r}")
        return line.strip()

    def command(self, line: str, expected: str) -> str:
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        return self.answer(expected)

    def send(self, line: str) -> None:
        """Sends without awaiting the answer (read it with `answer`)."""
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def close(self) -> None:
        """Ends the program by its own id."""
        if self.process.poll() is None:
            try:
                self.process.stdin.write("quit\n")
                self.process.stdin.flush()
                self.process.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                pass
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait(timeout=10)
        for stream in (self.process.stdin, self.process.stdout):
            try:
                stream.close()
            except OSError:
                pass


def first_sound(recorder: Recorder, after: int) -> int:
    """The first frame after `after` where the recording is not silent, once there is one."""
    def probe():
        samples = recorder.samples()
        for frame in range(after, len(samples)):
            if samples[frame] != 0:
                return frame
        return None
    return poll(probe, 20, "sound in the recording", interval=0.2)


def report(failures: list[str]) -> int:
    """Prints the failures, or that the test passed; the exit status."""
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("passed")
    return 1 if failures else 0


def run(main) -> None:
    """Runs a test's main and exits with its status; a harness error fails the test."""
    try:
        sys.exit(main())
    except HarnessError as error:
        print("FAILED:", error)
        sys.exit(1)
