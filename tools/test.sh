#!/usr/bin/env bash
# Builds everything natively and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset native
cmake --build --preset native
ctest --preset native
