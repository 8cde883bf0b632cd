"""The harness's reads with deadlines: a child that stalls, or ends while a grandchild keeps
its pipe open, makes a read fail with a message instead of hanging the test run; lines that
arrive in pieces are put together."""

from __future__ import annotations

import os
import signal
import subprocess
import sys
import unittest

from winelab import HarnessError, PipeReader, read_to_end

# Generous: only a read that ignores its deadline would take anywhere near as long.
HANG = 60


def child(script: str) -> subprocess.Popen:
    return subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                            stdin=subprocess.PIPE)


class PipeReaderTest(unittest.TestCase):
    def tearDown(self) -> None:
        for process in getattr(self, "processes", []):
            process.kill()
            process.wait(timeout=HANG)
            for stream in (process.stdin, process.stdout):
                stream.close()

    def start(self, script: str) -> subprocess.Popen:
        self.processes = getattr(self, "processes", [])
        process = child(script)
        self.processes.append(process)
        return process

    def test_lines_arriving_in_pieces_are_read_whole_and_in_order(self) -> None:
        process = self.start(
            "import sys, time\n"
            "for piece in (b'rea', b'dy\\r\\nplaying 0\\nsto', b'pped 1.5 12 0\\n'):\n"
            "    sys.stdout.buffer.write(piece); sys.stdout.flush(); time.sleep(0.05)\n")
        reader = PipeReader(process.stdout)
        self.assertEqual([reader.line(HANG, "a line") for _ in range(3)],
                         [b"ready", b"playing 0", b"stopped 1.5 12 0"])

    def test_a_stalled_or_ended_writer_fails_the_read(self) -> None:
        cases = {
            # says nothing and stays: the read must give up at its deadline
            "stalls": ("import sys; sys.stdin.read()", "timed out waiting for the answer"),
            # half a line, then stays
            "stalls mid-line": ("import sys; sys.stdout.write('half'); sys.stdout.flush(); "
                                "sys.stdin.read()", "timed out waiting for the answer"),
            # ends without a line end
            "ends": ("import sys; sys.stdout.write('half')", "pipe ended"),
        }
        for what, (script, message) in cases.items():
            with self.subTest(writer=what):
                reader = PipeReader(self.start(script).stdout)
                with self.assertRaisesRegex(HarnessError, message):
                    reader.line(0.5, "the answer")

    def test_reading_to_the_end_gives_up_while_a_grandchild_keeps_the_pipe(self) -> None:
        # The child ends at once; the grandchild it leaves behind holds the pipe's write end.
        process = self.start(
            "import subprocess, sys\n"
            "grandchild = subprocess.Popen([sys.executable, '-c', 'import time; time.sleep(30)'])\n"
            "print(grandchild.pid, flush=True)\n")
        process.wait(timeout=HANG)
        reader = PipeReader(process.stdout)
        grandchild = int(reader.line(HANG, "the grandchild's id"))
        try:
            with self.assertRaisesRegex(HarnessError, "the output"):
                reader.to_end(0.5, "the output")
        finally:
            os.kill(grandchild, signal.SIGKILL)

    def test_reading_to_the_end_returns_everything_written(self) -> None:
        process = self.start("import sys; sys.stdout.write('x' * 200000)")
        self.assertEqual(read_to_end(process.stdout, HANG, "the output"), b"x" * 200000)


if __name__ == "__main__":
    unittest.main()
