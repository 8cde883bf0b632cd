"""What the release tests share: where the builds are (from the environment ctest sets), how a
package is made in a build tree, and what the archives and Windows programs hold."""

from __future__ import annotations

import os
import re
import struct
import subprocess
import zipfile
from pathlib import Path

VERSION = os.environ["PROJECT_VERSION"]
SOURCE_DIR = Path(os.environ["PROJECT_SOURCE_DIR"])


def build_dir(variable: str) -> Path:
    return Path(os.environ[variable])


def make_package(tree: Path, platform: str) -> Path:
    """Runs the tree's `package` target; the ZIP it wrote."""
    if not (tree / "CMakeCache.txt").is_file():
        raise SystemExit(f"{tree} is not configured: configure and build its preset first")
    subprocess.run(["cmake", "--build", str(tree), "--target", "package", "--", "-j2"],
                   check=True, stdout=subprocess.DEVNULL)
    package = tree / f"game-{VERSION}-{platform}.zip"
    if not package.is_file():
        raise SystemExit(f"the package target wrote no {package}")
    return package


def deb_listing(deb: Path, test) -> dict[str, str]:
    """Each path of a Debian package (folders with a trailing slash) with its mode as ls shows
    it; `test` checks that root owns each."""
    listing = {}
    for line in subprocess.run(["dpkg-deb", "-c", str(deb)], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        mode, owner, _size, _day, _time, path = line.split(None, 5)
        test.assertEqual(owner, "root/root", path)
        listing[path.removeprefix("./")] = mode
    listing.pop("")
    return listing


def zip_names(package: Path) -> list[str]:
    with zipfile.ZipFile(package) as archive:
        return archive.namelist()


def objdump(program: Path, bits: int) -> str:
    tool = "i686-w64-mingw32-objdump" if bits == 32 else "x86_64-w64-mingw32-objdump"
    return subprocess.run([tool, "-p", str(program)], check=True, capture_output=True,
                          text=True).stdout


def pe_format(dump: str) -> str:
    match = re.search(r"file format (\S+)", dump)
    return match.group(1) if match else ""


def pe_subsystem(dump: str) -> str:
    match = re.search(r"^Subsystem\s+\S+\s+\((.*)\)", dump, re.MULTILINE)
    return match.group(1) if match else ""


def pe_imports(dump: str) -> dict[str, set[str]]:
    """Each imported DLL (lower case) with the names of the functions taken from it."""
    imports: dict[str, set[str]] = {}
    current = None
    for line in dump.splitlines():
        dll = re.match(r"\s+DLL Name: (\S+)", line)
        if dll:
            current = imports.setdefault(dll.group(1).lower(), set())
            continue
        if current is None:
            continue
        entry = re.match(r"\s+[0-9a-f]+\s+(\d+)\s+(\S+)$", line)
        if entry:
            current.add(entry.group(2))
        elif not line.strip():
            current = None
    return imports


def coff_header_fields(image: bytes) -> tuple[int, int, int]:
    """TimeDateStamp, PointerToSymbolTable and NumberOfSymbols of a PE file's COFF header."""
    header = struct.unpack_from("<I", image, 0x3C)[0]
    if image[header:header + 4] != b"PE\0\0":
        raise AssertionError("not a PE file")
    return struct.unpack_from("<III", image, header + 8)


def fixed_file_version(image: bytes) -> tuple[int, int, int, int]:
    """The file version of the program's version resource (its VS_FIXEDFILEINFO)."""
    at = image.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        raise AssertionError("no version resource")
    most, least = struct.unpack_from("<II", image, at + 8)
    return most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF
