#!/usr/bin/env bash
# Builds everything (native, and the two Windows builds) and runs every test: the native unit
# tests and the end-to-end tests of the Windows programs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
for preset in native win64 win32; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
done
ctest --preset native
