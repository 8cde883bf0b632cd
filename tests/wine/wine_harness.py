"""Runs Windows programs under Wine on a virtual display for end-to-end tests.

A `WineSession` starts its own Xvfb, boots a Wine prefix of its own under the work folder,
sets the prefix up the way the programs expect (Japanese font substitutes, Direct3D on the
calling thread, a silent or a recordable sound device), starts programs, drives the keyboard
and the mouse through xdotool, and takes screenshots as pixel arrays. Every process it
started is ended by its own id when the session closes, also when the test failed.

Only the Python standard library is used. Paths come from the environment that ctest sets:
WIN64_BUILD_DIR (the win64 build tree), WINE_WORK_DIR (a scratch folder of the test) and
PROJECT_SOURCE_DIR.
"""

from __future__ import annotations

import fcntl
import os
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Iterable, Optional, TypeVar

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"

T = TypeVar("T")


class HarnessError(AssertionError):
    """Something the test waited for did not happen, or a tool of the harness failed."""


def poll(probe: Callable[[], Optional[T]], timeout: float, what: str,
         interval: float = 0.05) -> T:
    """Calls `probe` until it returns something other than None or False, at most `timeout`
    seconds; returns that value or raises with `what` in the message."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value is not None and value is not False:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


def build_dir() -> Path:
    return Path(os.environ.get("WIN64_BUILD_DIR", Path(__file__).resolve().parents[2] / "build" / "win64"))


def source_dir() -> Path:
    return Path(os.environ.get("PROJECT_SOURCE_DIR", Path(__file__).resolve().parents[2]))


def work_dir(name: str) -> Path:
    """A fresh scratch folder for one test script."""
    base = Path(os.environ.get("WINE_WORK_DIR", Path(tempfile.gettempdir()) / "wine-tests"))
    folder = base / name
    if folder.exists():
        shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def windows_program(relative: str) -> Path:
    """A program of the win64 build, e.g. "game/shell/win32/game.exe"; fails when missing."""
    path = build_dir() / relative
    if not path.is_file():
        raise HarnessError(f"{path} is missing: build the win64 preset first")
    return path


# ---------------------------------------------------------------------------------------------
# Images


@dataclass
class Image:
    """An RGB screenshot: `pixels` holds 3 bytes per pixel, rows top to bottom."""

    width: int
    height: int
    pixels: bytes

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        offset = (y * self.width + x) * 3
        return self.pixels[offset], self.pixels[offset + 1], self.pixels[offset + 2]

    def crop(self, left: int, top: int, width: int, height: int) -> "Image":
        rows = []
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            rows.append(self.pixels[start:start + width * 3])
        return Image(width, height, b"".join(rows))

    def count(self, left: int, top: int, right: int, bottom: int,
              predicate: Callable[[tuple[int, int, int]], bool]) -> int:
        """How many pixels of the rectangle (right, bottom exclusive) satisfy `predicate`."""
        total = 0
        for y in range(max(0, top), min(self.height, bottom)):
            for x in range(max(0, left), min(self.width, right)):
                if predicate(self.pixel(x, y)):
                    total += 1
        return total

    def lit(self, left: int, top: int, right: int, bottom: int, threshold: int = 40) -> int:
        """How many pixels of the rectangle are clearly not black."""
        return self.count(left, top, right, bottom, lambda p: max(p) > threshold)

    def bounding_box(self, threshold: int = 40) -> Optional[tuple[int, int, int, int]]:
        """The smallest rectangle (left, top, right, bottom exclusive) holding every pixel
        that is not black, or None for a black image."""
        left, top, right, bottom = self.width, self.height, -1, -1
        for y in range(self.height):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            if max(row, default=0) <= threshold:
                continue
            for x in range(self.width):
                if max(row[x * 3:x * 3 + 3]) > threshold:
                    left, right = min(left, x), max(right, x)
            top, bottom = min(top, y), max(bottom, y)
        if right < 0:
            return None
        return left, top, right + 1, bottom + 1

    def save_ppm(self, path: Path) -> None:
        path.write_bytes(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.pixels)

    def save_png(self, path: Path) -> None:
        ppm = path.with_suffix(".ppm")
        self.save_ppm(ppm)
        subprocess.run(["convert", str(ppm), str(path)], check=True)
        ppm.unlink()


def parse_ppm(data: bytes) -> Image:
    """Reads a binary PPM (P6, maxval 255) as ImageMagick writes it."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise HarnessError("unexpected screenshot format")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise HarnessError("truncated screenshot")
    return Image(width, height, pixels)


