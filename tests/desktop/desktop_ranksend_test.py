#!/usr/bin/env python3
"""End-to-end tests of the desktop ranksend (the linux preset's build/linux/play/ranksend) on a
virtual display this test starts, black-box: text is typed and keys pressed as synthetic X
events (xdotool); the addresses the program opens reach a recorder registered as the desktop's
default browser in private XDG folders; a message box's text is read by selecting it (xclip
reads the selection). The expected address is built by the shared request logic
(ranking-request-address) from the code page 932 bytes of what was typed. Every process started
here is ended by its own id.

Cases:
  send        a Japanese name longer than 25 bytes and a comment with a character that has no
              code page 932 form, then the Send button: the address opened is the request's,
              and the program ends with 0
  enter       the ranking display button opens the bare ranking address and the dialog stays;
              then a name and Enter in the name field, with the comment left empty, send
  empty_name  Send with an empty name shows the name message and the dialog stays; Escape then
              ends the program with 0; nothing is opened
  bad_score   a missing and an altered score.dat each show the bad-score message, then the
              program ends with 0 and nothing is opened
  installed   ranksend copied into an installed tree sends the record kept in the user's data
              folder, not one in the current folder
Status 77 (skipped) when ranksend is not built or the display tools are missing.
"""

from __future__ import annotations

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from desktop_game_test import Failure, end_process, poll

SKIP = 77
TITLE = "ランキング送信"
MESSAGE_CAPTION = "￣,_√)"
NAME_MISSING = "名前を半角２５文字以内で入力してくださいまし"
BAD_SCORE = "スコアデータがおかしいぞ(　・∀・)σ)´д`;)"


def cp932(text):
    """The bytes the Windows dialog reads for `text`: a character without a code page 932
    form is read as "?" for each of its UTF-16 units."""
    def one(character):
        try:
            return character.encode("cp932")
        except UnicodeEncodeError:
            return b"??" if ord(character) > 0xFFFF else b"?"
    return b"".join(one(character) for character in text)


def pattern(title):
    """An xdotool name pattern (a regular expression) matching exactly `title`."""
    return "^" + re.escape(title) + "$"


