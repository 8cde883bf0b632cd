#!/usr/bin/env bash
# Builds the 64-bit game and plays it under Wine, from the repository's config.ini and data/:
# on the user's display when there is one, otherwise a short scripted game on a virtual
# display whose screenshots it saves (see tools/play_game.py).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
cmake --preset win64
cmake --build --preset win64 --target game
bash tools/wine-python.sh tools/play_game.py
