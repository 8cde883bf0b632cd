"""Driving game.exe in a Wine session: a game folder with config.ini and data, start and
window, the title screen's text layout, keys, message boxes and score.dat.

What the game's end-to-end tests, the play command and the benchmarks share.
"""

from __future__ import annotations

import os
import shutil
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

from .paths import WINE, source_dir, windows_program
from .pictures import Image
from .session import WineSession
from .waiting import HarnessError, poll
from .window_texts import WINDOW_TEXTS_PROGRAM

WINDOW_TITLE = "^MainForm$"
WINDOWED_640 = "[CONFIG]\r\nFullScreen=0\r\nWidth=640\r\nHeight=480\r\n"

# Message boxes: caption and text as the program shows them.
SECOND_COPY_CAPTION = "ヾ( ﾟдﾟ)ﾉ''"
SECOND_COPY_TEXT = "二重起動無理ｗｗｗｗｗｗ"
WARNING_CAPTION = "警告"
REFRESH_RATE_TEXT = "リフレッシュレート変更に失敗しました(´Д｀)"


def game_program() -> Path:
    return windows_program("game/shell/win32/game.exe")


def native_tool(variable: str, relative: str) -> Path:
    """A native helper program, from the environment that ctest sets or the native build."""
    path = Path(os.environ.get(variable, source_dir() / "build" / "native" / relative))
    if not path.is_file():
        raise HarnessError(f"{path} is missing: build the native preset first")
    return path


def score_file_record(score_check: Path, score_dat: Path) -> tuple[int, int, int]:
    """The record that the score-file code (the native score-check) reads from score.dat:
    score as high and low parts (six and nine digits), and chain."""
    checked = subprocess.run([str(score_check), str(score_dat)], stdout=subprocess.PIPE,
                             check=False, timeout=60)
    if checked.returncode != 0:
        raise HarnessError(f"the score-file code rejects score.dat: {score_dat.read_bytes()!r}")
    high, low, chain = (int(value) for value in checked.stdout.split())
    return high, low, chain


def make_game_folder(session: WineSession, name: str, config: Optional[str],
                     missing: tuple[str, ...] = ()) -> Path:
    """A folder to run the game in: the repository's data files (less the `missing` ones, named
    as under data/) and config.ini with `config`, or no config.ini when it is None."""
    folder = session.work / name
    shutil.copytree(source_dir() / "data", folder / "data",
                    ignore=shutil.ignore_patterns("src", "icons"))
    for file_name in missing:
        (folder / "data" / file_name).unlink()
    if config is not None:
        (folder / "config.ini").write_bytes(config.encode("ascii"))
    return folder


def warm_up(session: WineSession) -> None:
    """Starts the prefix's wineserver and services with a small program, so that what the
    tests time is the game's own start."""
    probe = windows_program(WINDOW_TEXTS_PROGRAM)
    session.run_native([WINE, str(probe)], timeout=120)


def window_texts(session: WineSession) -> list[list[str]]:
    """Every visible top-level window: its title, then the texts of its controls."""
    return [[shown.title, *(control.text for control in shown.controls)]
            for shown in session.shown_windows()]


def window_shown(session: WineSession, caption: str) -> bool:
    """Whether a visible top-level window has the title `caption`."""
    return any(entry[0] == caption for entry in window_texts(session))


def wait_for_message_box(session: WineSession, caption: str, text: str,
                         timeout: float = 30) -> str:
    """Waits until a window with `caption` shows `text` among its controls; returns the X
    window id of the box."""
    def shown() -> Optional[bool]:
        return any(entry[0] == caption and text in entry[1:] for entry in window_texts(session))
    poll(shown, timeout, f"the message box {caption!r}: {text!r}", interval=0.3)
    # The X side finds the window by a regular expression: the longest run of the caption's
    # letters, which holds nothing special to one.
    runs = "".join(c if c.isalnum() else " " for c in caption).split()
    return session.wait_for_window(max(runs, key=len), 10)