class RanksendDesktop:
    """A virtual display, private XDG folders whose default browser is a recorder script, and
    a folder that ranksend runs in (its score.dat is there)."""

    def __init__(self, args, work):
        self.args = args
        self.work = Path(work)
        self.folder = self.work / "folder"
        self.folder.mkdir()
        runtime = self.work / "runtime"
        runtime.mkdir(mode=0o700)
        self.program = args.ranksend
        self.log = self.work / "addresses.txt"
        self.recorder = self.work / "recorder"
        self.recorder.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{self.log}'\n")
        self.recorder.chmod(0o755)
        config, data, system = self.work / "config", self.work / "data", self.work / "system"
        self.data_home = data
        for folder in (config, data / "applications", system):
            folder.mkdir(parents=True)
        (data / "applications" / "recorder.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\n"
            f"Exec={self.recorder} %u\n"
            "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
        (config / "mimeapps.list").write_text(
            "[Default Applications]\nx-scheme-handler/http=recorder.desktop\n"
            "x-scheme-handler/https=recorder.desktop\n")
        # Xvfb picks a free display itself and writes its number to the pipe. Without
        # -noreset it resets whenever its last client leaves, and a program starting then
        # finds no display.
        reader, writer = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0",
                                      "1024x768x24", "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(writer,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes = [self.xvfb]
        os.close(writer)
        with os.fdopen(reader) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display = f":{number}"
        # The system's XDG folders are replaced by an empty one, so that no installed browser
        # can be chosen; no session bus, no accessibility bus, no settings daemon.
        self.env = dict(os.environ, DISPLAY=self.display, HOME=str(self.work),
                        XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(config),
                        XDG_DATA_HOME=str(data), XDG_CONFIG_DIRS=str(system),
                        XDG_DATA_DIRS=str(system), NO_AT_BRIDGE="1", GIO_USE_VFS="local",
                        GSETTINGS_BACKEND="memory",
                        DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.work / 'no-bus'}")
        poll(lambda: self.run(["xdotool", "getmouselocation"]).returncode == 0, 10,
             "virtual display")

    def close(self):
        for process in reversed(self.processes):
            end_process(process)

    def run(self, command):
        return subprocess.run(command, env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, check=False, timeout=60)

    # -- the program ---------------------------------------------------------------------

    def start(self):
        """Starts ranksend in the folder and gives its dialog the keyboard (the name field
        has the focus)."""
        errors = self.work / "ranksend-errors.txt"
        with errors.open("wb") as sink:
            process = subprocess.Popen([self.program], cwd=self.folder, env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=sink)
        self.processes.append(process)
        poll(lambda: self.find(TITLE) or process.poll() is not None, 20, "the ranking dialog")
        if process.poll() is not None:
            raise Failure(f"ranksend ended at start with status {process.returncode}: "
                          f"{errors.read_text(errors='replace')}")
        self.dialog = self.window(TITLE)
        self.run(["xdotool", "windowfocus", "--sync", self.dialog])
        return process

    def find(self, title):
        """The id of the shown window named exactly `title`, if there is one."""
        ids = self.run(["xdotool", "search", "--onlyvisible", "--name", pattern(title)]).stdout
        return ids.split()[-1].decode() if ids.split() else None

    def window(self, title, timeout=20):
        return poll(lambda: self.find(title), timeout, f"window named {title!r}")

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "20", text])

    def keys(self, *names):
        self.run(["xdotool", "key", "--delay", "50", *names])

    def fields(self, name, comment):
        """Types the name into the focused name field, then the comment into the next field."""
        self.fill(name)
        self.keys("Tab")
        self.fill(comment)

    def fill(self, text):
        """Types `text` into the focused field until the field holds it. xdotool types a
        character that has no key by mapping one for it, and a character typed while the
        program still reads the previous mapping can be lost: the field's text, selected
        whole and read from the selection, says when to type again."""
        def holds():
            self.keys("ctrl+a", "BackSpace")
            self.type(text)
            self.keys("ctrl+a")
            shown = self.run(["xclip", "-o", "-selection", "primary", "-t", "UTF8_STRING"])
            return shown.returncode == 0 and shown.stdout.decode() == text
        poll(holds, 30, f"{text!r} in the field", interval=0)

    def message(self):
        """The text of the message box: it is selected by moving the keyboard onto it, read
        from the selection, and the box is closed with Escape."""
        box = self.window(MESSAGE_CAPTION)

        def selected():
            self.run(["xdotool", "windowfocus", "--sync", box])
            self.keys("Tab")
            shown = self.run(["xclip", "-o", "-selection", "primary", "-t", "UTF8_STRING"])
            return shown.stdout.decode() if shown.returncode == 0 and shown.stdout else None
        text = poll(selected, 10, "selectable text in the message box", interval=0.3)
        self.keys("Escape")
        poll(lambda: not self.find(MESSAGE_CAPTION), 10, "message box closed")
        return text

    def ended(self, process, what):
        try:
            status = process.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure(f"{what}: ranksend did not end")
        if status != 0:
            raise Failure(f"{what}: ranksend ended with {status}")

    # -- the browser's side --------------------------------------------------------------

    def opened(self):
        """The addresses opened so far, once no recorder is still running: the program starts
        the browser's command before it goes on, so after it has ended (or stays waiting)
        every address it opened is on its way in a recorder that has started."""
        poll(lambda: not self.recorders_running(), 10, "recorders to finish")
        return self.log.read_bytes().decode("ascii").splitlines() if self.log.exists() else []

    def recorders_running(self):
        mark = str(self.recorder).encode()
        for entry in Path("/proc").iterdir():
            try:
                if entry.name.isdigit() and mark in (entry / "cmdline").read_bytes():
                    return True
            except OSError:
                pass
        return False

    def wait_opened(self, count):
        poll(lambda: self.log.exists() and len(self.log.read_bytes().splitlines()) >= count,
             10, f"{count} addresses at the browser")
        return self.opened()

    # -- the request's side --------------------------------------------------------------

    def score_file(self, high, low, chain, folder=None):
        subprocess.run([self.args.score_writer, str((folder or self.folder) / "score.dat"),
                        str(high), str(low), str(chain)], check=True, timeout=60)

    def expected(self, *request, folder=None):
        """The address the shared request logic builds: for the script address alone, or for
        name and comment bytes and the score.dat of `folder` (the program's folder)."""
        extra = [*request, str((folder or self.folder) / "score.dat")] if request else []
        built = subprocess.run([self.args.address_tool, self.script_address(), *extra],
                               stdout=subprocess.PIPE, check=True, timeout=60)
        return built.stdout.decode("ascii").rstrip("\n")

    def script_address(self):
        """The ranking script address the linux build was configured with."""
        cache = Path(self.args.linux_cache).read_text(errors="replace")
        match = re.search(r"^RANKING_SCRIPT_ADDRESS:STRING=(.*)$", cache, re.MULTILINE)
        if not match:
            raise Failure("RANKING_SCRIPT_ADDRESS is not in the linux build's cache")
        return match.group(1)