# ---------------------------------------------------------------------------------------------
# Texts of the windows on screen

WINDOW_TEXTS_PROGRAM = "tests/wine/win32/window_texts.exe"


@dataclass
class Control:
    id: int
    cls: str
    text: str


@dataclass
class ShownWindow:
    """A visible top-level window: its title, its owner's title ("" without owner) and its
    child controls in order. A line feed inside a text reads as the two characters "\\n"."""

    title: str
    owner: str
    controls: list[Control] = field(default_factory=list)

    def text_of(self, control_id: int) -> str:
        matches = [c.text for c in self.controls if c.id == control_id]
        if len(matches) != 1:
            raise HarnessError(f"{len(matches)} controls with id {control_id} in {self.title!r}")
        return matches[0]

    def statics(self) -> list[str]:
        return [c.text for c in self.controls if c.cls.lower() == "static" and c.text]


def parse_window_texts(output: str) -> list[ShownWindow]:
    """Reads what the window-texts program prints: "window" lines, each followed by the
    "control" lines of its children."""
    windows: list[ShownWindow] = []
    for line in output.replace("\r\n", "\n").split("\n"):
        parts = line.split("\t")
        if parts[0] == "window" and len(parts) == 3:
            windows.append(ShownWindow(parts[1], parts[2]))
        elif parts[0] == "control" and len(parts) == 4 and windows:
            windows[-1].controls.append(Control(int(parts[1]), parts[2], parts[3]))
    return windows


# ---------------------------------------------------------------------------------------------
# Registry


