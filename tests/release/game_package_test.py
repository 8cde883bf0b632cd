"""The desktop game's Debian package and Linux tarball, made from the linux build's programs:
their listings and control fields, the same bytes when made twice, lintian,
desktop-file-validate and appstreamcli, and the package installed into a temporary root
(dpkg-deb -x) at work: its menu entry's command started on a virtual display of the test's own
with a fresh user data folder shows the window, makes the user folder with its config.ini and,
after a game played with Z alone, keeps score.dat and score.rep there and nothing in the folder
it was started in; a user folder that cannot be made shows the warning and ends with -1. Every
process started here is ended by its own id."""

from __future__ import annotations

import configparser
import os
import shutil
import stat
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

import packages
from packages import VERSION
from winelab import Display, end_process, poll
from winelab.display import start_xvfb

BUILDER = packages.SOURCE_DIR / "packaging/deb/build_game_packages.py"
PLAY = Path(os.environ["LINUX_BUILD_DIR"]) / "play"
DEB = f"mofura_{VERSION}_amd64.deb"
TOP = f"mofura-{VERSION}-linux-x86_64"
FILE, PROGRAM, FOLDER = "-rw-r--r--", "-rwxr-xr-x", "drwxr-xr-x"
DATA = ["Chara.dds", "bell10.wav", "bgm00.mid", "crash16_c.wav", "fall00.wav", "gauge.dds",
        "pyoro26.wav"]
ICON_SIZES = ["32x32", "64x64", "128x128", "256x256"]
ENTRIES = ["mofura.desktop", "mofura-ranksend.desktop"]
METAINFO = "usr/share/metainfo/org.example.mofura.metainfo.xml"
SHARED = "usr/share/games/mofura"
WINDOW_TITLE = "MainForm"
WARNING_CAPTION = "警告"


def folders_of(paths: list[str]) -> set[str]:
    return {path[:i + 1] for path in paths for i, c in enumerate(path) if c == "/"}


def expected_deb_listing() -> dict[str, str]:
    files = ([f"{SHARED}/data/{name}" for name in DATA]
             + [f"{SHARED}/glyphs.bin", f"{SHARED}/config.ini"]
             + [f"usr/share/applications/{entry}" for entry in ENTRIES]
             + [f"usr/share/icons/hicolor/{size}/apps/{name}.png"
                for size in ICON_SIZES for name in ("mofura", "mofura-ranksend")]
             + [METAINFO, "usr/share/man/man6/mofura.6.gz",
                "usr/share/man/man6/mofura-ranksend.6.gz", "usr/share/doc/mofura/copyright",
                "usr/share/doc/mofura/changelog.gz", "usr/share/doc/mofura/font-licence.txt"])
    listing = {path: FILE for path in files}
    listing.update({"usr/games/mofura": PROGRAM, "usr/games/mofura-ranksend": PROGRAM})
    listing.update({folder: FOLDER for folder in folders_of(list(listing))})
    return listing


def expected_tarball_listing() -> dict[str, str]:
    listing = {f"{TOP}/{name}": FILE for name in
               ["glyphs.bin", "config.ini", "licence.txt", "font-licence.txt"]
               + [f"data/{name}" for name in DATA]}
    listing.update({f"{TOP}/game": PROGRAM, f"{TOP}/ranksend": PROGRAM})
    listing.update({folder.rstrip("/"): FOLDER for folder in folders_of(list(listing))})
    return listing


def build_packages(out: Path) -> tuple[Path, Path]:
    result = subprocess.run(
        [sys.executable, str(BUILDER), "--version", VERSION, "--game", str(PLAY / "game"),
         "--ranksend", str(PLAY / "ranksend"), "--glyphs", str(PLAY / "glyphs.bin"),
         "--out", str(out)],
        check=True, capture_output=True, text=True,
        env=dict(os.environ, SOURCE_DATE_EPOCH="1781654400"))
    deb, tarball = result.stdout.split()
    return Path(deb), Path(tarball)


def desktop_entry(path: Path) -> configparser.SectionProxy:
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    return entry["Desktop Entry"]


