#!/usr/bin/env bash
# Builds the fuzz targets (fuzz preset: clang, libFuzzer, ASan, UBSan) and runs every one
# over its seed corpus for SECONDS each (default 20). Fails on the first crash, hang, leak or
# sanitizer report; the input that caused it is kept under build/fuzz/artifacts/<target>/.
# The long run is `bash tools/fuzz.sh 600`. Prints executions per second and coverage.
set -euo pipefail
seconds="${1:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

targets=(wav dds midi score_file ini ranking_request replay_file multipart_form)
summary=""
for target in "${targets[@]}"; do
    work="$root/build/fuzz/run/$target"
    mkdir -p "$work/corpus" "$work/artifacts"
    echo "== fuzz_$target for ${seconds} s"
    status=0
    # New inputs go to the first folder (build tree); the seeds are only read.
    "$root/build/fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
        "$work/corpus" "$root/tests/fuzz/corpus/$target" >"$work/log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$work/log"
        echo "fuzz_$target failed (status $status); inputs in $work/artifacts/" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log")
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$work/log" | tail -n 1)
    summary+=$(printf '%-18s %10s runs %8s exec/s  %s' "$target" "$runs" "$rate" "$cov")$'\n'
done
echo "== every fuzz target ran ${seconds} s without a finding"
printf '%s' "$summary"
