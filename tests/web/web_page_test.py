#!/usr/bin/env python3
"""End-to-end tests of the web build in headless Chromium, driven through its DevTools
protocol. The site (build/web/play) is served under /play/ by ranking-server --web-root on a
free loopback port the test starts, with a database of its own.

Cases:
  title    the title screen's texts lie in the rectangles the Windows build clips them to,
           the picture is scaled by whole factors where they fit, and no request leaves the
           page's origin; the page runs under the server's policy, and its ranking link
           reaches the server's ranking, which links back to the game
  play     Z starts a game, the arrows move the player, the game ends; the best record is
           written to local storage as score.dat's bytes, survives a reload and shows on the
           title; a damaged stored value reads as no record
  touch    on a phone held sideways the on-screen jump area starts a game, two fingers hold
           left and jump at once, a finger sliding between areas follows, the game ends and
           its record is kept
  layout   on a table of screens (phones and tablets both ways with touch, a desktop without)
           the picture lies whole in the viewport at the size its layout promises, no touch
           area covers it, every visible button answers at its centre, the keyboard help is
           hidden on touch-only screens; the player's choice of sides is kept
  install  Chromium finds nothing against installing the page, and the manifest's icons load
           as PNG files of the sizes it names
  offline  after a first visit the page loads and a game is played with no network, keeping its
           record and replay, and the page says what needs the network; back online a new
           build of the site replaces the kept one whole
  draws    each picture of play (one step of the rules) takes at most two WebGL draw calls
  picture  the canvas of a fixed run (?seed=S&stop=N&script=...) equals the reference
           renderer's picture of the same frame (game-sim --picture)
  audio    the Web Audio context is made at the first key (the browser's rule for sound
           without a gesture is enforced) and runs after it, and the music of the game that key
           starts is played: non-silent frames come out of the page's AudioWorklet, and out
           of the ScriptProcessorNode that stands in where AudioWorklet is missing
  record   a game played in the page keeps score.rep beside score.dat in local storage (the
           native rules prove it; it survives a reload; a damaged one is absent and the record
           stays); the page's form sends it to the ranking (a name the ranking refuses shows
           its reason), the ranking shows the record verified and links it to the watch page,
           which plays it back (pause, 4x) to the same final score and then offers the way
           back; keys start nothing there
  watch    the watch page of an entry with no replay says why and offers the way back
  chain    a script whose second game raises only the chain keeps both games in score.rep,
           and the native rules prove the score with the first and the chain with the second

Exit status 77 (skipped) when the site, Chromium or Python's websocket module is missing.

usage: web_page_test.py --site DIR --server PATH --game-sim PATH --glyphs FILE --data DIR CASE"""
import argparse
import base64
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

SKIP = 77
WIDTH, HEIGHT = 640, 480
SMALL, LARGE = 16, 64

# Scene numbers of the state line.
PLAY, GAME_OVER, TITLE = 1, 2, 5

# Keys as the DevTools protocol sends them: code, key, Windows virtual-key code.
KEY_Z = ("KeyZ", "z", 0x5A)
KEY_LEFT = ("ArrowLeft", "ArrowLeft", 0x25)
KEY_RIGHT = ("ArrowRight", "ArrowRight", 0x27)

