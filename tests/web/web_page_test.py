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
  touch    on a touch screen the on-screen jump area starts a game and the left area moves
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
import threading
import time
import urllib.parse
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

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
    from game_texts import read_texts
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


def touch(session, x, y, down):
    session.browser.command("Input.dispatchTouchEvent", type="touchStart" if down else "touchEnd",
                            touchPoints=[{"x": x, "y": y}] if down else [])


def case_touch(session, args):
    session.browser.command("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
    session.open(PLAY_SEED)
    session.wait_state(lambda s: s["scene"] == [TITLE] and s["step"][0] >= 2, "the title")
    width, height = session.browser.evaluate("[innerWidth, innerHeight]")
    bottom = height * 0.9
    # The first touch shows the on-screen areas.
    touch(session, width * 0.5, height * 0.3, True)
    touch(session, width * 0.5, height * 0.3, False)
    session.browser.wait_for("document.body.classList.contains('touch')")
    touch(session, width * 0.75, bottom, True)  # jump: starts the game
    session.wait_state(lambda s: s["scene"] == [PLAY], "a touch of the jump area to start play")
    touch(session, width * 0.75, bottom, False)
    session.wait_steps(20)
    x_before = session.state()["player"][0]
    touch(session, width * 0.1, bottom, True)  # left
    session.wait_steps(8)
    touch(session, width * 0.1, bottom, False)
    session.wait_steps(2)
    x_after = session.state()["player"][0]
    check(x_after < x_before, f"the left area did not move the player: {x_before} -> {x_after}")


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


def game_sim_proves(args, data):
    """What game-sim --replay says the replay proves: (score digits, chain, level, frames)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "score.rep")
        with open(path, "wb") as f:
            f.write(data)
        done = subprocess.run([args.game_sim, "--replay", path], capture_output=True, text=True)
    check(done.returncode == 0, f"game-sim refused the page's replay: {done.stderr.strip()}")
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
    watch = f"/play/?watch={entry}"
    check("/ranking/mof_ranking.cgi" in links and watch in links, f"the answer links {links}")

    # The ranking shows it verified, with the re-played numbers, and links it to the watch page.
    listing = session.browser.evaluate(
        "fetch('/ranking/mof_ranking.cgi?format=json&verified=1').then(r => r.json())",
        await_promise=True)
    entries = [e for e in listing["entries"] if str(e["id"]) == entry]
    check(len(entries) == 1, f"entry {entry} is not among the verified: {listing}")
    got = entries[0]
    check(got["verified"] is True and got["replay"] == f"/ranking/replay/{entry}" and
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


CASES = {"title": case_title, "play": case_play, "touch": case_touch, "picture": case_picture,
         "audio": case_audio, "record": case_record, "watch": case_watch}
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
    with Session(args.server, os.path.abspath(args.site), CASE_FLAGS.get(args.case, ())) as session:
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
