"""The three ZIPs hold exactly what a player needs: the Windows ones the two programs (release
builds, GUI programs importing only system DLLs, the 32-bit ones the same functions as the
64-bit ones apart from the compilers' runtime, each with a version resource of the project's
version, no time stamp and no symbol table), the data files,
config.ini, the read-me and the licence; the web one exactly the site the web build writes."""

from __future__ import annotations

import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

import packages
from packages import VERSION

DATA = ["Chara.dds", "bell10.wav", "bgm00.mid", "crash16_c.wav", "fall00.wav", "gauge.dds",
        "pyoro26.wav"]
WINDOWS_FILES = ["config.ini", "game.exe", "licence.txt", "ranksend.exe", "readme.txt"]
PROGRAMS = ["game.exe", "ranksend.exe"]
# Libraries every Windows installation has; a MinGW runtime DLL is not among them.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
               "ole32.dll", "oleaut32.dll", "winmm.dll", "msvcrt.dll", "d3d8.dll",
               "dsound.dll", "comctl32.dll", "shlwapi.dll", "imm32.dll", "version.dll"}
# What the compilers' own runtime takes from Windows, which differs by processor: the C library
# (msvcrt.dll names its functions differently on x86-64: _time64, __iob_func, ...), x86-64's
# table-based unwinding, and the i686 runtime's look-up of its frame registration. Every other
# import is the programs' own and must be the same at both widths.
RUNTIME_DLLS = {"msvcrt.dll"}
RUNTIME_IMPORTS = {
    64: {"RtlCaptureContext", "RtlLookupFunctionEntry", "RtlUnwindEx", "RtlVirtualUnwind",
         "__C_specific_handler"},
    32: {"GetModuleHandleA", "LoadLibraryA", "FreeLibrary"},
}
WEB_CORE = ["font-licence.txt", "game.data", "game.js", "game.wasm", "index.html",
            "pcm-player.js"]


def windows_listing(platform: str) -> list[str]:
    top = f"game-{VERSION}-{platform}/"
    return sorted([top, top + "data/"] + [top + "data/" + name for name in DATA]
                  + [top + name for name in WINDOWS_FILES])


class WindowsZips(unittest.TestCase):
    unpacked: dict[int, Path] = {}

    @classmethod
    def setUpClass(cls) -> None:
        cls.work = tempfile.TemporaryDirectory()
        for bits, platform, variable in ((64, "win64", "WIN64_BUILD_DIR"),
                                         (32, "win32", "WIN32_BUILD_DIR")):
            package = packages.make_package(packages.build_dir(variable), platform)
            cls.listing = getattr(cls, "listing", {})
            cls.listing[bits] = packages.zip_names(package)
            with zipfile.ZipFile(package) as archive:
                archive.extractall(Path(cls.work.name) / platform)
            cls.unpacked[bits] = Path(cls.work.name) / platform / f"game-{VERSION}-{platform}"

    @classmethod
    def tearDownClass(cls) -> None:
        cls.work.cleanup()

    def test_each_zip_lists_exactly_the_players_files_in_sorted_order(self) -> None:
        for bits, platform in ((64, "win64"), (32, "win32")):
            with self.subTest(platform=platform):
                self.assertEqual(self.listing[bits], windows_listing(platform))

    def test_data_and_settings_are_the_repositorys(self) -> None:
        for bits in (64, 32):
            folder = self.unpacked[bits]
            for name in DATA:
                self.assertEqual((folder / "data" / name).read_bytes(),
                                 (packages.SOURCE_DIR / "data" / name).read_bytes(), name)
            self.assertEqual((folder / "config.ini").read_bytes(),
                             (packages.SOURCE_DIR / "config.ini").read_bytes())
            readme = (folder / "readme.txt").read_text(encoding="utf-8")
            for needle in ("config.ini", "ranksend.exe", "score.rep", "操作", "Keys"):
                self.assertIn(needle, readme)

    def test_programs_are_gui_programs_of_their_width(self) -> None:
        for bits, expected in ((64, "pei-x86-64"), (32, "pei-i386")):
            for program in PROGRAMS:
                with self.subTest(bits=bits, program=program):
                    dump = packages.objdump(self.unpacked[bits] / program, bits)
                    self.assertEqual(packages.pe_format(dump), expected)
                    self.assertEqual(packages.pe_subsystem(dump), "Windows GUI")

    def test_programs_import_only_system_dlls_and_the_same_functions_at_both_widths(self) -> None:
        for program in PROGRAMS:
            imports = {bits: packages.pe_imports(packages.objdump(self.unpacked[bits] / program,
                                                                  bits))
                       for bits in (64, 32)}
            own = {}
            for bits in (64, 32):
                with self.subTest(program=program, bits=bits):
                    self.assertTrue(imports[bits], "no imports read")
                    self.assertLessEqual(set(imports[bits]), SYSTEM_DLLS)
                own[bits] = {(dll, name) for dll, names in imports[bits].items()
                             if dll not in RUNTIME_DLLS for name in names}
            self.assertTrue(any(dll == "user32.dll" for dll, _ in own[64]))
            # A function only one width imports must be one its runtime takes.
            for bits, other in ((32, 64), (64, 32)):
                unexplained = sorted(entry for entry in own[bits] - own[other]
                                     if entry[0] != "kernel32.dll"
                                     or entry[1] not in RUNTIME_IMPORTS[bits])
                self.assertEqual(unexplained, [], f"{program}: only at {bits} bits")

    def test_programs_carry_the_projects_version_and_neither_time_nor_symbols(self) -> None:
        major, minor, patch = (int(part) for part in VERSION.split("."))
        for bits in (64, 32):
            for program in PROGRAMS:
                with self.subTest(bits=bits, program=program):
                    image = (self.unpacked[bits] / program).read_bytes()
                    self.assertEqual(packages.fixed_file_version(image),
                                     (major, minor, patch, 0))
                    self.assertIn(VERSION.encode("utf-16-le"), image)
                    self.assertEqual(packages.coff_header_fields(image), (0, 0, 0))


class WebZip(unittest.TestCase):
    def test_holds_exactly_the_site_with_the_version_in_the_footer(self) -> None:
        tree = packages.build_dir("WEB_BUILD_DIR")
        package = packages.make_package(tree, "web")
        site = tree / "play"
        top = f"game-{VERSION}-web/"
        files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
        for name in WEB_CORE:
            self.assertIn(name, files)
        names = packages.zip_names(package)
        self.assertEqual(names, sorted(names))
        self.assertEqual([n for n in names if not n.endswith("/")], [top + f for f in files])
        with zipfile.ZipFile(package) as archive:
            for name in files:
                self.assertEqual(archive.read(top + name), (site / name).read_bytes(), name)
            page = archive.read(top + "index.html").decode("utf-8")
        self.assertIn(f">game {VERSION}</footer>", page)
        self.assertNotIn("@GAME_VERSION@", page)


if __name__ == "__main__":
    sys.exit(unittest.main())
