#!/usr/bin/env bash
# Builds the Windows game (win64 preset) and plays it under Wine for MINUTES (default 10) of
# scripted games, checking that its memory and frame rate hold steady (tools/soak_wine.py).
# Not part of the test command: it takes as long as it plays.
set -euo pipefail
minutes="${1:-10}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target game
export WINE_WORK_DIR="$root/build/soak-wine/work"
export WINE_TEMPLATE_DIR="$root/build/soak-wine/template"
bash tools/wine-python.sh tools/soak_wine.py "$minutes"
