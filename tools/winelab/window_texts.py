"""The texts of the windows on screen, as a helper program run in the prefix reads them from
the windows themselves (titles, owners, child controls and what they hold now)."""

from __future__ import annotations

from dataclasses import dataclass, field

from .waiting import HarnessError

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