def reg_file(entries: Iterable[tuple[str, str, str]]) -> bytes:
    """A .reg file (UTF-16 with byte order mark, so Japanese names survive) setting each
    (key, value name, data) where data is already in .reg syntax ("text" or dword:...); the
    value name "@" sets the key's default value."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    current = None
    for key, name, data in entries:
        if key != current:
            lines += ["", f"[{key}]"]
            current = key
        lines.append(f"@={data}" if name == "@" else f'"{name}"={data}')
    text = "\r\n".join(lines) + "\r\n"
    return b"\xff\xfe" + text.encode("utf-16-le")


def reg_string(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


FONT_SUBSTITUTES = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes"

BASE_SETTINGS = [
    # Direct3D draws on the calling thread: Wine's command-stream thread spins otherwise.
    ("HKEY_CURRENT_USER\\Software\\Wine\\Direct3D", "csmt", "dword:00000000"),
    # The Japanese fonts the programs ask for, mapped to Debian's IPA fonts.
    (FONT_SUBSTITUTES, "ＭＳ Ｐゴシック", reg_string("IPAPGothic")),
    (FONT_SUBSTITUTES, "MS UI Gothic", reg_string("IPAGothic")),
    (FONT_SUBSTITUTES, "ＭＳ ゴシック", reg_string("IPAGothic")),
    (FONT_SUBSTITUTES, "MS PGothic", reg_string("IPAPGothic")),
    (FONT_SUBSTITUTES, "MS Gothic", reg_string("IPAGothic")),
]


# ---------------------------------------------------------------------------------------------
# Sessions


class WineSession:
    """One virtual display, one Wine prefix and the processes started in them.

    `sound` is "silent" (a null ALSA device: DirectSound and waveOut open, nothing is heard)
    or "pulse" (a PulseAudio server of the session's own with a null sink `cap` whose monitor
    `record()` captures: effects and music mixed, at real time).
    """

    def __init__(self, name: str, screen: tuple[int, int] = (1024, 768),
                 sound: str = "silent", extra_registry: Iterable[tuple[str, str, str]] = ()):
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
        self.env: dict[str, str] = {}

    # -- lifetime ----------------------------------------------------------------------------

    def __enter__(self) -> "WineSession":
        try:
            self._start_display()
            self._make_env()
            if self.sound == "pulse":
                self._start_pulse()
            self._boot_prefix()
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
            _kill(process)
        self._processes.clear()
        if self.env:
            subprocess.run([WINESERVER, "-k"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=False)
        for process in (self._pulse, self._xvfb):
            if process is not None:
                _kill(process)
        self._pulse = None
        self._xvfb = None

    def _start_display(self) -> None:
        read_end, write_end = os.pipe()
        width, height = self.screen
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise HarnessError("Xvfb did not report its display")
        self.display = ":" + number.decode().strip()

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

    def _start_pulse(self) -> None:
        (self.runtime / "pulse").mkdir(exist_ok=True)
        env = dict(self.env)
        env.pop("DISPLAY", None)
        env.pop("PULSE_SERVER", None)
        socket = self.runtime / "pulse" / "native"
        self._pulse = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--use-pid-file=no", "--realtime=no",
             "--high-priority=no", "--exit-idle-time=-1", "-n",
             "--load=module-null-sink sink_name=cap",
             f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        poll(lambda: socket.exists(), 15, "the PulseAudio socket")
        self.run_native(["pactl", "set-default-sink", "cap"])

    def _boot_prefix(self) -> None:
        """Makes the session's own prefix: a copy of a booted template shared by the tests of
        one run (booting takes 10 to 30 s), or a fresh boot when no template folder is set."""
        started = time.monotonic()
        template_root = os.environ.get("WINE_TEMPLATE_DIR")
        if template_root:
            template = self._template(Path(template_root))
            # Files are linked, not copied (the prefix is large); the registry, which Wine
            # rewrites, is copied so that no session changes the template.
            subprocess.run(["cp", "-al", str(template), str(self.prefix)], check=True)
            for reg in self.prefix.glob("*.reg"):
                data = reg.read_bytes()
                reg.unlink()
                reg.write_bytes(data)
        else:
            self._wineboot(self.prefix)
        audio = "pulse" if self.sound == "pulse" else "alsa"
        settings = BASE_SETTINGS + [("HKEY_CURRENT_USER\\Software\\Wine\\Drivers", "Audio",
                                     reg_string(audio))] + self.extra_registry
        self.import_registry(settings)
        self.boot_seconds = time.monotonic() - started

    def _wineboot(self, prefix: Path) -> None:
        env = dict(self.env)
        env["WINEPREFIX"] = str(prefix)
        for command in ([WINE, "wineboot", "-i"], [WINESERVER, "-w"]):
            result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, timeout=180, check=False)
            if result.returncode != 0:
                raise HarnessError(f"booting the prefix failed: {result.stderr.decode()[-2000:]}")

    def _template(self, root: Path) -> Path:
        """The booted template prefix under `root`, made once under a lock."""
        root.mkdir(parents=True, exist_ok=True)
        template = root / "prefix"
        with open(root / "lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not (template / "booted").exists():
                shutil.rmtree(template, ignore_errors=True)
                self._wineboot(template)
                (template / "booted").write_text("booted\n")
        return template

    # -- registry and files ------------------------------------------------------------------

    def import_registry(self, entries: Iterable[tuple[str, str, str]]) -> None:
        """Sets registry values (key, value name, .reg data) in the prefix."""
        reg = self.work / "settings.reg"
        reg.write_bytes(reg_file(entries))
        self.run_native([WINE, "regedit", "/S", str(reg)], timeout=60)
        self.run_native([WINESERVER, "-w"], timeout=60)

    def windows_path(self, path: Path) -> str:
        """The path as a Windows program sees it (drive Z: is the root)."""
        return "Z:" + str(Path(path).resolve()).replace("/", "\\")

    # -- processes ---------------------------------------------------------------------------

    def run_native(self, command: list[str], timeout: float = 60,
                   cwd: Optional[Path] = None) -> subprocess.CompletedProcess:
        """Runs a command to its end in the session's environment; fails on a non-zero exit."""
        result = subprocess.run(command, env=self.env, cwd=cwd, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=timeout, check=False)
        if result.returncode != 0:
            raise HarnessError(f"{command[0]} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace')[-2000:]}")
        return result

    def start(self, program: Path, args: Iterable[str] = (), cwd: Optional[Path] = None,
              extra_env: Optional[dict[str, str]] = None) -> subprocess.Popen:
        """Starts a Windows program under Wine; the session ends it when it closes."""
        env = dict(self.env)
        env.update(extra_env or {})
        process = subprocess.Popen([WINE, str(program), *args], env=env,
                                   cwd=str(cwd or self.work), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, start_new_session=True)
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
        _kill(process)

    @staticmethod
    def exit_status(process: subprocess.Popen, timeout: float) -> int:
        """Waits for the process to end; its status as Wine reports it (masked to a byte:
        -1 reads as 255)."""
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise HarnessError(f"the program did not end within {timeout} s") from error

    # -- windows, keys and the mouse ---------------------------------------------------------

    def xdotool(self, *args: str, check: bool = True) -> str:
        result = subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=30, check=False)
        if check and result.returncode != 0:
            raise HarnessError(f"xdotool {' '.join(args)} failed: {result.stderr.decode()}")
        return result.stdout.decode()

    def find_windows(self, name: str) -> list[str]:
        """Ids of the visible windows whose title matches the regular expression `name`."""
        output = self.xdotool("search", "--onlyvisible", "--name", name, check=False)
        return [line for line in output.split() if line.strip()]

    def wait_for_window(self, name: str, timeout: float = 20) -> str:
        return poll(lambda: (self.find_windows(name) or [None])[-1], timeout,
                    f"a window named {name!r}")

    def wait_for_no_window(self, name: str, timeout: float = 10) -> None:
        poll(lambda: not self.find_windows(name), timeout, f"no window named {name!r}")

    def geometry(self, window: str) -> tuple[int, int, int, int]:
        """x, y, width, height of a window on the screen. Without a window manager a Wine
        top-level window's X geometry is exactly its client area."""
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def click(self, x: int, y: int) -> None:
        """Moves the pointer to screen position (x, y) and clicks: without a window manager
        this is how keyboard focus reaches a window or a control."""
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def click_window(self, window: str, x: int, y: int) -> None:
        """Clicks at (x, y) inside the window's client area."""
        left, top, _, _ = self.geometry(window)
        self.click(left + x, top + y)

    def key(self, *names: str, hold: float = 0.06) -> None:
        """Presses and releases each key in turn, holding it for `hold` seconds (at least two
        frames: Wine may cache a "not pressed" answer for up to 50 ms)."""
        for name in names:
            self.xdotool("keydown", name)
            time.sleep(hold)
            self.xdotool("keyup", name)
            time.sleep(0.02)

    def key_down(self, name: str) -> None:
        self.xdotool("keydown", name)

    def key_up(self, name: str) -> None:
        self.xdotool("keyup", name)

    def type_text(self, text: str) -> None:
        self.xdotool("type", "--delay", "40", text)

    def shown_windows(self) -> list[ShownWindow]:
        """Every visible top-level window of the session with the texts of its controls, as
        the windows themselves answer (an edit box tells what it holds now)."""
        result = self.run_native([WINE, str(windows_program(WINDOW_TEXTS_PROGRAM))])
        return parse_window_texts(result.stdout.decode("utf-8", errors="replace"))

    # -- screenshots ------------------------------------------------------------------------

    def screenshot(self, window: str = "root") -> Image:
        """The pixels of a window (its client area) or of the whole screen."""
        result = subprocess.run(["import", "-silent", "-window", window, "-depth", "8", "ppm:-"],
                                env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=30, check=False)
        if result.returncode != 0:
            raise HarnessError(f"screenshot failed: {result.stderr.decode(errors='replace')}")
        return parse_ppm(result.stdout)

    def save_screenshot(self, path: Path, window: str = "root") -> Path:
        self.screenshot(window).save_png(path)
        return path

    # -- sound ------------------------------------------------------------------------------

    def record(self, path: Path) -> subprocess.Popen:
        """Starts recording the PulseAudio null sink (16-bit little-endian stereo, 44,100 Hz)
        into `path`; returns once data arrives (parec's first data takes about 2 s)."""
        if self.sound != "pulse":
            raise HarnessError("recording needs a session with sound='pulse'")
        out = open(path, "wb")
        process = self.start_native(["parec", "-d", "cap.monitor", "--format=s16le",
                                     "--rate=44100", "--channels=2"], stdout=out)
        out.close()
        poll(lambda: path.stat().st_size > 0, 15, "the recorder's first data")
        return process


def _kill(process: subprocess.Popen) -> None:
    """Ends a started process by its id (and the process group it leads), then reaps it."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            try:
                process.kill()
            except ProcessLookupError:
                pass
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        pass
    for stream in (process.stdout, process.stderr):
        if stream is not None:
            stream.close()
