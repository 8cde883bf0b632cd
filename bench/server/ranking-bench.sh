#!/usr/bin/env bash
# Submissions per second and ranking pages per second of ranking-server, on SQLite and on
# PostgreSQL, with wrk. Run from the repository after building the native preset (and the
# replay-bench target for the verified mode):
#   bash bench/server/ranking-bench.sh [SECONDS] [CONNECTIONS] [all|verified|replays]
# "verified" measures only verified submissions on SQLite: each request POSTs the replay of
# another game of about 5,000 frames (VERIFIED_GAMES of them, 3,000 unless set, written by
# replay-bench's bot), which the server re-plays, looks for among the stored games and stores;
# then the same with each replay's frames charged in the database first.
# "replays" measures ranking pages and name pages per second on SQLite, alone and while other
# clients keep the re-play budget full with replays of about 20,000 frames (one game sent
# again and again: each is re-played, then refused as a game already stored).
# The rate limit and the re-play frame charge are switched off (--rate-limit 0,
# --replay-frames-per-minute 0; a later argument turns the charge on where said): every
# request comes from one address.
# On SQLite the ranking page is also measured with 64 slow clients connected (each sending
# one byte of a request head every 2 s, reconnecting when the server cuts it off).
# PostgreSQL runs as a private cluster on a Unix socket (as user nobody when run as root),
# with its default durability settings.
set -euo pipefail
seconds=${1:-10}
connections=${2:-8}
mode=${3:-all}
here=$(cd "$(dirname "$0")" && pwd)
server=${RANKING_SERVER:-$(pwd)/build/native/server/ranking-server}
replay_bench=${REPLAY_BENCH:-$(pwd)/build/native/bench/replay-bench}
work=$(mktemp -d /tmp/ranking-bench-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

python3 "$here/submission_paths.py" 200000 5000 > "$work/paths.txt"

# Starts ranking-server with the given store arguments; sets $url.
start_server() {
    "$server" --port 0 --rate-limit 0 --replay-frames-per-minute 0 --threads 16 "$@" \
        > "$work/server.log" 2>&1 &
    server_pid=$!
    pids+=("$server_pid")
    until grep -q listening "$work/server.log"; do
        kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; exit 1; }
        sleep 0.1
    done
    url=$(grep -o 'http://[^ ]*' "$work/server.log")
}

# CPU time (user + system, in clock ticks) the server and its database have used so far.
cpu_ticks() {
    local total=0 pid ticks
    for pid in "$server_pid" $(pgrep -u nobody -x postgres || true); do
        [ -r "/proc/$pid/stat" ] || continue
        # A process may end between the test and the read (other PostgreSQL servers).
        ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || true)
        total=$((total + ${ticks:-0}))
    done
    echo "$total"
}

# The machine is shared, so requests per second depend on what else runs; the CPU time the
# server (and PostgreSQL) spent per request is printed as well.
run() {
    local label=$1
    shift
    echo "== $label"
    local before after output requests
    before=$(cpu_ticks)
    output=$(wrk -t2 -c"$connections" -d"${seconds}s" --latency "$@")
    after=$(cpu_ticks)
    echo "$output" | grep -E 'Requests/sec|Latency  |99%|50%|Socket errors|Non-2xx|requests in'
    requests=$(echo "$output" | awk '/requests in/ {print $1}')
    awk -v t=$((after - before)) -v n="$requests" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "  server CPU per request: %.3f ms\n", t * 1000 / hz / n }'
    echo "  load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

stop_server() {
    if ! kill "$server_pid" 2>/dev/null; then
        wait "$server_pid" || echo "  the server had ended with status $?:"
        tail -5 "$work/server.log"
        exit 1
    fi
    wait "$server_pid" || true
}

