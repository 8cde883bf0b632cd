#!/usr/bin/env python3
"""The web build's pacing and cost in headless Chromium, a measurement to read, not a test.

For Chromium at its normal frame rate and with its frame-rate limit off (frames as fast as it
can draw), prints:
- the steps of the rules per second over SECONDS of play, timed by the page's own clock;
- the CPU time of the whole browser (every process it started) over the same time, against a
  bare page that clears and presents a 640x480 WebGL canvas on every animation frame, measured
  in the same browser right after;
- the time from navigation to the title (the page's own navigation clock), on a first visit
  (nothing cached) of a browser already running, and on a visit answered by the site's service
  worker (the site kept after the first visit);
- the size of the site as the server sends it, compressed with gzip -9 where that is smaller.
While the game runs, Z is tapped every second: it starts a game from the title or the game-over
screen and jumps in play, so most of the time is play.

usage: PYTHONPATH=tools step_rate.py RANKING_SERVER SITE_DIR [SECONDS]
       (build/native/server/ranking-server build/web/play)"""
import os
import shutil
import sys
import tempfile
import time

from browserlab import devtools
from browserlab.site_server import SiteServer

UNLIMITED_FLAGS = ["--disable-frame-rate-limit", "--disable-gpu-vsync"]

BARE_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#000">
<canvas id="canvas" width="640" height="480"></canvas>
<script src="bare.js"></script>
</body></html>
"""

# Clears and presents the canvas on every animation frame, counting frames as the game page
# counts steps, so that the two pages are read the same way.
BARE_SCRIPT = """"use strict";
window.bareFrames = 0;
(function () {
  const gl = document.getElementById("canvas").getContext("webgl", { antialias: false });
  function frame() {
    gl.clearColor(0, 0, 0.2, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    ++window.bareFrames;
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
"""

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def process_tree(root):
    """The process ids of `root` and all its descendants, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, pending = [], [root]
    while pending:
        pid = pending.pop()
        found.append(pid)
        pending.extend(children.get(pid, []))
    return found


def cpu_seconds(root):
    """User and system CPU time of the process tree under `root`, in seconds."""
    total = 0
    for pid in process_tree(root):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += int(fields[11]) + int(fields[12])  # utime, stime
    return total / CLOCK_TICKS


def measure(browser, counter, seconds, tap_z):
    """Counts of `counter` per second of the page's clock, and the browser's CPU seconds per
    second of wall time, over `seconds`."""
    read = f"[{counter}, performance.now()]"
    count0, page0 = browser.evaluate(read)
    cpu0, wall0 = cpu_seconds(browser.process.pid), time.monotonic()
    next_tap = wall0
    while time.monotonic() - wall0 < seconds:
        if tap_z and time.monotonic() >= next_tap:
            browser.key("KeyZ", "z", 0x5A, down=True)
            time.sleep(0.05)
            browser.key("KeyZ", "z", 0x5A, down=False)
            next_tap += 1.0
        time.sleep(0.05)
    count1, page1 = browser.evaluate(read)
    cpu1, wall1 = cpu_seconds(browser.process.pid), time.monotonic()
    rate = (count1 - count0) / ((page1 - page0) / 1000.0)
    return rate, (cpu1 - cpu0) / (wall1 - wall0)


def time_to_title(browser):
    """Milliseconds from the navigation to the first step (the title drawn), by the page's
    clock, which starts at navigation; polled closely, so late by at most a poll."""
    return browser.wait_for(
        "window.gamePage && gamePage.ready && Module._web_steps() > 0 && performance.now()",
        interval=0.002)


def compressed_size(site):
    """Bytes of the site's files as the server sends them: gzip -9 where that is smaller."""
    import gzip
    total = 0
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                data = f.read()
            total += min(len(data), len(gzip.compress(data, 9)))
    return total


def run_mode(label, flags, origin, seconds):
    with devtools.Browser(extra_flags=flags) as browser:
        # A first visit of a running browser: the server's ranking page first (so the browser
        # has started and connected), then the game with the cache off.
        browser.command("Network.enable")
        browser.command("Network.setCacheDisabled", cacheDisabled=True)
        browser.navigate(origin + "/ranking/mof_ranking.cgi")
        browser.wait_for("document.readyState === 'complete'")
        browser.navigate(origin + "/play/")
        # The page's clock starts at navigation; the first step draws the title. Polled
        # closely, so the figure is late by at most a poll.
        to_title = time_to_title(browser)
        browser.wait_for("Module._web_steps() > 30")
        # The first key makes the page's audio context, which takes the browser a moment;
        # the measurement starts after it, with a game in play.
        browser.key("KeyZ", "z", 0x5A, down=True)
        browser.key("KeyZ", "z", 0x5A, down=False)
        time.sleep(1.0)
        steps, game_cpu = measure(browser, "Module._web_steps()", seconds, tap_z=True)
        # The service worker has kept the site by now: a visit it answers.
        browser.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True)
        browser.navigate("about:blank")  # so that no answer comes from the page before
        browser.wait_for("location.href === 'about:blank'")
        browser.navigate(origin + "/play/")
        kept_to_title = time_to_title(browser)
        browser.navigate(origin + "/play/bare/")
        browser.wait_for("window.bareFrames > 30")
        frames, bare_cpu = measure(browser, "window.bareFrames", seconds, tap_z=False)
    print(f"{label}:")
    print(f"  navigation to title {to_title:.0f} ms first visit, {kept_to_title:.0f} ms "
          "from the service worker")
    print(f"  steps per second {steps:.3f} (bare page: {frames:.1f} frames per second)")
    print(f"  browser CPU {game_cpu:.3f} s/s playing, {bare_cpu:.3f} s/s bare page, "
          f"ratio {game_cpu / bare_cpu:.2f}")


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
    # The game's site with the bare page beside it, in a copy, so the build stays as built.
    site = tempfile.mkdtemp(prefix="step-rate-site-")
    try:
        shutil.copytree(os.path.abspath(sys.argv[2]), site, dirs_exist_ok=True)
        os.makedirs(os.path.join(site, "bare"))
        with open(os.path.join(site, "bare", "index.html"), "w") as page:
            page.write(BARE_PAGE)
        with open(os.path.join(site, "bare", "bare.js"), "w") as script:
            script.write(BARE_SCRIPT)
        print(f"site compressed: {compressed_size(os.path.abspath(sys.argv[2])) / 1000:.0f} KB")
        server = SiteServer(sys.argv[1], site)
        try:
            run_mode("normal frame rate", [], server.origin, seconds)
            run_mode("frame-rate limit off", UNLIMITED_FLAGS, server.origin, seconds)
        finally:
            server.close()
    finally:
        shutil.rmtree(site, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
