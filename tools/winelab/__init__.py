"""winelab: runs the Windows programs under Wine on a virtual display, for the end-to-end
tests, the tools that play the game and the benchmarks alike.

A `WineSession` starts its own Xvfb, makes a Wine prefix of its own, sets it up the way the
programs expect, starts programs, drives the keyboard and the mouse and takes screenshots.
The modules, by concern:

- `session`: the session itself (display, prefix, sound and processes together);
- `display`: the virtual display, keys, the mouse and screenshots;
- `processes`, `waiting`: ending processes by their ids; polls and pipe reads with deadlines;
- `prefix`: prefixes and their registry settings;
- `sound`, `sound_analysis`: a PulseAudio sink of the session's own, its recorder, and
  measurements on what was recorded;
- `pictures`, `window_texts`: screenshots as pixels; the texts the windows show;
- `play_music`: the play-music program driven through its standard input;
- `paths`: the Wine binaries, the builds and the scratch folders.

Only the Python standard library is used. Launch scripts with `tools/` on PYTHONPATH: ctest
does, and so does `tools/wine-python.sh`.
"""

from .display import Display
from .paths import (WINE, WINESERVER, build_dir, native_program, source_dir, windows_program,
                    work_dir)
from .pictures import Image, parse_ppm
from .prefix import BASE_SETTINGS, FONT_SUBSTITUTES, reg_file, reg_string
from .processes import end_process, exit_status
from .session import WineSession
from .waiting import HarnessError, PipeReader, poll, read_to_end
from .window_texts import WINDOW_TEXTS_PROGRAM, Control, ShownWindow, parse_window_texts

__all__ = [
    "BASE_SETTINGS", "Control", "Display", "FONT_SUBSTITUTES", "HarnessError", "Image",
    "PipeReader", "ShownWindow", "WINDOW_TEXTS_PROGRAM", "WINE", "WINESERVER", "WineSession",
    "build_dir", "end_process", "exit_status", "native_program", "parse_ppm", "parse_window_texts",
    "poll", "read_to_end", "reg_file", "reg_string", "source_dir", "windows_program", "work_dir",
]
