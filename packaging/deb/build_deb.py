#!/usr/bin/env python3
"""Makes ranking-server_VERSION_amd64.deb: the ranking server and its CGI program (stripped),
the game's web site, a systemd unit with its settings in /etc/default, the manual page, the
copyright and changelog. Dependencies come from dpkg-shlibdeps; every file's time is
SOURCE_DATE_EPOCH, so the same programs and site give the same bytes.

    build_deb.py --version V --server PATH --cgi PATH --site DIR --out DIR
"""

from __future__ import annotations

import argparse
import gzip
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
PACKAGE = "ranking-server"
MAINTAINER = "Ranking server maintainers <ranking@example.org>"
DESCRIPTION = """\
Description: ranking of the game's best records, with the game's web version
 Keeps the best records that players send with the game's ranksend program or
 from its web version, and shows them as a ranking page. Serves the game's web
 version under /play/ beside the ranking.
 .
 The service (ranking-server.service) keeps its SQLite database in
 /var/lib/ranking-server and takes its address, port and further options from
 /etc/default/ranking-server; several servers may share one PostgreSQL
 database instead. A CGI program serves the same ranking behind an existing web
 server.
"""

# Where each shipped file goes, and its mode.
FILES = [
    ("ranking-server.service", "lib/systemd/system/ranking-server.service", 0o644),
    ("ranking-server.default", "etc/default/ranking-server", 0o644),
    ("copyright", "usr/share/doc/ranking-server/copyright", 0o644),
]
CONFFILES = ["/etc/default/ranking-server"]


def epoch() -> int:
    return int(os.environ.get("SOURCE_DATE_EPOCH", "0"))


def gzip_file(source: bytes, target: Path) -> None:
    """gzip -9n: no name and no time in the header."""
    target.parent.mkdir(parents=True, exist_ok=True)
    with open(target, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9,
                           mtime=0) as out:
            out.write(source)


def install(source: Path, target: Path, mode: int) -> None:
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(source, target)
    target.chmod(mode)


def strip(program: Path) -> None:
    subprocess.run(["strip", "--remove-section=.comment", "--remove-section=.note",
                    "--strip-unneeded", str(program)], check=True)


def changelog_version() -> str:
    first = (HERE / "changelog").read_text().splitlines()[0]
    match = re.match(rf"{PACKAGE} \(([^)]+)\)", first)
    if not match:
        raise SystemExit("packaging/deb/changelog: no version on its first line")
    return match.group(1)


def shlib_depends(root: Path, programs: list[Path]) -> str:
    """The Depends line dpkg-shlibdeps works out from the programs' libraries."""
    with tempfile.TemporaryDirectory() as work:
        (Path(work) / "debian").mkdir()
        (Path(work) / "debian" / "control").write_text(
            f"Source: {PACKAGE}\n\nPackage: {PACKAGE}\nArchitecture: amd64\n")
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


def write_control(root: Path, version: str, depends: str) -> None:
    debian = root / "DEBIAN"
    debian.mkdir(mode=0o755)
    control = (f"Package: {PACKAGE}\nVersion: {version}\nArchitecture: amd64\n"
               f"Maintainer: {MAINTAINER}\nInstalled-Size: {installed_size(root)}\n"
               f"Depends: {depends}\nSection: web\nPriority: optional\n{DESCRIPTION}")
    (debian / "control").write_text(control)
    (debian / "conffiles").write_text("".join(f"{name}\n" for name in CONFFILES))
    sums = []
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if path.is_file() and relative.parts[0] != "DEBIAN" and f"/{relative}" not in CONFFILES:
            sums.append(f"{hashlib.md5(path.read_bytes()).hexdigest()}  {relative}\n")
    (debian / "md5sums").write_text("".join(sums))
    for name in ("control", "conffiles", "md5sums"):
        (debian / name).chmod(0o644)


def fix_times_and_modes(root: Path) -> None:
    when = epoch()
    for path in sorted(root.rglob("*"), reverse=True):
        if path.is_dir():
            path.chmod(0o755)
        os.utime(path, (when, when), follow_symlinks=False)
    root.chmod(0o755)
    os.utime(root, (when, when))


def build(version: str, server: Path, cgi: Path, site: Path, out: Path) -> Path:
    if changelog_version() != version:
        raise SystemExit(f"packaging/deb/changelog starts at {changelog_version()}, "
                         f"not {version}: add an entry for this version")
    if not (site / "index.html").is_file():
        raise SystemExit(f"{site} holds no web site (build the web preset first)")
    with tempfile.TemporaryDirectory() as work:
        root = Path(work) / "root"
        programs = [root / "usr/bin/ranking-server", root / "usr/lib/ranking-server/ranking-cgi"]
        install(server, programs[0], 0o755)
        install(cgi, programs[1], 0o755)
        for program in programs:
            strip(program)
        for path in sorted(site.rglob("*")):
            if path.is_file():
                install(path, root / "usr/share/ranking-server/play" / path.relative_to(site),
                        0o644)
        for source, target, mode in FILES:
            install(HERE / source, root / target, mode)
        doc = root / "usr/share/doc/ranking-server"
        gzip_file((HERE / "changelog").read_bytes(), doc / "changelog.gz")
        gzip_file((HERE / "ranking-server.1").read_bytes(),
                  root / "usr/share/man/man1/ranking-server.1.gz")
        for path in (doc / "changelog.gz", root / "usr/share/man/man1/ranking-server.1.gz"):
            path.chmod(0o644)
        depends = shlib_depends(root, programs)
        write_control(root, version, depends)
        fix_times_and_modes(root)
        out.mkdir(parents=True, exist_ok=True)
        deb = out / f"{PACKAGE}_{version}_amd64.deb"
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch()))
        subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--build", str(root),
                        str(deb)], check=True, env=env, stdout=subprocess.DEVNULL)
    return deb


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--version", required=True)
    parser.add_argument("--server", required=True, type=Path)
    parser.add_argument("--cgi", required=True, type=Path)
    parser.add_argument("--site", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    args = parser.parse_args()
    print(build(args.version, args.server, args.cgi, args.site, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
