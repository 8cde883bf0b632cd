"""How the music tests end: every failed check printed, then one exit status; a harness
error (something waited for did not happen) fails the test the same way."""

from __future__ import annotations

import sys

from winelab import HarnessError


def report(failures: list[str]) -> int:
    """Prints the failures, or that the test passed; the exit status."""
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("passed")
    return 1 if failures else 0


def run(main) -> None:
    """Runs a test's main and exits with its status."""
    try:
        sys.exit(main())
    except HarnessError as error:
        print("FAILED:", error)
        sys.exit(1)
