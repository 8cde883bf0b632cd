"""Runs pace-bench under Wine in a prefix of its own for each amount of work per frame given
(milliseconds; 0, 5 and 12 by default), 600 frames each, and prints its figures.

Run after building the win64 preset:
bash tools/wine-python.sh tools/pace_bench/run_pace_bench.py [WORK_MS...]
"""

from __future__ import annotations

import os
import sys

import winelab as harness

# The benchmarks' prefixes and displays live in a build folder of their own.
os.environ.setdefault("WINE_WORK_DIR", str(harness.source_dir() / "build" / "bench-wine"))


def main() -> int:
    program = harness.windows_program("tools/pace_bench/pace-bench.exe")
    with harness.WineSession("pace_bench") as session:
        for work in sys.argv[1:] or ["0", "5", "12"]:
            result = session.run_native([harness.WINE, str(program), work, "600"], timeout=300)
            print(result.stdout.decode())
    return 0


if __name__ == "__main__":
    sys.exit(main())
