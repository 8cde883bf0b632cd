"""The game's site served by ranking-server --web-root on a free loopback port, for the
browser tests and the web benchmarks."""
import os
import re
import shutil
import subprocess
import tempfile
import threading

from winelab.processes import end_process


class SiteServer:
    """ranking-server with the site under /play/ on a free loopback port and a database in a
    folder of its own; close() ends it by its process id."""

    def __init__(self, server, site):
        self.folder = tempfile.mkdtemp(prefix="web-test-server-")
        self.process = subprocess.Popen(
            [server, "--host", "127.0.0.1", "--port", "0", "--threads", "4",
             "--db", os.path.join(self.folder, "ranking.sqlite"), "--web-root", site],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.process.stdout.readline()  # ends when the server prints or exits
        found = re.search(r"listening on (http://127\.0\.0\.1:\d+)/", line)
        if not found:
            self.close()
            raise RuntimeError(f"ranking-server did not start: {line!r}")
        self.origin = found.group(1)
        # The server's further output is read away so that it can never block on a pipe.
        threading.Thread(target=self.process.stdout.read, daemon=True).start()

    def close(self):
        end_process(self.process, grace=30)
        shutil.rmtree(self.folder, ignore_errors=True)
