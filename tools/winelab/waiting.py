"""Waiting with deadlines: polling for a condition, and reading a child's pipe without the
risk of blocking for ever when the child stalls."""

from __future__ import annotations

import os
import selectors
import time
from typing import BinaryIO, Callable, Optional, TypeVar

T = TypeVar("T")


class HarnessError(AssertionError):
    """Something the test waited for did not happen, or a tool of the harness failed."""


def poll(probe: Callable[[], Optional[T]], timeout: float, what: str,
         interval: float = 0.05) -> T:
    """Calls `probe` until it returns something other than None or False, at most `timeout`
    seconds; returns that value or raises with `what` in the message."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value is not None and value is not False:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


class PipeReader:
    """Reads a pipe's bytes with a deadline on every read. Reads go straight to the file
    descriptor (never through Python's buffered reader, whose blocking reads a deadline
    cannot interrupt)."""

    def __init__(self, stream: BinaryIO):
        self._fd = stream.fileno()
        self._pending = b""
        self._ended = False

    def _fill(self, deadline: float, what: str) -> None:
        """Reads what is available, waiting at most until `deadline`."""
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise HarnessError(f"timed out waiting for {what}")
        with selectors.DefaultSelector() as selector:
            selector.register(self._fd, selectors.EVENT_READ)
            if not selector.select(remaining):
                raise HarnessError(f"timed out waiting for {what}")
        chunk = os.read(self._fd, 65536)
        if chunk:
            self._pending += chunk
        else:
            self._ended = True

    def line(self, timeout: float, what: str) -> bytes:
        """The next line (without its line end); fails when the pipe ends first or nothing
        complete arrives within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self._pending:
            if self._ended:
                raise HarnessError(f"the pipe ended while waiting for {what}: "
                                   f"{self._pending[-200:]!r}")
            self._fill(deadline, what)
        line, _, self._pending = self._pending.partition(b"\n")
        return line.rstrip(b"\r")

    def to_end(self, timeout: float, what: str) -> bytes:
        """Everything up to the end of the pipe, within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while not self._ended:
            self._fill(deadline, what)
        data, self._pending = self._pending, b""
        return data


def read_to_end(stream: BinaryIO, timeout: float, what: str) -> bytes:
    """All of a pipe's output up to its end, failing after `timeout` seconds: a process that
    has ended can still leave its pipe open in a child that inherited it."""
    return PipeReader(stream).to_end(timeout, what)
