"""The ranking server's Debian package: its listing and control fields, the same bytes when
made twice, lintian's verdict, the systemd unit (systemd-analyze verify where systemd is
present), and the unpacked package at work: the unit's own command line, run from a temporary
root against a temporary database, serves /play/ and the ranking; the CGI program answers."""

from __future__ import annotations

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.request
from pathlib import Path

import packages
from packages import VERSION

BUILDER = packages.SOURCE_DIR / "packaging/deb/build_deb.py"
UNIT = "lib/systemd/system/ranking-server.service"
SETTINGS = "etc/default/ranking-server"
SITE = "usr/share/ranking-server/play"
STATE = "/var/lib/ranking-server"
FILE, PROGRAM, FOLDER = "-rw-r--r--", "-rwxr-xr-x", "drwxr-xr-x"
# Everything but the web site, whose files are the web build's.
LISTING = {
    "etc/": FOLDER, "etc/default/": FOLDER, SETTINGS: FILE,
    "lib/": FOLDER, "lib/systemd/": FOLDER, "lib/systemd/system/": FOLDER, UNIT: FILE,
    "usr/": FOLDER, "usr/bin/": FOLDER, "usr/bin/ranking-server": PROGRAM,
    "usr/lib/": FOLDER, "usr/lib/ranking-server/": FOLDER,
    "usr/lib/ranking-server/ranking-cgi": PROGRAM,
    "usr/share/": FOLDER, "usr/share/doc/": FOLDER, "usr/share/doc/ranking-server/": FOLDER,
    "usr/share/doc/ranking-server/changelog.gz": FILE,
    "usr/share/doc/ranking-server/copyright": FILE,
    "usr/share/man/": FOLDER, "usr/share/man/man1/": FOLDER,
    "usr/share/man/man1/ranking-server.1.gz": FILE,
    "usr/share/ranking-server/": FOLDER, SITE + "/": FOLDER,
}


def build_deb(out: Path) -> Path:
    result = subprocess.run(
        [sys.executable, str(BUILDER), "--version", VERSION,
         "--server", os.environ["RANKING_SERVER"], "--cgi", os.environ["RANKING_CGI"],
         "--site", os.environ["WEB_SITE_DIR"], "--out", str(out)],
        check=True, capture_output=True, text=True,
        env=dict(os.environ, SOURCE_DATE_EPOCH="1781654400"))
    return Path(result.stdout.strip())


def read_settings(text: str) -> dict[str, str]:
    """KEY=VALUE lines as systemd's EnvironmentFile reads them (quotes removed)."""
    settings = {}
    for line in text.splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            key, _, value = line.partition("=")
            settings[key] = " ".join(shlex.split(value))
    return settings