# Reads the canvas through a 2D canvas, as RGBA bytes in base64.
READ_CANVAS = """(() => {
  const source = document.getElementById('canvas');
  const copy = document.createElement('canvas');
  copy.width = 640; copy.height = 480;
  const context = copy.getContext('2d');
  context.drawImage(source, 0, 0);
  const data = context.getImageData(0, 0, 640, 480).data;
  let text = '';
  for (let i = 0; i < data.length; i += 8192) {
    text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
  }
  return btoa(text);
})()"""


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def text_rect(x, y, byte_length, font_size):
    """The rectangle a text is clipped to: half the font size per byte wide."""
    return (x, y, x + ((byte_length * font_size) & 0xFFFFFFFF) // 2, y + font_size)


def title_rects(texts, best_line_length):
    return [
        text_rect(50, 40, len(texts["kSubtitle"]), SMALL),
        text_rect(20, 460, len(texts["kTitleNotice"]), SMALL),
        text_rect(72, 302, best_line_length, SMALL),
        text_rect(70, 300, best_line_length, SMALL),
        text_rect(3, 113, len(texts["kTitle"]), LARGE),
        text_rect(0, 110, len(texts["kTitle"]), LARGE),
    ]


def inside(rects, x, y):
    return any(left <= x < right and top <= y < bottom for left, top, right, bottom in rects)


def read_png_rgb(path):
    """The pixels of an 8-bit RGB PNG without interlacing, as RGB bytes row by row."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    check((width, height) == (WIDTH, HEIGHT), f"{path} is {width}x{height}")
    check(depth == 8 and colour == 2 and interlace == 0, f"{path}: not 8-bit RGB")
    raw = zlib.decompress(idat)
    stride = width * 3
    pixels = bytearray()
    for y in range(height):
        start = y * (stride + 1)
        # The reference renderer's writer stores every row unfiltered.
        check(raw[start] == 0, f"{path}: row {y} uses filter {raw[start]}")
        pixels += raw[start + 1:start + 1 + stride]
    return bytes(pixels)


def pixel(rgb, x, y):
    i = (y * WIDTH + x) * 3
    return tuple(rgb[i:i + 3])


class Session:
    """A server of the site and a browser on it, ended in reverse order."""

    def __init__(self, server, site, flags=()):
        from browserlab import devtools
        from browserlab.site_server import SiteServer
        self.server = SiteServer(server, site)
        self.origin = self.server.origin
        self.site = site
        try:
            self.browser = devtools.Browser(extra_flags=["--window-size=1100,900", *flags])
        except Exception:
            self.server.close()
            raise
        self.browser.command("Page.enable")
        self.browser.command("Network.enable")

    def close(self):
        try:
            self.browser.close()
        finally:
            self.server.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def open(self, query=""):
        self.browser.navigate(self.origin + "/play/" + query)
        self.browser.wait_for("window.gamePage && window.gamePage.ready && Module._web_steps() > 0")

    def state(self):
        line = self.browser.evaluate("Module.UTF8ToString(Module._web_state_line())")
        fields = line.split()
        named = {}
        i = 0
        while i < len(fields):
            name = fields[i]
            values = []
            i += 1
            while i < len(fields) and not fields[i].isalpha():
                values.append(int(fields[i]))
                i += 1
            named[name] = values
        return named

    def wait_state(self, predicate, what, timeout=60.0):
        deadline = time.monotonic() + timeout
        while True:
            state = self.state()
            if predicate(state):
                return state
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {what}; last state {state}")
            time.sleep(0.05)

    def wait_steps(self, count):
        start = self.state()["step"][0]
        return self.wait_state(lambda s: s["step"][0] >= start + count, f"{count} more steps")

    def hold(self, key, steps):
        """Holds a key for at least `steps` steps of the game."""
        self.browser.key(*key, down=True)
        self.wait_steps(steps)
        self.browser.key(*key, down=False)
        self.wait_steps(2)

    def canvas(self):
        """The canvas as RGB bytes row by row."""
        rgba = base64.b64decode(self.browser.evaluate(READ_CANVAS))
        check(len(rgba) == WIDTH * HEIGHT * 4, f"the canvas gave {len(rgba)} bytes")
        rgb = bytearray(WIDTH * HEIGHT * 3)
        for channel in range(3):
            rgb[channel::3] = rgba[channel::4]
        return bytes(rgb)

    def foreign_requests(self):
        urls = [e["params"]["request"]["url"] for e in self.browser.events
                if e.get("method") == "Network.requestWillBeSent"]
        check(urls, "no request was seen at all")
        return [u for u in urls if not (u.startswith(self.origin + "/") or u.startswith("data:"))]


def case_title(session, args):
    from web.game_texts import read_texts
    texts = read_texts(os.path.join(ROOT, "game", "rules", "texts.h"))
    started = time.monotonic()
    session.open()
    state = session.wait_state(lambda s: s["step"][0] >= 1, "the title")
    # A figure for people to read, not a limit: the machine may be busy with other work.
    print(f"navigation to the title drawn: {time.monotonic() - started:.2f} s")
    check(state["scene"] == [TITLE], f"not the title: {state}")
    # The page ran under the server's own policy (its inline script and WebAssembly allowed).
    policies = [e["params"]["response"]["headers"].get("Content-Security-Policy", "")
                for e in session.browser.events if e.get("method") == "Network.responseReceived"
                and e["params"]["response"]["url"] == session.origin + "/play/"]
    check(policies and "'wasm-unsafe-eval'" in policies[0],
          f"the page came without the site's policy: {policies}")
    # The game's ranking link reaches this server's ranking, which links back to the game.
    ranking = session.browser.evaluate(
        "fetch(document.querySelector('#bar a').href)"
        ".then(r => r.text().then(t => [r.status, r.url, t]))", await_promise=True)
    check(ranking[0] == 200 and ranking[1] == session.origin + "/ranking/mof_ranking.cgi",
          f"the ranking link gave {ranking[:2]}")
    check('<a href="/play/">' in ranking[2], "the ranking page does not link to the game")
    picture = session.canvas()
    best = state["best"]
    best_line = f"HIGH-SCORE:{best[0]:06d}{best[1]:09d}  MAX CHAIN:{best[2]:03d}  "
    rects = title_rects(texts, len(best_line))
    lit_outside = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                   if pixel(picture, x, y) != (0, 0, 0) and not inside(rects, x, y)]
    check(not lit_outside, f"{len(lit_outside)} lit pixels outside the text rectangles, "
                           f"first {lit_outside[:5]}")
    for rect in rects:
        left, top, right, bottom = rect
        lit = sum(1 for y in range(top, min(bottom, HEIGHT)) for x in range(left, min(right, WIDTH))
                  if pixel(picture, x, y) != (0, 0, 0))
        check(lit > 20, f"text rectangle {rect} holds only {lit} lit pixels")
    # The picture is scaled by whole factors where one fits, else down to fit, never stretched.
    def fits(width, height, whole, size):
        shown_width, shown_height, bar_height = size
        if whole:
            return (shown_width, shown_height) == (640 * whole, 480 * whole)
        return (shown_width <= width and shown_height <= height - bar_height + 1 and
                abs(shown_width * 3 - shown_height * 4) <= 4 and shown_width < 640)

    for width, height, whole in ((1400, 1150, 2), (1100, 900, 1), (2600, 2100, 4), (500, 420, None)):
        session.browser.command("Emulation.setDeviceMetricsOverride", width=width, height=height,
                                deviceScaleFactor=1, mobile=False)
        size = None
        deadline = time.monotonic() + 10  # the resize event arrives a little later
        while time.monotonic() < deadline and not (size and fits(width, height, whole, size)):
            time.sleep(0.05)
            size = session.browser.evaluate(
                "(() => { const r = canvas.getBoundingClientRect(); "
                "return [r.width, r.height, document.getElementById('bar').offsetHeight]; })()")
        check(fits(width, height, whole, size),
              f"a {width}x{height} window shows the picture at {size[0]}x{size[1]}")
    session.browser.command("Emulation.clearDeviceMetricsOverride")

    # Some keys, so that anything a running game could fetch has had its chance.
    session.hold(KEY_Z, 3)
    session.wait_steps(30)
    foreign = session.foreign_requests()
    check(not foreign, f"requests left the origin: {foreign}")


def game_sim_record(args):
    """score.dat as the native rules write it after the demo game (which takes a bell)."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(ROOT, "tools", "replay", "demo.replay"), "rb") as script:
            subprocess.run([args.game_sim], stdin=script, stdout=subprocess.DEVNULL, cwd=folder,
                           check=True)
        with open(os.path.join(folder, "score.dat"), "rb") as f:
            return f.read()


def stored_value(session):
    return session.browser.evaluate("localStorage.getItem('score.dat')")


def set_stored_value(session, text):
    session.browser.evaluate(f"localStorage.setItem('score.dat', {text})")


# A seed of the generator for the games played by hand, so that they repeat.
PLAY_SEED = "?seed=7"


def case_play(session, args):
    session.open(PLAY_SEED)
    session.wait_state(lambda s: s["scene"] == [TITLE] and s["step"][0] >= 2, "the title")
    # The title takes the jump button once it has seen it released.
    session.browser.key(*KEY_Z, down=True)
    playing = session.wait_state(lambda s: s["scene"] == [PLAY], "play to start")
    session.browser.key(*KEY_Z, down=False)
    session.wait_steps(20)  # the player lands on the start platform

    x_before = session.state()["player"][0]
    session.hold(KEY_LEFT, 8)
    x_left = session.state()["player"][0]
    check(x_left < x_before, f"left did not move the player: {x_before} -> {x_left}")
    session.hold(KEY_RIGHT, 8)
    x_right = session.state()["player"][0]
    check(x_right > x_left, f"right did not move the player: {x_left} -> {x_right}")

    # Walk off the platforms until the game ends.
    session.browser.key(*KEY_RIGHT, down=True)
    over = session.wait_state(lambda s: s["scene"] == [GAME_OVER], "the game to end", timeout=120)
    session.browser.key(*KEY_RIGHT, down=False)
    check(over["step"][0] > playing["step"][0], "the game ended before it began")

    # Leaving the game-over screen writes the record: score.dat's bytes, check value and all.
    session.wait_steps(3)
    session.hold(KEY_Z, 3)
    session.wait_state(lambda s: s["scene"] == [TITLE], "the title after the game")
    best = session.state()["best"]
    stored = stored_value(session)
    check(stored is not None, "nothing was stored")
    numbers = [int(n) for n in stored.split("\r\n")]
    check(numbers[:3] == [best[0], best[1], best[2]] and len(numbers) == 4 and
          stored == "\r\n".join(str(n) for n in numbers),
          f"stored {stored!r} for best {best}")

    # A record the native game wrote, put in storage, is read after a reload, shown on the
    # title, and written back unchanged after a game that does not beat it.
    native = game_sim_record(args).decode("ascii")
    native_numbers = [int(n) for n in native.split("\r\n")]
    check(native_numbers[1] > 0, f"the demo game scored nothing: {native!r}")
    set_stored_value(session, repr(native))
    session.open(PLAY_SEED)
    state = session.wait_state(lambda s: s["scene"] == [TITLE] and s["step"][0] >= 2, "the title")
    check(state["best"] == native_numbers[:3], f"reload shows {state['best']}, stored {native!r}")
    session.browser.key(*KEY_Z, down=True)
    session.wait_state(lambda s: s["scene"] == [PLAY], "play to start")
    session.browser.key(*KEY_Z, down=False)
    session.browser.key(*KEY_RIGHT, down=True)
    session.wait_state(lambda s: s["scene"] == [GAME_OVER], "the game to end", timeout=120)
    session.browser.key(*KEY_RIGHT, down=False)
    session.wait_steps(3)
    session.hold(KEY_Z, 3)
    session.wait_state(lambda s: s["scene"] == [TITLE], "the title after the game")
    check(stored_value(session) == native, f"the record became {stored_value(session)!r}")

    # A damaged value reads as no file: the title shows zeros and the page keeps running.
    set_stored_value(session, repr("\u3042" + native))
    session.open()
    state = session.wait_state(lambda s: s["scene"] == [TITLE] and s["step"][0] >= 2, "the title")
    check(state["best"] == [0, 0, 0], f"a damaged value gave {state['best']}")


def touch(session, points):
    """Puts the fingers at `points` ((x, y) each, by finger number; None for a finger that is
    not down): the touch events a screen sends when fingers go down, move and lift."""
    down = [{"x": p[0], "y": p[1], "id": i} for i, p in enumerate(points) if p is not None]
    before = session.__dict__.setdefault("fingers", set())
    now = {point["id"] for point in down}
    kind = "touchEnd" if not now else ("touchStart" if now - before else
                                       "touchEnd" if before - now else "touchMove")
    session.browser.command("Input.dispatchTouchEvent", type=kind, touchPoints=down)
    session.fingers = now


# The geometry of the page: the viewport, the picture, the visible touch areas (each with its
# key), the visible buttons and links of the bar (each with whether the element at its centre
# is itself), whether any keyboard help shows, and the layout classes of the body.
LAYOUT = """(() => {
  const shown = e => !e.hidden && e.getClientRects().length > 0 &&
                     getComputedStyle(e).visibility !== 'hidden';
  const box = e => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
  const hits = e => { const b = e.getBoundingClientRect();
    const at = document.elementFromPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    return !!at && (at === e || e.contains(at)); };
  return {
    viewport: [innerWidth, innerHeight],
    field: box(document.getElementById('canvas')),
    areas: Array.from(document.querySelectorAll('#touch div')).filter(shown)
                .map(e => [e.dataset.key, box(e)]),
    buttons: Array.from(document.querySelectorAll('#bar button, #bar a')).filter(shown)
                  .map(e => [e.textContent, box(e), hits(e)]),
    help: Array.from(document.querySelectorAll('#bar .help')).some(shown),
    body: document.body.className
  };
})()"""


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def layout_faults(layout, touch, field_width):
    """What is wrong with a page's geometry (LAYOUT): an empty list when nothing is."""
    faults = []
    width, height = layout["viewport"]
    left, top, right, bottom = field = layout["field"]
    shown = right - left
    if left < 0 or top < 0 or right > width + 0.5 or bottom > height + 0.5:
        faults.append(f"the picture {field} leaves the {width}x{height} viewport")
    if shown < field_width - 1 or abs((bottom - top) * 4 - shown * 3) > 4:
        faults.append(f"the picture is {shown}x{bottom - top}, not at least {field_width} wide "
                      "in 4:3")
    if field_width % 640 == 0 and shown % 640:
        faults.append(f"the picture is {shown} wide, not a whole multiple of 640")
    keys = sorted(key for key, _ in layout["areas"])
    if touch and keys != ["37", "39", "90"]:
        faults.append(f"the touch areas shown are {keys}")
    if not touch and keys:
        faults.append(f"touch areas {keys} show without touch")
    for key, rect in layout["areas"]:
        if overlaps(rect, field):
            faults.append(f"touch area {key} {rect} lies over the picture {field}")
        if min(rect[2] - rect[0], rect[3] - rect[1]) < 48:
            faults.append(f"touch area {key} {rect} is too small for a thumb")
        if rect[0] < 0 or rect[1] < 0 or rect[2] > width + 0.5 or rect[3] > height + 0.5:
            faults.append(f"touch area {key} {rect} leaves the viewport")
    for text, rect, hit in layout["buttons"]:
        if not hit:
            faults.append(f"the centre of {text!r} {rect} is not the button itself")
    if not layout["buttons"]:
        faults.append("no button shows")
    if touch == layout["help"]:
        faults.append(f"the keyboard help {'shows' if layout['help'] else 'is hidden'}")
    return faults


def set_viewport(session, width, height, touch, scale):
    session.browser.command("Emulation.setDeviceMetricsOverride", width=width, height=height,
                            deviceScaleFactor=scale, mobile=touch)
    session.browser.command("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)


def settled_layout(session, touch, field_width, timeout=10.0):
    """The page's geometry once it has no fault, or its faults after `timeout` seconds (the
    resize and media events arrive a little after the change)."""
    deadline = time.monotonic() + timeout
    while True:
        layout = session.browser.evaluate(LAYOUT)
        faults = layout_faults(layout, touch, field_width)
        if not faults or time.monotonic() > deadline:
            return layout, faults
        time.sleep(0.05)


# (width, height, touch screen, device pixel ratio, the picture's width the layout promises):
# landscape touch is as tall as it may be with two margins of 128 px for the touch areas, in
# whole multiples where one fits; portrait touch spans the width; desktop as ever.
VIEWPORTS = [
    (1280, 800, False, 1, 640),
    (360, 640, True, 3, 360),
    (390, 844, True, 3, 390),
    (844, 390, True, 3, 520),
    (640, 360, True, 3, 384),
    (768, 1024, True, 2, 768),
    (1024, 768, True, 2, 640),
]


def case_layout(session, args):
    session.open(PLAY_SEED)
    faults = []
    for width, height, touch, scale, field_width in VIEWPORTS:
        set_viewport(session, width, height, touch, scale)
        layout, found = settled_layout(session, touch, field_width)
        faults += [f"{width}x{height}: {fault}" for fault in found]
    # The player's choice of sides in landscape: each keeps the picture uncovered, and the
    # choice outlives a reload.
    set_viewport(session, 844, 390, True, 3)
    sides = []
    for _ in range(3):
        session.browser.evaluate("document.getElementById('touch-side').click()")
        layout, found = settled_layout(session, True, 520)
        faults += [f"844x390 after a change of sides: {fault}" for fault in found]
        middle = (layout["field"][0] + layout["field"][2]) / 2
        sides.append(tuple(sorted((key, rect[0] < middle) for key, rect in layout["areas"])))
    check(len(set(sides)) == 3, f"the three choices place the areas as {sides}")
    kept = session.browser.evaluate("localStorage.getItem('touch-side')")
    session.open(PLAY_SEED)
    check(session.browser.evaluate("localStorage.getItem('touch-side')") == kept,
          "the choice of sides changed on reload")
    layout, found = settled_layout(session, True, 520)
    faults += found
    middle = (layout["field"][0] + layout["field"][2]) / 2
    check(tuple(sorted((key, rect[0] < middle) for key, rect in layout["areas"])) == sides[-1],
          "after a reload the areas are not where the player put them")
    check(not faults, "; ".join(faults))


def area_centre(session, key):
    left, top, right, bottom = session.browser.evaluate(
        f"(() => {{ const b = document.querySelector('#touch div[data-key=\"{key}\"]')"
        ".getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; })()")
    return (left + right) / 2, (top + bottom) / 2


def case_touch(session, args):
    """A phone held sideways: the jump area starts a game; a finger sliding from the left area
    to the right one turns the player; left and jump held together by two fingers move and
    jump at once; the game ends and its record is kept."""
    set_viewport(session, 844, 390, True, 3)
    session.open(PLAY_SEED)
    session.wait_state(lambda s: s["scene"] == [TITLE] and s["step"][0] >= 2, "the title")
    session.browser.wait_for("document.body.classList.contains('landscape')")
    left, right, jump = (area_centre(session, key) for key in ("37", "39", "90"))
    touch(session, [jump])
    session.wait_state(lambda s: s["scene"] == [PLAY], "a touch of the jump area to start play")
    touch(session, [None])
    # Player fields: x, y, direction, vertical speed, fall tick, airborne, standing, gauge.
    session.wait_state(lambda s: s["player"][6] == 1, "the player to land")
    # A finger sliding from one area to the next holds the key of the area it is on (the
    # direction of each step follows it; the walk to and fro keeps the player on the platform).
    touch(session, [left])
    session.wait_state(lambda s: s["player"][2] == -1, "the left area to turn the player left")
    touch(session, [right])
    session.wait_state(lambda s: s["player"][2] == 1, "the finger's slide to turn the player right")
    touch(session, [None])
    before = session.wait_state(lambda s: s["player"][6] == 1, "the player to stand")["player"]
    touch(session, [left])
    touch(session, [left, jump])  # a second finger while the first still holds
    both = session.wait_state(lambda s: s["player"][0] < before[0] and s["player"][1] < before[1],
                              "left and jump at once: the player moving left and rising")
    check(both["player"][5] == 1, f"the player is not in the air: {both['player']}")
    touch(session, [None, None])
    touch(session, [right])  # walk off the platforms
    session.wait_state(lambda s: s["scene"] == [GAME_OVER], "the game to end", timeout=120)
    touch(session, [None])
    session.wait_steps(3)
    touch(session, [jump])
    session.wait_steps(3)
    touch(session, [None])
    best = session.wait_state(lambda s: s["scene"] == [TITLE], "the title after the game")["best"]
    stored = stored_value(session)
    check(stored is not None and [int(n) for n in stored.split("\r\n")][:3] == best,
          f"stored {stored!r}, the game's best {best}")


def case_install(session, args):
    session.open()
    session.browser.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True)
    errors = session.browser.command("Page.getInstallabilityErrors")["installabilityErrors"]
    check(not errors, f"the page cannot be installed: {errors}")
    manifest = session.browser.command("Page.getAppManifest")
    check(manifest.get("url") == session.origin + "/play/manifest.json" and
          not manifest.get("errors"), f"the manifest: {manifest.get('url')} {manifest.get('errors')}")
    # Each icon the manifest names loads as a PNG of the size it claims.
    icons = session.browser.evaluate("""fetch('manifest.json').then(r => r.json()).then(m =>
        Promise.all(m.icons.map(icon => fetch(icon.src).then(r => r.blob())
          .then(blob => createImageBitmap(blob).then(image =>
            [icon.sizes, blob.type, image.width + 'x' + image.height])))))""", await_promise=True)
    check(sorted(size for size, _, _ in icons) == ["192x192", "512x512"], f"the icons: {icons}")
    for size, kind, got in icons:
        check(kind == "image/png" and got == size, f"the {size} icon is a {kind} of {got}")


def site_build(site):
    """The build name and the file list the site's service worker was written with."""
    with open(os.path.join(site, "site-worker.js"), encoding="utf-8") as f:
        worker = f.read()
    build = re.search(r'const BUILD = "([^"]+)";', worker).group(1)
    files = re.findall(r'"([^"]+)"', re.search(r"const FILES = \[(.*)\];", worker).group(1))
    return build, files


# The SHA-256 of what the page's service worker keeps for each file, in hex.
KEPT_DIGESTS = """(async () => {
  const names = await caches.keys();
  const cache = await caches.open(names[0]);
  const out = {};
  for (const request of await cache.keys()) {
    const body = await (await cache.match(request)).arrayBuffer();
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
    out[new URL(request.url).pathname] = Array.from(digest, b => b.toString(16).padStart(2, '0')).join('');
  }
  return [names, out];
})()"""


def file_digests(site, files):
    import hashlib
    out = {}
    for name in files:
        with open(os.path.join(site, "index.html" if name == "./" else name), "rb") as f:
            out["/play/" + ("" if name == "./" else name)] = hashlib.sha256(f.read()).hexdigest()
    return out


def wait_kept(session, site, timeout=60.0):
    """Waits until the page runs under the service worker of `site`'s build with every file of
    that build kept, and nothing else; fails with what is kept after `timeout` seconds."""
    build, files = site_build(site)
    expected = [["game-site-" + build], file_digests(site, files)]
    deadline = time.monotonic() + timeout
    while True:
        try:
            kept = session.browser.evaluate(
                "navigator.serviceWorker.controller ? " + KEPT_DIGESTS + " : null",
                await_promise=True)
        except devtools_error():  # the page reloaded under the question
            kept = None
        if kept == expected:
            return
        if time.monotonic() > deadline:
            raise Failure(f"the kept site is {kept}, not build {build} whole")
        time.sleep(0.2)


def devtools_error():
    from browserlab import devtools
    return devtools.DevToolsError


def set_offline(session, offline):
    """Takes the network away from the page and from the site's service worker, or gives it back."""
    conditions = dict(offline=offline, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    session.browser.command("Network.emulateNetworkConditions", **conditions)
    for target in session.browser.command("Target.getTargets", session=False)["targetInfos"]:
        if target["type"] == "service_worker":
            worker = session.browser.command("Target.attachToTarget", session=False,
                                             targetId=target["targetId"], flatten=True)["sessionId"]
            session.browser.command("Network.enable", session=worker)
            session.browser.command("Network.emulateNetworkConditions", session=worker, **conditions)


def case_offline(session, args):
    """A first visit keeps the site; offline (the network emulated off and the site's folder
    gone from the server) the page loads, a game is played to its end and its record and replay
    are kept, the ranking's parts say they need the network; back online, a new build of the
    site replaces the kept one whole."""
    site = session.site
    session.open()
    wait_kept(session, site)
    served = site + ".away"
    os.rename(site, served)
    set_offline(session, True)
    with open(os.path.join(ROOT, "tools", "replay", "demo.replay")) as f:
        script = f.read()
    session.open("?script=" + urllib.parse.quote(script))
    session.browser.wait_for("localStorage.getItem('score.rep') !== null", timeout=60)
    played = session.wait_state(lambda s: s["scene"] == [TITLE], "the title after the game")
    check(played["best"][1] > 0, f"the offline game scored {played['best']}")
    session.open()
    state = session.wait_state(lambda s: s["step"][0] >= 2, "the title offline")
    check(state["best"] == played["best"], f"offline the record became {state['best']}")
    check(visible(session, "offline-note"), "the page does not say it is offline")
    check(visible(session, "send-open"), "the record's replay is not offered for sending")
    kind, text, _, _ = send_record(session, "ウェブ走者", "")
    check(kind == "refused" and "offline" in text, f"sending offline gave {kind} {text!r}")
    session.browser.navigate(session.origin + "/play/?watch=1")
    session.browser.wait_for("(document.getElementById('message') || {}).textContent"
                             "?.includes('offline')")

    # A new build: the page and the script changed (and so the worker's build name).
    shutil.copytree(served, site)
    shutil.rmtree(served)
    build, _ = site_build(site)
    for name, old, new in (("index.html", "</footer>", " next</footer>"),
                           ("game.js", "", "\n// the next build\n"),
                           ("site-worker.js", f'"{build}"', f'"{build}next"')):
        path = os.path.join(site, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1) if old else text + new)
    set_offline(session, False)
    session.open()
    wait_kept(session, site)
    session.browser.wait_for("document.getElementById('version').textContent.endsWith('next')")
    session.wait_state(lambda s: s["step"][0] >= 2, "the title of the new build")


# Run before the page's own scripts: counts the WebGL draw calls and the game's steps of each
# display frame (between two animation frames of this script's own, which come before the
# game's in each display frame). The rules draw a picture in each step, and a display frame
# runs as many steps as are due (more than one only when the browser fell behind).
COUNT_DRAW_CALLS = """(() => {
  window.drawCalls = { current: 0, frames: [] };
  for (const kind of [WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!kind) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = kind.prototype[name];
      kind.prototype[name] = function () { ++drawCalls.current; return draw.apply(this, arguments); };
    }
  }
  const steps = () => { try { return Module._web_steps(); } catch (e) { return 0; } };
  let before = 0;
  const frame = () => {
    requestAnimationFrame(frame);
    const now = steps();
    drawCalls.frames.push([drawCalls.current, now - before]);
    drawCalls.current = 0;
    before = now;
  };
  requestAnimationFrame(frame);
})();"""


def case_draws(session, args):
    """A picture of play is at most two draw calls: sprites, gauge and text share one texture."""
    session.browser.command("Page.addScriptToEvaluateOnNewDocument", source=COUNT_DRAW_CALLS)
    session.open(PLAY_SEED)
    session.wait_state(lambda s: s["scene"] == [TITLE] and s["step"][0] >= 2, "the title")
    session.browser.key(*KEY_Z, down=True)
    session.wait_state(lambda s: s["scene"] == [PLAY], "play to start")
    session.browser.key(*KEY_Z, down=False)
    session.browser.evaluate("drawCalls.frames = []")
    session.wait_steps(40)  # the player stays on the platforms well beyond this
    state = session.state()
    frames = session.browser.evaluate("drawCalls.frames")[1:]  # the first counts from the reset
    check(state["scene"] == [PLAY], f"the game left play while counted: {state}")
    check(sum(steps for _, steps in frames) >= 30, f"too few steps were counted: {frames}")
    print(f"draw calls and steps of {len(frames)} display frames of play: {frames}")
    over = [(calls, steps) for calls, steps in frames if calls > 2 * steps]
    check(not over, f"display frames drew more than two calls a step: {over}")


PICTURE_RUNS = [
    # (seed, buttons script, frames to compare)
    (1, "- 2\nJ 2\n- 20\nR 30\nLJ 10\n- 40\n", (1, 30, 90)),
    (7, "- 2\nJ 2\n- 30\nR 30\n", (45, 75)),
    (20261217, "- 3\nJ 1\n- 10\nRJ 12\n- 8\nL 40\n", (60, 140)),
]


def case_picture(session, args, tolerance=0):
    """`tolerance`: how far a channel may be off, for a renderer that rounds blends otherwise."""
    mismatches = []
    with tempfile.TemporaryDirectory() as folder:
        for seed, buttons, frames in PICTURE_RUNS:
            script = f"seed {seed}\n{buttons}"
            for frame in frames:
                out = os.path.join(folder, f"{seed}-{frame}.png")
                subprocess.run([args.game_sim, "--picture", str(frame), out, "--data", args.data,
                                "--glyphs", args.glyphs], input=script.encode(), cwd=folder,
                               check=True)
                expected = read_png_rgb(out)
                query = f"?stop={frame}&script={urllib.parse.quote(script)}"
                session.browser.navigate(session.origin + "/play/" + query)
                session.browser.wait_for("window.gamePage && window.gamePage.ready && "
                                         "Module._web_stopped()")
                actual = session.canvas()
                if actual == expected:
                    continue
                differing = [(x, y, pixel(actual, x, y), pixel(expected, x, y))
                             for y in range(HEIGHT) for x in range(WIDTH)
                             if max(abs(a - b) for a, b in zip(pixel(actual, x, y),
                                                               pixel(expected, x, y))) > tolerance]
                if differing:
                    mismatches.append(f"seed {seed} frame {frame}: {len(differing)} pixels differ, "
                                      f"first {differing[:4]}")
    check(not mismatches, "; ".join(mismatches))


# Hides AudioWorklet from the page, as a page outside a secure context sees it.
WITHOUT_WORKLET = """Object.defineProperty(BaseAudioContext.prototype, "audioWorklet",
                      { get: function () { return undefined; } });"""


def check_music_after_first_key(session, kind):
    session.open(PLAY_SEED + "&probe=audio")
    session.browser.wait_for("window.gameAudio")
    session.wait_state(lambda s: s["scene"] == [TITLE] and s["step"][0] >= 30, "the title")
    # Before any key there is no context to play through, and nothing is played.
    before = session.browser.evaluate("[gameAudio.context, gameAudio.ready, gameAudio.played]")
    check(before == [None, False, 0], f"before any key the audio was {before}")

    session.hold(KEY_Z, 3)
    session.browser.wait_for("gameAudio.ready && gameAudio.context.state === 'running'")
    got = session.browser.evaluate("gameAudio.kind")
    check(got == kind, f"the page plays through {got!r}, not {kind!r}")
    session.wait_state(lambda s: s["scene"] == [PLAY], "Z to start play")
    # Half a second of sound that is not silence: the music of the game (the title has none).
    rate = session.browser.evaluate("gameAudio.context.sampleRate")
    check(rate >= 8000, f"the context runs at {rate} Hz")
    session.browser.wait_for(f"gameAudio.loud >= {rate // 2}", timeout=60)
    # And it goes on playing rather than stopping after a first block.
    loud = session.browser.evaluate("gameAudio.loud")
    session.browser.wait_for(f"gameAudio.loud >= {loud + rate // 2}", timeout=60)


def case_audio(session, args):
    check_music_after_first_key(session, "worklet")
    session.browser.command("Page.addScriptToEvaluateOnNewDocument", source=WITHOUT_WORKLET)
    check_music_after_first_key(session, "script-processor")


def replay_header(data):
    """The numbers of a replay file's header: frames, score (high, low), chain and level."""
    check(len(data) >= 44 and data[:4] == b"GRPL", f"not a replay file: {data[:8]!r}")
    frames, high, low, chain, level = struct.unpack_from("<5I", data, 16)
    return {"frames": frames, "score": [high, low], "chain": chain, "level": level}


def stored_replay(session):
    """The stored score.rep as bytes, or None."""
    text = session.browser.evaluate("localStorage.getItem('score.rep')")
    return None if text is None else bytes(ord(c) for c in text)


def game_sim_replay(args, data):
    """What game-sim --replay prints for a replay file's bytes; it must accept them."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "score.rep")
        with open(path, "wb") as f:
            f.write(data)
        done = subprocess.run([args.game_sim, "--replay", path], capture_output=True, text=True)
    check(done.returncode == 0, f"game-sim refused the page's replay: {done.stderr.strip()}")
    return done


def game_sim_proves(args, data):
    """What game-sim --replay says the replay proves: (score digits, chain, level, frames)."""
    done = game_sim_replay(args, data)
    found = re.fullmatch(r"record (\d+) chain (\d+) level (\d+) frames (\d+)\n", done.stdout)
    check(found, f"game-sim said {done.stdout!r}")
    return int(found.group(1)), int(found.group(2)), int(found.group(3)), int(found.group(4))


def visible(session, element_id):
    return session.browser.evaluate(
        f"(() => {{ const e = document.getElementById({element_id!r}); "
        "return !!e && !e.hidden && e.getClientRects().length > 0; })()")


def send_record(session, name, comment):
    """Fills the page's form and sends; the answer element's class and text once it came."""
    session.browser.evaluate(
        "(() => { if (document.getElementById('send-form').hidden) "
        "document.getElementById('send-open').click(); })()")
    session.browser.evaluate(
        f"document.getElementById('send-name').value = {name!r};"
        f"document.getElementById('send-comment').value = {comment!r};"
        "document.getElementById('send-answer').className = '';"
        "document.getElementById('send-form').requestSubmit();")
    session.browser.wait_for("['ok', 'refused'].includes(document.getElementById('send-answer')"
                             ".className) && !document.querySelector('#send-form button"
                             "[type=submit]').disabled", timeout=60)
    return session.browser.evaluate(
        "(() => { const a = document.getElementById('send-answer'); "
        "return [a.className, a.textContent, a.dataset.entry || null, "
        "Array.from(a.querySelectorAll('a')).map(l => l.getAttribute('href'))]; })()")


# Resolves once the page has been called for 30 display frames.
AFTER_30_DISPLAY_FRAMES = """new Promise(done => { let n = 0;
  const next = () => { if (++n >= 30) done(n); else requestAnimationFrame(next); };
  requestAnimationFrame(next); })"""


def case_record(session, args):
    # The demo game takes a bell: a new best record, so its replay is kept beside it.
    with open(os.path.join(ROOT, "tools", "replay", "demo.replay")) as f:
        script = f.read()
    session.open("?script=" + urllib.parse.quote(script))
    check(not visible(session, "send-open"), "the page offers to send before any record")
    session.browser.wait_for("localStorage.getItem('score.rep') !== null", timeout=60)
    played = session.wait_state(lambda s: s["scene"] == [TITLE], "the title after the game")
    data = stored_replay(session)
    header = replay_header(data)
    check(header["score"] == played["best"][:2] and header["chain"] == played["best"][2],
          f"the stored replay holds {header}, the record is {played['best']}")
    # The native rules re-play the page's replay to the record the page keeps.
    digits, chain, level, frames = game_sim_proves(args, data)
    check(digits == played["best"][0] * 10**9 + played["best"][1] and
          (chain, level, frames) == (header["chain"], header["level"], header["frames"]),
          f"game-sim proves {digits} chain {chain} level {level} frames {frames} of {header}")
    session.browser.wait_for("!document.getElementById('send-open').hidden")

    # Kept across a reload; a damaged replay is absent and the record stays.
    session.open()
    session.browser.wait_for("!document.getElementById('send-open').hidden")
    check(stored_replay(session) == data, "the stored replay changed on reload")
    text = repr("".join(chr(b) for b in data[:-1]))
    session.browser.evaluate(f"localStorage.setItem('score.rep', {text})")
    session.open()
    state = session.wait_state(lambda s: s["scene"] == [TITLE] and s["step"][0] >= 2, "the title")
    check(state["best"] == played["best"], f"with a damaged replay the record is {state['best']}")
    check(not visible(session, "send-open"), "a damaged replay is offered for sending")
    text = repr("".join(chr(b) for b in data))
    session.browser.evaluate(f"localStorage.setItem('score.rep', {text})")
    session.open()
    session.browser.wait_for("!document.getElementById('send-open').hidden")

    # A name the ranking refuses (30 bytes in code page 932): its reason is shown.
    kind, text, entry, _ = send_record(session, "あ" * 15, "")
    check(kind == "refused" and "the ranking answered" not in text and
          len(text) > len("登録されませんでした (not stored): "),
          f"an over-long name gave {kind} {text!r}")
    kind, text, entry, links = send_record(session, "ウェブ走者", "ブラウザから")
    check(kind == "ok" and entry, f"sending gave {kind} {text!r}")
    watch_prefix = f"/play/?watch={entry}/"
    check("/ranking/mof_ranking.cgi" in links and
          any(link.startswith(watch_prefix) for link in links), f"the answer links {links}")

    # The ranking shows it verified, with the re-played numbers, and links it to the watch page.
    listing = session.browser.evaluate(
        "fetch('/ranking/mof_ranking.cgi?format=json&verified=1').then(r => r.json())",
        await_promise=True)
    entries = [e for e in listing["entries"] if str(e["id"]) == entry]
    check(len(entries) == 1, f"entry {entry} is not among the verified: {listing}")
    got = entries[0]
    digest = got.get("replay", "").rpartition("/")[2]
    watch = watch_prefix + digest
    check(got["verified"] is True and got["replay"] == f"/ranking/replay/{entry}/{digest}" and
          re.fullmatch(r"[0-9a-f]{64}", digest) is not None and
          [got["scoreHigh"], got["scoreLow"], got["chain"]] == played["best"] and
          got["name"] == "ウェブ走者", f"the ranking holds {got}")
    html = session.browser.evaluate(
        "fetch('/ranking/mof_ranking.cgi').then(r => r.text())", await_promise=True)
    check(f'href="{watch}"' in html, f"the ranking page does not link {watch}")

    # Watching: paused, the frame counter stands; a key starts the sound and the game's music
    # plays at 1x; at 4x it plays to the end, where the game stands at the final score of the
    # game played, and the way back is offered.
    speed = "document.querySelector('#watch-controls [data-speed=\"{}\"]').click()".format
    session.browser.navigate(session.origin + watch + "&probe=audio")
    session.browser.wait_for("window.gamePage && gamePage.ready && "
                             "!document.getElementById('watch-controls').hidden")
    check(not visible(session, "send-open"), "the watch page offers to send")
    session.browser.evaluate(speed(0))
    paused = session.browser.evaluate("Module._web_watch_frame()")
    session.browser.evaluate(AFTER_30_DISPLAY_FRAMES, await_promise=True)
    check(session.browser.evaluate("Module._web_watch_frame()") == paused,
          "the frame counter moved while paused")
    check(paused < header["frames"], f"the replay was at {paused} of {header['frames']} frames "
                                     "before pause could be pressed")
    session.browser.key(*KEY_Z, down=True)
    session.browser.key(*KEY_Z, down=False)
    session.browser.wait_for("window.gameAudio && gameAudio.ready && "
                             "gameAudio.context.state === 'running'")
    session.browser.evaluate(speed(1))
    rate = session.browser.evaluate("gameAudio.context.sampleRate")
    session.browser.wait_for(f"gameAudio.loud >= {rate // 4}", timeout=60)
    session.browser.evaluate(speed(4))
    session.browser.wait_for("!document.getElementById('watch-back').hidden", timeout=120)
    state = session.state()
    check(state["scene"] == [GAME_OVER], f"the watched game ended in {state}")
    watched = [*state["score"], state["chain"][1], state["level"][0]]
    check(watched == [*played["best"], header["level"]],
          f"watched score, chain and level {watched}; played {played['best']} "
          f"level {header['level']}")
    counter = session.browser.evaluate("document.getElementById('watch-frame').textContent")
    check(counter.endswith(f"{header['frames']} / {header['frames']}"), f"counter {counter!r}")
    note = session.browser.evaluate("document.getElementById('watch-note').textContent")
    check("一致しません" not in note, f"the page says {note!r}")
    check(session.browser.evaluate("document.getElementById('watch-back').getAttribute('href')")
          == "/ranking/mof_ranking.cgi", "the way back leads elsewhere")
    # No key starts a game here.
    session.hold(KEY_Z, 5)
    session.wait_steps(10)
    check(session.state()["scene"] == [GAME_OVER], "a key left the watched game's end")
    foreign = session.foreign_requests()
    check(not foreign, f"requests left the origin: {foreign}")


def case_watch(session, args):
    session.browser.navigate(session.origin + "/play/?watch=987654")
    session.browser.wait_for("(document.getElementById('message') || {}).textContent"
                             "?.includes('987654')")
    check(visible(session, "message"), "the reason is not shown")
    check(visible(session, "watch-back"), "no way back to the ranking")
    check(not visible(session, "send-open"), "the failed watch page offers to send")


def case_chain(session, args):
    with open(os.path.join(ROOT, "tests", "replay", "chain_only.replay")) as f:
        script = f.read()
    session.open("?script=" + urllib.parse.quote(script))
    # A replay file of two games is format version 2.
    session.browser.wait_for("(localStorage.getItem('score.rep') || '').charCodeAt(4) === 2",
                             timeout=60)
    played = session.wait_state(lambda s: s["scene"] == [TITLE], "the title after the games")
    done = game_sim_replay(args, stored_replay(session))
    game = r"record (\d+) chain (\d+) level \d+ frames \d+\n"
    found = re.fullmatch(f"{game}game 1 {game}game 2 {game}", done.stdout)
    check(found, f"game-sim said {done.stdout!r}")
    score = played["best"][0] * 10**9 + played["best"][1]
    chain = played["best"][2]
    proven = [int(value) for value in found.groups()]
    check(proven[:2] == [score, chain], f"score.rep proves {proven[:2]}, the record is "
                                        f"{[score, chain]}")
    check(proven[2] == score and proven[3] < chain and proven[4] < score and proven[5] == chain,
          f"the games do not split the record {[score, chain]}: {proven[2:]}")


CASES = {"title": case_title, "play": case_play, "touch": case_touch, "layout": case_layout,
         "install": case_install, "offline": case_offline, "draws": case_draws,
         "picture": case_picture,
         "audio": case_audio, "record": case_record, "watch": case_watch,
         "chain": case_chain}
# Cases that change the site's files: they run on a copy of it.
CASES_CHANGING_THE_SITE = {"offline"}
# Browser flags of a case beyond the common ones.
CASE_FLAGS = {
    # Headless Chromium may let sound start without a gesture; the page must not rely on it.
    "audio": ["--autoplay-policy=document-user-activation-required"],
}


def parse_arguments(description, cases):
    """The arguments every page test takes, or None (after saying so) without a built site."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--site", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--game-sim", required=True)
    parser.add_argument("--glyphs", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "game.js")):
        print(f"SKIP: no web build in {args.site} (cmake --preset web && cmake --build --preset web)")
        return None
    return args


def main():
    args = parse_arguments(__doc__.splitlines()[0], CASES)
    if args is None:
        return SKIP
    try:
        from browserlab import devtools  # noqa: F401 - needs the websocket module
    except ImportError as error:
        print(f"SKIP: {error}")
        return SKIP
    if devtools.find_chromium() is None:
        print("SKIP: no Chromium")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="web-test-site-") as folder:
        site = os.path.abspath(args.site)
        if args.case in CASES_CHANGING_THE_SITE:
            site = os.path.join(folder, "play")
            shutil.copytree(args.site, site)
        with Session(args.server, site, CASE_FLAGS.get(args.case, ())) as session:
            return run_case(CASES[args.case], session, args)


def run_case(case, session, args):
    """Runs one case and says how it went; the exit status."""
    try:
        case(session, args)
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    print(f"PASS: {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
