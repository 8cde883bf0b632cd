#!/usr/bin/env bash
# Builds the headless replay runner and plays the demo script with it: the Windows game is not
# built yet, so this shows a game of the real rules as text (state after every frame).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
cmake --preset native
cmake --build --preset native --target game-sim
workdir="$root/build/native/play"
mkdir -p "$workdir"
cd "$workdir"
"$root/build/native/tools/replay/game-sim" < "$root/tools/replay/demo.replay"
echo "score.dat after the demo game (high, low, chain, check):"
tr '\r' ' ' < score.dat
echo