if [ "$mode" = verified ]; then
    games=${VERIFIED_GAMES:-3000}
    mkdir "$work/games"
    # Two writers, one a core.
    "$replay_bench" --write-replays 1 $((games / 2)) 5000 "$work/games" &
    "$replay_bench" --write-replays $((games / 2 + 1)) $((games - games / 2)) 5000 "$work/games"
    wait $!
    ls "$work"/games/*.rep > "$work/games.txt"
    echo "replays: $(wc -l < "$work/games.txt") games, $(du -sk "$work/games" | cut -f1) KB"
    # Every connection gets a re-play turn: this measures re-plays, not the budget's refusals.
    start_server --db "$work/ranking.sqlite" --replays-at-once "$connections"
    run "sqlite: verified submissions (different games of about 5,000 frames)" \
        -s "$here/verified_submissions.lua" "${url%%/ranking*}" -- "$work/games.txt" 2
    stop_server
    # The same with the frame charge on (a minute far larger than the run spends, so nothing
    # is refused): each replay is also charged in the database before its re-play.
    start_server --db "$work/charged.sqlite" --replays-at-once "$connections" \
        --replay-frames-per-minute 999999999
    run "sqlite: verified submissions, frames charged in the database" \
        -s "$here/verified_submissions.lua" "${url%%/ranking*}" -- "$work/games.txt" 2
    stop_server
    exit 0
fi

if [ "$mode" = replays ]; then
    "$replay_bench" --write-replay 20000 "$work/long.rep"
    echo "$work/long.rep" > "$work/long.txt"
    start_server --db "$work/ranking.sqlite"
    base=${url%%/ranking*}
    run "sqlite: ranking page, no re-plays" "$url"
    run "sqlite: name page, no re-plays" "$url?name=bench1"
    # Re-plays from 8 connections, more than the budget runs at once, for the whole measurement.
    wrk -t1 -c8 -d"$((2 * seconds + 4))s" -s "$here/verified_submissions.lua" "$base" \
        -- "$work/long.txt" 1 > "$work/replays.log" 2>&1 &
    replays_pid=$!
    pids+=("$replays_pid")
    sleep 2
    run "sqlite: ranking page, re-plays at the budget's limit" "$url"
    run "sqlite: name page, re-plays at the budget's limit" "$url?name=bench1"
    wait "$replays_pid" || true
    echo "== re-plays meanwhile (about 20,000 frames each; 503s are the budget refusing)"
    grep -E 'Requests/sec|Non-2xx|requests in' "$work/replays.log"
    stop_server
    exit 0
fi

as_db_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$work"
    as_db_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
pgbin=/usr/lib/postgresql/15/bin
"${as_db_user[@]}" "$pgbin/initdb" -D "$work/pg" -U postgres --auth=trust --no-locale -E UTF8 \
    > "$work/initdb.log"
"${as_db_user[@]}" "$pgbin/postgres" -D "$work/pg" -k "$work" -c listen_addresses= \
    -c max_connections=100 > "$work/postgres.log" 2>&1 &
pids+=($!)
until "$pgbin/pg_isready" -q -h "$work"; do sleep 0.2; done

# Runs `run` with 64 slow clients connected to the server.
run_with_slow_clients() {
    local label=$1
    shift
    local hostport=${url#http://}
    hostport=${hostport%%/*}
    python3 "$here/slow_clients.py" "${hostport%:*}" "${hostport#*:}" 64 2 > "$work/slow.log" &
    local slow_pid=$!
    pids+=("$slow_pid")
    until grep -q connected "$work/slow.log"; do
        kill -0 "$slow_pid"
        sleep 0.1
    done
    sleep 1
    run "$label" "$@"
    kill "$slow_pid" 2>/dev/null || echo "  the slow clients had ended early: $(cat "$work/slow.log")"
    wait "$slow_pid" 2>/dev/null || true
}

for store in sqlite postgres; do
    if [ "$store" = sqlite ]; then
        location=(--db "$work/ranking.sqlite")
    else
        location=(--postgres "host=$work dbname=postgres user=postgres")
    fi
    start_server "${location[@]}"
    run "$store: submissions" -s "$here/submissions.lua" "${url%%/ranking*}" -- "$work/paths.txt"
    run "$store: ranking page" "$url"
    run "$store: ranking JSON" "$url?format=json"
    if [ "$store" = sqlite ]; then
        run_with_slow_clients "$store: ranking page, 64 slow clients connected" "$url"
    fi
    stop_server
    # The same views made afresh for every request.
    start_server "${location[@]}" --page-cache-ms 0
    run "$store: ranking page, no page cache" "$url"
    run "$store: ranking JSON, no page cache" "$url?format=json"
    if [ "$store" = sqlite ]; then
        run_with_slow_clients "$store: ranking page, no page cache, 64 slow clients connected" \
            "$url"
    fi
    stop_server
done
