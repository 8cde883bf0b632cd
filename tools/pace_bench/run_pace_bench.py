"""Runs pace-bench under Wine in a prefix of its own for each amount of work per frame given
(milliseconds; 0, 5 and 12 by default), 600 frames each, and prints its figures.

Run from the repository after building the win64 preset:
python3 tools/pace_bench/run_pace_bench.py [WORK_MS...]
"""

from __future__ import annotations

import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "wine"))
os.environ.setdefault("WIN64_BUILD_DIR", str(ROOT / "build" / "win64"))
os.environ.setdefault("WINE_WORK_DIR", str(ROOT / "build" / "bench-wine"))
import wine_harness as harness  # noqa: E402


def main() -> int:
    program = harness.windows_program("tools/pace_bench/pace-bench.exe")
    with harness.WineSession("pace_bench") as session:
        for work in sys.argv[1:] or ["0", "5", "12"]:
            result = session.run_native([harness.WINE, str(program), work, "600"], timeout=300)
            print(result.stdout.decode())
    return 0


if __name__ == "__main__":
    sys.exit(main())
