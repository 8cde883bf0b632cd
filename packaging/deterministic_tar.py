#!/usr/bin/env python3
"""Writes a gzip-compressed tar of a folder that depends only on the files' names, contents
and whether they are programs: entries in sorted order under one top folder, every entry dated
SOURCE_DATE_EPOCH (or 1970-01-01 when it is unset) and owned by root, modes 0755 for folders
and programs (any execute bit set), 0644 for other files, and no name or time in the gzip
header.

    deterministic_tar.py FOLDER TOP_FOLDER_NAME OUTPUT.tar.gz
"""

from __future__ import annotations

import gzip
import io
import os
import sys
import tarfile
from pathlib import Path

from deterministic_zip import archive_command, package_entries


def entry(name: str, kind: bytes, mode: int, size: int = 0) -> tarfile.TarInfo:
    info = tarfile.TarInfo(name)
    info.type = kind
    info.mode = mode
    info.size = size
    info.mtime = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    info.uid = info.gid = 0
    info.uname = info.gname = "root"
    return info


def write_tar(folder: Path, top: str, output: Path) -> None:
    partial = output.with_name(output.name + ".part")
    with open(partial, "wb") as raw, \
            gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as gz, \
            tarfile.open(fileobj=gz, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        archive.addfile(entry(top, tarfile.DIRTYPE, 0o755))
        for name, path in package_entries(folder, top):
            if path.is_dir():
                archive.addfile(entry(name, tarfile.DIRTYPE, 0o755))
            else:
                data = path.read_bytes()
                program = os.stat(path).st_mode & 0o111
                archive.addfile(entry(name, tarfile.REGTYPE, 0o755 if program else 0o644,
                                      len(data)), io.BytesIO(data))
    partial.replace(output)


if __name__ == "__main__":
    sys.exit(archive_command(write_tar, __doc__))
