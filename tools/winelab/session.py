"""A Wine session: one virtual display, one Wine prefix of its own under the work folder, an
optional PulseAudio server, and the processes started in them. Every process the session
started is ended by its own id when the session closes, also when the test failed."""

from __future__ import annotations

import os
import subprocess
import tempfile
from pathlib import Path
from typing import Iterable, Optional

from . import prefix as prefixes
from .display import Display, start_xvfb
from .paths import WINE, WINESERVER, windows_program, work_dir
from .processes import end_process, exit_status
from .sound import start_pulse
from .waiting import HarnessError
from .window_texts import WINDOW_TEXTS_PROGRAM, ShownWindow, parse_window_texts


class WineSession(Display):
    """`sound` is "silent" (a null ALSA device: DirectSound and waveOut open, nothing is
    heard) or "pulse" (a PulseAudio server of the session's own with a null sink `cap` that a
    `sound.Recorder` captures, at real time)."""

    def __init__(self, name: str, screen: tuple[int, int] = (1024, 768),
                 sound: str = "silent", extra_registry: Iterable[tuple[str, str, str]] = ()):
        super().__init__({})
        self.name = name
        self.work = work_dir(name)
        self.screen = screen
        self.sound = sound
        self.extra_registry = list(extra_registry)
        self.prefix = self.work / "prefix"
        self.home = self.work / "home"
        self.runtime = self.work / "runtime"
        self._processes: list[subprocess.Popen] = []
        self._xvfb: Optional[subprocess.Popen] = None
        self._pulse: Optional[subprocess.Popen] = None
        self.display = ""

    # -- lifetime ----------------------------------------------------------------------------

    def __enter__(self) -> "WineSession":
        try:
            self._xvfb, self.display = start_xvfb(*self.screen)
            self._make_env()
            if self.sound == "pulse":
                self._pulse = start_pulse(self.runtime, self.env)
            template = os.environ.get("WINE_TEMPLATE_DIR")
            prefixes.make_prefix(self.prefix, self.env, Path(template) if template else None)
            self.import_registry(prefixes.BASE_SETTINGS
                                 + [prefixes.audio_driver_setting(
                                     "pulse" if self.sound == "pulse" else "alsa")]
                                 + self.extra_registry)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def close(self) -> None:
        """Ends every process the session started, by its own id, then the prefix's
        wineserver, the sound server and the display."""
        for process in reversed(self._processes):
            end_process(process)
        self._processes.clear()
        if self.env:
            subprocess.run([WINESERVER, "-k"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=False)
        for process in (self._pulse, self._xvfb):
            if process is not None:
                end_process(process)
        self._pulse = None
        self._xvfb = None

    def _make_env(self) -> None:
        self.home.mkdir(parents=True, exist_ok=True)
        self.runtime.mkdir(mode=0o700, parents=True, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        # A null ALSA device: the programs find a sound card, and nothing is played anywhere.
        (self.home / ".asoundrc").write_text(
            "pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("WINE", "PULSE", "DISPLAY", "XDG_"))}
        env.update({
            "DISPLAY": self.display,
            "WINEPREFIX": str(self.prefix),
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree=d;mshtml=d",
            "HOME": str(self.home),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent",
            "LANG": os.environ.get("LANG", "C.UTF-8"),
        })
        if self.sound == "pulse":
            env["PULSE_SERVER"] = f"unix:{self.runtime}/pulse/native"
        else:
            # Keeps Wine's PulseAudio driver from starting or finding a server.
            env["PULSE_SERVER"] = "unix:/nonexistent"
        self.env = env

    # -- registry and files ------------------------------------------------------------------

    def import_registry(self, entries: Iterable[tuple[str, str, str]]) -> None:
        """Sets registry values (key, value name, .reg data) in the prefix."""
        prefixes.import_registry(entries, self.work / "settings.reg", self.env)

    def windows_path(self, path: Path) -> str:
        """The path as a Windows program sees it (drive Z: is the root)."""
        return "Z:" + str(Path(path).resolve()).replace("/", "\\")

    # -- processes ---------------------------------------------------------------------------

    def run_native(self, command: list[str], timeout: float = 60,
                   cwd: Optional[Path] = None) -> subprocess.CompletedProcess:
        """Runs a command to its end in the session's environment; fails on a non-zero exit.

        Its output goes to files rather than pipes, and only the command's own end is awaited:
        a Wine service that the command starts (rpcss.exe, say) inherits its output handles and
        lives on, and waiting for a pipe's end would then wait for that service."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen(command, env=self.env, cwd=cwd, stdout=out, stderr=err,
                                       start_new_session=True)
            try:
                returncode = process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                end_process(process)
                raise
            finally:
                if process.poll() is None:
                    end_process(process)
            out.seek(0)
            err.seek(0)
            result = subprocess.CompletedProcess(command, returncode, out.read(), err.read())
        if result.returncode != 0:
            raise HarnessError(f"{command[0]} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace')[-2000:]}")
        return result

    def start(self, program: Path, args: Iterable[str] = (), cwd: Optional[Path] = None,
              extra_env: Optional[dict[str, str]] = None,
              stdin: Optional[int] = None, stderr: int = subprocess.PIPE) -> subprocess.Popen:
        """Starts a Windows program under Wine; the session ends it when it closes."""
        env = dict(self.env)
        env.update(extra_env or {})
        process = subprocess.Popen([WINE, str(program), *args], env=env,
                                   cwd=str(cwd or self.work), stdin=stdin,
                                   stdout=subprocess.PIPE, stderr=stderr,
                                   start_new_session=True)
        self._processes.append(process)
        return process

    def start_native(self, command: list[str], cwd: Optional[Path] = None,
                     stdout=subprocess.DEVNULL) -> subprocess.Popen:
        """Starts a helper on the Linux side (a recorder, say); ended when the session closes."""
        process = subprocess.Popen(command, env=self.env, cwd=str(cwd or self.work),
                                   stdout=stdout, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self._processes.append(process)
        return process

    def stop(self, process: subprocess.Popen) -> None:
        """Ends one started process now."""
        end_process(process)

    exit_status = staticmethod(exit_status)

    # -- what the windows show ---------------------------------------------------------------

    def shown_windows(self) -> list[ShownWindow]:
        """Every visible top-level window of the session with the texts of its controls, as
        the windows themselves answer (an edit box tells what it holds now)."""
        result = self.run_native([WINE, str(windows_program(WINDOW_TEXTS_PROGRAM))])
        return parse_window_texts(result.stdout.decode("utf-8", errors="replace"))
