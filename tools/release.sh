#!/usr/bin/env bash
# Builds every release package into one folder (build/release, or the folder given) and
# writes their SHA-256 sums beside them in SHA256SUMS (check with `sha256sum -c SHA256SUMS`):
#   game-VERSION-win32.zip, game-VERSION-win64.zip   the Windows game and ranksend
#   game-VERSION-web.zip                              the web site as /play/ serves it
#   ranking-server_VERSION_amd64.deb                  the ranking server for Debian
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

# The server with Debian's own compiler and linker flags (hardening included), stripped
# when packed. Warnings are shown, not errors: with these flags GCC 12 reports a false
# -Wrestrict inside libstdc++'s std::string (GCC bug 105651); the presets keep them errors.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
server_tree=build/release-server
cmake -S . -B "$server_tree" -DCMAKE_BUILD_TYPE=Release -DBUILD_RANKING_SERVER=ON \
    -DGAME_WARNINGS_AS_ERRORS=OFF \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$server_tree" --target ranking-server ranking-cgi -j 2

mkdir -p "$out"
rm -f "$out"/game-*.zip "$out"/ranking-server_*.deb "$out/SHA256SUMS"
for platform in win32 win64 web; do
    cp "build/$platform/game-$version-$platform.zip" "$out/"
done
python3 packaging/deb/build_deb.py --version "$version" \
    --server "$server_tree/server/ranking-server" --cgi "$server_tree/server/ranking-cgi" \
    --site build/web/play --out "$out" > /dev/null
(cd "$out" && sha256sum "game-$version-win32.zip" "game-$version-win64.zip" \
    "game-$version-web.zip" "ranking-server_${version}_amd64.deb" > SHA256SUMS)
echo "Packages and SHA256SUMS in $out:"
cat "$out/SHA256SUMS"