def unit_command(unit: str, settings: dict[str, str]) -> list[str]:
    """ExecStart with systemd's expansion: ${NAME} is one word, $NAME splits at spaces."""
    line = re.search(r"^ExecStart=(.*)$", unit, re.MULTILINE).group(1)
    words = []
    for word in line.split():
        braced = re.fullmatch(r"\$\{(\w+)\}", word)
        bare = re.fullmatch(r"\$(\w+)", word)
        if braced:
            words.append(settings[braced.group(1)])
        elif bare:
            words.extend(settings[bare.group(1)].split())
        else:
            words.append(word)
    return words


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls) -> None:
        cls.work = Path(tempfile.mkdtemp(prefix="deb-test-"))
        cls.deb = build_deb(cls.work / "first")
        cls.root = cls.work / "root"
        subprocess.run(["dpkg-deb", "-x", str(cls.deb), str(cls.root)], check=True)

    @classmethod
    def tearDownClass(cls) -> None:
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_name_and_listing(self) -> None:
        self.assertEqual(self.deb.name, f"ranking-server_{VERSION}_amd64.deb")
        listing = packages.deb_listing(self.deb, self)
        site = Path(os.environ["WEB_SITE_DIR"])
        expected = dict(LISTING)
        for path in site.rglob("*"):
            name = f"{SITE}/{path.relative_to(site).as_posix()}"
            expected[name + ("/" if path.is_dir() else "")] = FOLDER if path.is_dir() else FILE
        self.assertEqual(listing, expected)
        for path in site.rglob("*"):
            if path.is_file():
                self.assertEqual((self.root / SITE / path.relative_to(site)).read_bytes(),
                                 path.read_bytes())

    def test_control_fields_and_conffiles(self) -> None:
        def field(name: str) -> str:
            return subprocess.run(["dpkg-deb", "-f", str(self.deb), name], check=True,
                                  capture_output=True, text=True).stdout.strip()
        self.assertEqual(field("Package"), "ranking-server")
        self.assertEqual(field("Version"), VERSION)
        self.assertEqual(field("Architecture"), "amd64")
        depends = field("Depends")
        for library in ("libsqlite3-0", "libpq5", "libc6"):
            self.assertRegex(depends, rf"(^|, ){library} \(>= [^)]+\)")
        conffiles = subprocess.run(["dpkg-deb", "--ctrl-tarfile", str(self.deb)], check=True,
                                   capture_output=True).stdout
        self.assertIn(b"./conffiles", conffiles)
        with tempfile.TemporaryDirectory() as control:
            subprocess.run(["dpkg-deb", "-e", str(self.deb), control], check=True)
            self.assertEqual(Path(control, "conffiles").read_text(), f"/{SETTINGS}\n")

    def test_made_twice_gives_the_same_bytes(self) -> None:
        again = build_deb(self.work / "second")
        self.assertEqual(again.read_bytes(), self.deb.read_bytes())

    def test_lintian_finds_no_error_or_warning(self) -> None:
        result = subprocess.run(["lintian", "--fail-on", "error,warning", str(self.deb)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_systemd_accepts_the_unit(self) -> None:
        if not shutil.which("systemd-analyze"):
            self.skipTest("no systemd here")
        result = subprocess.run(
            ["systemd-analyze", "verify", "--man=no", "--recursive-errors=no",
             f"--root={self.root}", str(self.root / UNIT)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_server_runs_from_the_package_as_its_unit_starts_it(self) -> None:
        unit = (self.root / UNIT).read_text()
        self.assertRegex(unit, r"(?m)^DynamicUser=yes$")
        self.assertRegex(unit, r"(?m)^StateDirectory=ranking-server$")
        self.assertRegex(unit, rf"(?m)^EnvironmentFile=/{SETTINGS}$")
        settings = read_settings((self.root / SETTINGS).read_text())
        self.assertEqual((settings["RANKING_HOST"], settings["RANKING_PORT"]),
                         ("127.0.0.1", "8080"))
        # A PostgreSQL store takes the SQLite file's place (the server refuses both).
        postgres = unit_command(unit, dict(settings, RANKING_STORE="--postgres postgresql://h/r"))
        self.assertNotIn("--db", postgres)
        self.assertIn("--postgres", postgres)
        settings["RANKING_PORT"] = "0"
        state = self.work / "state"
        state.mkdir()
        command = []
        for word in unit_command(unit, settings):
            if word.startswith(STATE + "/"):
                word = str(state) + word[len(STATE):]
            elif word.startswith("/"):
                word = str(self.root) + word
            command.append(word)
        self.assertEqual(command[0], str(self.root / "usr/bin/ranking-server"))
        version = subprocess.run([command[0], "--version"], check=True, capture_output=True,
                                 text=True).stdout
        self.assertEqual(version, f"ranking-server {VERSION}\n")

        server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  text=True)
        try:
            line = server.stdout.readline().strip()
            match = re.fullmatch(r"ranking-server listening on "
                                 r"(http://127\.0\.0\.1:\d+/ranking/mof_ranking\.cgi)", line)
            self.assertIsNotNone(match, line)
            address = match.group(1)
            base = address.split("/ranking/")[0]
            with urllib.request.urlopen(base + "/play/", timeout=30) as page:
                self.assertEqual(page.status, 200)
                self.assertEqual(page.read(), (self.root / SITE / "index.html").read_bytes())
            with urllib.request.urlopen(address, timeout=30) as ranking:
                self.assertEqual(ranking.status, 200)
                self.assertIn("text/html", ranking.headers["Content-Type"])
                self.assertIn(b"/play/", ranking.read())
            self.assertTrue((state / "ranking.sqlite").is_file())
        finally:
            server.terminate()
            try:
                server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
            server.stdout.close()
            server.stderr.close()

    def test_cgi_program_answers_from_the_package(self) -> None:
        database = self.work / "cgi.sqlite"
        result = subprocess.run(
            [str(self.root / "usr/lib/ranking-server/ranking-cgi")], capture_output=True,
            env={"GATEWAY_INTERFACE": "CGI/1.1", "REQUEST_METHOD": "GET", "QUERY_STRING": "",
                 "REMOTE_ADDR": "127.0.0.1", "RANKING_DB": str(database)}, timeout=60)
        self.assertTrue(result.stdout.startswith(b"Status: 200 "), result.stdout[:200])
        self.assertTrue(database.is_file())


if __name__ == "__main__":
    sys.exit(unittest.main())
