"""Wine prefixes and their registry: a booted template shared by the tests of one run, a
prefix of a session's own made from it, and the settings every prefix gets (Japanese font
substitutes, Direct3D on the calling thread, the sound driver)."""

from __future__ import annotations

import fcntl
import shutil
import subprocess
from pathlib import Path
from typing import Iterable, Optional

from .paths import WINE, WINESERVER
from .waiting import HarnessError


def reg_file(entries: Iterable[tuple[str, str, str]]) -> bytes:
    """A .reg file (UTF-16 with byte order mark, so Japanese names survive) setting each
    (key, value name, data) where data is already in .reg syntax ("text" or dword:...); the
    value name "@" sets the key's default value."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    current = None
    for key, name, data in entries:
        if key != current:
            lines += ["", f"[{key}]"]
            current = key
        lines.append(f"@={data}" if name == "@" else f'"{name}"={data}')
    text = "\r\n".join(lines) + "\r\n"
    return b"\xff\xfe" + text.encode("utf-16-le")


def reg_string(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


FONT_SUBSTITUTES = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes"

BASE_SETTINGS = [
    # Direct3D draws on the calling thread: Wine's command-stream thread spins otherwise.
    ("HKEY_CURRENT_USER\\Software\\Wine\\Direct3D", "csmt", "dword:00000000"),
    # The Japanese fonts the programs ask for, mapped to Debian's IPA fonts.
    (FONT_SUBSTITUTES, "ＭＳ Ｐゴシック", reg_string("IPAPGothic")),
    (FONT_SUBSTITUTES, "MS UI Gothic", reg_string("IPAGothic")),
    (FONT_SUBSTITUTES, "ＭＳ ゴシック", reg_string("IPAGothic")),
    (FONT_SUBSTITUTES, "MS PGothic", reg_string("IPAPGothic")),
    (FONT_SUBSTITUTES, "MS Gothic", reg_string("IPAGothic")),
]


def audio_driver_setting(driver: str) -> tuple[str, str, str]:
    """The sound driver Wine uses ("pulse" or "alsa"), so it never falls back to another."""
    return ("HKEY_CURRENT_USER\\Software\\Wine\\Drivers", "Audio", reg_string(driver))


def wineboot(prefix: Path, env: dict[str, str]) -> None:
    """Creates and boots a prefix (10 to 30 s), with the display already in `env`: a prefix
    booted without one keeps a desktop process that hides later windows."""
    env = dict(env)
    env["WINEPREFIX"] = str(prefix)
    for command in ([WINE, "wineboot", "-i"], [WINESERVER, "-w"]):
        result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, timeout=180, check=False)
        if result.returncode != 0:
            raise HarnessError(f"booting the prefix failed: {result.stderr.decode()[-2000:]}")


def booted_template(root: Path, env: dict[str, str]) -> Path:
    """The booted template prefix under `root`, made once under a lock."""
    root.mkdir(parents=True, exist_ok=True)
    template = root / "prefix"
    with open(root / "lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not (template / "booted").exists():
            shutil.rmtree(template, ignore_errors=True)
            wineboot(template, env)
            (template / "booted").write_text("booted\n")
    return template


def make_prefix(prefix: Path, env: dict[str, str], template_root: Optional[Path]) -> None:
    """A prefix of a session's own: a copy of the booted template when there is a template
    folder, else a fresh boot."""
    if template_root is None:
        wineboot(prefix, env)
        return
    template = booted_template(template_root, env)
    # Files are linked, not copied (the prefix is large); the registry, which Wine rewrites,
    # is copied so that no session changes the template.
    subprocess.run(["cp", "-al", str(template), str(prefix)], check=True, timeout=120)
    for reg in prefix.glob("*.reg"):
        data = reg.read_bytes()
        reg.unlink()
        reg.write_bytes(data)


def import_registry(entries: Iterable[tuple[str, str, str]], scratch: Path,
                    env: dict[str, str]) -> None:
    """Sets registry values (key, value name, .reg data) in the prefix of `env`, through a
    .reg file written at `scratch`."""
    scratch.write_bytes(reg_file(entries))
    for command in ([WINE, "regedit", "/S", str(scratch)], [WINESERVER, "-w"]):
        result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, timeout=60, check=False)
        if result.returncode != 0:
            raise HarnessError(f"{command[0]} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace')[-2000:]}")
