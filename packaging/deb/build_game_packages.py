#!/usr/bin/env python3
"""Makes the desktop game's two packages from the programs of a linux build (stripped here):

  mofura_VERSION_amd64.deb            the game as /usr/games/mofura and the ranking sender as
                                      /usr/games/mofura-ranksend, their data, glyphs and the
                                      config.ini a new player starts with in
                                      /usr/share/games/mofura, menu entries, hicolor icons
                                      drawn from the game's own icon pictures, AppStream
                                      metadata, manual pages, copyright and changelog;
  mofura-VERSION-linux-x86_64.tar.gz  the unpacked-folder layout for other distributions:
                                      game, ranksend, glyphs.bin, data/, config.ini and the
                                      licences, played from that folder.

Dependencies come from dpkg-shlibdeps; every file's time is SOURCE_DATE_EPOCH, so the same
programs give the same bytes. Prints the two packages' paths.

    build_game_packages.py --version V --game PATH --ranksend PATH --glyphs PATH --out DIR
"""

from __future__ import annotations

import re
import subprocess
import sys
import tempfile
from pathlib import Path

from debian_package import (check_changelog, command_line, gzip_file, install,
                            install_program, pack, shlib_depends, write_control)

HERE = Path(__file__).resolve().parent
FILES = HERE / "mofura"
SOURCE = HERE.parents[1]
PACKAGE = "mofura"
MAINTAINER = "Mofura maintainers <mofura@example.org>"
METAINFO = "org.example.mofura.metainfo.xml"
ICON_SIZES = [32, 64, 128, 256]
FONT_LICENCE = Path("/usr/share/doc/fonts-ipafont-gothic/copyright")
DESCRIPTION = """\
Description: arcade game of drifting platforms, bells and hazards
 A small arcade game on a 640x480 field: the character walks and jumps while its
 gauge lasts, rides the platforms that drift across the field, collects bells
 for ever higher chains and keeps clear of the hazards while the levels speed
 up. Plays with the keyboard or a game controller, scales to the window and
 switches to full screen with Alt+Enter.
 .
 The best record and the replay of the game that set it are kept in
 ~/.local/share/mofura; mofura-ranksend sends the record to the online ranking,
 whose server verifies it by playing the replay again.
"""


def data_files() -> list[str]:
    """The data files the game reads, from the one list its rules name them in."""
    header = (SOURCE / "game/rules/data_files.h").read_text()
    names = sorted(re.findall(r'"data\\\\([^"\\]+)"', header))
    if not names:
        raise SystemExit("game/rules/data_files.h names no data files")
    return names


def install_data(folder: Path, glyphs: Path) -> None:
    """data/, the glyphs and the starting config.ini."""
    for name in data_files():
        install(SOURCE / "data" / name, folder / "data" / name, 0o644)
    install(glyphs, folder / "glyphs.bin", 0o644)
    install(SOURCE / "config.ini", folder / "config.ini", 0o644)


def install_icons(share: Path) -> None:
    """Each program's icon picture at every size, its see-through pixels kept."""
    with tempfile.TemporaryDirectory() as drawn:
        for picture, name in (("game", PACKAGE), ("ranksend", f"{PACKAGE}-ranksend")):
            subprocess.run([sys.executable, str(SOURCE / "game/shell/web/make_icons.py"),
                            "--picture", picture, "--see-through", "--name", name,
                            str(SOURCE / "data/src"), drawn]
                           + [str(size) for size in ICON_SIZES], check=True)
            for size in ICON_SIZES:
                install(Path(drawn) / f"{name}-{size}.png",
                        share / f"icons/hicolor/{size}x{size}/apps/{name}.png", 0o644)


def build_deb(version: str, game: Path, ranksend: Path, glyphs: Path, out: Path) -> Path:
    check_changelog(FILES / "changelog", PACKAGE, version)
    with tempfile.TemporaryDirectory() as work:
        root = Path(work) / "root"
        share = root / "usr/share"
        programs = [root / "usr/games/mofura", root / "usr/games/mofura-ranksend"]
        install_program(game, programs[0])
        install_program(ranksend, programs[1])
        install_data(share / "games/mofura", glyphs)
        for entry in ("mofura.desktop", "mofura-ranksend.desktop"):
            install(FILES / entry, share / "applications" / entry, 0o644)
        install_icons(share)
        install(FILES / METAINFO, share / "metainfo" / METAINFO, 0o644)
        for page in ("mofura.6", "mofura-ranksend.6"):
            gzip_file((FILES / page).read_bytes(), share / "man/man6" / f"{page}.gz")
        install(FILES / "copyright", share / "doc/mofura/copyright", 0o644)
        install(FONT_LICENCE, share / "doc/mofura/font-licence.txt", 0o644)
        gzip_file((FILES / "changelog").read_bytes(), share / "doc/mofura/changelog.gz")
        # SDL opens the GL library at run time, so no linked library names it: the game draws
        # through OpenGL ES 2 (EGL) or, where that is missing, desktop OpenGL (GLX).
        depends = shlib_depends(PACKAGE, programs) + ", libegl1 | libgl1, libgles2 | libgl1"
        write_control(root, PACKAGE, version, MAINTAINER, depends,
                      f"Section: games\nPriority: optional\n{DESCRIPTION}", [])
        return pack(root, out, f"{PACKAGE}_{version}_amd64.deb")


def build_tarball(version: str, game: Path, ranksend: Path, glyphs: Path, out: Path) -> Path:
    top = f"{PACKAGE}-{version}-linux-x86_64"
    tarball = out / f"{top}.tar.gz"
    with tempfile.TemporaryDirectory() as work:
        folder = Path(work) / top
        install_program(game, folder / "game")
        install_program(ranksend, folder / "ranksend")
        install_data(folder, glyphs)
        install(SOURCE / "LICENSE", folder / "licence.txt", 0o644)
        install(FONT_LICENCE, folder / "font-licence.txt", 0o644)
        out.mkdir(parents=True, exist_ok=True)
        subprocess.run([sys.executable, str(HERE.parent / "deterministic_tar.py"), str(folder),
                        top, str(tarball)], check=True)
    return tarball


def main() -> int:
    args = command_line(__doc__, ["game", "ranksend", "glyphs"])
    for made in (build_deb, build_tarball):
        print(made(args.version, args.game, args.ranksend, args.glyphs, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
