"""browserlab: the game's site in a real browser, for the browser tests and the web benchmarks
alike.

- `site_server`: the site served by ranking-server on a free loopback port;
- `devtools`: a headless Chromium driven through its DevTools protocol;
- `bidi`: Firefox on a virtual display of its own, driven through WebDriver BiDi, with the
  same small interface.

The browsers' processes and displays are started and ended through winelab's helpers
(`winelab.display.start_xvfb`, `winelab.processes.end_process`), the one place for them.
The modules need Python's websocket module; nothing is imported here, so that a missing
module shows when the test imports one and can be reported as a skip. Launch scripts with
`tools/` on PYTHONPATH: ctest does.
"""
