#!/usr/bin/env bash
# Builds the desktop game and ranksend (the linux preset: SDL 2, OpenGL ES 2) and plays the
# game from the repository's config.ini and data/: on the user's display when there is one,
# otherwise a short scripted game on a virtual display whose screenshots it saves (see
# tools/play_desktop.py).
#
# With --wine: the same with the 64-bit Windows game under Wine (see tools/play_game.py).
#
# With --web: builds the web preset and the ranking server, and starts the server with the
# site under /play/ on a free loopback port and a database in build/native/play-web/, then
# opens the default browser on the game (or prints the address when there is no display).
# Records sent from the game's ranking link are stored in that database. Ctrl+C stops the
# server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
case "${1:-}" in
    "" | --wine | --web) ;;
    *) echo "usage: bash tools/play.sh [--wine | --web]" >&2; exit 2 ;;
esac
bash tools/install-deps.sh

if [ "${1:-}" = "--web" ]; then
    cmake --preset web
    cmake --build --preset web
    cmake --preset native
    cmake --build --preset native --target ranking-server
    state="build/native/play-web"
    mkdir -p "$state"
    address_file="$state/address.txt"
    : > "$address_file"
    build/native/server/ranking-server --host 127.0.0.1 --port 0 --db "$state/ranking.sqlite" \
        --web-root build/web/play > "$address_file" &
    server=$!
    trap 'kill "$server" 2>/dev/null || true' EXIT
    trap 'exit 130' INT TERM
    for _ in $(seq 100); do
        grep -q "listening on" "$address_file" && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    origin="$(sed -n 's|.*listening on \(http://[^/]*\)/.*|\1|p' "$address_file" | head -n 1)"
    if [ -z "$origin" ]; then
        echo "play.sh: the ranking server did not start" >&2
        exit 1
    fi
    address="$origin/play/"
    echo "The game is served at $address, the ranking at $origin/ranking/mof_ranking.cgi" \
         "(Ctrl+C stops the server)"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open > /dev/null; then
        xdg-open "$address" > /dev/null 2>&1 || true
    fi
    wait "$server"
    exit 0
fi

if [ "${1:-}" = "--wine" ]; then
    cmake --preset win64
    cmake --build --preset win64 --target game
    exec bash tools/wine-python.sh tools/play_game.py
fi

cmake --preset linux
cmake --build --preset linux --target game ranksend
PYTHONPATH="$root/tools" PYTHONDONTWRITEBYTECODE=1 exec python3 tools/play_desktop.py
