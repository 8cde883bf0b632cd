#!/usr/bin/env python3
"""How the web build's sound keeps up while a game is played in headless Chromium: over a
number of seconds after Z starts a game, the frames played, the frames of silence put out
because the queue ran dry (underruns), the share of non-silent frames and the steps of the
rules per second. A measurement to read, not a test.

usage: PYTHONPATH=tools audio_stream.py RANKING_SERVER SITE_DIR [SECONDS]
       (build/native/server/ranking-server build/web/play)"""
import os
import sys
import time

from browserlab import devtools
from browserlab.site_server import SiteServer

READ = "[gameAudio.played, gameAudio.starved, gameAudio.loud, Module._web_steps()]"


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    site = os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 20.0
    server = SiteServer(sys.argv[1], site)
    origin = server.origin
    try:
        with devtools.Browser() as browser:
            browser.navigate(origin + "/play/?seed=7&probe=audio")
            browser.wait_for("window.gameAudio && Module._web_steps() > 30")
            browser.key("KeyZ", "z", 0x5A, down=True)
            time.sleep(0.1)
            browser.key("KeyZ", "z", 0x5A, down=False)
            browser.wait_for("gameAudio.ready && gameAudio.context.state === 'running' && "
                             "gameAudio.played > 0")
            rate = browser.evaluate("gameAudio.context.sampleRate")
            start = time.monotonic()
            played0, starved0, loud0, steps0 = browser.evaluate(READ)
            time.sleep(seconds)
            played1, starved1, loud1, steps1 = browser.evaluate(READ)
            elapsed = time.monotonic() - start
    finally:
        server.close()
    played = played1 - played0
    print(f"context rate {rate} Hz, {elapsed:.1f} s measured")
    print(f"frames played {played} ({played / elapsed / rate:.3f} of real time)")
    print(f"underrun frames {starved1 - starved0} ({(starved1 - starved0) / rate * 1000:.0f} ms)")
    print(f"non-silent share {(loud1 - loud0) / max(played, 1):.3f}")
    print(f"steps per second {(steps1 - steps0) / elapsed:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
