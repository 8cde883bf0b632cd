#!/usr/bin/env python3
"""The web build's page tests in Firefox (driven through WebDriver BiDi, on a virtual display of
its own): the same cases as in Chromium, where they do not depend on Chromium's own protocol.

Cases:
  play     Z starts a game, the arrows move the player, the game ends; the record is kept in
           local storage, survives a reload and shows on the title
  picture  the canvas of a fixed run equals the reference renderer's picture of the frame,
           each channel within 1 (Mesa rounds the blend of partly covered glyph pixels the
           other way now and then)

Exit status 77 (skipped) when the site, Firefox, Xvfb or Python's websocket module is missing.

usage: firefox_page_test.py --site DIR --server PATH --game-sim PATH --glyphs FILE --data DIR CASE"""
import os
import shutil
import sys

import web_page_test  # the browser cases, beside this script

SKIP = 77


class FirefoxSession(web_page_test.Session):
    """A server of the site and Firefox on it, ended in reverse order."""

    def __init__(self, server, site):  # pylint: disable=super-init-not-called
        from browserlab import bidi
        from browserlab.site_server import SiteServer
        self.server = SiteServer(server, site)
        self.origin = self.server.origin
        try:
            self.browser = bidi.Browser()
        except Exception:
            self.server.close()
            raise


CASES = {"play": web_page_test.case_play,
         "picture": lambda session, args: web_page_test.case_picture(session, args, tolerance=1)}


def main():
    args = web_page_test.parse_arguments(__doc__.splitlines()[0], CASES)
    if args is None:
        return SKIP
    try:
        from browserlab import bidi
    except ImportError as error:
        print(f"SKIP: {error}")
        return SKIP
    if bidi.find_firefox() is None or shutil.which("Xvfb") is None:
        print("SKIP: no Firefox or no Xvfb")
        return SKIP
    with FirefoxSession(args.server, os.path.abspath(args.site)) as session:
        return web_page_test.run_case(CASES[args.case], session, args)


if __name__ == "__main__":
    sys.exit(main())
