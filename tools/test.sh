#!/usr/bin/env bash
# Builds everything (native, the two Windows builds, the web build and the desktop game) and
# runs every test: the native unit tests, the end-to-end tests of the Windows programs under
# Wine, of the web build in headless Chromium and of the desktop game under Xvfb; then the
# native unit suite again under AddressSanitizer and UndefinedBehaviorSanitizer (the Wine,
# browser and desktop tests only in the plain run), and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
for preset in native win64 win32 web; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
done
# The desktop build: only the game, ranksend and the controller test (its tools are the native
# ones).
cmake --preset linux
cmake --build --preset linux --target game ranksend sdl-controller-test
ctest --preset native
cmake --preset native-asan
cmake --build --preset native-asan
ctest --preset native-asan
bash tools/fuzz.sh 20
