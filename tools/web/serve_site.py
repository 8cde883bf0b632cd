#!/usr/bin/env python3
"""Serves a built web site (build/web/play by default) on the loopback interface only, with
the types browsers insist on (application/wasm for WebAssembly's streaming compile). Used
by the play command and the browser tests until the ranking server serves the game itself.

usage: serve_site.py [--port N] [DIR]   (port 0, the default, picks a free one)"""
import argparse
import functools
import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".data": "application/octet-stream",
    ".bin": "application/octet-stream",
    ".txt": "text/plain; charset=utf-8",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # Rebuilt files must show on the next load.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def make_server(directory, port=0):
    """A server of `directory` on 127.0.0.1:`port`, not yet serving."""
    handler = functools.partial(SiteHandler, directory=os.path.abspath(directory))
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("directory", nargs="?", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "web", "play"))
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.directory, "index.html")):
        sys.exit(f"serve_site: no site in {args.directory}; build it with the web preset first")
    server = make_server(args.directory, args.port)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
