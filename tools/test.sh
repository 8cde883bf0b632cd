#!/usr/bin/env bash
# Builds everything (native, the two Windows builds and the web build) and runs every test: the
# native unit tests, the end-to-end tests of the Windows programs under Wine and of the web
# build in headless Chromium; then the native unit suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (the Wine and browser tests only in the plain run), and a short
# run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
for preset in native win64 win32 web; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
done
ctest --preset native
cmake --preset native-asan
cmake --build --preset native-asan
ctest --preset native-asan
bash tools/fuzz.sh 20
