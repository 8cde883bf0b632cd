#!/usr/bin/env bash
# Builds the 64-bit game and plays it under Wine, from the repository's config.ini and data/:
# on the user's display when there is one, otherwise a short scripted game on a virtual
# display whose screenshots it saves (see tools/play_game.py).
#
# With --web: builds the web preset and serves the site on a free loopback port, then opens
# the default browser on it (or prints the address when there is no display). Ctrl+C stops
# the server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh

if [ "${1:-}" = "--web" ]; then
    cmake --preset web
    cmake --build --preset web
    address_file="$(mktemp)"
    /usr/bin/python3 tools/web/serve_site.py build/web/play > "$address_file" &
    server=$!
    trap 'kill "$server" 2>/dev/null; rm -f "$address_file"' EXIT
    trap 'exit 130' INT TERM
    for _ in $(seq 100); do
        [ -s "$address_file" ] && break
        sleep 0.1
    done
    address="$(head -n 1 "$address_file")"
    if [ -z "$address" ]; then
        echo "play.sh: the site server did not start" >&2
        exit 1
    fi
    echo "The game is served at $address (Ctrl+C stops the server)"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open > /dev/null; then
        xdg-open "$address" > /dev/null 2>&1 || true
    fi
    wait "$server"
    exit 0
fi

cmake --preset win64
cmake --build --preset win64 --target game
bash tools/wine-python.sh tools/play_game.py
