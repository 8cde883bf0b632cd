"""play-music.exe in a Wine session: commands go to the program's standard input and each
answer is awaited (with a deadline), so a test knows where in a recording every command took
effect. Also the game's data in a folder, and the native rendering of a song to compare."""

from __future__ import annotations

import shutil
import subprocess
from pathlib import Path

from . import sound_analysis
from .paths import native_program, source_dir, windows_program
from .waiting import HarnessError, PipeReader

PLAY_MUSIC = "tools/play_music/play-music.exe"
ANSWER_TIMEOUT = 30  # seconds; a command is answered in milliseconds unless the program hangs


def render_natively(song: Path, wav: Path, seconds: int) -> None:
    """The song rendered by render-music of the native build."""
    subprocess.run([str(native_program("tools/render_music/render-music")), str(song), str(wav),
                    str(seconds)], check=True, timeout=300)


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
        sound_analysis.write_test_song(music)
    return music


class PlayMusic:
    """play-music.exe running in the session's prefix, in `folder`; the session ends it by
    its id when it closes, if `close` did not."""

    def __init__(self, session, folder: Path):
        self.session = session
        self.process = session.start(windows_program(PLAY_MUSIC), cwd=folder,
                                     stdin=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self._answers = PipeReader(self.process.stdout)
        self.answer("ready")

    def answer(self, expected: str) -> str:
        line = self._answers.line(ANSWER_TIMEOUT, f"play-music to answer {expected!r}")
        text = line.decode(errors="replace").strip()
        if not text.startswith(expected):
            raise HarnessError(f"play-music answered {text!r}, expected {expected!r}")
        return text

    def command(self, line: str, expected: str) -> str:
        self.process.stdin.write(line.encode() + b"\n")
        self.process.stdin.flush()
        return self.answer(expected)

    def close(self) -> None:
        """Asks the program to quit, and ends it by its own id when it does not."""
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.flush()
                self.process.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                pass
        self.session.stop(self.process)
