#!/usr/bin/env bash
# Line and branch coverage of the readers reached by the fuzz corpora: builds the fuzz targets
# with clang's source-based coverage (build/fuzz-coverage), replays the seeds and whatever
# tools/fuzz.sh has found (build/fuzz/run/<target>/corpus) once through each target, and
# prints llvm-cov's report for the sources each target reads with.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$root/build/fuzz-coverage"
cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DGAME_FUZZ_TARGETS=ON -DBUILD_TESTING=OFF \
    -DGAME_WARNINGS_AS_ERRORS=ON \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping" \
    >/dev/null
cmake --build "$build" --target fuzz_targets -j2 >/dev/null

# target: the sources whose coverage counts for it
declare -A sources=(
    [wav]="game/audio/sound/wav_reader.cpp"
    [dds]="game/graphics/dds_reader.cpp game/graphics/dxt_blocks.cpp"
    [midi]="game/audio/midi/midi_file.cpp game/audio/midi/tempo_map.cpp game/audio/midi/sequencer.cpp game/audio/midi/song_renderer.cpp game/audio/synth/synthesizer.cpp game/audio/synth/voice.cpp game/audio/synth/envelope.cpp"
    [score_file]="shared/scorefile/score_file.cpp"
    [ini]="game/shell/ini_reader.cpp game/shell/configuration.cpp"
    [ranking_request]="ranksend/ranking_address.cpp ranksend/url_escape.cpp"
    [replay_file]="shared/scorefile/replay_file.cpp"
)
for target in wav dds midi score_file ini ranking_request replay_file; do
    work="$build/run/$target"
    rm -rf "$work" && mkdir -p "$work"
    corpora=("$root/tests/fuzz/corpus/$target")
    [ -d "$root/build/fuzz/run/$target/corpus" ] && corpora+=("$root/build/fuzz/run/$target/corpus")
    LLVM_PROFILE_FILE="$work/%p.profraw" "$build/tests/fuzz/fuzz_$target" -runs=0 \
        "${corpora[@]}" >"$work/log" 2>&1
    llvm-profdata merge -o "$work/merged.profdata" "$work"/*.profraw
    echo "== fuzz_$target"
    # shellcheck disable=SC2086
    llvm-cov report "$build/tests/fuzz/fuzz_$target" -instr-profile="$work/merged.profdata" \
        ${sources[$target]} | sed -n '1,2p;/^TOTAL\|\.cpp/p' | cut -c1-200
done