def dismiss_message_box(session: WineSession, box: str) -> None:
    """A click inside the box gives it the keyboard; Return presses its OK button."""
    _, _, width, height = session.geometry(box)
    session.click_window(box, width // 2, 8)
    session.key("Return")


def exit_status(process: subprocess.Popen, timeout: float) -> int:
    """The program's exit status as a signed byte: -1 reads as -1."""
    status = WineSession.exit_status(process, timeout)
    return status - 256 if status > 127 else status


# ---------------------------------------------------------------------------------------------
# The title screen's layout: where the rules put each line (font cell height and bytes of code
# page 932 text decide the rectangle: half the cell per byte, clipped to the screen).


@dataclass(frozen=True)
class TextLine:
    what: str
    left: int
    top: int
    size: int
    text: str

    def box(self) -> tuple[int, int, int, int]:
        width = len(self.text.encode("cp932")) * self.size // 2
        return (self.left, self.top, min(640, self.left + width), min(480, self.top + self.size))


def best_line_text(high: int, low: int, chain: int) -> str:
    return "HIGH-SCORE:%06d%09d  MAX CHAIN:%03d  " % (high, low, chain)


def title_lines(high: int = 0, low: int = 0, chain: int = 0) -> list[TextLine]:
    """Every text of the title screen, shadows included, with the record it shows."""
    best = best_line_text(high, low, chain)
    title = "モフラに行って来た！！"
    return [
        TextLine("subtitle", 50, 40, 16, "久々のモフラ、出張記念ゲェムヾ( ﾟдﾟ)ﾉ''"),
        TextLine("notice", 20, 460, 16, "Ｚかスペースで開始　←→で移動　Ｚかスペースでジャンプ"),
        TextLine("best line shadow", 72, 302, 16, best),
        TextLine("best line", 70, 300, 16, best),
        TextLine("title shadow", 3, 113, 64, title),
        TextLine("title", 0, 110, 64, title),
    ]


def title_layout_faults(image: Image, lines: list[TextLine]) -> list[str]:
    """What is wrong with a title screenshot: a line whose rectangle holds no text (or only a
    solid block, which no text is), or anything lit outside every line's rectangle."""
    faults = []
    boxes = [line.box() for line in lines]
    for line in lines:
        left, top, right, bottom = line.box()
        area = (right - left) * (bottom - top)
        lit = image.lit(left, top, right, bottom)
        if lit < area // 50:
            faults.append(f"{line.what}: {lit} lit pixels of {area} in {line.box()}")
        if lit > area * 9 // 10:
            faults.append(f"{line.what}: a solid block ({lit} of {area} lit) in {line.box()}")

    def outside(x: int, y: int) -> bool:
        return not any(l <= x < r and t <= y < b for l, t, r, b in boxes)

    stray = 0
    example = None
    for y in range(image.height):
        row = image.pixels[y * image.width * 3:(y + 1) * image.width * 3]
        if max(row, default=0) <= 40:
            continue
        for x in range(image.width):
            if max(row[x * 3:x * 3 + 3]) > 40 and outside(x, y):
                stray += 1
                example = example or (x, y)
    if stray:
        faults.append(f"{stray} lit pixels outside every text line, the first at {example}")
    return faults


def wait_for_title(session: WineSession, window: str, timeout: float) -> Image:
    """Polls the client area until the title's large line is drawn on black (the window's own
    white background shows until the first frame); returns that picture."""
    title = title_lines()[-1]

    def drawn() -> Optional[Image]:
        image = session.screenshot(window)
        left, top, right, bottom = title.box()
        black_band = image.lit(0, 200, 640, 290) == 0  # no title line runs through it
        return image if black_band and image.lit(left, top, right, bottom) > 200 else None
    return poll(drawn, timeout, "the title screen", interval=0.1)


def digit_cells(image: Image, left: int, top: int, count: int) -> list[bytes]:
    """The pixels of `count` character cells of the 16-pixel font, 8 pixels wide each, less
    the two columns on the left where the shadow of the cell before shows."""
    return [image.crop(left + 8 * i + 2, top, 6, 16).pixels for i in range(count)]


def best_line_zero_pattern(image: Image, zeros: Image) -> str:
    """For each digit of the best line (fifteen of the score, three of the chain): "0" where
    the cell looks exactly as it does on a title that shows zeros, "#" where it differs."""
    score_left = 70 + 8 * len("HIGH-SCORE:")
    chain_left = 70 + 8 * len("HIGH-SCORE:000000000000000  MAX CHAIN:")
    pattern = ""
    for left, count in ((score_left, 15), (chain_left, 3)):
        for cell, zero in zip(digit_cells(image, left, 300, count),
                              digit_cells(zeros, left, 300, count)):
            pattern += "0" if cell == zero else "#"
    return pattern


def record_zero_pattern(high: int, low: int, chain: int) -> str:
    digits = "%06d%09d%03d" % (high, low, chain)
    return "".join("0" if d == "0" else "#" for d in digits)


def start_to_title(session: WineSession, folder: Path, timeout: float = 60,
                   program: Optional[Path] = None) -> tuple[subprocess.Popen, str, Image]:
    """Starts the game (the win64 build's, or `program`) in `folder` and waits for its title
    screen: the process, the window and the title's picture."""
    process = session.start(program or game_program(), cwd=folder)
    window = session.wait_for_window(WINDOW_TITLE, timeout)
    return process, window, wait_for_title(session, window, timeout)


def require_title_layout(image: Image, what: str) -> None:
    faults = title_layout_faults(image, title_lines())
    if faults:
        raise HarnessError(f"{what}: " + "; ".join(faults))


def end_with_escape(session: WineSession, process: subprocess.Popen,
                    window: str) -> None:
    """Escape, pressed over the game's window, must end the game with status 0."""
    session.click_window(window, 100, 100)
    session.key("Escape", hold=0.1)
    status = exit_status(process, 30)
    if status != 0:
        raise HarnessError(f"Escape ended the game with {status}, not 0")


def changed_fraction(a: Image, b: Image) -> float:
    """The share of pixels that differ between two pictures of the same size."""
    different = sum(1 for i in range(0, len(a.pixels), 3) if a.pixels[i:i + 3] != b.pixels[i:i + 3])
    return different / (a.width * a.height)


GAME_OVER = TextLine("game over", 100, 180, 64, "ＧＡＭＥ　ＯＶＥＲ")


def game_over_shown(previous: Image, image: Image) -> bool:
    """The game-over screen: the large message's rectangle is lit and the field stands still
    between two pictures (only the player's own animation moves)."""
    left, top, right, bottom = GAME_OVER.box()
    return changed_fraction(previous, image) < 0.01 and image.lit(left, top, right, bottom) > 2000


def wait_for_game_over(session: WineSession, window: str, timeout: float) -> Image:
    previous = [session.screenshot(window)]

    def over() -> Optional[Image]:
        image = session.screenshot(window)
        shown = game_over_shown(previous[0], image)
        previous[0] = image
        return image if shown else None
    return poll(over, timeout, "the game-over screen", interval=0.2)


def wait_for_play(session: WineSession, window: str, title: Image, timeout: float) -> Image:
    """After the press that starts a game: polls until the title screen (`title`, as
    `wait_for_title` returned it) has given way to play, so that a lost press fails here and
    not as a game that never ends. The title draws the same picture every frame; play never
    shows its large line. Quick (a comparison of bytes), since play can end within two
    seconds."""
    left, top, right, bottom = title_lines()[-1].box()

    def line_of(image: Image) -> bytes:
        return image.crop(left, top, right - left, bottom - top).pixels
    title_line = line_of(title)

    def playing() -> Optional[Image]:
        image = session.screenshot(window)
        return image if line_of(image) != title_line else None
    return poll(playing, timeout, "play to start (the title screen stayed)", interval=0.05)


def hold_keys(session: WineSession, keys: list[tuple[str, float]]) -> None:
    """Holds each key for its time in seconds, one after the other."""
    for name, seconds in keys:
        session.key_down(name)
        time.sleep(seconds)
        session.key_up(name)
        time.sleep(0.03)


def play_short_game(screen, window: str, title: Image, pictures: Path) -> None:
    """From the title screen (`title`, as `wait_for_title` returned it) of a window that takes
    the keys: Z, a few seconds of arrows until the game is over, Z back to the title. Saves
    the play and game-over screens in `pictures` (play.png, game_over.png). `screen` is any
    `Display`: the Windows game's session or the desktop game's display."""
    screen.key("z")
    wait_for_play(screen, window, title, 15)
    screen.save_screenshot(pictures / "play.png", window)
    # Only arrows until the game ends: a jump key pressed on the game-over screen, which can
    # come within two seconds, would leave it.
    hold_keys(screen, [("Left", 0.5), ("Right", 0.7), ("Left", 0.4), ("Right", 0.6), ("Left", 0.5)])
    wait_for_game_over(screen, window, 120).save_png(pictures / "game_over.png")
    screen.key("z", hold=0.1)
    wait_for_title(screen, window, 60)
