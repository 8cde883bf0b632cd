"""The 64-bit ZIP works as a player gets it: unpacked into a folder of its own, its game.exe
runs from there to the title screen (its config.ini, its data) and ends with 0 on Escape, and
its ranksend.exe opens the ranking dialog, which Decline closes with 0."""

from __future__ import annotations

import sys
import zipfile

import packages
from winelab import game_driver as game
from winelab.ranksend_driver import TITLE, RanksendSession

BUTTONS = ("送信", "辞退", "ランキング表示")


def main() -> int:
    package = packages.build_dir("WIN64_BUILD_DIR") / f"game-{packages.VERSION}-win64.zip"
    if not package.is_file():
        raise SystemExit(f"{package} is missing: run release.zip_contents first")
    with RanksendSession("release_zip") as session:
        with zipfile.ZipFile(package) as archive:
            archive.extractall(session.work / "unpacked")
        folder = session.work / "unpacked" / f"game-{packages.VERSION}-win64"
        game.warm_up(session)

        process, window, title = game.start_to_title(session, folder,
                                                     program=folder / "game.exe")
        game.require_title_layout(title, "the unpacked game's title")
        game.end_with_escape(session, process, window)

        dialog = session.start_ranksend(folder, program=folder / "ranksend.exe")
        shown = session.shown(TITLE)
        texts = [control.text for control in shown.controls] if shown else []
        missing = [button for button in BUTTONS if button not in texts]
        if missing:
            raise SystemExit(f"the dialog lacks {missing}: {texts}")
        session.click_control("decline")
        status = session.exit_status(dialog, 30)
        if status != 0:
            raise SystemExit(f"Decline ended ranksend with {status}, not 0")
    print(f"{package.name}: the game reached its title and ended with 0; "
          "ranksend showed its dialog and ended with 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
