#!/usr/bin/env bash
# Runs a Python script that drives the Windows programs under Wine (a tool, a benchmark or a
# Wine test by hand) with the winelab package importable and the builds found:
#   bash tools/wine-python.sh SCRIPT.py [ARGS...]
# Paths are made absolute, since the programs run in folders of their own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export PYTHONPATH="$root/tools${PYTHONPATH:+:$PYTHONPATH}"
export PROJECT_SOURCE_DIR="${PROJECT_SOURCE_DIR:-$root}"
export WIN64_BUILD_DIR="${WIN64_BUILD_DIR:-$root/build/win64}"
export NATIVE_BUILD_DIR="${NATIVE_BUILD_DIR:-$root/build/native}"
export PYTHONDONTWRITEBYTECODE=1
exec python3 "$@"