class VirtualDisplay(Display):
    """A virtual display of the test's own with a private runtime folder; the processes
    started on it are ended by their ids when it closes."""

    def __init__(self, work: Path) -> None:
        xvfb, name = start_xvfb(1024, 768)
        self.processes = [xvfb]
        runtime = work / "runtime"
        runtime.mkdir(mode=0o700)
        super().__init__(dict(os.environ, DISPLAY=name, XDG_RUNTIME_DIR=str(runtime),
                              SDL_AUDIODRIVER="dummy"))

    def start(self, command: list[str], cwd: Path, **variables: str) -> subprocess.Popen:
        process = subprocess.Popen(command, cwd=cwd, env=dict(self.env, **variables),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def close(self) -> None:
        for process in reversed(self.processes):
            end_process(process)


class GamePackages(unittest.TestCase):
    @classmethod
    def setUpClass(cls) -> None:
        for program in ("game", "ranksend", "glyphs.bin"):
            if not (PLAY / program).is_file():
                raise SystemExit(f"no {PLAY / program}: build the linux preset's game and "
                                 "ranksend first")
        cls.work = Path(tempfile.mkdtemp(prefix="game-package-test-"))
        try:
            cls.deb, cls.tarball = build_packages(cls.work / "first")
            cls.root = cls.work / "root"
            subprocess.run(["dpkg-deb", "-x", str(cls.deb), str(cls.root)], check=True)
        except BaseException:
            shutil.rmtree(cls.work, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls) -> None:
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_deb_listing_and_control_fields(self) -> None:
        self.assertEqual(self.deb.name, DEB)
        self.assertEqual(packages.deb_listing(self.deb, self), expected_deb_listing())
        for name in DATA:
            self.assertEqual((self.root / SHARED / "data" / name).read_bytes(),
                             (packages.SOURCE_DIR / "data" / name).read_bytes(), name)
        self.assertEqual((self.root / SHARED / "glyphs.bin").read_bytes(),
                         (PLAY / "glyphs.bin").read_bytes())

        def field(name: str) -> str:
            return subprocess.run(["dpkg-deb", "-f", str(self.deb), name], check=True,
                                  capture_output=True, text=True).stdout.strip()
        self.assertEqual([field(name) for name in ("Package", "Version", "Architecture",
                                                   "Section")],
                         ["mofura", VERSION, "amd64", "games"])
        for library in ("libsdl2-2.0-0", "libgtk-3-0", "libc6"):
            self.assertRegex(field("Depends"), rf"(^|, ){library} \(>= [^)]+\)")
        # The GL libraries SDL opens itself: OpenGL ES 2 through EGL, or desktop OpenGL.
        self.assertIn("libgles2 | libgl1", field("Depends"))

    def test_tarball_holds_the_unpacked_folder(self) -> None:
        self.assertEqual(self.tarball.name, f"{TOP}.tar.gz")
        with tarfile.open(self.tarball) as archive:
            members = archive.getmembers()
            listing = {member.name: stat.filemode(member.mode | (
                stat.S_IFDIR if member.isdir() else stat.S_IFREG)) for member in members}
            self.assertEqual(listing, expected_tarball_listing())
            for member in members:
                self.assertEqual((member.uid, member.gid, member.mtime), (0, 0, 1781654400))
            self.assertEqual(archive.extractfile(f"{TOP}/config.ini").read(),
                             (packages.SOURCE_DIR / "config.ini").read_bytes())
            self.assertEqual(archive.extractfile(f"{TOP}/game").read(),
                             (self.root / "usr/games/mofura").read_bytes())

    def test_made_twice_gives_the_same_bytes(self) -> None:
        deb, tarball = build_packages(self.work / "second")
        self.assertEqual(deb.read_bytes(), self.deb.read_bytes())
        self.assertEqual(tarball.read_bytes(), self.tarball.read_bytes())

    def test_checkers_find_nothing_to_report(self) -> None:
        checks = [["lintian", "--fail-on", "error,warning", str(self.deb)],
                  ["appstreamcli", "validate", "--no-net", str(self.root / METAINFO)]]
        checks += [["desktop-file-validate", str(self.root / "usr/share/applications" / entry)]
                   for entry in ENTRIES]
        for command in checks:
            result = subprocess.run(command, capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, f"{command[0]}: {result.stdout}{result.stderr}")
            if command[0] != "lintian":  # lintian's notes for information only may remain
                self.assertNotRegex(result.stdout + result.stderr, r"(?m)^\s*(W|I|warning):",
                                    command[0])

    def test_menu_entries_start_packaged_programs_with_their_icons(self) -> None:
        metainfo = (self.root / METAINFO).read_text()
        self.assertIn('<launchable type="desktop-id">mofura.desktop</launchable>', metainfo)
        for entry_name, program in zip(ENTRIES, ("mofura", "mofura-ranksend")):
            entry = desktop_entry(self.root / "usr/share/applications" / entry_name)
            self.assertEqual(entry["Exec"], f"/usr/games/{program}")
            self.assertEqual(entry["Icon"], program)
            self.assertIn("Game;", entry["Categories"])
            for size in ICON_SIZES:
                icon = (self.root / f"usr/share/icons/hicolor/{size}/apps/{program}.png")
                header = icon.read_bytes()[:26]
                width, height = size.split("x")
                self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n", icon)
                self.assertEqual((int.from_bytes(header[16:20], "big"),
                                  int.from_bytes(header[20:24], "big"), header[25]),
                                 (int(width), int(height), 6), icon)  # RGBA

    def installed_command(self) -> list[str]:
        """The game's menu entry command, with the temporary root as its prefix."""
        entry = desktop_entry(self.root / "usr/share/applications/mofura.desktop")
        command = entry["Exec"].split()
        return [str(self.root) + command[0]] + command[1:]

    def test_installed_game_keeps_the_players_files_in_its_user_folder(self) -> None:
        work = Path(tempfile.mkdtemp(dir=self.work, prefix="installed-"))
        data_home = work / "home/.local/share"  # none of its folders exists yet
        user = data_home / "mofura"
        started_in = work / "elsewhere"
        started_in.mkdir()
        display = VirtualDisplay(work)
        try:
            game = display.start(self.installed_command(), started_in,
                                 HOME=str(work / "home"), XDG_DATA_HOME=str(data_home))
            window = display.wait_for_window(f"^{WINDOW_TITLE}$", 30)
            poll(lambda: (user / "config.ini").is_file(), 10, "config.ini in the user folder")
            self.assertEqual((user / "config.ini").read_bytes(),
                             (self.root / SHARED / "config.ini").read_bytes())
            self.assertEqual(user.stat().st_mode & 0o777, 0o700)
            display.xdotool("windowfocus", window)
            display.xdotool("mousemove", "--window", window, "320", "240", "click", "1")

            # Z starts a game, jumps until the character falls, and leaves the game-over
            # screen, which writes the record.
            def record_kept() -> bool:
                self.assertIsNone(game.poll(), "the game ended")
                display.key("z", hold=0.1)
                return (user / "score.dat").is_file() and (user / "score.rep").is_file()
            poll(record_kept, 90, "score.dat and score.rep in the user folder")
            self.assertEqual(sorted(path.name for path in started_in.iterdir()), [])
            display.key("Escape")
            self.assertEqual(game.wait(15), 0)
        finally:
            display.close()

    def test_installed_game_without_a_user_folder_warns_and_ends_with_minus_one(self) -> None:
        work = Path(tempfile.mkdtemp(dir=self.work, prefix="no-folder-"))
        (work / "not-a-folder").write_text("")
        display = VirtualDisplay(work)
        try:
            game = display.start(self.installed_command(), work, HOME=str(work),
                                 XDG_DATA_HOME=str(work / "not-a-folder/share"))
            box = display.wait_for_window(f"^{WARNING_CAPTION}$", 30)

            def closed() -> bool:
                display.xdotool("windowfocus", box)
                display.key("Return")
                try:
                    return game.wait(1) is not None
                except subprocess.TimeoutExpired:
                    return False
            poll(closed, 20, "end of the game once its warning was closed")
            self.assertEqual(game.returncode, 255)
            self.assertEqual(display.find_windows(f"^{WINDOW_TITLE}$"), [])
        finally:
            display.close()


if __name__ == "__main__":
    sys.exit(unittest.main())
