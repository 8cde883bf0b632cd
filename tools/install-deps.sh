#!/usr/bin/env bash
# Installs the Debian packages that building and testing need. Safe to run again.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
packages=(
    # native build, unit tests, benchmarks, trace model
    cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev python3
    # fuzz targets: clang with libFuzzer and the sanitizer runtimes
    clang libclang-rt-14-dev
    # Windows cross builds
    g++-mingw-w64-x86-64 g++-mingw-w64-i686
    # end-to-end tests of the Windows programs under Wine on a virtual display
    wine64 xvfb xauth xdotool imagemagick fonts-ipafont-gothic pulseaudio pulseaudio-utils
    # music benchmark: the synthesiser a user would pick instead, with its small sound font
    fluidsynth timgm6mb-soundfont
    # ranking server: stores, HTTP library, the web server its CGI program is tested under,
    # the benchmark client and the browser that renders its page
    pkg-config libsqlite3-dev libpq-dev libssl-dev zlib1g-dev postgresql libcpp-httplib-dev lighttpd wrk
    # the reverse proxy that balances two ranking servers in the cluster test
    nginx
    chromium
    # web build: the compiler, the font its glyphs are baked from (with Debian's Python
    # modules that read and rasterise it), and the DevTools client of the browser tests
    emscripten fonts-ipafont-gothic python3-fonttools python3-freetype python3-websocket
    # the second browser the web build is tested in (on a virtual display, through WebDriver BiDi)
    firefox-esr
    # the desktop build: SDL 2 and OpenGL ES 2; zenity shows SDL's message boxes where the X
    # server has no core fonts (as under Xvfb)
    libsdl2-dev libgles-dev zenity
    # ranksend on the desktop: GTK 3; xclip reads the text of its message boxes in the tests
    libgtk-3-dev xclip
    # release packages: the Debian package's tools and checker, the unit checker (systemd)
    dpkg-dev lintian systemd
    # the desktop game's package: the checkers of its menu entries and its AppStream metadata
    desktop-file-utils appstream
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
