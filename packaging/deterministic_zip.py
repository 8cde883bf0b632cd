#!/usr/bin/env python3
"""Writes a ZIP of a folder that depends only on the files' names and contents: entries in
sorted order under one top folder, every entry dated SOURCE_DATE_EPOCH (or 1980-01-01 when it
is unset), regular modes (0644 files, 0755 folders), maximum deflate compression.

    deterministic_zip.py FOLDER TOP_FOLDER_NAME OUTPUT.zip
"""

from __future__ import annotations

import os
import sys
import time
import zipfile
from pathlib import Path

# The earliest time a ZIP entry can hold.
ZIP_EPOCH = 315532800


def entry_time() -> tuple[int, int, int, int, int, int]:
    seconds = max(int(os.environ.get("SOURCE_DATE_EPOCH", ZIP_EPOCH)), ZIP_EPOCH)
    return time.gmtime(seconds)[:6]


def entry(name: str, mode: int) -> zipfile.ZipInfo:
    info = zipfile.ZipInfo(name, date_time=entry_time())
    info.create_system = 3  # Unix, so that the mode below is what unzip applies
    info.external_attr = mode << 16
    return info


def package_entries(folder: Path, top: str) -> list[tuple[str, Path]]:
    """Every folder and file under `folder` with its name in the package (under `top`), in
    sorted order; anything but plain files and folders is refused."""
    paths = sorted(folder.rglob("*"), key=lambda p: p.relative_to(folder).as_posix())
    entries = []
    for path in paths:
        if path.is_symlink() or not (path.is_dir() or path.is_file()):
            raise SystemExit(f"{path}: only plain files and folders go into a package")
        entries.append((top + "/" + path.relative_to(folder).as_posix(), path))
    return entries


def write_zip(folder: Path, top: str, output: Path) -> None:
    partial = output.with_name(output.name + ".part")
    with zipfile.ZipFile(partial, "w") as archive:
        archive.writestr(entry(top + "/", 0o40755), b"")
        for name, path in package_entries(folder, top):
            if path.is_dir():
                archive.writestr(entry(name + "/", 0o40755), b"")
            else:
                archive.writestr(entry(name, 0o100644), path.read_bytes(),
                                 compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    partial.replace(output)


def archive_command(write, usage: str) -> int:
    """The command line FOLDER TOP_FOLDER_NAME OUTPUT of an archive writer `write`."""
    if len(sys.argv) != 4:
        print(usage, file=sys.stderr)
        return 2
    folder, top, output = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    if not folder.is_dir() or not top or "/" in top:
        print(usage, file=sys.stderr)
        return 2
    write(folder, top, output)
    return 0


if __name__ == "__main__":
    sys.exit(archive_command(write_zip, __doc__))
