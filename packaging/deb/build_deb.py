#!/usr/bin/env python3
"""Makes ranking-server_VERSION_amd64.deb: the ranking server and its CGI program (stripped),
the game's web site, a systemd unit with its settings in /etc/default, the manual page, the
copyright and changelog. Dependencies come from dpkg-shlibdeps; every file's time is
SOURCE_DATE_EPOCH, so the same programs and site give the same bytes.

    build_deb.py --version V --server PATH --cgi PATH --site DIR --out DIR
"""

from __future__ import annotations

import sys
import tempfile
from pathlib import Path

from debian_package import (check_changelog, command_line, gzip_file, install,
                            install_program, pack, shlib_depends, write_control)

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


def build(version: str, server: Path, cgi: Path, site: Path, out: Path) -> Path:
    check_changelog(HERE / "changelog", PACKAGE, version)
    if not (site / "index.html").is_file():
        raise SystemExit(f"{site} holds no web site (build the web preset first)")
    with tempfile.TemporaryDirectory() as work:
        root = Path(work) / "root"
        programs = [root / "usr/bin/ranking-server", root / "usr/lib/ranking-server/ranking-cgi"]
        install_program(server, programs[0])
        install_program(cgi, programs[1])
        for path in sorted(site.rglob("*")):
            if path.is_file():
                install(path, root / "usr/share/ranking-server/play" / path.relative_to(site),
                        0o644)
        for source, target, mode in FILES:
            install(HERE / source, root / target, mode)
        gzip_file((HERE / "changelog").read_bytes(),
                  root / "usr/share/doc/ranking-server/changelog.gz")
        gzip_file((HERE / "ranking-server.1").read_bytes(),
                  root / "usr/share/man/man1/ranking-server.1.gz")
        write_control(root, PACKAGE, version, MAINTAINER, shlib_depends(PACKAGE, programs),
                      f"Section: web\nPriority: optional\n{DESCRIPTION}", CONFFILES)
        return pack(root, out, f"{PACKAGE}_{version}_amd64.deb")


def main() -> int:
    args = command_line(__doc__, ["server", "cgi", "site"])
    print(build(args.version, args.server, args.cgi, args.site, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
