"""Our own reader of config.ini must answer as GetPrivateProfileIntA does.

One table of odd configuration files is read through both: a Windows probe program run under
Wine asks GetPrivateProfileIntA, and a native tool asks our reader. Every answer must agree.
"""

from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

import winelab as harness

# (what, bytes of config.ini or None for no file). Every file is asked for the queries below.
CASES: list[tuple[str, bytes | None]] = [
    ("plain", b"[CONFIG]\r\nWidth=800\r\nHeight=600\r\nFullScreen=0\r\n"),
    ("no file", None),
    ("empty file", b""),
    ("empty value", b"[CONFIG]\nWidth=\nHeight=600\n"),
    ("blank value", b"[CONFIG]\nWidth=   \t\nHeight=600\n"),
    ("value not a number", b"[CONFIG]\nWidth=abc\nHeight=x600\n"),
    ("number then text", b"[CONFIG]\nWidth=800px\nHeight=600 600\n"),
    ("signs", b"[CONFIG]\nWidth=-5\nHeight=+7\nFullScreen=-0\nBIT=--1\n"),
    ("blanks around", b"[CONFIG]\n  Width  =  800  \n\tHeight\t=\t600\t\n"),
    ("quoted", b"[CONFIG]\nWidth=\"800\"\nHeight='600'\nFullScreen=\"0\nBIT=\"\"\n"),
    ("hexadecimal and other bases", b"[CONFIG]\nWidth=0x20\nHeight=0X1F\nFullScreen=0b101\n"
                                    b"BIT=0o17\nVSYNC_WAIT=-0x10\nHARD_TL=010\n"),
    ("beyond 32 bits", b"[CONFIG]\nWidth=4294967297\nHeight=2147483648\n"
                       b"FullScreen=99999999999999999999\nBIT=-2147483649\n"),
    ("long values", b"[CONFIG]\nWidth=000000000000000000000000000000000000800\n"
                    b"Height=600                                        x\n"
                    b"FullScreen=\"1234567890123456789012345678\"\n"
                    b"VSYNC_WAIT=\"12345678901234567890123456789\"\n"
                    b"HARD_TL=\"123456789012345678901234567890\"\n"
                    b"BIT=12345678901234567890123456789012\n"),
    ("letter case", b"[config]\nwIDTH=800\nHEIGHT=600\n"),
    ("other section only", b"[OTHER]\nWidth=800\n"),
    ("before any section", b"Width=800\n[CONFIG]\nHeight=600\n"),
    ("section ends", b"[CONFIG]\nHeight=600\n[OTHER]\nWidth=800\n"),
    ("section twice", b"[CONFIG]\nHeight=600\n[CONFIG]\nWidth=800\nHeight=700\n"),
    ("key twice", b"[CONFIG]\nWidth=800\nWidth=1024\n"),
    ("comments", b"[CONFIG]\n;Width=800\n  ; Height=600\n#FullScreen=0\n"),
    ("key without equals first", b"[CONFIG]\nWidth\nWidth=800\nHeight 600\n"),
    ("empty key name", b"[CONFIG]\n=800\nHeight=600\n"),
    ("equals in the value", b"[CONFIG]\nWidth==800\nHeight=6=0\n"),
    ("header without bracket", b"[CONFIG\nWidth=800\n"),
    ("header with blanks", b"[ CONFIG ]\nWidth=800\n"),
    ("header with text after", b"[CONFIG] display\nWidth=800\n"),
    ("header with two brackets", b"[CONFIG]]\nWidth=800\n[CON]FIG]\nHeight=600\n"),
    ("carriage returns only", b"[CONFIG]\rWidth=800\rHeight=600\r"),
    ("UTF-8 byte order mark", b"\xef\xbb\xbf[CONFIG]\r\nWidth=800\r\n"),
    ("UTF-16 file", "\ufeff[CONFIG]\r\nWidth=800\r\nHeight=600\r\n".encode("utf-16-le")),
    ("trailing comment", b"[CONFIG]\nWidth=800 ; wide\nHeight=600;tall\n"),
    ("no line end at the end", b"[CONFIG]\nWidth=800"),
    ("blank lines and spaces", b"\n\n   \n[CONFIG]\n\n\nWidth=800\n   \n"),
    ("nul byte", b"[CONFIG]\nWidth=8\x0000\nHeight=600\n"),
    ("key with inner blank", b"[CONFIG]\nVSYNC WAIT=0\nVSYNC_WAIT = 0\n"),
    ("full-width digits", "[CONFIG]\nWidth=８００\n".encode("cp932")),
]

# The queries asked of every file: (section, key, default).
QUERIES = [
    ("CONFIG", "Width", 640),
    ("CONFIG", "Height", 480),
    ("CONFIG", "FullScreen", 1),
    ("CONFIG", "VSYNC_WAIT", 1),
    ("CONFIG", "HARD_TL", 1),
    ("CONFIG", "BIT", 1),
    ("config", "width", 7),
]


def native_reader() -> Path:
    path = Path(os.environ.get("PROFILE_READ_TOOL", harness.source_dir() / "build" / "native"
                               / "tests" / "shell" / "profile-read"))
    if not path.is_file():
        raise harness.HarnessError(f"{path} is missing: build the native preset first")
    return path


def main() -> int:
    probe = harness.windows_program("tests/wine/win32/profile-probe.exe")
    reader = native_reader()
    with harness.WineSession("game_profile_reading") as session:
        folder = session.work / "files"
        folder.mkdir()
        windows_args: list[str] = []
        native_args: list[str] = []
        for index, (_, content) in enumerate(CASES):
            path = folder / f"case{index:02d}" / "config.ini"
            path.parent.mkdir()
            if content is not None:
                path.write_bytes(content)
            for section, key, default in QUERIES:
                windows_args += [session.windows_path(path.parent) + "\\config.ini", section,
                                 key, str(default)]
                native_args += [str(path), section, key, str(default)]

        process = session.start(probe, windows_args)
        status = session.exit_status(process, 60)
        answers = harness.read_to_end(process.stdout, 30, "profile-probe's answers")
        windows_out = answers.decode().split()
        if status != 0:
            raise harness.HarnessError(f"profile-probe ended with {status}")
        native = subprocess.run([str(reader), *native_args], stdout=subprocess.PIPE, check=True,
                                timeout=60)
        native_out = native.stdout.decode().split()

    expected_count = len(CASES) * len(QUERIES)
    if len(windows_out) != expected_count or len(native_out) != expected_count:
        raise harness.HarnessError(f"expected {expected_count} answers, got "
                                   f"{len(windows_out)} from Windows, {len(native_out)} ours")
    differences = []
    for index, (what, _) in enumerate(CASES):
        for number, (section, key, default) in enumerate(QUERIES):
            position = index * len(QUERIES) + number
            if windows_out[position] != native_out[position]:
                differences.append(f"{what}: [{section}] {key} (default {default}): "
                                   f"GetPrivateProfileIntA {windows_out[position]}, "
                                   f"ours {native_out[position]}")
    for line in differences:
        print(line)
    print(f"{expected_count - len(differences)} of {expected_count} answers agree")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
