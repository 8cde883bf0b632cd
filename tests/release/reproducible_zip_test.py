"""The 32-bit Windows ZIP made in a second, fresh build tree (same commit, same settings, a
different folder and time) has the same bytes as the one the win32 build tree makes. The
second tree builds only what the ZIP holds."""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import sys
import unittest
import zipfile
from pathlib import Path

import packages


def cached(tree: Path, name: str) -> str:
    cache = (tree / "CMakeCache.txt").read_text(errors="replace")
    match = re.search(rf"^{name}:[A-Z]+=(.*)$", cache, re.MULTILINE)
    if not match:
        raise AssertionError(f"{name} is not in {tree}'s cache")
    return match.group(1)


def differing_entries(first: Path, second: Path) -> list[str]:
    with zipfile.ZipFile(first) as a, zipfile.ZipFile(second) as b:
        infos = {i.filename: (i.CRC, i.date_time, i.external_attr) for i in a.infolist()}
        others = {i.filename: (i.CRC, i.date_time, i.external_attr) for i in b.infolist()}
    return sorted(name for name in infos.keys() | others.keys()
                  if infos.get(name) != others.get(name))


class ReproducibleZip(unittest.TestCase):
    def test_second_tree_makes_the_same_bytes(self) -> None:
        first_tree = packages.build_dir("WIN32_BUILD_DIR")
        first = packages.make_package(first_tree, "win32")
        second_tree = Path(os.environ["SECOND_WIN32_BUILD_DIR"])
        shutil.rmtree(second_tree, ignore_errors=True)
        configure = ["cmake", "--preset", "win32", "-B", str(second_tree),
                     "-DBUILD_TESTING=OFF", "-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON",
                     "-DRANKING_SCRIPT_ADDRESS=" + cached(first_tree, "RANKING_SCRIPT_ADDRESS")]
        if shutil.which("ccache"):
            configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache",
                          "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
        quiet = {"check": True, "stdout": subprocess.DEVNULL, "cwd": packages.SOURCE_DIR}
        subprocess.run(configure, **quiet)
        subprocess.run(["cmake", "--build", str(second_tree), "--target", "game", "ranksend",
                        "--", "-j2"], **quiet)
        second = packages.make_package(second_tree, "win32")
        self.assertNotEqual(first.resolve(), second.resolve())
        self.assertEqual(differing_entries(first, second), [])
        self.assertEqual(first.read_bytes(), second.read_bytes())
        shutil.rmtree(second_tree, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(unittest.main())
