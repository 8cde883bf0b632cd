"""Firefox driven through WebDriver BiDi, with the same small interface as devtools.Browser
(navigate, evaluate, wait_for, key, close) so that the page tests can run in it too.

Firefox without a display gives pages no WebGL on machines without a GPU, so it runs on a
virtual X display of its own (Xvfb), where Mesa's software renderer serves WebGL. Both
processes are ended by their own ids when the browser is closed."""
import json
import os
import shutil
import subprocess
import tempfile
import threading

import websocket
from winelab.display import start_xvfb
from winelab.processes import end_process

from . import devtools
from .devtools import DevToolsError, read_announced

# Preferences of the test profile: WebGL on a software renderer, and no start-up pages,
# updates or reports that would make requests of their own.
PREFERENCES = {
    "webgl.force-enabled": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "app.update.disabledForTesting": True,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
}

# Keys as WebDriver names them, by the DOM key name the tests use.
WEBDRIVER_KEYS = {"ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014",
                  "ArrowDown": "\ue015", " ": " "}


def find_firefox():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """Firefox on a display of its own with one tab; close() (or the with block) ends it."""

    def __init__(self, firefox=None):
        self._profile = tempfile.mkdtemp(prefix="web-test-firefox-")
        with open(os.path.join(self._profile, "user.js"), "w") as prefs:
            for name, value in PREFERENCES.items():
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self._next_id = 0
        self.xvfb = None
        self.process = None
        self._socket = None
        try:
            self.xvfb, display = start_xvfb(1280, 1024)
            environment = dict(os.environ, DISPLAY=display, MOZ_CRASHREPORTER_DISABLE="1")
            environment.pop("MOZ_HEADLESS", None)
            self.process = subprocess.Popen(
                [firefox or find_firefox(), "--no-remote", "--profile", self._profile,
                 "--remote-debugging-port=0", "--width=1100", "--height=900"],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=environment)
            address = self._read_endpoint()
            # Firefox refuses WebSocket clients that send an Origin.
            self._socket = websocket.create_connection(address + "/session", timeout=60,
                                                       suppress_origin=True)
            self.command("session.new", capabilities={})
            tree = self.command("browsingContext.getTree")
            self._context = tree["contexts"][0]["context"]
        except Exception:
            self.close()
            raise

    def _read_endpoint(self):
        address = read_announced(self.process.stderr, r"WebDriver BiDi listening on (ws://\S+)",
                                 60, "Firefox did not announce its WebDriver BiDi address")
        # The rest of its output is read away so that Firefox never blocks on it.
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        return address

    def command(self, method, **params):
        self._next_id += 1
        self._socket.send(json.dumps({"id": self._next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self._socket.recv())
            if reply.get("id") == self._next_id:
                if reply.get("type") == "error":
                    raise DevToolsError(f"{method}: {reply.get('error')}: {reply.get('message')}")
                return reply.get("result", {})

    def evaluate(self, expression, await_promise=False):
        result = self.command("script.evaluate", expression=expression,
                              target={"context": self._context}, awaitPromise=await_promise,
                              serializationOptions={"maxObjectDepth": 4})
        if result.get("type") == "exception":
            raise DevToolsError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return _plain(result["result"])

    # Polls through evaluate(), as Chromium's client does.
    wait_for = devtools.Browser.wait_for

    def navigate(self, url):
        self.command("browsingContext.navigate", context=self._context, url=url, wait="none")

    def key(self, code, key, key_code, down):
        del code, key_code  # WebDriver derives both from the key
        value = WEBDRIVER_KEYS.get(key, key)
        self.command("input.performActions", context=self._context, actions=[{
            "type": "key", "id": "keyboard",
            "actions": [{"type": "keyDown" if down else "keyUp", "value": value}]}])

    def close(self):
        try:
            if self._socket:
                self._socket.close()
        except OSError:
            pass
        if self.process:
            end_process(self.process, grace=10)
        if self.xvfb:
            end_process(self.xvfb, grace=10)
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _plain(value):
    """A BiDi remote value as a plain Python value."""
    kind = value.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind == "array":
        return [_plain(item) for item in value.get("value", [])]
    if kind == "object":
        return {_plain(k) if isinstance(k, dict) else k: _plain(v)
                for k, v in value.get("value", [])}
    if kind == "number" and isinstance(value.get("value"), str):
        return float(value["value"])  # NaN, Infinity, -0
    return value.get("value")
