#!/usr/bin/env bash
# Builds every release package into one folder (build/release, or the folder given) and
# writes their SHA-256 sums beside them in SHA256SUMS (check with `sha256sum -c SHA256SUMS`):
#   game-VERSION-win32.zip, game-VERSION-win64.zip   the Windows game and ranksend
#   game-VERSION-web.zip                              the web site as /play/ serves it
#   ranking-server_VERSION_amd64.deb                  the ranking server for Debian
#   mofura_VERSION_amd64.deb                          the desktop game and ranksend for Debian
#   mofura-VERSION-linux-x86_64.tar.gz                the same programs unpacked, for other
#                                                     Linux distributions
# Every file in them is dated SOURCE_DATE_EPOCH (by default the last commit's time), so a
# second run from the same commit gives the same bytes.
#   bash tools/release.sh [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
out="${1:-build/release}"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null || echo 315532800)"
fi
export SOURCE_DATE_EPOCH

for preset in win32 win64 web; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" --target package
done
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)"

# The server and the desktop programs with Debian's own compiler and linker flags (hardening
# included), stripped when packed. Warnings are shown, not errors: with these flags GCC 12
# reports a false -Wrestrict inside libstdc++'s std::string (GCC bug 105651); the presets keep
# them errors.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
debian_build() {  # TREE OPTION... -- TARGET...
    local tree="$1" options=()
    shift
    while [ "$1" != "--" ]; do options+=("$1"); shift; done
    shift
    cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DGAME_WARNINGS_AS_ERRORS=OFF "${options[@]}" \
        "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
    cmake --build "$tree" --target "$@" -j 2
}
server_tree=build/release-server
debian_build "$server_tree" -DBUILD_RANKING_SERVER=ON -- ranking-server ranking-cgi
desktop_tree=build/release-linux
debian_build "$desktop_tree" -DGAME_DESKTOP_SDL=ON -- game ranksend

mkdir -p "$out"
rm -f "$out"/game-*.zip "$out"/ranking-server_*.deb "$out"/mofura_*.deb "$out"/mofura-*.tar.gz \
    "$out/SHA256SUMS"
for platform in win32 win64 web; do
    cp "build/$platform/game-$version-$platform.zip" "$out/"
done
python3 packaging/deb/build_deb.py --version "$version" \
    --server "$server_tree/server/ranking-server" --cgi "$server_tree/server/ranking-cgi" \
    --site build/web/play --out "$out" > /dev/null
python3 packaging/deb/build_game_packages.py --version "$version" \
    --game "$desktop_tree/play/game" --ranksend "$desktop_tree/play/ranksend" \
    --glyphs "$desktop_tree/play/glyphs.bin" --out "$out" > /dev/null
(cd "$out" && sha256sum "game-$version-win32.zip" "game-$version-win64.zip" \
    "game-$version-web.zip" "ranking-server_${version}_amd64.deb" \
    "mofura_${version}_amd64.deb" "mofura-$version-linux-x86_64.tar.gz" > SHA256SUMS)
echo "Packages and SHA256SUMS in $out:"
cat "$out/SHA256SUMS"
