"""Drives ranksend.exe under Wine for the end-to-end tests.

A `RanksendSession` is a `WineSession` whose prefix sends every http and https address to a
recorder program of the test's own (the prefix's default handler, winebrowser, would rewrite
the address), and that reads the texts of the windows on screen through a helper program.
`expected_address` is the tests' own model of the address ranksend hands to the shell.
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
from pathlib import Path
from typing import Optional

from winelab import (WINE, HarnessError, ShownWindow, WineSession, build_dir, poll,
                          reg_string, windows_program)

TITLE = "ランキング送信"
MESSAGE_CAPTION = "￣,_√)"
NAME_MISSING = "名前を半角２５文字以内で入力してくださいまし"
BAD_SCORE = "スコアデータがおかしいぞ(　・∀・)σ)´д`;)"

# Size of the dialog in dialog units; control rectangles (x, y, width, height) in the same.
DIALOG_UNITS = (186, 91)
CONTROLS = {
    "send": (109, 70, 34, 14),
    "decline": (144, 70, 33, 14),
    "name_label": (14, 19, 15, 8),
    "comment_label": (14, 41, 22, 8),
    "name": (37, 15, 62, 14),
    "comment": (37, 37, 136, 14),
    "show_ranking": (8, 70, 55, 14),
    "note": (38, 56, 130, 8),
}
NAME_ID, COMMENT_ID = 1000, 1001

HELPERS = "tests/wine/win32"
# Opened through the prefix's shell after a run: once the recorder has it, every address
# handed to the shell before it has been recorded too. Each barrier has a number of its own,
# and barriers are never reported as the program's addresses: the shell may hand one to the
# recorder more than once, and a late copy must not read as something the program opened.
BARRIER_PREFIX = "http://barrier.invalid/"


# ---------------------------------------------------------------------------------------------
# The address, modelled from the rules of the request


def script_address() -> str:
    """The ranking script address the win64 build was configured with."""
    cache = (build_dir() / "CMakeCache.txt").read_text(errors="replace")
    match = re.search(r"^RANKING_SCRIPT_ADDRESS:STRING=(.*)$", cache, re.MULTILINE)
    if not match:
        raise HarnessError("RANKING_SCRIPT_ADDRESS is not in the win64 build's cache")
    return match.group(1)


def query_escaped(text: bytes) -> bytes:
    """Bytes 0x21-0x2F and 0x3A-0x3F as "%" and two lowercase hex digits; the rest as is."""
    return b"".join(b"%%%02x" % byte if 0x21 <= byte <= 0x2F or 0x3A <= byte <= 0x3F
                    else bytes([byte]) for byte in text)


def hand_off(address: bytes) -> str:
    """Every byte outside 0x21-0x7E as "%" and two uppercase hex digits."""
    return "".join(chr(byte) if 0x21 <= byte <= 0x7E else "%%%02X" % byte for byte in address)


def expected_address(name: str, comment: str, numbers: tuple[int, int, int, int]) -> str:
    """What ranksend hands to the shell for a name and comment typed in the dialog and the four
    numbers of score.dat (high part, low part, chain, check value)."""
    high, low, chain, check = numbers
    score = str(low) if high == 0 else f"{high}{low:09d}"
    name_bytes = name.encode("cp932")[:25]
    comment_bytes = (comment.encode("cp932") or "\u3000".encode("cp932"))[:70]
    address = (script_address().encode("ascii") + b"?v2=" + query_escaped(name_bytes)
               + f"&v1={score}&v3={chain}&v4={check}&v5=".encode("ascii")
               + query_escaped(comment_bytes))
    return hand_off(address)


def write_score_file(folder: Path, high: int, low: int, chain: int) -> tuple[int, int, int, int]:
    """Writes folder/score.dat with the score-file code; returns its four numbers."""
    writer = os.environ.get("SCORE_FILE_WRITER")
    if not writer:
        raise HarnessError("SCORE_FILE_WRITER is not set (run the test through ctest)")
    path = folder / "score.dat"
    subprocess.run([writer, str(path), str(high), str(low), str(chain)], check=True,
                   timeout=60)
    lines = path.read_bytes().split(b"\r\n")
    if len(lines) != 4 or [int(x) for x in lines[:3]] != [high, low, chain]:
        raise HarnessError(f"unexpected score.dat: {path.read_bytes()!r}")
    return high, low, chain, int(lines[3])


# ---------------------------------------------------------------------------------------------
# Windows on screen


def title_pattern(title: str) -> str:
    """An xdotool name pattern (a regular expression) matching exactly `title`."""
    return "^" + re.sub(r"([\\^$.|?*+()\[\]{}])", r"\\\1", title) + "$"


class RanksendSession(WineSession):
    """A Wine session set up for ranksend: the recorder as the browser, helper programs at
    hand, and one working folder per run of the program."""

    def __init__(self, name: str, extra_registry=()):
        super().__init__(name, extra_registry=extra_registry)
        self.recorder_dir: Optional[Path] = None
        self._barriers = 0  # barriers opened so far; each has its own number

    def __enter__(self) -> "RanksendSession":
        super().__enter__()
        try:
            self._register_recorder()
        except BaseException:
            self.close()
            raise
        return self

    def _register_recorder(self) -> None:
        """Copies the recorder into the session's folder and makes it the prefix's handler of
        http and https addresses."""
        self.recorder_dir = self.work / "recorder"
        self.recorder_dir.mkdir(parents=True, exist_ok=True)
        shutil.copy2(windows_program(f"{HELPERS}/url_recorder.exe"), self.recorder_dir)
        command = f'"{self.windows_path(self.recorder_dir / "url_recorder.exe")}" "%1"'
        self.import_registry((f"HKEY_CLASSES_ROOT\\{scheme}\\shell\\open\\command", "@",
                              reg_string(command)) for scheme in ("http", "https"))

    # -- the program ----------------------------------------------------------------------

    def start_ranksend(self, folder: Path, program: Optional[Path] = None) -> subprocess.Popen:
        """Starts ranksend.exe (the win64 build's, or `program`) with `folder` as its current
        directory and waits for its dialog."""
        process = self.start(program or windows_program("ranksend/win32/ranksend.exe"),
                             cwd=folder)
        poll(lambda: self.find_windows(title_pattern(TITLE)) or process.poll() is not None,
             60, "the ranking dialog")
        if process.poll() is not None:
            raise HarnessError(f"ranksend ended at start with status {process.returncode}")
        return process

    def dialog_window(self) -> str:
        return self.wait_for_window(title_pattern(TITLE))

    def control_center(self, control: str) -> tuple[int, int]:
        """Screen position of the middle of a control, from its rectangle in dialog units and
        the dialog's client area in pixels."""
        left, top, width, height = self.geometry(self.dialog_window())
        x, y, w, h = CONTROLS[control]
        return (left + round((x + w / 2) * width / DIALOG_UNITS[0]),
                top + round((y + h / 2) * height / DIALOG_UNITS[1]))

    def control_rect(self, control: str) -> tuple[int, int, int, int]:
        """left, top, right, bottom (exclusive) of a control on the screen."""
        left, top, width, height = self.geometry(self.dialog_window())
        x, y, w, h = CONTROLS[control]
        sx, sy = width / DIALOG_UNITS[0], height / DIALOG_UNITS[1]
        return (left + int(x * sx), top + int(y * sy),
                left + int((x + w) * sx + 0.999), top + int((y + h) * sy + 0.999))

    def click_control(self, control: str) -> None:
        self.click(*self.control_center(control))

    def type_into(self, control: str, text: str) -> None:
        """Clicks into an edit box and types printable ASCII text."""
        self.click_control(control)
        self.type_text(text)

    def paste_into(self, control: str, text: str) -> None:
        """Puts `text` on the clipboard and pastes it into an edit box with Ctrl+V."""
        source = self.work / "clipboard.txt"
        source.write_text(text, encoding="utf-8")
        self.run_native([WINE, str(windows_program(f"{HELPERS}/clipboard_put.exe")),
                         self.windows_path(source)])
        self.click_control(control)
        self.xdotool("key", "ctrl+v")

    # -- what is on screen ----------------------------------------------------------------

    def shown(self, title: str) -> Optional[ShownWindow]:
        matches = [w for w in self.shown_windows() if w.title == title]
        return matches[-1] if matches else None

    def wait_for_field(self, control_id: int, text: str, timeout: float = 10) -> None:
        poll(lambda: (dialog := self.shown(TITLE)) is not None
             and dialog.text_of(control_id) == text, timeout,
             f"{text!r} in control {control_id}")

    def wait_for_message(self) -> ShownWindow:
        """Waits for the message box and returns it with its texts."""
        self.wait_for_window(title_pattern(MESSAGE_CAPTION))
        return poll(lambda: self.shown(MESSAGE_CAPTION), 10, "the message box's texts")

    def dismiss_message(self) -> None:
        """Closes the message box: a click inside it (not on its button), then Return."""
        box = self.wait_for_window(title_pattern(MESSAGE_CAPTION))
        left, top, width, _ = self.geometry(box)
        self.click(left + width // 2, top + 5)
        self.key("Return")
        self.wait_for_no_window(title_pattern(MESSAGE_CAPTION))

    # -- the browser's side ---------------------------------------------------------------

    def recorded_addresses(self) -> list[str]:
        """The addresses the program opened, as the recorder received them so far, in order."""
        return [address for address in self._everything_recorded()
                if not address.startswith(BARRIER_PREFIX)]

    def _everything_recorded(self) -> list[str]:
        assert self.recorder_dir is not None
        log = self.recorder_dir / "addresses.txt"
        if not log.exists():
            return []
        return log.read_bytes().decode("utf-8").split("\n")[:-1]

    def wait_for_addresses(self, count: int, timeout: float = 30) -> list[str]:
        def enough() -> Optional[list[str]]:
            found = self.recorded_addresses()
            return found if len(found) >= count else None
        return poll(enough, timeout, f"{count} recorded addresses")

    def addresses_before_barrier(self, timeout: float = 30) -> list[str]:
        """The addresses recorded before a known last one, opened now through the prefix's
        shell: "nothing was opened" is then checked after anything the program may still
        have had on its way to the recorder, not merely right after the program ended."""
        self._barriers += 1
        barrier = f"{BARRIER_PREFIX}{self._barriers}"
        self.run_native([WINE, "start", barrier], timeout=timeout)
        found = poll(lambda: (addresses if barrier in (addresses := self._everything_recorded())
                              else None), timeout, "the barrier address at the recorder")
        self.clear_addresses()
        return [address for address in found[:found.index(barrier)]
                if not address.startswith(BARRIER_PREFIX)]

    def clear_addresses(self) -> None:
        assert self.recorder_dir is not None
        (self.recorder_dir / "addresses.txt").unlink(missing_ok=True)
