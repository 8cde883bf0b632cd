"""What every Debian package of the project is made of: files installed into a staging root,
manual pages and changelogs compressed without names or times, programs stripped, Depends from
dpkg-shlibdeps, the control files, and one time (SOURCE_DATE_EPOCH) and regular modes on every
file, so the same inputs give the same bytes."""

from __future__ import annotations

import argparse
import gzip
import hashlib
import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path


def command_line(usage: str, paths: list[str]) -> argparse.Namespace:
    """The builders' command line: --version V, --NAME PATH for each of `paths`, --out DIR."""
    parser = argparse.ArgumentParser(description=usage,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--version", required=True)
    for name in paths + ["out"]:
        parser.add_argument(f"--{name}", required=True, type=Path)
    return parser.parse_args()


def epoch() -> int:
    return int(os.environ.get("SOURCE_DATE_EPOCH", "0"))


def gzip_file(source: bytes, target: Path) -> None:
    """gzip -9n: no name and no time in the header; mode 0644."""
    target.parent.mkdir(parents=True, exist_ok=True)
    with open(target, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9,
                           mtime=0) as out:
            out.write(source)
    target.chmod(0o644)


def install(source: Path, target: Path, mode: int) -> None:
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(source, target)
    target.chmod(mode)


def install_program(source: Path, target: Path) -> None:
    """The program stripped of its symbols, comments and notes, mode 0755."""
    install(source, target, 0o755)
    subprocess.run(["strip", "--remove-section=.comment", "--remove-section=.note",
                    "--strip-unneeded", str(target)], check=True)


def changelog_version(changelog: Path, package: str) -> str:
    first = changelog.read_text().splitlines()[0]
    match = re.match(rf"{re.escape(package)} \(([^)]+)\)", first)
    if not match:
        raise SystemExit(f"{changelog}: no version of {package} on its first line")
    return match.group(1)


def check_changelog(changelog: Path, package: str, version: str) -> None:
    if changelog_version(changelog, package) != version:
        raise SystemExit(f"{changelog} starts at {changelog_version(changelog, package)}, "
                         f"not {version}: add an entry for this version")


def shlib_depends(package: str, programs: list[Path]) -> str:
    """The Depends line dpkg-shlibdeps works out from the programs' libraries."""
    with tempfile.TemporaryDirectory() as work:
        (Path(work) / "debian").mkdir()
        (Path(work) / "debian" / "control").write_text(
            f"Source: {package}\n\nPackage: {package}\nArchitecture: amd64\n")
        result = subprocess.run(
            ["dpkg-shlibdeps", "-O", "--ignore-missing-info"]
            + ["-e" + str(p) for p in programs],
            cwd=work, check=True, capture_output=True, text=True)
    for line in result.stdout.splitlines():
        if line.startswith("shlibs:Depends="):
            return line.split("=", 1)[1]
    raise SystemExit("dpkg-shlibdeps gave no dependencies")


def installed_size(root: Path) -> int:
    total = 0
    for path in root.rglob("*"):
        if path.is_file() and "DEBIAN" not in path.relative_to(root).parts:
            total += (path.stat().st_size + 1023) // 1024
    return total


def write_control(root: Path, package: str, version: str, maintainer: str, depends: str,
                  rest: str, conffiles: list[str]) -> None:
    """DEBIAN/control (the package's name, version, maintainer, counted size and Depends, then
    `rest`: its other fields with the Description last), DEBIAN/conffiles when there are
    any, and DEBIAN/md5sums."""
    debian = root / "DEBIAN"
    debian.mkdir(mode=0o755)
    (debian / "control").write_text(
        f"Package: {package}\nVersion: {version}\nArchitecture: amd64\n"
        f"Maintainer: {maintainer}\nInstalled-Size: {installed_size(root)}\n"
        f"Depends: {depends}\n{rest}")
    names = ["control", "md5sums"]
    if conffiles:
        (debian / "conffiles").write_text("".join(f"{name}\n" for name in conffiles))
        names.append("conffiles")
    sums = []
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if path.is_file() and relative.parts[0] != "DEBIAN" and f"/{relative}" not in conffiles:
            sums.append(f"{hashlib.md5(path.read_bytes()).hexdigest()}  {relative}\n")
    (debian / "md5sums").write_text("".join(sums))
    for name in names:
        (debian / name).chmod(0o644)


def fix_times_and_modes(root: Path) -> None:
    when = epoch()
    for path in sorted(root.rglob("*"), reverse=True):
        if path.is_dir():
            path.chmod(0o755)
        os.utime(path, (when, when), follow_symlinks=False)
    root.chmod(0o755)
    os.utime(root, (when, when))


def pack(root: Path, out: Path, name: str) -> Path:
    """The staged root, its control files written, as OUT/NAME with every file dated
    SOURCE_DATE_EPOCH and owned by root."""
    fix_times_and_modes(root)
    out.mkdir(parents=True, exist_ok=True)
    deb = out / name
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch()))
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--build", str(root), str(deb)],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    return deb
