#!/usr/bin/env bash
# Builds everything natively and runs every test, then the native unit suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer (the Wine tests only in the plain run), and
# a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset native
cmake --build --preset native
ctest --preset native
cmake --preset native-asan
cmake --build --preset native-asan
ctest --preset native-asan
bash tools/fuzz.sh 20
