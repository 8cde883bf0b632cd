#!/usr/bin/env python3
"""Runs a test program of the linux preset's build, or skips (status 77) when it is not built."""

import os
import subprocess
import sys

if not os.path.exists(sys.argv[1]):
    print(f"skipped: {sys.argv[1]} is not built (cmake --preset linux)")
    sys.exit(77)
sys.exit(subprocess.run(sys.argv[1:], check=False).returncode)
