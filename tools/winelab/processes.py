"""Ending started processes by their own ids, and the exit status Wine reports. The browser
harness (tools/browserlab) ends its processes through the same function."""

from __future__ import annotations

import os
import signal
import subprocess
import time
from pathlib import Path

from .waiting import HarnessError


def end_process(process: subprocess.Popen, grace: float = 0) -> None:
    """Ends a started process by its id (and the process group it leads), then reaps it and
    closes its pipes. With `grace` seconds it is asked to end first (a browser then ends the
    processes it started itself) and killed only when it has not ended by then."""
    if grace > 0 and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            try:
                process.kill()
            except ProcessLookupError:
                pass
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        pass
    for stream in (process.stdin, process.stdout, process.stderr):
        if stream is not None:
            try:
                stream.close()
            except OSError:
                pass


def exit_status(process: subprocess.Popen, timeout: float) -> int:
    """Waits for the process to end; its status as Wine reports it (masked to a byte: -1
    reads as 255)."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired as error:
        raise HarnessError(f"the program did not end within {timeout} s") from error


def cpu_seconds(pid: int) -> float:
    """The CPU time (user and system) a running process has taken, in seconds."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime, stime


def cores_over(pid: int, seconds: float) -> float:
    """The cores a running process takes over the next `seconds` (CPU seconds per second)."""
    before, started = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / (time.monotonic() - started)
