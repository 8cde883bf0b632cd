"""A small client of Chromium's DevTools protocol for the browser tests: starts a headless
Chromium of its own (a fresh profile, no network beyond what the page asks for), opens one
page, and sends commands and collects events over its WebSocket."""
import json
import re
import shutil
import subprocess
import tempfile
import time

import websocket
from winelab.processes import end_process

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--mute-audio", "--remote-debugging-port=0",
]


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class DevToolsError(RuntimeError):
    pass


def read_announced(stream, pattern, timeout, failure):
    """The first group of `pattern` in the first line of `stream` that matches it within
    `timeout` seconds; DevToolsError(`failure`) when the stream ends or none does."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        line = stream.readline()
        if not line:
            break
        match = re.search(pattern, line)
        if match:
            return match.group(1)
    raise DevToolsError(failure)


class Browser:
    """A headless Chromium and its first page; close() (or the with block) ends it."""

    def __init__(self, chromium=None, extra_flags=()):
        self._profile = tempfile.mkdtemp(prefix="web-test-profile-")
        self._next_id = 0
        self.events = []
        self.process = subprocess.Popen(
            [chromium or find_chromium(), *CHROMIUM_FLAGS, *extra_flags,
             f"--user-data-dir={self._profile}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            browser_url = self._read_endpoint()
            port = re.search(r":(\d+)/", browser_url).group(1)
            self._socket = websocket.create_connection(browser_url, timeout=30)
            targets = self.command("Target.getTargets")["targetInfos"]
            page = next(t for t in targets if t["type"] == "page")
            session = self.command("Target.attachToTarget", targetId=page["targetId"], flatten=True)
            self._session = session["sessionId"]
            self.port = port
        except Exception:
            self.close()
            raise

    def _read_endpoint(self):
        return read_announced(self.process.stderr, r"DevTools listening on (ws://\S+)", 30,
                              "Chromium did not announce its DevTools address")

    def command(self, method, session=None, **params):
        """Sends a command (to the page unless `session` is False) and returns its result."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        target_session = getattr(self, "_session", None) if session is None else session
        if target_session:
            message["sessionId"] = target_session
        self._socket.send(json.dumps(message))
        while True:
            reply = json.loads(self._socket.recv())
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise DevToolsError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def evaluate(self, expression, await_promise=False):
        result = self.command("Runtime.evaluate", expression=expression, returnByValue=True,
                              awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise DevToolsError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30.0, interval=0.05):
        """Polls `expression` until it is truthy and returns its value; fails after `timeout`
        seconds (an upper bound against hangs, not a measured time)."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError(f"timed out waiting for {expression}")
            time.sleep(interval)

    def navigate(self, url):
        self.command("Page.navigate", url=url)

    def key(self, code, key, key_code, down):
        self.command("Input.dispatchKeyEvent", type="keyDown" if down else "keyUp", code=code,
                     key=key, windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def close(self):
        try:
            if getattr(self, "_socket", None):
                self._socket.close()
        except OSError:
            pass
        end_process(self.process, grace=10)
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