def expect_addresses(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: opened {actual}, expected {expected}")


def case_send(desk):
    desk.score_file(1, 2345, 7)
    process = desk.start()
    # 28 bytes: the cut after the 25th falls between the two bytes of 名.
    name = "テストTom&Jerry=1 a.b-xy名前"
    comment = "コメント hi 한😀!"
    desk.fields(name, comment)
    desk.keys("Tab", "Tab", "space")  # past the ranking display button to Send
    opened = desk.wait_opened(1)
    desk.ended(process, "after Send")
    expect_addresses(opened, [desk.expected(cp932(name), cp932(comment))], "Send")
    print(f"Send opened {opened[0]}")


def case_enter(desk):
    desk.score_file(0, 500, 7)
    process = desk.start()
    desk.keys("Tab", "Tab", "space")  # the ranking display button
    expect_addresses(desk.wait_opened(1), [desk.expected()], "ranking display")
    if process.poll() is not None:
        raise Failure("the ranking display button ended the program")
    desk.log.unlink()
    desk.keys("shift+Tab", "shift+Tab")  # back to the name field
    desk.type("N")
    desk.keys("Return")
    opened = desk.wait_opened(1)
    desk.ended(process, "after Enter in the name field")
    expect_addresses(opened, [desk.expected(b"N", b"")], "Enter with an empty comment")
    print(f"the ranking display button, then Enter in the name field opened {opened[0]}")


def case_empty_name(desk):
    process = desk.start()  # no score.dat: reading it would show the bad-score message
    desk.keys("Return")
    text = desk.message()
    if text != NAME_MISSING:
        raise Failure(f"an empty name shows {text!r}")
    if process.poll() is not None:
        raise Failure(f"the program ended ({process.returncode}) after the name message")
    desk.run(["xdotool", "windowfocus", "--sync", desk.dialog])
    desk.keys("Escape")
    desk.ended(process, "Escape")
    expect_addresses(desk.opened(), [], "empty name, then Escape")
    print("an empty name shows its message and the dialog stays; Escape ends with 0")


def alter_score_file(desk):
    desk.score_file(0, 500, 7)
    path = desk.folder / "score.dat"
    lines = path.read_bytes().split(b"\r\n")
    lines[2] = b"8"  # a longer chain than the check value was computed for
    path.write_bytes(b"\r\n".join(lines))


def case_bad_score(desk):
    for what, prepare in (("a missing", lambda _: None), ("an altered", alter_score_file)):
        (desk.folder / "score.dat").unlink(missing_ok=True)
        prepare(desk)
        process = desk.start()
        desk.type("N")
        desk.keys("Return")
        text = desk.message()
        if text != BAD_SCORE:
            raise Failure(f"{what} score.dat shows {text!r}")
        desk.ended(process, f"{what} score.dat")
        expect_addresses(desk.opened(), [], f"{what} score.dat")
        print(f"{what} score.dat shows the bad-score message and ends with 0")


def case_installed(desk):
    """The installed tree: PREFIX/games/ranksend beside PREFIX/share/games/NAME/data; the
    record is kept in $XDG_DATA_HOME/NAME."""
    header = Path(desk.args.desktop_folders_header).read_text()
    name = re.search(r'kDesktopGameName = "([^"]+)"', header).group(1)
    prefix = desk.work / "prefix"
    (prefix / "games").mkdir(parents=True)
    (prefix / "share" / "games" / name / "data").mkdir(parents=True)
    desk.program = prefix / "games" / "ranksend"
    shutil.copy2(desk.args.ranksend, desk.program)
    kept = desk.data_home / name
    kept.mkdir()
    desk.score_file(0, 777, 3, folder=kept)
    desk.score_file(0, 1, 1)  # in the current folder: not the installed program's record
    process = desk.start()
    desk.type("N")
    desk.keys("Return")
    opened = desk.wait_opened(1)
    desk.ended(process, "installed")
    expect_addresses(opened, [desk.expected(b"N", b"", folder=kept)], "installed")
    print(f"installed, it sent the record of {kept / 'score.dat'}: {opened[0]}")


CASES = {"send": case_send, "enter": case_enter, "empty_name": case_empty_name,
         "bad_score": case_bad_score, "installed": case_installed}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ranksend", required=True)
    parser.add_argument("--linux-cache", required=True, help="the linux build's CMakeCache.txt")
    parser.add_argument("--address-tool", required=True)
    parser.add_argument("--score-writer", required=True)
    parser.add_argument("--desktop-folders-header", required=True,
                        help="shared/desktop/desktop_folders.h, which names the installed game")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    if not os.path.exists(args.ranksend):
        print(f"skipped: {args.ranksend} is not built (cmake --preset linux)")
        return SKIP
    for tool in ("Xvfb", "xdotool", "xclip"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is missing")
            return SKIP
    with tempfile.TemporaryDirectory() as work:
        desk = RanksendDesktop(args, work)
        try:
            CASES[args.case](desk)
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
        finally:
            desk.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
