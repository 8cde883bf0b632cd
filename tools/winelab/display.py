"""A virtual X display of a session's own, and the keyboard, the mouse and screenshots on it
through xdotool and ImageMagick. There is no window manager: keyboard input goes where the
pointer and the last click put it. The browser harness (tools/browserlab) starts its displays
through the same start_xvfb."""

from __future__ import annotations

import os
import subprocess
import time

from .pictures import Image, parse_ppm
from .waiting import HarnessError, PipeReader, poll


def start_xvfb(width: int, height: int) -> tuple[subprocess.Popen, str]:
    """Starts Xvfb on a free display number; the process and the display's name (":N")."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    os.close(write_end)
    try:
        with os.fdopen(read_end, "rb") as pipe:
            number = PipeReader(pipe).line(20, "Xvfb to report its display").strip()
    except HarnessError:
        process.kill()
        process.wait(timeout=10)
        raise
    if not number.isdigit():
        process.kill()
        process.wait(timeout=10)
        raise HarnessError(f"Xvfb reported {number!r} as its display")
    return process, ":" + number.decode()


class Display:
    """Input and pictures on one X display, for processes run with `env`."""

    def __init__(self, env: dict[str, str]):
        self.env = env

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

    def screenshot(self, window: str = "root") -> Image:
        """The pixels of a window (its client area) or of the whole screen."""
        result = subprocess.run(["import", "-silent", "-window", window, "-depth", "8", "ppm:-"],
                                env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=30, check=False)
        if result.returncode != 0:
            raise HarnessError(f"screenshot failed: {result.stderr.decode(errors='replace')}")
        return parse_ppm(result.stdout)

    def save_screenshot(self, path, window: str = "root"):
        self.screenshot(window).save_png(path)
        return path
