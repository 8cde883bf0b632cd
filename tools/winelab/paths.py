"""Where things are: the Wine binaries, the win64 build whose programs run under Wine, the
repository, and the scratch folders of the tests. Paths come from the environment that ctest
(or tools/wine-python.sh) sets: WIN64_BUILD_DIR, PROJECT_SOURCE_DIR and WINE_WORK_DIR."""

from __future__ import annotations

import os
import shutil
import tempfile
from pathlib import Path

from .waiting import HarnessError

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"

_REPOSITORY = Path(__file__).resolve().parents[2]


def source_dir() -> Path:
    return Path(os.environ.get("PROJECT_SOURCE_DIR", _REPOSITORY))


def build_dir() -> Path:
    return Path(os.environ.get("WIN64_BUILD_DIR", source_dir() / "build" / "win64"))


def native_build_dir() -> Path:
    return Path(os.environ.get("NATIVE_BUILD_DIR", source_dir() / "build" / "native"))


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


def native_program(relative: str) -> Path:
    """A program of the native build, e.g. "tools/render_music/render-music"."""
    path = native_build_dir() / relative
    if not path.is_file():
        raise HarnessError(f"{path} is missing: build the native preset first")
    return path
